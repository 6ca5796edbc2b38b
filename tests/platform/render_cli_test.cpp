// SPDX-License-Identifier: GPL-3.0-or-later
// dittaro-cli render as a user runs it, with the real lame and oggenc where installed.

#include "audio_test_support.h"
#include "support/command_run.h"

#include <cstdio>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Wraps the text in single quotes for sh, so it reaches the command as one word with nothing
// expanded. Each embedded single quote becomes '\'' (close the quote, add an escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

using ShellRun = dittaro::test::CommandRun;

// Standard output and error together.
ShellRun shell(const std::string& command) {
    // Appending 2>&1 merges standard error into the captured output, so a test sees a message
    // wherever the CLI writes it.
    return dittaro::test::runCommand(command + " 2>&1");
}

// `command -v` exits 0 only when the shell finds the program. Its printed path goes to /dev/null,
// so only the status counts.
bool installed(const char* program) {
    return shell(std::string("command -v ") + program + " >/dev/null").status == 0;
}

// Each test gets a fresh folder named after the process id and the test name, so concurrent runs
// and different tests never share files.
class RenderCli : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("render_cli_test_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears a folder of the same name left by a run that never reached TearDown, so entries()
        // starts empty.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs in `folder`; `environment` goes before the command ("PATH=...").
    ShellRun cli(const std::vector<std::string>& args, const std::string& environment = "") {
        // Assignments placed before the binary apply to this one command only; an empty
        // `environment` just leaves an extra space. Every argument is quoted, so spaces and
        // non-ASCII text arrive as one argument each.
        std::string command = "cd " + quoted(folder.string()) + " && " + environment + " " +
                              quoted(DITTARO_CLI) + " render";
        for (const std::string& arg : args) {
            command += " " + quoted(arg);
        }
        return shell(command);
    }

    // Lists only the folder's direct entries. Tests use it to prove that a run left no file,
    // partial output or temporary behind.
    std::vector<fs::path> entries() const {
        return {fs::directory_iterator(folder), fs::directory_iterator()};
    }

    fs::path folder;
};

// Every case must be refused as a usage error: exit status 2, and a single line that starts with
// the program's prefix. SCOPED_TRACE shows the last argument to tell the failing case apart.
TEST_F(RenderCli, UsageErrorsExitWith2AndOneLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"cq"},
        {"--out", "x.flac", "cq"},
        {"--out", "x.wav"},
        {"--out", "x.wav", "--hardness", "3", "cq"},
        {"--out", "x.wav", "--pitch", "100", "cq"},
        {"--out", "x.wav", "--ratio", "5", "cq"},
        {"--out", "x.mp3", "--artist", std::string(31, 'a'), "cq"},
        {"--out", "x.wav", "--timing", "+100", "cq"},
        {"--out", "x.wav", "--source", "keyboard", "cq"},
        {"--out", "x.wav", "--file", "missing.txt"},
        {"--out", "x.wav", "--loud", "cq"},
        {"--out", "x.wav", "--timing", "+100", "--bpm", "80"}, // --bpm has nothing to convert
        {"--out", "x.wav", "--gap", "3", "cq"},                // a gap of groups, for a text
        {"--out", "x.wav", "--file", "/dev/zero"},
        {"--out", "x.wav", "--file", "."},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        const ShellRun run = cli(args);
        EXPECT_EQ(run.status, 2);
        // rfind anchored at position 0 can only match at the start, so this is a prefix check.
        EXPECT_EQ(run.out.rfind("dittaro-cli render: ", 0), 0u) << run.out;
        // Exactly one newline: the message fits on one line and nothing else is printed.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
    // No refused case may leave any file behind, not even an empty x.wav.
    EXPECT_TRUE(entries().empty());
}

// Through the safe writer: a link stays a link, a pipe or a device is written in place, a folder
// is refused; nothing waits for a pipe that nobody writes.
TEST_F(RenderCli, WritesThroughLinksAndPipesAndRefusesFolders) {
    fs::create_directories(folder / "real");
    // A relative link pointing at real/x.wav. After rendering, the link must still be a link and
    // the WAV must sit at its target.
    fs::create_symlink("real/x.wav", folder / "link.wav");
    ASSERT_EQ(cli({"--out", "link.wav", "e"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "link.wav")));
    EXPECT_EQ(testing::readWav(folder / "real" / "x.wav").rate, 44100u);

    const fs::path pipe = folder / "pipe.wav";
    // Opening a FIFO for writing blocks until a reader opens it, so the reader is started on its
    // own thread before the CLI runs.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto reader = std::async(std::launch::async, [&pipe] {
        std::ifstream in(pipe, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    EXPECT_EQ(cli({"--out", "pipe.wav", "e"}).status, 0);
    // get() returns once the CLI closes the pipe. The bytes are saved to a regular file because
    // readWav reads from a path.
    const std::string wav = reader.get();
    std::ofstream(folder / "piped.wav", std::ios::binary) << wav;
    EXPECT_EQ(testing::readWav(folder / "piped.wav").rate, 44100u);
    // The pipe must not have been replaced by a regular file.
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);

    // The first four bytes of a WAV file are "RIFF". head stops after them, so only the start of
    // the stream is checked.
    const ShellRun stdout = shell("cd " + quoted(folder.string()) + " && " + quoted(DITTARO_CLI) +
                                  " render --out /dev/stdout e | head -c 4");
    EXPECT_EQ(stdout.out, "RIFF");

    fs::create_directories(folder / "taken.wav");
    const ShellRun taken = cli({"--out", "taken.wav", "e"});
    EXPECT_EQ(taken.status, 2);
    EXPECT_NE(taken.out.find("taken.wav is a folder"), std::string::npos) << taken.out;
    // The refused folder stays untouched, with nothing created inside it.
    EXPECT_TRUE(fs::is_empty(folder / "taken.wav"));

    // Opening a FIFO that nobody writes would block. timeout bounds the run, so a hang would show
    // up as a wrong status instead of a stuck test.
    const ShellRun unread = shell("cd " + quoted(folder.string()) + " && timeout 60 " +
                                  quoted(DITTARO_CLI) + " render --out y.wav --file pipe.wav");
    EXPECT_EQ(unread.status, 2);
    EXPECT_NE(unread.out.find("pipe.wav is not a regular file"), std::string::npos) << unread.out;
}

// The encoder writes the target itself: the target it would get is checked the same way.
TEST_F(RenderCli, AnEncoderIsNotStartedForAFolder) {
    fs::create_directories(folder / "bin");
    const fs::path fake = folder / "bin" / "lame";
    std::ofstream(fake) << "#!/bin/sh\ntouch " << quoted((folder / "ran").string()) << "\n";
    fs::permissions(fake, fs::perms::owner_all);
    fs::create_directories(folder / "x.mp3");
    const ShellRun run = cli({"--out", "x.mp3", "cq"}, "PATH=" + quoted((folder / "bin").string()));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("x.mp3 is a folder"), std::string::npos) << run.out;
    // The folder target must be refused before the encoder starts, so "ran" never appears.
    EXPECT_FALSE(fs::exists(folder / "ran"));
    EXPECT_TRUE(fs::is_empty(folder / "x.mp3"));
}

// Each input parses but yields nothing to play: an empty list, timing text without tokens, and an
// empty groups text. This is exit 1, unlike the usage errors' 2.
TEST_F(RenderCli, NothingToRenderExitsWith1AndWritesNothing) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--out", "x.wav", "[]"},
                                               {"--out", "x.wav", "--timing", "abc"},
                                               {"--out", "x.wav", "--source", "groups", ""}}) {
        EXPECT_EQ(cli(args).status, 1) << args.back();
    }
    EXPECT_TRUE(entries().empty());
}

TEST_F(RenderCli, UnwritableTargetIsNamedAndLeavesNoFile) {
    // The parent folder does not exist, so the target cannot be created. The message must name the
    // full path.
    const ShellRun run = cli({"--out", (folder / "missing" / "x.wav").string(), "cq"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("cannot write " + (folder / "missing" / "x.wav").string()),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(entries().empty());
}

TEST_F(RenderCli, WavOfAFreeTextLastsItsTimingAndSoxReadsIt) {
    ASSERT_EQ(cli({"--out", "cq.wav", "cq cq de dittaro"}).status, 0);
    const testing::WavFile wav = testing::readWav(folder / "cq.wav");
    EXPECT_EQ(wav.rate, 44100u);
    // 15800 ms at 60 characters per minute, from "dittaro-cli timing".
    const ShellRun timing = shell(quoted(DITTARO_CLI) + " timing 'cq cq de dittaro'");
    long long ms = 0;
    for (std::size_t i = 0; i < timing.out.size(); ++i) {
        if (timing.out[i] == '+' || timing.out[i] == '-') {
            ms += std::stoll(timing.out.substr(i + 1));
        }
    }
    EXPECT_EQ(wav.samples.size(), static_cast<std::size_t>(ms * 441 / 10));
    // soxi -s prints the sample count as sox reads the file; it must match the count found by
    // readWav.
    if (installed("soxi")) {
        const ShellRun sox = shell("soxi -s " + quoted((folder / "cq.wav").string()));
        EXPECT_EQ(sox.status, 0);
        EXPECT_EQ(std::stoull(sox.out), wav.samples.size());
    }
}

TEST_F(RenderCli, TimingTextAndFileAreRenderedLikeTheText) {
    std::ofstream(folder / "text.txt", std::ios::binary) << "\xE4 k"; // Windows-1252 "ä k"
    // The same text given three ways (free text, a file, and its timing tokens) must give
    // identical samples.
    ASSERT_EQ(cli({"--out", "a.wav", "ä k"}).status, 0);
    ASSERT_EQ(cli({"--out", "b.wav", "--file", "text.txt"}).status, 0);
    const ShellRun timing = shell(quoted(DITTARO_CLI) + " timing 'ä k'");
    // Only the first line of the timing output is passed as the --timing argument.
    std::string tokens = timing.out.substr(0, timing.out.find('\n'));
    ASSERT_EQ(cli({"--out", "c.wav", "--timing", tokens}).status, 0);
    const auto a = testing::readWav(folder / "a.wav").samples;
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(testing::readWav(folder / "b.wav").samples, a);
    EXPECT_EQ(testing::readWav(folder / "c.wav").samples, a);
}

TEST_F(RenderCli, MissingOrFailingEncoderIsReportedAndNoTemporaryFileStays) {
    fs::create_directories(folder / "bin");
    const std::string emptyPath = "PATH=" + quoted((folder / "bin").string());
    // PATH holds only the empty bin folder, so no MP3 encoder is found.
    ShellRun run = cli({"--out", "x.mp3", "cq"}, emptyPath);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("no MP3 encoder"), std::string::npos) << run.out;

    const fs::path fake = folder / "bin" / "oggenc";
    std::ofstream(fake) << "#!/bin/sh\necho 'cannot encode' >&2\nexit 1\n";
    fs::permissions(fake, fs::perms::owner_all);
    run = cli({"--out", "x.ogg", "cq"}, emptyPath);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find(fake.string() + " could not write " + (folder / "x.ogg").string() +
                           ": exit status 1: cannot encode"),
              std::string::npos)
        << run.out;
    // Only bin is left: neither x.mp3, x.ogg nor any temporary file remains.
    EXPECT_EQ(entries(), std::vector<fs::path>{folder / "bin"});
}

// The ID3 version 1 tag: the last 128 bytes of the file.
struct Id3v1 {
    std::string title, artist, album, year;
};
// Reads the last 128 bytes. It returns nullopt when the file is shorter than that, or when those
// bytes do not start with "TAG". Fields sit at fixed offsets (title 3, artist 33, album 63, each
// 30 bytes; year 93, 4 bytes) and are cut at the first NUL padding byte.
std::optional<Id3v1> readId3v1(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(-128, std::ios::end);
    std::string tag(128, '\0');
    in.read(tag.data(), 128);
    if (!in || tag.compare(0, 3, "TAG") != 0) {
        return std::nullopt;
    }
    auto field = [&tag](std::size_t at, std::size_t size) {
        std::string value = tag.substr(at, size);
        return value.substr(0, value.find('\0'));
    };
    return Id3v1{field(3, 30), field(33, 30), field(63, 30), field(93, 4)};
}

TEST_F(RenderCli, Mp3WithTheRealLameDecodesToThePracticeAndCarriesItsTags) {
    if (!installed("lame")) {
        GTEST_SKIP() << "lame is not installed";
    }
    ASSERT_EQ(cli({"--out", "x.wav", "cq de dl1abc"}).status, 0);
    const ShellRun encoded =
        cli({"--out", "x.mp3", "--artist", "DL1ABC Jörg", "--title", "Übung 1", "cq de dl1abc"});
    ASSERT_EQ(encoded.status, 0) << encoded.out;
    ASSERT_EQ(
        shell("cd " + quoted(folder.string()) + " && lame --quiet --decode x.mp3 y.wav").status, 0);
    const auto original = testing::readWav(folder / "x.wav").samples.size();
    const auto decoded = testing::readWav(folder / "y.wav").samples.size();
    // Decoding may add or drop padding at either end. The allowance is two MP3 frames of 1152
    // samples.
    EXPECT_NEAR(static_cast<double>(decoded), static_cast<double>(original), 2 * 1152);

    const auto tag = readId3v1(folder / "x.mp3");
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->artist, "DL1ABC J\xF6rg"); // ID3 version 1 holds Latin-1
    // The literal is split because a hex escape would swallow the following "b" as another hex
    // digit.
    EXPECT_EQ(tag->title, "\xDC"
                          "bung 1");
    EXPECT_EQ(tag->album, "Dittaro V4.0.00");
    EXPECT_EQ(tag->year.size(), 4u);

    // Without --artist the artist field is empty, but the album is still written.
    ASSERT_EQ(cli({"--out", "plain.mp3", "cq"}).status, 0);
    const auto plain = readId3v1(folder / "plain.mp3");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->artist, "");
    EXPECT_EQ(plain->album, "Dittaro V4.0.00");
}

// The comments of an Ogg Vorbis file; their names are case-insensitive.
std::map<std::string, std::string> vorbisComments(const fs::path& file) {
    // LC_ALL=C.UTF-8 makes vorbiscomment print the UTF-8 values unconverted. Each line is split at
    // its first '=', and the name is lowercased. A line without '=' maps to an empty value, and a
    // repeated name keeps its last value.
    const ShellRun run = shell("LC_ALL=C.UTF-8 vorbiscomment -l " + quoted(file.string()));
    std::map<std::string, std::string> comments;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        std::string name = line.substr(0, equals);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        comments[name] = equals == std::string::npos ? "" : line.substr(equals + 1);
    }
    return comments;
}

TEST_F(RenderCli, OggWithTheRealOggencDecodesToThePracticeAndCarriesItsTags) {
    if (!installed("oggenc") || !installed("oggdec") || !installed("vorbiscomment")) {
        GTEST_SKIP() << "vorbis-tools are not installed";
    }
    ASSERT_EQ(cli({"--out", "x.wav", "cq de dl1abc"}).status, 0);
    const ShellRun encoded =
        cli({"--out", "x.ogg", "--artist", "DL1ABC Jörg", "--title", "Übung 1", "cq de dl1abc"});
    ASSERT_EQ(encoded.status, 0) << encoded.out;
    ASSERT_EQ(shell("cd " + quoted(folder.string()) + " && oggdec --quiet -o y.wav x.ogg").status,
              0);
    // Unlike MP3, the Vorbis round trip must keep the sample count exactly.
    EXPECT_EQ(testing::readWav(folder / "y.wav").samples.size(),
              testing::readWav(folder / "x.wav").samples.size());

    const auto comments = vorbisComments(folder / "x.ogg");
    EXPECT_EQ(comments.at("artist"), "DL1ABC Jörg");
    EXPECT_EQ(comments.at("title"), "Übung 1");
    EXPECT_EQ(comments.at("album"), "Dittaro V4.0.00");

    ASSERT_EQ(cli({"--out", "plain.ogg", "cq"}).status, 0);
    const auto plain = vorbisComments(folder / "plain.ogg");
    // Without --artist no artist comment exists at all; it is not merely empty.
    EXPECT_EQ(plain.count("artist"), 0u);
    EXPECT_EQ(plain.at("album"), "Dittaro V4.0.00");
}

} // namespace
} // namespace dittaro
