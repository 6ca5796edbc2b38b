// SPDX-License-Identifier: GPL-3.0-or-later
// The enciphered result file: what the writer puts in the nine lines, round trips, the
// agreement with the openssl command, atomic writing and everything a reader may be given
// by mistake.

#include "common/cp1252.h"
#include "exam/result_file.h"
#include "support/command_run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Tests the enciphered result file from each side: time stamps with fourteen decimals and either
// separator, typed text folded into one line, the nine lines built from an exam, and their
// encoding as one Base64 line ended by CR LF. They also check that decoding gives fewer than nine
// lines for any other input and never throws, and that writing and reading files on disk behaves.
// asVector turns the fixed array of lines into the vector that decodeResult and readResultFile
// return, so the two compare directly. The fixture gives each test its own empty folder, and the
// last test checks byte agreement with the openssl command in both directions.
std::vector<std::string> asVector(const ResultLines& lines) {
    return {lines.begin(), lines.end()};
}

// Nine lines in file order; the names and typed text go through utf8ToCp1252, so they hold single
// high bytes as a result file does, not UTF-8 sequences.
ResultLines sampleLines() {
    return {"46368.41695601851852",
            utf8ToCp1252("Jörg"),
            "80",
            "VVV 12345 CQ DE DL1ABC",
            "46368.42013888888889",
            utf8ToCp1252("Müßig-Éclair"),
            utf8ToCp1252("vvv 12345 cq de dl1abc ä ö ü é"),
            "46368.42361111111111",
            "DL1ABC"};
}

class ResultFileTest : public testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep the folder apart per test and per concurrent run; the
        // remove_all before creating it clears what a crashed earlier run left.
        dir_ = fs::temp_directory_path() /
               ("dittaro_result_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Restores the owner's rights on the folder before removing it, in case a test narrowed
        // them.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    fs::path file(const std::string& name, const std::string& bytes) {
        // Binary mode keeps CR LF and NUL bytes as given; the stream is a temporary, so it is
        // flushed and closed before the path is returned.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }

    static std::string bytesOf(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
};

// Example: 1/65536 is 0.0000152587890625, which to fourteen decimals is 00001525878906 (the next
// digit, 2, rounds down).
TEST(ResultTimeStamp, FourteenDecimalsWithTheWritersSeparator) {
    const struct {
        double days;
        char separator;
        const char* text;
    } cases[] = {
        {0, '.', "0.00000000000000"},
        {0, ',', "0,00000000000000"},
        {46368.5, '.', "46368.50000000000000"},
        {46368.5, ',', "46368,50000000000000"},
        {46368 + 1.0 / 65536, ',', "46368,00001525878906"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatTimeStamp(c.days, c.separator), c.text) << c.days;
    }
}

// Either separator is accepted; empty text, trailing characters, a second separator and an inner
// blank all give nullopt.
TEST(ResultTimeStamp, ReadsEitherSeparatorAndRefusesTheRest) {
    EXPECT_EQ(parseTimeStamp("46368.50000000000000"), 46368.5);
    EXPECT_EQ(parseTimeStamp("46368,50000000000000"), 46368.5);
    EXPECT_EQ(parseTimeStamp("0,00000000000000"), 0.0);
    for (const char* text : {"", "?", "46368.5x", "1.2.3", "46 368,5"}) {
        EXPECT_EQ(parseTimeStamp(text), std::nullopt) << text;
    }
}

// CR, LF, tab and form feed count as blanks, each run becomes one blank, and both ends are
// trimmed, including other control codes there.
TEST(ResultTypedText, BecomesOneLineOfWordsWithSingleBlanks) {
    const struct {
        const char* typed;
        const char* line;
    } cases[] = {
        {"  eins\r\n\tzwei   drei ", "eins zwei drei"},
        {"a\nb\rc\fd", "a b c d"},
        {"\r\n\r\n", ""},
        {"", ""},
        {"a\x01"
         "b",
         "a\x01"
         "b"},                // other control codes stay inside, as typed
        {"\x01 x \x02", "x"}, // but not at the ends
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normaliseTypedText(c.typed), c.line) << c.typed;
    }
}

// The time stamps take the separator passed in, a zero time becomes the zero stamp, and only the
// two text lines are normalised; "?" stays as it is.
TEST(ResultLinesOfAnExam, InTheOrderOfTheFileWithTheTextsNormalised) {
    const ExamResult exam{46368.25, "Anna",           100, "  VVV abc  \t", 46368.5,
                          "?",      "  vvv\r\nabc  ", 0,   "DK2XY"};
    const ResultLines expected = {
        "46368,25000000000000", "Anna", "100", "VVV abc", "46368,50000000000000", "?", "vvv abc",
        "0,00000000000000",     "DK2XY"};
    EXPECT_EQ(resultLines(exam, ','), expected);
}

TEST(ResultEncoding, RoundTripsNineLinesWhateverTheyHold) {
    ResultLines emptyTyped = sampleLines();
    emptyTyped[kResultTypedText] = "";
    ResultLines allEmpty{};
    ResultLines highBytes = sampleLines();
    highBytes[kResultExamText] = std::string("\x80\x9f\xa0\xff\x7f", 5);
    for (const ResultLines& lines : {sampleLines(), emptyTyped, allEmpty, highBytes}) {
        const std::string content = encodeResult(lines);
        EXPECT_TRUE(content.ends_with("\r\n"));
        // The only CR or LF is the final pair, so the whole cipher text is one Base64 line.
        EXPECT_EQ(content.find_first_of("\r\n"), content.size() - 2);
        EXPECT_EQ(decodeResult(content), asVector(lines));
    }
}

// Example: length 0 gives 18 plain bytes and 4 * (20 / 3) = 24 characters with no '='; length 1
// gives 19 bytes and 28 characters ending in padding.
TEST(ResultEncoding, Base64LineIsFourCharactersPerThreePlainBytes) {
    // The plain text is the nine lines with CR LF each: 18 bytes of line ends.
    for (std::size_t length = 0; length < 7; ++length) {
        ResultLines lines{};
        lines[kResultTypedText] = std::string(length, 'x');
        const std::size_t plain = length + 18;
        const std::string content = encodeResult(lines);
        const std::string line = content.substr(0, content.size() - 2);
        EXPECT_EQ(line.size(), 4 * ((plain + 2) / 3)) << length;
        EXPECT_EQ(line.find('=') == std::string::npos, plain % 3 == 0) << length;
    }
}

// Key and vector come from the pass phrase alone, with no random part, so equal lines always give
// an equal file.
TEST(ResultEncoding, TheSameLinesGiveTheSameFile) {
    EXPECT_EQ(encodeResult(sampleLines()), encodeResult(sampleLines()));
    ResultLines other = sampleLines();
    other[kResultCallSign] = "DL1ABD";
    const std::string a = encodeResult(sampleLines());
    const std::string b = encodeResult(other);
    // CFB-8: a change late in the plain text leaves everything before it as it was.
    EXPECT_NE(a, b);
    // The call sign is the last line, so the first 100 Base64 characters, 75 plain bytes, lie
    // before the change.
    EXPECT_EQ(a.substr(0, 100), b.substr(0, 100));
}

// Whichever separator the writer used, the start time must parse back to exactly the same double.
TEST(ResultEncoding, ATimeStampOfEitherSeparatorReadsBackAsTheSameTime) {
    ExamResult exam;
    exam.startTime = 46368.41695601851852;
    for (char separator : {',', '.'}) {
        const std::vector<std::string> lines =
            decodeResult(encodeResult(resultLines(exam, separator)));
        ASSERT_EQ(lines.size(), kResultLineCount);
        EXPECT_EQ(parseTimeStamp(lines[kResultStartTime]), 46368.41695601851852) << separator;
    }
}

TEST(ResultDecoding, ToleratesTheLineEndsOfOtherEditors) {
    const std::string content = encodeResult(sampleLines());
    const std::string line = content.substr(0, content.size() - 2);
    // No line end, a lone LF and a lone CR after the Base64 line all decode to the same nine
    // lines.
    for (const std::string& variant : {line, line + "\n", line + "\r"}) {
        EXPECT_EQ(decodeResult(variant), asVector(sampleLines()));
    }
    // An empty line after it is read as a group of its own line ends: garbage after the nine.
    std::vector<std::string> lines = decodeResult(line + "\r\n\r\n");
    // Only the first nine lines are compared; what follows them is not checked.
    ASSERT_GE(lines.size(), kResultLineCount);
    lines.resize(kResultLineCount);
    EXPECT_EQ(lines, asVector(sampleLines()));
}

TEST(ResultDecoding, AnythingElseGivesFewerThanNineLinesAndNeverFails) {
    const std::string content = encodeResult(sampleLines());
    const std::string line = content.substr(0, content.size() - 2);
    // A fixed seed makes the random photo the same on every run; its first four bytes are set to
    // the JPEG start marker.
    std::mt19937 generator(7);
    std::string photo(50000, '\0');
    for (char& c : photo) {
        c = static_cast<char>(generator());
    }
    photo.replace(0, 4, "\xFF\xD8\xFF\xE0");
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"line ends only", "\r\n\r\n\r"},
        {"lone CRs", std::string(5000, '\r')},
        {"half the line", line.substr(0, line.size() / 2) + "\r\n"},
        {"broken in two", line.substr(0, 40) + "\r\n" + line.substr(40) + "\r\n"},
        {"plain text", "46368.5\r\nJörg\r\n80\r\n"},
        {"photo", photo},
        {"another pass phrase", "kFhTAxW0IRjUpD3rQWxyLNqzN0uA6KUF8ohB9iFZqSd8tn0Ik9YAjlk=\r\n"},
    };
    // Each case must come back short of nine lines rather than throw.
    for (const auto& c : cases) {
        EXPECT_LT(decodeResult(c.content).size(), kResultLineCount) << c.name;
    }
}

// CFB-8 recovers 16 bytes after a damaged one: the rest of the text reads as it was.
TEST(ResultDecoding, DamageInsideTheLineSpoilsOnlyTheBytesAfterIt) {
    // Characters 40 to 43 carry plain bytes 30 to 32; the first line, 22 bytes with its CR LF,
    // lies before them and the call sign far after.
    const std::string content = encodeResult(sampleLines());
    const std::string line = content.substr(0, content.size() - 2);
    for (const std::string& damaged : {line.substr(0, 40) + "*!*?" + line.substr(44),
                                       line.substr(0, 42) + "==" + line.substr(44)}) {
        const std::vector<std::string> lines = decodeResult(damaged);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines, asVector(sampleLines()));
        EXPECT_EQ(lines.front(), sampleLines().front());
        EXPECT_EQ(lines.back(), sampleLines().back());
    }
}

// Decoding stops at the NUL, so the lines end with the last name, cut to the three bytes before
// it.
TEST(ResultDecoding, ANulByteEndsThePlainText) {
    ResultLines lines = sampleLines();
    lines[kResultLastName] = std::string("Mey\0er", 6);
    const std::vector<std::string> decoded = decodeResult(encodeResult(lines));
    ASSERT_EQ(decoded.size(), kResultLastName + 1);
    EXPECT_EQ(decoded.back(), "Mey");
}

// After a second write over the file, the folder holds exactly one entry, so no temporary file
// stays beside it.
TEST_F(ResultFileTest, WritesAndReadsBackTheFile) {
    const fs::path path = dir_ / "Pruefung.txt";
    writeResultFile(path, sampleLines());
    EXPECT_EQ(bytesOf(path), encodeResult(sampleLines()));
    EXPECT_EQ(readResultFile(path), asVector(sampleLines()));
    // Saved a second time over the first: the same file, and nothing left beside it.
    writeResultFile(path, sampleLines());
    EXPECT_EQ(bytesOf(path), encodeResult(sampleLines()));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// The cases are a missing parent folder, a folder as the target, a read-only file and a folder
// without write rights; the last two are skipped for root.
TEST_F(ResultFileTest, AFileThatCannotBeWrittenIsReportedByNameAndLeftAlone) {
    const fs::path protectedFile = file("protected.txt", "old");
    fs::permissions(protectedFile, fs::perms::owner_read, fs::perm_options::replace);
    const fs::path lockedDir = dir_ / "locked";
    fs::create_directories(lockedDir);
    fs::permissions(lockedDir, fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    const bool root = ::geteuid() == 0; // root may write anywhere
    std::vector<fs::path> paths = {dir_ / "missing" / "r.txt", dir_};
    if (!root) {
        paths.push_back(protectedFile);
        paths.push_back(lockedDir / "r.txt");
    }
    for (const fs::path& path : paths) {
        try {
            writeResultFile(path, sampleLines());
            ADD_FAILURE() << path;
        } catch (const std::runtime_error& error) {
            // Each failure must throw runtime_error whose message names the path.
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos)
                << error.what();
        }
    }
    // The read-only file keeps its old content, and no ".part" file is left in the folder.
    EXPECT_EQ(bytesOf(protectedFile), "old");
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_FALSE(entry.path().string().ends_with(".part")) << entry.path();
    }
}

// A typed text of kMaxResultFileBytes alone grows past the limit once enciphered and Base64
// encoded by 4/3, so the writer refuses it and the folder stays empty.
TEST_F(ResultFileTest, AResultTooLongToBeReadBackIsNotWritten) {
    ResultLines lines = sampleLines();
    lines[kResultTypedText] = std::string(kMaxResultFileBytes, 'x');
    const fs::path path = dir_ / "long.txt";
    EXPECT_THROW(writeResultFile(path, lines), std::runtime_error);
    EXPECT_TRUE(fs::is_empty(dir_));
}

// A file one byte over the limit gives no lines, although it starts with a valid result; the same
// result alone reads back in full.
TEST_F(ResultFileTest, ReadsNothingOfAFileTooLongForAResult) {
    const std::string content = encodeResult(sampleLines());
    std::string log(kMaxResultFileBytes + 1, '\n');
    log.replace(0, content.size(), content);
    EXPECT_TRUE(readResultFile(file("long.log", log)).empty());
    EXPECT_EQ(readResultFile(file("short.txt", content)), asVector(sampleLines()));
}

// Both a missing file and a folder must throw runtime_error naming the path.
TEST_F(ResultFileTest, AnUnreadableFileIsReportedByName) {
    for (const fs::path& path : {dir_ / "absent.txt", dir_}) {
        try {
            readResultFile(path);
            ADD_FAILURE() << path;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos)
                << error.what();
        }
    }
}

// The openssl command derives key and vector on its own, from the pass phrase only: any
// other implementation of the same standards reads our files, and we read its files.
TEST_F(ResultFileTest, AgreesWithTheOpensslCommandBothWays) {
    // The key is the hex SHA-256 of the pass phrase, the first 64 characters of openssl dgst -r
    // output; the vector is one zero block of 16 bytes enciphered with AES-256-ECB under that key,
    // written as hex.
    const std::string derive =
        "cd '" + dir_.string() +
        "' && KEY=$(printf %s 'Xk#7pQ-v_2Lm9%tR4<wz8!Ne3h' | openssl dgst -sha256 -r | cut -c1-64)"
        " && IV=$(head -c 16 /dev/zero | openssl enc -aes-256-ecb -nopad -K $KEY | od -An -tx1 "
        "| tr -d ' \\n') && ";
    std::string plain;
    for (const std::string& line : sampleLines()) {
        plain += line + "\r\n";
    }
    file("plain", plain);

    // With -a -A openssl writes the Base64 on one line without a line end, so CR LF is added
    // before comparing with our file.
    const test::CommandRun theirs =
        test::runCommand(derive + "openssl enc -aes-256-cfb8 -K $KEY -iv $IV -a -A -in plain");
    ASSERT_EQ(theirs.status, 0);
    EXPECT_EQ(theirs.out + "\r\n", encodeResult(sampleLines()));
    EXPECT_EQ(readResultFile(file("theirs.txt", theirs.out + "\r\n")), asVector(sampleLines()));

    writeResultFile(dir_ / "ours.txt", sampleLines());
    // Our written file, CR LF included, must decipher with openssl to the exact plain text of the
    // nine lines.
    const test::CommandRun deciphered = test::runCommand(
        derive + "openssl enc -d -aes-256-cfb8 -K $KEY -iv $IV -a -A -in ours.txt");
    ASSERT_EQ(deciphered.status, 0);
    EXPECT_EQ(deciphered.out, plain);
}

} // namespace
} // namespace dittaro
