// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio_test_support.h"
#include "platform/encoders/encoder_locator.h"
#include "platform/encoders/encoder_process.h"

#include <QCoreApplication>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;
using testing::waitUntil;

// An encoder stand-in that writes its environment's LC_ALL and its arguments, one per line,
// to the file named by FAKE_ENCODER_RECORD, then waits FAKE_ENCODER_SLEEP seconds and exits
// with FAKE_ENCODER_STATUS.
constexpr const char* kFakeEncoder = R"(#!/bin/sh
{ printf 'LC_ALL=%s\n' "$LC_ALL"; for a in "$@"; do printf '%s\n' "$a"; done; } > "$FAKE_ENCODER_RECORD.part"
mv "$FAKE_ENCODER_RECORD.part" "$FAKE_ENCODER_RECORD"
echo "fake encoder gives up" >&2
[ -n "$FAKE_ENCODER_SLEEP" ] && exec sleep "$FAKE_ENCODER_SLEEP"
exit ${FAKE_ENCODER_STATUS:-0}
)";

// Each test gets its own folder, named from the pid and the test name, with program (plus wav and
// mp3 inside it), bin1 and bin2, and FAKE_ENCODER_RECORD points at record.txt in that folder.
class EncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("encoder_test_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes anything left by an earlier run with the same name before creating the folders
        // again.
        fs::remove_all(root);
        for (const char* folder : {"program", "program/wav", "program/mp3", "bin1", "bin2"}) {
            fs::create_directories(root / folder);
        }
        record = root / "record.txt";
        // Kept in a unique_ptr so the variable is set in SetUp and restored when the fixture
        // object is destroyed, after TearDown.
        recordVariable =
            std::make_unique<ScopedEnvironment>("FAKE_ENCODER_RECORD", record.string());
    }
    void TearDown() override { fs::remove_all(root); }

    // Writes the fake encoder script as folder/name; when executable is false the file is only
    // readable, so it exists but cannot be run.
    fs::path encoder(const fs::path& folder, const char* name, bool executable = true) {
        const fs::path file = root / folder / name;
        std::ofstream(file) << kFakeEncoder;
        fs::permissions(file, executable ? fs::perms::owner_all : fs::perms::owner_read);
        return file;
    }

    // The script writes to a .part file and renames it afterwards, so a record that exists is
    // already complete.
    std::vector<std::string> recorded() const {
        std::ifstream in(record);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    fs::path root;
    fs::path record;
    std::unique_ptr<ScopedEnvironment> recordVariable;
};

TEST_F(EncoderTest, ProgramDirectoryComesFirstThenPathInOrder) {
    // The doubled colon puts an empty entry between bin1 and bin2, which the search has to step
    // over.
    const std::string path = (root / "bin1").string() + "::" + (root / "bin2").string();
    const struct {
        std::vector<std::pair<const char*, const char*>> executables; // folder, name
        std::vector<std::string_view> names;
        std::optional<fs::path> found;
    } cases[] = {
        {{{"program", "lame"}, {"bin1", "lame"}}, {"lame"}, root / "program" / "lame"},
        {{{"bin2", "lame"}, {"bin1", "lame"}}, {"lame"}, root / "bin1" / "lame"},
        {{{"bin2", "lame"}}, {"lame"}, root / "bin2" / "lame"},
        {{{"program", "oggenc"}, {"program", "oggenc2"}},
         {"oggenc2", "oggenc"},
         root / "program" / "oggenc2"},
        {{{"program", "oggenc"}, {"bin1", "oggenc2"}},
         {"oggenc2", "oggenc"},
         root / "program" / "oggenc"},
        {{}, {"lame"}, std::nullopt},
    };
    // The cases show that the program folder beats PATH, that bin1 beats bin2 by its place in the
    // path, that names are tried in the given order within one folder, and that an earlier folder
    // beats a preferred name found later: program/oggenc wins over bin1/oggenc2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.found.value_or("nothing"));
        // Removes every encoder left by the previous case, so each case sees only its own files.
        for (const char* folder : {"program", "bin1", "bin2"}) {
            for (const char* name : {"lame", "oggenc", "oggenc2"}) {
                fs::remove(root / folder / name);
            }
        }
        for (const auto& [folder, name] : c.executables) {
            encoder(folder, name);
        }
        // The search path is passed as a string here, not read from the environment.
        EXPECT_EQ(findProgram(c.names, root / "program", path), c.found);
    }
}

// A read-only file in the program folder and a directory named lame in bin1 are both skipped,
// while a runnable file later in the path is found.
TEST_F(EncoderTest, FilesThatCannotRunAreNotEncoders) {
    encoder("program", "lame", false);
    fs::create_directory(root / "bin1" / "lame");
    const std::string_view names[] = {"lame"};
    EXPECT_EQ(findProgram(names, root / "program", (root / "bin1").string()), std::nullopt);
    const fs::path found = encoder("bin2", "lame");
    EXPECT_EQ(findProgram(names, root / "program",
                          (root / "bin1").string() + ":" + (root / "bin2").string()),
              found);
}

TEST_F(EncoderTest, LocateEncodersUsesThePathOfTheEnvironment) {
    const fs::path lame = encoder("bin1", "lame");
    const fs::path ogg = encoder("program", "oggenc");
    ScopedEnvironment path("PATH", (root / "bin1").string());
    // lame is found only through PATH, pointed at bin1, while oggenc comes from the program
    // folder.
    const EncoderPrograms found = locateEncoders(root / "program");
    EXPECT_EQ(found.mp3, lame);
    EXPECT_EQ(found.ogg, ogg);
    ScopedEnvironment none("PATH", "");
    // With an empty PATH and no lame in bin2, the mp3 entry is an empty path rather than a missing
    // value.
    EXPECT_EQ(locateEncoders(root / "bin2").mp3, fs::path());
}

// Drives the export with a script instead of dialogs.
class Scripted : public ExportView, public TagDialog {
public:
    // target and tags are the scripted answers to the save and tag questions; problems and written
    // record what the exporter reported back.
    fs::path target;
    std::optional<TagFields> tags;
    std::vector<ExportProblem> problems;
    std::vector<fs::path> written;
    std::optional<fs::path> askTarget(AudioFormat, const SaveRequest&) override { return target; }
    void setExporting(bool) override {}
    void showProgress(int, int) override {}
    void showProblem(const ExportProblem& p) override { problems.push_back(p); }
    void showWritten(const fs::path& file) override { written.push_back(file); }
    std::optional<TagFields> ask(const TagFields&) override { return tags; }
};

TEST_F(EncoderTest, EncodersGetTheirArgumentListsWithAndWithoutTags) {
    const fs::path lame = encoder("program", "lame");
    const fs::path oggenc = encoder("program", "oggenc2");
    fs::create_directories(root / "music");
    // The intermediate WAV handed to the encoder is expected at program/wav/Temp.wav, and it must
    // be gone after each export.
    const std::string wav = (root / "program" / "wav" / "Temp.wav").string();
    const std::string year = currentYear();
    const std::string music = (root / "music").string();
    // "OUT" stands for the file the encoder writes, beside the target.
    const struct {
        AudioFormat format;
        std::optional<TagFields> tags;
        std::string target;
        std::vector<std::string> expected;
    } cases[] = {
        {AudioFormat::Mp3,
         TagFields{"DL1ABC J\xF6rg", "Lektion \"1\""},
         music + "/my practice.mp3",
         {"LC_ALL=C.UTF-8", "-V", "6", "--quiet", "--ta", "DL1ABC J\xC3\xB6rg", "--tt",
          "Lektion \"1\"", "--tg", "Other", "--ty", year, "--tl", "Dittaro V4.0.00", "--id3v1-only",
          wav, "OUT"}},
        {AudioFormat::Mp3,
         std::nullopt,
         music + "/x.mp3",
         {"LC_ALL=C.UTF-8", "-V", "6", "--quiet", "--tl", "Dittaro V4.0.00", "--ty", year, "--tg",
          "Other", "--id3v1-only", wav, "OUT"}},
        {AudioFormat::Ogg,
         TagFields{"-V", ""},
         music + "/x.ogg",
         {"LC_ALL=C.UTF-8", "-Q", "-q", "3", "-l", "Dittaro V4.0.00", "-t", "Diriziri", "-a", "-V",
          "-o", "OUT", wav}},
        {AudioFormat::Ogg,
         std::nullopt,
         music + "/x.ogg",
         {"LC_ALL=C.UTF-8", "-Q", "-q", "3", "-l", "Dittaro V4.0.00", "-o", "OUT", wav}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Clears the record and the target from the previous case, so the checks below only see
        // this export's output.
        fs::remove(record);
        fs::remove(c.target);
        Scripted ui;
        ui.target = c.target;
        ui.tags = c.tags;
        WaitingEncoderLauncher launcher;
        AudioExporter unit(root / "program", {lame, oggenc}, ui, ui, launcher);
        std::string timing = "+100-100";
        EXPECT_EQ(unit.run(c.format, timing, {}, {}), ExportResult::Written);
        std::vector<std::string> arguments = recorded();
        // The encoder writes to a hidden sibling of the target whose name starts with a dot, for
        // example music/.x.<suffix>; the test finds it, checks its folder and replaces it with OUT
        // before comparing whole lists.
        const auto out = std::find_if(arguments.begin(), arguments.end(), [](const std::string& a) {
            return a.find("/.x.") != std::string::npos ||
                   a.find("/.my practice.") != std::string::npos;
        });
        ASSERT_NE(out, arguments.end());
        EXPECT_EQ(fs::path(*out).parent_path(), root / "music");
        *out = "OUT";
        EXPECT_EQ(arguments, c.expected);
        EXPECT_TRUE(ui.problems.empty());
        // Only the target is reported, and it exists once run returns, so the hidden output ended
        // up under the target's name.
        EXPECT_EQ(ui.written, std::vector<fs::path>{c.target});
        EXPECT_TRUE(fs::exists(c.target));
        EXPECT_FALSE(fs::exists(wav));
    }
}

TEST_F(EncoderTest, BackgroundEncoderEndsThroughTheEventLoop) {
    int argc = 1;
    char name[] = "encoder_test";
    char* argv[] = {name, nullptr};
    // processEvents needs a QCoreApplication; each test creates its own, and it is destroyed when
    // the test ends.
    QCoreApplication application(argc, argv);
    const fs::path lame = encoder("program", "lame");
    BackgroundEncoderLauncher launcher;
    std::optional<std::optional<EncoderFailure>> ended;
    // An argument with a space and one with non-ASCII bytes must each arrive as a single,
    // unchanged argument.
    launcher.start(lame, {"a b", "\xC3\xA4"},
                   [&ended](const std::optional<EncoderFailure>& failure) { ended = failure; });
    // start returns before the encoder ends; the end only arrives through the event loop.
    EXPECT_FALSE(ended) << "the window does not wait";
    // Events are processed on every poll, because the callback is delivered through the event
    // loop.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return ended.has_value();
    }));
    // An empty inner optional means no failure: the script exited with status 0.
    EXPECT_FALSE(*ended);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"LC_ALL=C.UTF-8", "a b", "\xC3\xA4"}));

    // Stopped while it runs: ended at once, and the export hears no more of it.
    ScopedEnvironment slow("FAKE_ENCODER_SLEEP", "30");
    ended.reset();
    launcher.start(lame, {},
                   [&ended](const std::optional<EncoderFailure>& failure) { ended = failure; });
    // After stop, processing events must not deliver any end callback.
    launcher.stop();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended);
}

TEST_F(EncoderTest, FailuresComeBackWithTheirReason) {
    int argc = 1;
    char name[] = "encoder_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const fs::path lame = encoder("program", "lame");
    {
        // Status 3 makes the script exit with an error after printing a line to standard error;
        // the reason joins the status and that text.
        ScopedEnvironment status("FAKE_ENCODER_STATUS", "3");
        WaitingEncoderLauncher waiting;
        std::optional<EncoderFailure> failure;
        // The waiting launcher calls back before start returns, so failure can be checked right
        // away without an event loop.
        waiting.start(lame, {}, [&](const std::optional<EncoderFailure>& f) { failure = f; });
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->started);
        EXPECT_EQ(failure->reason, "exit status 3: fake encoder gives up");
    }
    WaitingEncoderLauncher waiting;
    BackgroundEncoderLauncher background;
    // Both launchers must report a program that does not exist as a failure with started false and
    // a non-empty reason; the background one needs the event loop to deliver it.
    for (EncoderLauncher* launcher :
         {static_cast<EncoderLauncher*>(&waiting), static_cast<EncoderLauncher*>(&background)}) {
        std::optional<std::optional<EncoderFailure>> ended;
        launcher->start(root / "program" / "missing", {},
                        [&](const std::optional<EncoderFailure>& f) { ended = f; });
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return ended.has_value();
        }));
        ASSERT_TRUE(*ended);
        EXPECT_FALSE((*ended)->started);
        EXPECT_FALSE((*ended)->reason.empty());
    }
}

} // namespace
} // namespace dittaro
