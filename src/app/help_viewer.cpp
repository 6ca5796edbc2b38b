// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/help_viewer.h"

#include "app/help_window.h"

#include <string>

namespace dittaro {

HelpViewer::~HelpViewer() {
    closeAll();
}

// The open window is reused when it already shows this file; otherwise the file is opened, and if
// that fails nullptr comes back, the error text is dropped and the open window stays as it is.
HelpWindow* HelpViewer::windowFor(const std::filesystem::path& file) {
    const std::vector<HelpWindow*> open = windows();
    if (!open.empty() && open.front()->path() == file) {
        return open.front();
    }
    std::string error;
    std::optional<HelpFile> help = HelpFile::open(file, error);
    if (!help) {
        return nullptr;
    }
    auto* window = new HelpWindow(std::move(*help), file);
    // One help window: another language's takes the place of the one open.
    if (!open.empty()) {
        // The new window takes the old window's place on screen before the old one is closed.
        window->setGeometry(open.front()->geometry());
    }
    // The new window is not yet in windows_, so closeAll closes only the old ones and at most one
    // window is held afterwards.
    closeAll();
    windows_.emplace_back(window);
    return window;
}

void HelpViewer::followLanguage(const std::filesystem::path& file) {
    const std::vector<HelpWindow*> open = windows();
    if (open.empty() || open.front()->path() == file) {
        return;
    }
    const HelpTopic topic = open.front()->currentTopic();
    // The page and visibility are read before windowFor closes the old window, so a hidden window
    // stays hidden in the new language.
    const bool shown = open.front()->isVisible();
    if (HelpWindow* window = windowFor(file)) {
        window->showTopicOrDefault(topic);
        window->setVisible(shown);
    }
}

void HelpViewer::showDefaultTopic(const std::filesystem::path& file) {
    if (HelpWindow* window = windowFor(file)) {
        window->showDefaultTopic();
        window->show();
        window->raise();
    }
}

void HelpViewer::showContext(const std::filesystem::path& file, int context) {
    if (HelpWindow* window = windowFor(file)) {
        window->showContext(context);
        window->show();
        window->raise();
    }
}

void HelpViewer::closeAll() {
    for (HelpWindow* window : windows()) {
        // HelpWindow deletes itself on close, and its QPointer in windows_ becomes null.
        window->close();
    }
    windows_.clear();
}

std::vector<HelpWindow*> HelpViewer::windows() const {
    std::vector<HelpWindow*> open;
    // A window the user closed has been deleted, so its null QPointer is skipped.
    for (const QPointer<HelpWindow>& window : windows_) {
        if (window) {
            open.push_back(window);
        }
    }
    return open;
}

} // namespace dittaro
