// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio_export.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <system_error>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Exercises AudioExporter against ScriptedExport, a single object that plays the save dialog, the
// tag form, the window and the encoder launcher, and records every call. Each test gets its own
// program folder with wav, mp3 and ogg subfolders, builds an exporter on it, runs exports and then
// checks the result, the recorded calls and the files left on disk. WAV is rendered straight to
// the target. MP3 and OGG first render Temp.wav and hand it to an encoder that writes a hidden
// file beside the target; only a successful end puts that file in place. bytesOf reads a whole
// file as raw bytes for comparisons.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plays the user, the window and the encoder: answers the dialogs from a script, writes what
// an encoder would, and records the rest.
class ScriptedExport : public ExportView, public TagDialog, public EncoderLauncher {
public:
    // Returned by askTarget as the user's choice; empty means the save dialog was cancelled.
    std::optional<fs::path> target;
    // Returned by ask; empty means the tag form was closed without OK.
    std::optional<TagFields> typedTags;
    // Makes start report a failure in which the encoder never started, without writing any file.
    bool launchFails = false;
    std::optional<std::string> encoderFails; // its reason
    bool encoderRunsOn = false;              // ends only when finish() is called

    // Call records, one element per call, checked by the tests after each run.
    std::vector<SaveRequest> saveRequests;
    std::vector<TagFields> shownTags;
    // Each setExporting argument in order; {true, false} means the controls were locked once and
    // released once.
    std::vector<bool> exporting;
    std::vector<ExportProblem> problems;
    std::vector<fs::path> written;
    int progressCalls = 0;
    int stopped = 0;
    struct Launch {
        fs::path program;
        std::vector<std::string> arguments;
    };
    std::vector<Launch> launches;
    // The pending completion of an encoder left running. finish() calls it and stop() drops it.
    Finished running;
    // Runs while a message is shown, which may stay open for long.
    std::function<void()> onTold;

    // Where the encoder writes: the last argument of lame, the one after "-o" of oggenc.
    static fs::path outputOf(const Launch& launch) {
        // "-o" marks oggenc's output. Without it the last argument is taken, because lame gets its
        // output last.
        const auto& a = launch.arguments;
        const auto o = std::find(a.begin(), a.end(), "-o");
        return o != a.end() ? fs::path(*(o + 1)) : fs::path(a.back());
    }
    // The callback is taken out of running before it is called with nullopt, the success value.
    // running is therefore already empty whatever the exporter does during the call.
    void finish() { std::exchange(running, {})(std::nullopt); }

    // Records each save request so the tests can check its filter, default extension and folder.
    std::optional<fs::path> askTarget(AudioFormat, const SaveRequest& request) override {
        saveRequests.push_back(request);
        return target;
    }
    void setExporting(bool on) override { exporting.push_back(on); }
    void showProgress(int, int) override { ++progressCalls; }
    void showProblem(const ExportProblem& problem) override {
        problems.push_back(problem);
        if (onTold) {
            onTold();
        }
    }
    void showWritten(const fs::path& file) override {
        written.push_back(file);
        if (onTold) {
            onTold();
        }
    }
    std::optional<TagFields> ask(const TagFields& shown) override {
        shownTags.push_back(shown);
        return typedTags;
    }
    void start(const fs::path& program, const std::vector<std::string>& arguments,
               Finished finished) override {
        // Every launch is recorded, even one that then fails.
        launches.push_back({program, arguments});
        if (launchFails) {
            // false marks an encoder that never started; this branch writes no output.
            finished(EncoderFailure{false, "No such file or directory"});
            return;
        }
        // The output named in the arguments gets the text "encoded". A target holding it after
        // success shows that the file came from the encoder.
        std::ofstream(outputOf(launches.back()), std::ios::binary) << "encoded";
        if (encoderFails) {
            // true marks an encoder that ran and then failed with the scripted reason.
            finished(EncoderFailure{true, *encoderFails});
        } else if (encoderRunsOn) {
            // Completion is held until finish(), so run returns while the encoder still counts as
            // running.
            running = std::move(finished);
        } else {
            finished(std::nullopt);
        }
    }
    void stop() override {
        // Dropping the callback means a stopped encoder is never reported as finished.
        ++stopped;
        running = {};
    }
};

class AudioExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per process id and test name, so neither tests nor parallel runs share files.
        // remove_all clears anything already there.
        program = fs::temp_directory_path() /
                  ("audio_export_test_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(program);
        for (const char* folder : {"wav", "mp3", "ogg"}) {
            fs::create_directories(program / folder);
        }
        // The default target lies in the wav folder, where WAV saves are offered.
        ui.target = program / "wav" / "practice.wav";
    }
    void TearDown() override { fs::remove_all(program); }

    AudioExporter exporter(EncoderPrograms encoders = {"/opt/enc/lame", "/opt/enc/oggenc2"}) {
        // The same ScriptedExport serves as view, tag dialog and launcher.
        return AudioExporter(program, std::move(encoders), ui, ui, ui);
    }
    // Where MP3 and OGG exports render before encoding, as the tests below check.
    fs::path temp() const { return program / "wav" / "Temp.wav"; }
    // Everything in the program's folders: no temporary file may stay behind.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(program)) {
            if (entry.is_regular_file()) {
                names.push_back(fs::relative(entry.path(), program).string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path program;
    ScriptedExport ui;
    // The elements add up to 1000+100+100+300+500 = 2000 ms, 2 s of sound.
    std::string timingText = "-1000+100-100+300-500";
    // Passed where no timing list exists, so the timing text is used.
    const std::vector<std::string> noList;
};

TEST_F(AudioExportTest, WavIsRenderedToTheChosenFileWithTheControlsLocked) {
    auto unit = exporter();
    unit.setAudioFileWord("Audiodatei");
    EXPECT_EQ(unit.run(AudioFormat::Wav, timingText, noList, {800, 5, false}),
              ExportResult::Written);
    ASSERT_EQ(ui.saveRequests.size(), 1u);
    // The filter joins the word set by setAudioFileWord with the pattern, in the form "word
    // (*.ext)|*.ext".
    EXPECT_EQ(ui.saveRequests[0].filter, "Audiodatei (*.wav)|*.wav");
    EXPECT_EQ(ui.saveRequests[0].defaultExtension, "wav");
    EXPECT_EQ(ui.saveRequests[0].folder, program / "wav");
    // After the 44-byte header come 2 s at 44100 samples of two bytes each: 44 + 176400 bytes.
    EXPECT_EQ(fs::file_size(*ui.target), 44u + 2 * 44100 * 2);
    EXPECT_EQ(ui.exporting, (std::vector<bool>{true, false}));
    EXPECT_GT(ui.progressCalls, 0);
    EXPECT_TRUE(ui.launches.empty());
    EXPECT_TRUE(ui.shownTags.empty());
    EXPECT_EQ(ui.written, std::vector<fs::path>{*ui.target}) << "the export is confirmed";
}

TEST_F(AudioExportTest, SaveRequestOfEachFormat) {
    const struct {
        AudioFormat format;
        const char* filter;
        const char* ext;
    } cases[] = {{AudioFormat::Wav, "Audio file (*.wav)|*.wav", "wav"},
                 {AudioFormat::Mp3, "Audio file (*.mp3)|*.mp3", "mp3"},
                 {AudioFormat::Ogg, "Audio file (*.ogg)|*.ogg", "ogg"}};
    auto unit = exporter();
    unit.setAudioFileWord("Audio file");
    ui.target.reset();
    for (const auto& c : cases) {
        // With no target chosen, every format ends as Cancelled once its save request has been
        // made.
        EXPECT_EQ(unit.run(c.format, timingText, noList, {}), ExportResult::Cancelled);
        EXPECT_EQ(ui.saveRequests.back().filter, c.filter);
        EXPECT_EQ(ui.saveRequests.back().defaultExtension, c.ext);
        EXPECT_EQ(ui.saveRequests.back().folder, program / c.ext);
    }
    EXPECT_TRUE(ui.exporting.empty()) << "a cancelled dialog changes nothing";
    EXPECT_TRUE(fs::is_empty(program / "wav"));
}

TEST_F(AudioExportTest, WithoutPracticeNothingHappensNotEvenTheDialog) {
    auto unit = exporter();
    std::string none;
    const std::vector<std::string> shortList{"-1500", "+100"};
    // Neither an empty text with a two-element list nor an empty text with an empty list counts as
    // practice, and no dialog is asked.
    EXPECT_EQ(unit.run(AudioFormat::Wav, none, shortList, {}), ExportResult::Nothing);
    EXPECT_EQ(unit.run(AudioFormat::Mp3, none, {}, {}), ExportResult::Nothing);
    EXPECT_TRUE(ui.saveRequests.empty());
    // The timing text is left untouched.
    EXPECT_TRUE(none.empty());
}

TEST_F(AudioExportTest, TimingListBecomesTheCurrentTimingText) {
    auto unit = exporter();
    std::string current;
    const std::vector<std::string> list{"-1500", "+100", "-100", "+300", "-700"};
    EXPECT_EQ(unit.run(AudioFormat::Wav, current, list, {}), ExportResult::Written);
    // The list is joined with single spaces into the caller's timing text.
    EXPECT_EQ(current, "-1500 +100 -100 +300 -700");
    // 1500+100+100+300+700 = 2700 ms, and 2.7 s × 44100 gives 119070 samples of two bytes each.
    EXPECT_EQ(fs::file_size(*ui.target), 44u + 2 * 119070);
}

TEST_F(AudioExportTest, EncoderFormatsNeedTheirEncoder) {
    const struct {
        EncoderPrograms encoders;
        bool mp3, ogg;
    } cases[] = {
        {{"", ""}, false, false}, {{"/x/lame", ""}, true, false}, {{"", "/x/oggenc"}, false, true}};
    for (const auto& c : cases) {
        auto unit = exporter(c.encoders);
        // WAV needs no encoder. A format whose program path is empty is unavailable, and its run
        // returns NotAvailable.
        EXPECT_TRUE(unit.available(AudioFormat::Wav));
        EXPECT_EQ(unit.available(AudioFormat::Mp3), c.mp3);
        EXPECT_EQ(unit.available(AudioFormat::Ogg), c.ogg);
        if (!c.mp3) {
            EXPECT_EQ(unit.run(AudioFormat::Mp3, timingText, noList, {}),
                      ExportResult::NotAvailable);
        }
        if (!c.ogg) {
            EXPECT_EQ(unit.run(AudioFormat::Ogg, timingText, noList, {}),
                      ExportResult::NotAvailable);
        }
    }
    // Availability is decided before any dialog or launch.
    EXPECT_TRUE(ui.saveRequests.empty());
    EXPECT_TRUE(ui.launches.empty());
}

TEST_F(AudioExportTest, EncoderArgumentsWithAndWithoutTags) {
    // The MP3 year tag comes from currentYear(), so the expected arguments follow the clock.
    const std::string year = currentYear();
    const std::string wav = temp().string();
    const std::string mp3 = (program / "mp3" / "a b.mp3").string();
    const std::string ogg = (program / "ogg" / "a b.ogg").string();
    // The expected arguments' bytes differ from the typed tags, so the tags are converted before
    // they reach the encoder. Accepted empty tags give the same arguments as a closed form, and
    // without tags the MP3 arguments come in a different order.
    const struct {
        AudioFormat format;
        std::optional<TagFields> typed;
        std::string target;
        std::vector<std::string> arguments;
    } cases[] = {
        {AudioFormat::Mp3,
         TagFields{"DL1ABC \xC4rger", "Lektion 1"},
         mp3,
         {"-V", "6", "--quiet", "--ta", "DL1ABC \xC3\x84rger", "--tt", "Lektion 1", "--tg", "Other",
          "--ty", year, "--tl", "Dittaro V4.0.00", "--id3v1-only", wav, mp3}},
        {AudioFormat::Mp3,
         std::nullopt,
         mp3,
         {"-V", "6", "--quiet", "--tl", "Dittaro V4.0.00", "--ty", year, "--tg", "Other",
          "--id3v1-only", wav, mp3}},
        {AudioFormat::Mp3,
         TagFields{"", ""}, // accepted empty: no tags
         mp3,
         {"-V", "6", "--quiet", "--tl", "Dittaro V4.0.00", "--ty", year, "--tg", "Other",
          "--id3v1-only", wav, mp3}},
        {AudioFormat::Ogg,
         TagFields{"DL1ABC", "\xDC"
                             "bung"},
         ogg,
         {"-Q", "-q", "3", "-l", "Dittaro V4.0.00", "-t",
          "\xC3\x9C"
          "bung",
          "-a", "DL1ABC", "-o", ogg, wav}},
        {AudioFormat::Ogg,
         std::nullopt,
         ogg,
         {"-Q", "-q", "3", "-l", "Dittaro V4.0.00", "-o", ogg, wav}},
    };
    for (const auto& c : cases) {
        auto unit = exporter();
        ui.target = c.target;
        ui.typedTags = c.typed;
        ui.launches.clear();
        // Keeping the encoder running lets the test look at the files between start and end.
        ui.encoderRunsOn = true;
        // Removed so that the check that the target appears only after finish() is not fooled by
        // an earlier case.
        fs::remove(c.target);
        EXPECT_EQ(unit.run(c.format, timingText, noList, {}), ExportResult::Encoding);
        ASSERT_EQ(ui.launches.size(), 1u);
        EXPECT_EQ(ui.launches[0].program,
                  c.format == AudioFormat::Mp3 ? "/opt/enc/lame" : "/opt/enc/oggenc2");
        // The encoder writes beside the target; the export renames its file into place.
        const fs::path output = ScriptedExport::outputOf(ui.launches[0]);
        EXPECT_EQ(output.parent_path(), fs::path(c.target).parent_path());
        // The output's name starts with a dot, then the target's file name, then another dot and a
        // further part.
        EXPECT_TRUE(output.filename().string().starts_with(
            "." + fs::path(c.target).filename().string() + "."))
            << output;
        std::vector<std::string> expected = c.arguments;
        // The expected arguments name the target; they are rewritten to the output actually used
        // before comparing.
        std::replace(expected.begin(), expected.end(), c.target, output.string());
        EXPECT_EQ(ui.launches[0].arguments, expected);
        // Temp.wav holds the 2 s render: 44 + 2 s × 44100 × 2 bytes.
        EXPECT_EQ(fs::file_size(temp()), 44u + 4 * 44100);
        EXPECT_FALSE(fs::exists(c.target)) << "written only once the encoder succeeded";
        ui.finish();
        // After success the encoder's output has taken the target's place, and the temporary
        // render is gone.
        EXPECT_EQ(bytesOf(c.target), "encoded");
        EXPECT_FALSE(fs::exists(temp()));
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST_F(AudioExportTest, StandInsForAMissingTagAreUsedOnceAndNotRemembered) {
    auto unit = exporter();
    ui.target = program / "mp3" / "x.mp3";
    const struct {
        TagFields typed;
        std::string artistArgument, titleArgument;
        TagFields remembered;
    } cases[] = {
        {{"DL1ABC", ""}, "DL1ABC", "Diriziri", {"DL1ABC", ""}},
        {{"", "Lektion"}, "Dittaro", "Lektion", {"", "Lektion"}},
        {{"Dittaro", "Diriziri"}, "Dittaro", "Diriziri", {"", ""}},
        {{"Club", "Test"}, "Club", "Test", {"Club", "Test"}},
    };
    for (const auto& c : cases) {
        ui.typedTags = c.typed;
        ui.launches.clear();
        // The encoder finishes at once here, so run reports Written directly.
        ASSERT_EQ(unit.run(AudioFormat::Mp3, timingText, noList, {}), ExportResult::Written);
        // Index 4 follows "--ta" and index 6 follows "--tt" in the tagged MP3 arguments.
        EXPECT_EQ(ui.launches[0].arguments[4], c.artistArgument);
        EXPECT_EQ(ui.launches[0].arguments[6], c.titleArgument);
        // An empty field is sent as its default but stays empty in tagFields(). Typing exactly
        // both defaults is remembered as two empty fields.
        EXPECT_EQ(unit.tagFields().artist, c.remembered.artist);
        EXPECT_EQ(unit.tagFields().title, c.remembered.title);
    }
}

TEST_F(AudioExportTest, TagFormShowsTheLastTagsAndClosingItKeepsThem) {
    auto unit = exporter();
    ui.target = program / "ogg" / "x.ogg";
    ui.typedTags = TagFields{"DL1ABC", "Lektion 3"};
    unit.run(AudioFormat::Ogg, timingText, noList, {});
    ui.typedTags.reset(); // closed without OK
    unit.run(AudioFormat::Ogg, timingText, noList, {});
    ASSERT_EQ(ui.shownTags.size(), 2u);
    EXPECT_EQ(ui.shownTags[0].artist, "");
    EXPECT_EQ(ui.shownTags[1].artist, "DL1ABC");
    EXPECT_EQ(ui.shownTags[1].title, "Lektion 3");
    // Eight arguments is the untagged OGG command line: quiet flag, quality, label, output and
    // input.
    EXPECT_EQ(ui.launches[1].arguments.size(), 8u) << "no tags the second time";
    EXPECT_EQ(unit.tagFields().title, "Lektion 3");
}

TEST_F(AudioExportTest, UnwritableTargetIsReportedAndLeavesNothing) {
    auto unit = exporter();
    ui.target = program / "gone" / "x.wav";
    // The target's folder does not exist, so writing fails with ENOENT's message and the controls
    // are released.
    EXPECT_EQ(unit.run(AudioFormat::Wav, timingText, noList, {}), ExportResult::Failed);
    ASSERT_EQ(ui.problems.size(), 1u);
    EXPECT_EQ(ui.problems[0].kind, ExportProblem::Kind::WriteFailed);
    EXPECT_EQ(ui.problems[0].file, *ui.target);
    EXPECT_EQ(ui.problems[0].reason,
              std::make_error_code(std::errc::no_such_file_or_directory).message());
    EXPECT_EQ(ui.exporting, (std::vector<bool>{true, false})) << "the controls come back";
    // The export does not create the missing folder.
    EXPECT_FALSE(fs::exists(program / "gone"));
}

TEST_F(AudioExportTest, TemporaryFileThatCannotBeWrittenStartsNoEncoder) {
    // Without the wav folder Temp.wav cannot be written. The reported file is then the temporary
    // one, and no encoder starts.
    fs::remove_all(program / "wav");
    auto unit = exporter();
    ui.target = program / "mp3" / "x.mp3";
    EXPECT_EQ(unit.run(AudioFormat::Mp3, timingText, noList, {}), ExportResult::Failed);
    ASSERT_EQ(ui.problems.size(), 1u);
    EXPECT_EQ(ui.problems[0].file, temp());
    EXPECT_TRUE(ui.launches.empty());
    EXPECT_TRUE(fs::is_empty(program / "mp3")) << "the encoder's file goes too";
}

TEST_F(AudioExportTest, AFailedEncoderIsReportedAndLeavesTheOldTargetAndNoTemporaryFile) {
    ui.target = program / "mp3" / "x.mp3";
    // An existing target that a failed export must leave as it was.
    std::ofstream(*ui.target) << "old";
    const struct {
        const char* name;
        bool launchFails;
        std::optional<std::string> fails;
        bool started;
    } cases[] = {{"cannot start", true, std::nullopt, false},
                 {"exits with an error", false, "exit status 1: Could not find \"x\"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto unit = exporter();
        ui.problems.clear();
        ui.exporting.clear();
        ui.launchFails = c.launchFails;
        ui.encoderFails = c.fails;
        EXPECT_EQ(unit.run(AudioFormat::Mp3, timingText, noList, {}), ExportResult::Failed);
        ASSERT_EQ(ui.problems.size(), 1u);
        EXPECT_EQ(ui.problems[0].kind, ExportProblem::Kind::EncoderFailed);
        EXPECT_EQ(ui.problems[0].file, *ui.target);
        EXPECT_EQ(ui.problems[0].program, "/opt/enc/lame");
        // encoderStarted tells a launch failure (false) from an encoder that ran and failed
        // (true).
        EXPECT_EQ(ui.problems[0].encoderStarted, c.started);
        EXPECT_FALSE(ui.problems[0].reason.empty());
        EXPECT_EQ(ui.exporting, (std::vector<bool>{true, false}));
        EXPECT_EQ(bytesOf(*ui.target), "old");
        // Only the old target remains: in both cases Temp.wav and the encoder's hidden output are
        // removed.
        EXPECT_EQ(files(), std::vector<std::string>{"mp3/x.mp3"});
    }
    EXPECT_TRUE(ui.written.empty());
}

TEST_F(AudioExportTest, TheExportStaysLockedWhileItsEncoderRunsAndIsToldWhenItEnds) {
    auto unit = exporter();
    ui.target = program / "ogg" / "x.ogg";
    ui.encoderRunsOn = true;
    // While the encoder runs the controls stay locked, so only true has been passed so far.
    ASSERT_EQ(unit.run(AudioFormat::Ogg, timingText, noList, {}), ExportResult::Encoding);
    EXPECT_TRUE(unit.encoding());
    EXPECT_EQ(ui.exporting, std::vector<bool>{true});
    EXPECT_EQ(unit.run(AudioFormat::Ogg, timingText, noList, {}), ExportResult::NotAvailable)
        << "no second export while the first one's files are in use";
    // Checked while showWritten runs. By then only the target remains and the controls have
    // already been released.
    ui.onTold = [this] {
        EXPECT_EQ(files(), std::vector<std::string>{"ogg/x.ogg"}) << "told before cleaning up";
        EXPECT_EQ(ui.exporting, (std::vector<bool>{true, false})) << "told while locked";
    };
    ui.finish();
    // After completion the exporter no longer counts as encoding.
    EXPECT_FALSE(unit.encoding());
    EXPECT_EQ(ui.exporting, (std::vector<bool>{true, false}));
    EXPECT_EQ(ui.written, std::vector<fs::path>{*ui.target});
    EXPECT_EQ(files(), std::vector<std::string>{"ogg/x.ogg"});
}

TEST_F(AudioExportTest, AnExportEndedWhileItsEncoderRunsStopsItAndRemovesItsFiles) {
    ui.target = program / "mp3" / "x.mp3";
    std::ofstream(*ui.target) << "old";
    {
        // The exporter lives only in this block, so it is destroyed while its encoder is still
        // running.
        auto unit = exporter();
        ui.encoderRunsOn = true;
        ASSERT_EQ(unit.run(AudioFormat::Mp3, timingText, noList, {}), ExportResult::Encoding);
        // During encoding, Temp.wav and the hidden output exist beside the target.
        EXPECT_GT(files().size(), 1u);
    }
    // Destroying the exporter stopped the encoder once and removed both files, keeping the old
    // target.
    EXPECT_EQ(ui.stopped, 1);
    EXPECT_EQ(bytesOf(*ui.target), "old");
    EXPECT_EQ(files(), std::vector<std::string>{"mp3/x.mp3"});
    EXPECT_TRUE(ui.written.empty());
}

TEST_F(AudioExportTest, ATargetThatCannotBeWrittenIsToldBeforeAnythingIsRendered) {
    auto unit = exporter();
    ui.target = program / "missing" / "x.mp3";
    // The missing folder is found before anything is rendered: no tag form, no launch and not even
    // Temp.wav.
    EXPECT_EQ(unit.run(AudioFormat::Mp3, timingText, noList, {}), ExportResult::Failed);
    ASSERT_EQ(ui.problems.size(), 1u);
    EXPECT_EQ(ui.problems[0].kind, ExportProblem::Kind::WriteFailed);
    EXPECT_EQ(ui.problems[0].file, *ui.target);
    // The problem also carries the system error, here ENOENT.
    ASSERT_TRUE(ui.problems[0].error);
    EXPECT_EQ(ui.problems[0].error->errorNumber(), ENOENT);
    EXPECT_TRUE(ui.launches.empty());
    EXPECT_TRUE(ui.shownTags.empty());
    EXPECT_TRUE(files().empty());
}

TEST_F(AudioExportTest, TimingTextWithoutElementsWritesNothing) {
    auto unit = exporter();
    std::string garbage = "abc";
    // Text with no elements returns Failed without showing any problem and without creating the
    // target.
    EXPECT_EQ(unit.run(AudioFormat::Wav, garbage, noList, {}), ExportResult::Failed);
    EXPECT_TRUE(ui.problems.empty());
    EXPECT_FALSE(fs::exists(*ui.target));
}

} // namespace
} // namespace dittaro
