// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for libdittaro-audio.so that has every entry point but reports interface
// version 2.3, for the start-up check of the library version.

#include "platform/audio/audio_api.h"

extern "C" {

uint32_t dittaro_audio_get_version(void) {
    return 0x02030000;
}
int dittaro_audio_init(int, uint32_t, uint32_t) {
    return 0;
}
int dittaro_audio_set_config(uint32_t, uint32_t) {
    return 0;
}
DITTARO_HSTREAM dittaro_audio_stream_create(uint32_t, uint32_t, uint32_t, DITTARO_STREAMPROC,
                                            void*) {
    return 0;
}
int dittaro_audio_channel_play(uint32_t, int) {
    return 0;
}
int dittaro_audio_channel_stop(uint32_t) {
    return 0;
}
int dittaro_audio_channel_pause(uint32_t) {
    return 0;
}
uint32_t dittaro_audio_channel_is_active(uint32_t) {
    return DITTARO_ACTIVE_STOPPED;
}
int dittaro_audio_free(void) {
    return 0;
}
}
