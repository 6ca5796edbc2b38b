// SPDX-License-Identifier: GPL-3.0-or-later
// Sound files for the audio decoder: WAV read directly, MP3 and Ogg through their decoder
// programs (the real ones where installed, stand-ins for their failures), and a clear,
// named error for everything that cannot be read as sound.

#include "audio_test_support.h"
#include "platform/encoders/audio_file_source.h"
#include "platform/encoders/encoder_locator.h"
#include "support/reference_audio.h"

#include <cmath>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <numbers>
#include <sys/stat.h>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;

// Each test gets a temp directory named after the pid and the test, with a program subdirectory.
// Every AudioFileSource here is given that subdirectory as its second argument, and fakeProgram
// writes scripts into it that the source finds before PATH.
class AudioFileSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("audio_file_source_test_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "program");
    }
    void TearDown() override { fs::remove_all(root); }

    // One second of a 700 Hz tone at half scale.
    fs::path toneWav(const std::string& name, int rate, int channels = 1, int bits = 16,
                     bool floating = false) {
        const fs::path file = root / name;
        test::ReferenceWavFile wav(file.string(), rate, channels, bits, floating);
        // rate samples make exactly one second at that rate.
        std::vector<float> second(static_cast<std::size_t>(rate));
        for (std::size_t i = 0; i < second.size(); ++i) {
            // An amplitude of 0.5 gives a root mean square of 0.5 divided by the square root of 2,
            // about 0.354, which the tests below expect.
            second[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 700 * i / rate));
        }
        wav.write(second);
        return file;
    }

    // Writes a /bin/sh script of that name into root/program and gives only its owner read, write
    // and execute rights, so the source can run it as a decoder.
    void fakeProgram(const std::string& name, const std::string& script) {
        const fs::path file = root / "program" / name;
        std::ofstream(file) << "#!/bin/sh\n" << script << "\n";
        fs::permissions(file, fs::perms::owner_all);
    }

    // Reads the source to its end in blocks of 1000 and sums the squares; read returns 0 at the
    // end. count receives the sample total, and an empty source gives 0 instead of dividing by
    // zero.
    static double rootMeanSquare(AudioFileSource& source, std::size_t& count) {
        std::vector<float> block(1000);
        double sum = 0;
        count = 0;
        while (const std::size_t n = source.read(block)) {
            for (std::size_t i = 0; i < n; ++i) {
                sum += static_cast<double>(block[i]) * block[i];
            }
            count += n;
        }
        return count == 0 ? 0 : std::sqrt(sum / static_cast<double>(count));
    }

    // Passes /nonexistent as the program directory, so the lookup can succeed only through PATH;
    // an unset PATH is passed as an empty string.
    static std::optional<fs::path> installed(std::string_view program) {
        const std::string_view names[] = {program};
        const char* path = std::getenv("PATH");
        return findProgram(names, "/nonexistent", path != nullptr ? path : "");
    }

    fs::path root;
};

// Each mix of rate, channels, bit depth and sample format gives one sample per frame at the file's
// own rate. So the one-second file yields exactly rate samples at the tone's RMS.
TEST_F(AudioFileSourceTest, ReadsAWavFileAsMonoSamplesAtItsRate) {
    const struct {
        int rate;
        int channels;
        int bits;
        bool floating;
    } cases[] = {
        {8000, 1, 8, false}, {22050, 2, 16, false}, {48000, 2, 24, false}, {44100, 1, 32, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        AudioFileSource source(toneWav("tone.wav", c.rate, c.channels, c.bits, c.floating),
                               root / "program");
        EXPECT_EQ(source.kind(), SoundFileKind::Wav);
        EXPECT_EQ(source.sampleRate(), c.rate);
        std::size_t count = 0;
        EXPECT_NEAR(rootMeanSquare(source, count), 0.5 / std::sqrt(2.0), 0.01);
        EXPECT_EQ(count, static_cast<std::size_t>(c.rate));
    }
}

TEST_F(AudioFileSourceTest, Mp3AndOggGoThroughTheirDecoders) {
    const auto lame = installed("lame");
    const auto oggenc = installed("oggenc");
    // All three programs are looked up on PATH; without them the test is skipped rather than
    // failed.
    if (!lame || !oggenc || !installed("oggdec")) {
        GTEST_SKIP() << "lame, oggenc and oggdec are needed";
    }
    const fs::path wav = toneWav("tone.wav", 44100);
    const fs::path mp3 = root / "tone.mp3";
    const fs::path ogg = root / "tone.ogg";
    // Each encoder must exit with status 0, or the test stops here.
    ASSERT_EQ(std::system(
                  ("'" + lame->string() + "' --quiet '" + wav.string() + "' '" + mp3.string() + "'")
                      .c_str()),
              0);
    ASSERT_EQ(std::system(
                  ("'" + oggenc->string() + "' -Q -o '" + ogg.string() + "' '" + wav.string() + "'")
                      .c_str()),
              0);
    for (const auto& [file, kind] :
         {std::pair{mp3, SoundFileKind::Mp3}, std::pair{ogg, SoundFileKind::Ogg}}) {
        SCOPED_TRACE(file.string());
        AudioFileSource source(file, root / "program");
        EXPECT_EQ(source.kind(), kind);
        EXPECT_EQ(source.sampleRate(), 44100);
        std::size_t count = 0;
        // The lossy formats get a wider RMS tolerance than the 0.01 used for WAV.
        EXPECT_NEAR(rootMeanSquare(source, count), 0.5 / std::sqrt(2.0), 0.03);
        // The encoders pad a little at either end.
        EXPECT_NEAR(static_cast<double>(count), 44100, 4000);
    }
}

// Through a pipe, as a shell's <(...) or a named pipe hands it over: the same samples as from
// the file; an MP3 or Ogg is fed to its decoder, the bytes read to tell its kind given again.
TEST_F(AudioFileSourceTest, APipeGivesWhatTheFileGives) {
    // The WAV is always tested. The MP3 and Ogg versions are added at indexes 1 and 2 only where
    // the encoders are installed, and both are encoded from files[0].
    std::vector<fs::path> files{toneWav("tone.wav", 8000)};
    const auto lame = installed("lame");
    const auto oggenc = installed("oggenc");
    if (lame && oggenc && installed("oggdec")) {
        files.push_back(root / "tone.mp3");
        files.push_back(root / "tone.ogg");
        ASSERT_EQ(std::system(("'" + lame->string() + "' --quiet '" + files[0].string() + "' '" +
                               files[1].string() + "'")
                                  .c_str()),
                  0);
        ASSERT_EQ(std::system(("'" + oggenc->string() + "' -Q -o '" + files[2].string() + "' '" +
                               files[0].string() + "'")
                                  .c_str()),
                  0);
    }
    const fs::path pipe = root / "pipe";
    // One FIFO serves every file in turn, opened anew for writing and for reading each round.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        // Reading the file directly first gives the sample count and RMS that the pipe must match.
        std::size_t direct = 0;
        double level = 0;
        {
            AudioFileSource source(file, root / "program");
            level = rootMeanSquare(source, direct);
        }
        // Opening a FIFO for writing blocks until a reader opens it, so the writer runs on its own
        // thread while the source opens the pipe below.
        auto writer = std::async(std::launch::async, [&] {
            std::ifstream in(file, std::ios::binary);
            std::ofstream(pipe, std::ios::binary) << in.rdbuf();
        });
        std::size_t piped = 0;
        AudioFileSource source(pipe, root / "program");
        EXPECT_NEAR(rootMeanSquare(source, piped), level, 1e-6);
        EXPECT_EQ(piped, direct);
        // get waits for the writer and rethrows anything it threw, before the FIFO is used again.
        writer.get();
    }
}

TEST_F(AudioFileSourceTest, WhatCannotBeReadGivesAnErrorNamingTheFile) {
    // Five failures: a missing file and a directory are unreadable with the system's error text,
    // and a text file is no sound file. A valid WAV at 96000 Hz and a 44-byte WAV header with an
    // encoding the source rejects are unsupported.
    std::ofstream(root / "notes.txt") << "cq cq de dl2abc\n";
    fs::create_directories(root / "folder.wav");
    const fs::path fast = toneWav("fast.wav", 96000);
    std::ofstream(root / "adpcm.wav", std::ios::binary)
        << std::string("RIFF\x24\0\0\0WAVEfmt "
                       "\x10\0\0\0\x02\0\x01\0\x40\x1f\0\0\0\x10\0\0\x02\0\x04\0data\0\0\0\0",
                       44);
    const struct {
        fs::path file;
        AudioFileError::Kind kind;
        const char* message;
    } cases[] = {
        {root / "missing.wav", AudioFileError::Kind::Unreadable,
         "cannot read {}: No such file or directory"},
        {root / "folder.wav", AudioFileError::Kind::Unreadable, "cannot read {}: Is a directory"},
        {root / "notes.txt", AudioFileError::Kind::NotSound,
         "{} is not a WAV, MP3 or Ogg sound file"},
        {fast, AudioFileError::Kind::Unsupported,
         "{}: a sample rate of 96000 Hz is not read (only 8000 to 48000 Hz)"},
        {root / "adpcm.wav", AudioFileError::Kind::Unsupported,
         "{}: WAV encoding 2 is not supported (only PCM and float)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        try {
            AudioFileSource source(c.file, root / "program");
            ADD_FAILURE() << "opened";
        } catch (const AudioFileError& error) {
            EXPECT_EQ(error.kind, c.kind);
            std::string message = c.message;
            // Each expected message holds "{}" where the file's path goes.
            message.replace(message.find("{}"), 2, c.file.string());
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

TEST_F(AudioFileSourceTest, MissingOrFailingDecoderProgramsAreNamed) {
    // Only the leading bytes carry content; the zeros after them are enough for the source to
    // choose each decoder, as the messages show.
    std::ofstream(root / "song.ogg", std::ios::binary) << "OggS" << std::string(200, '\0');
    std::ofstream(root / "song.mp3", std::ios::binary) << "ID3" << std::string(200, '\0');
    {
        // Neither beside the program nor on PATH.
        const ScopedEnvironment path("PATH", root.string());
        // PATH is set to root, which holds no decoder, and root/program holds none yet, so oggdec
        // is not found.
        try {
            AudioFileSource source(root / "song.ogg", root / "program");
            ADD_FAILURE() << "opened";
        } catch (const AudioFileError& error) {
            EXPECT_EQ(error.kind, AudioFileError::Kind::DecoderMissing);
            EXPECT_EQ(std::string(error.what()),
                      (root / "song.ogg").string() +
                          ": decoding Ogg needs oggdec, which is neither beside the program "
                          "nor on PATH");
        }
    }
    // A decoder beside the program comes first; this one gives up at once.
    fakeProgram("lame", "exit 3");
    // lame is now the script that exits with status 3; the error names the decoder and the file's
    // absolute path.
    try {
        AudioFileSource source(root / "song.mp3", root / "program");
        ADD_FAILURE() << "opened";
    } catch (const AudioFileError& error) {
        EXPECT_EQ(error.kind, AudioFileError::Kind::DecoderFailed);
        EXPECT_EQ(std::string(error.what()),
                  "lame could not decode " + fs::absolute(root / "song.mp3").string());
    }
}

TEST_F(AudioFileSourceTest, ADecoderProgramLeftEarlyIsStopped) {
    std::ofstream(root / "endless.ogg", std::ios::binary) << "OggS" << std::string(60, '\0');
    // A WAV header for a stream of unknown length, then silence without end.
    fakeProgram("oggdec", "printf 'RIFF\\0\\0\\0\\0WAVEfmt \\20\\0\\0\\0\\1\\0\\1\\0\\100\\37\\0\\0"
                          "\\200\\76\\0\\0\\2\\0\\20\\0data\\0\\0\\0\\0'; exec cat /dev/zero");
    {
        // The script writes a WAV header, which the source reads as 8000 Hz, and then endless
        // zeros through cat, so the decoder never ends by itself.
        AudioFileSource source(root / "endless.ogg", root / "program");
        EXPECT_EQ(source.sampleRate(), 8000);
        std::vector<float> block(4000);
        // A full block of 4000 samples comes back; leaving the scope destroys the source while the
        // decoder is still writing.
        EXPECT_EQ(source.read(block), block.size());
    }
    // Reaching here means the program was stopped rather than waited for.
    SUCCEED();
}

} // namespace
} // namespace dittaro
