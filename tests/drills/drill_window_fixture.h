// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A drill window on a manual clock and an output the test pulls, with scripted dialogs, the
// random-text database built from the shipped texts' schema, and a practice history of its own.

#include "common/sqlite_database.h"
#include "common/text_file.h"
#include "drills/drill_history.h"
#include "drills/widgets/drill_window.h"
#include "engine/fake_audio_output.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/timers/manual_timer_service.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace dittaro::test {

// Gives each drill-window test its own temporary directory, named by process id and test name. The
// directory holds a random-text database created from the shipped schema and a practice history
// file. One QApplication is created per process and kept for the whole suite. context() hands the
// window the scripted dialogs, the fake audio output, the manual timers, the history and a
// callback that records help topics. advance, playOut and press drive the clock, the sound and the
// keys, then let Qt deliver the events they queued.
class DrillWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // These are static because QApplication keeps references to argc and argv for as long as
        // it lives.
        static int argc = 1;
        static char name[] = "drills_window_tests";
        static char* argv[] = {name, nullptr};
        // Only one QApplication may exist, so later suites reuse the first one.
        if (QApplication::instance() == nullptr) {
            new QApplication(argc, argv);
        }
    }
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("dittaro_drill_window_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes leftovers from an earlier run that used the same directory name.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // ReadWriteCreate makes the file, and the schema script then creates zufallstexte, which
        // addTable inserts into.
        SqliteDatabase db(randomTexts(), SqliteDatabase::Mode::ReadWriteCreate);
        db.execute(readFileBytes(std::filesystem::path(DITTARO_SOURCE_DIR) /
                                 "data/schema/randomtext.sql"));
        history = std::make_unique<DrillHistoryFile>(historyFile());
    }
    void TearDown() override {
        // The history file is released before its directory is deleted.
        history.reset();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path randomTexts() const { return dir_ / "Dittaro_Randomtext.sqlite"; }
    std::filesystem::path historyFile() const { return dir_ / "Dittaro_History.sqlite"; }

    // A random-text table of these lines.
    void addTable(const std::string& name, const std::vector<std::string>& lines) {
        SqliteDatabase db(randomTexts());
        db.execute("CREATE TABLE \"" + name + "\" (textzeile TEXT, gebraucht INTEGER)");
        db.execute("INSERT INTO zufallstexte VALUES ('" + name + "')");
        for (const std::string& line : lines) {
            SqliteStatement insert = db.prepare("INSERT INTO \"" + name + "\" VALUES (:l, 0)");
            insert.bindText(":l", line);
            insert.run();
        }
    }

    DrillWindowContext context() {
        return {
            dialogs,          audio,         timers,
            *history,         DrillTexts{},  DrillToneSettings{800, 10, 5, false},
            BandConditions{}, randomTexts(), [this](int topic) { helpTopics.push_back(topic); }};
    }

    void advance(int ms) {
        // Due timers fire first, and processEvents then delivers whatever they posted to Qt.
        timers.advance(ms);
        QApplication::processEvents();
    }
    // The sound in play plays out, as the device would take it; its end reaches the window.
    std::vector<std::int16_t> playOut() {
        std::vector<std::int16_t> samples;
        // When last() is 0 nothing is pulled, and an empty vector is returned.
        if (audio.last() != 0) {
            samples = audio.pull(audio.last(), 1 << 20);
        }
        QTest::qWait(1); // the end is posted from the audio side
        QApplication::processEvents();
        return samples;
    }
    static void press(QWidget* widget, Qt::Key key) {
        QTest::keyClick(widget, key);
        QApplication::processEvents();
    }
    std::int64_t historyCount(const std::string& sql) {
        HistoryDatabase db(historyFile());
        // -1 stands for a query that returned no value.
        return db.read([&](SqliteDatabase& d) { return d.queryInteger(sql).value_or(-1); });
    }

    std::filesystem::path dir_;
    ScriptedDialogs dialogs;
    testing::FakeAudioOutput audio;
    ManualTimerService timers;
    std::unique_ptr<DrillHistoryFile> history;
    std::vector<int> helpTopics;
};

} // namespace dittaro::test
