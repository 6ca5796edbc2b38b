// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's help viewer: one window with the contents on the left and the topic on the
// right, not modal and not owned by the main window, showing the help file of the interface
// language. A file that cannot be shown is passed over silently.

#include <QPointer>
#include <filesystem>
#include <vector>

namespace dittaro {

class HelpWindow;

class HelpViewer {
public:
    HelpViewer() = default;
    ~HelpViewer();
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    void showDefaultTopic(const std::filesystem::path& file);
    // The topic of a context number; a number the file does not map shows its default topic.
    void showContext(const std::filesystem::path& file, int context);
    // The language changed: an open window shows the same page of the other file.
    void followLanguage(const std::filesystem::path& file);
    void closeAll();

    // The open windows, for the window's own checks and for tests.
    std::vector<HelpWindow*> windows() const;

private:
    HelpWindow* windowFor(const std::filesystem::path& file);

    std::vector<QPointer<HelpWindow>> windows_;
};

} // namespace dittaro
