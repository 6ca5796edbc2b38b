// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A main window on a test program directory, started and ended the way the program does,
// with scripted dialogs.

#include "app/main_window.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/serial/fake_serial_ports.h"
#include "program_directory.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace dittaro::test {

class WindowTest : public testing::Test {
public:
    void SetUp() override { ensureApplication(); }
    void TearDown() override {
        if (window_) {
            finish();
        }
    }

    // Creation and first showing on the directory as it is now.
    MainWindow& start() {
        window_ = std::make_unique<MainWindow>(ProgramPaths(dir.path()), dialogs);
        std::vector<std::string> devices;
        for (int port = 1; port <= 10; ++port) {
            devices.push_back("/dev/ttyTEST" + std::to_string(port));
            serialPorts.addDevice(devices.back());
        }
        window_->useSerialPorts(serialPorts, devices);
        const bool created = window_->create();
        EXPECT_TRUE(created);
        window_->show();
        QApplication::processEvents();
        return *window_;
    }

    // Closes the window as "Beenden" does and lets it save.
    void finish() {
        window_->close();
        window_->shutDown();
        window_.reset();
        QApplication::processEvents();
    }

    MainWindow& window() { return *window_; }

    template <typename T> T* find(const char* name) {
        T* object = window_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(object, nullptr) << "no control named " << name;
        return object;
    }
    QAction* action(const char* name) { return find<QAction>(name); }

    // A mouse click on the box of a check box or radio button.
    static void clickBox(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    ProgramDirectory dir;
    ScriptedDialogs dialogs;
    FakeSerialPorts serialPorts;
    std::unique_ptr<MainWindow> window_;
};

} // namespace dittaro::test
