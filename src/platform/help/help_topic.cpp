// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help/help_topic.h"

namespace dittaro {

// For example, "koch.html#order" gives {"/koch.html", "order"}. An empty reference gives page "/",
// and a second "#" stays in the anchor.
HelpTopic splitTopic(std::string_view reference) {
    HelpTopic topic;
    const std::size_t hash = reference.find('#');
    std::string_view page = reference.substr(0, hash);
    if (hash != std::string_view::npos) {
        topic.anchor = std::string(reference.substr(hash + 1));
    }
    if (!page.starts_with('/')) {
        topic.page = "/";
    }
    topic.page += page;
    return topic;
}

} // namespace dittaro
