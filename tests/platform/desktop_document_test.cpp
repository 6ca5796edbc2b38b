// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a document with the desktop: a desktop without a program for its type says so.

#include "platform/widgets/desktop_document.h"

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

TEST(DesktopDocument, WithoutADefaultProgramForTheTypeNothingIsOpened) {
    static int argc = 1;
    static char name[] = "desktop_document_test";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);

    std::string pattern = (fs::temp_directory_path() / "dittaro-desktop-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    // A desktop whose xdg-mime knows no default for PDF documents, and an xdg-open that
    // would leave a trace if it were run.
    const fs::path opened = folder / "opened";
    for (const auto& [tool, body] :
         {std::pair<std::string, std::string>{"xdg-mime", "exit 0"},
          std::pair<std::string, std::string>{"xdg-open", "touch '" + opened.string() + "'"}}) {
        std::ofstream(folder / tool) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(folder / tool, fs::perms::owner_all);
    }
    const fs::path report = folder / "bericht.pdf";
    std::ofstream(report) << "%PDF-1.4\n";

    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (folder.string() + ":" + path).c_str(), 1);
    EXPECT_FALSE(openWithDesktop(report));
    setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(fs::exists(opened));
    fs::remove_all(folder);
}

} // namespace
} // namespace dittaro
