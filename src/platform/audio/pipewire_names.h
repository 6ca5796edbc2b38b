// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How Dittaro shows itself to the PipeWire server, and so in the desktop's volume mixer.

#include <pipewire/keys.h>
#include <pipewire/properties.h>

namespace dittaro::audio {

inline void setApplicationProperties(pw_properties* props) {
    pw_properties_set(props, PW_KEY_APP_NAME, "Dittaro");
    pw_properties_set(props, PW_KEY_APP_ID, "org.dittaro.Dittaro");
    pw_properties_set(props, PW_KEY_APP_ICON_NAME, "org.dittaro.Dittaro");
}

} // namespace dittaro::audio
