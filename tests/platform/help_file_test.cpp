// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help/help_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Both folders come from the build. kShippedHelp is the help file the build writes, with its
// .sha256 digest beside it, and the damage cases start from its bytes.
const fs::path kFixtures = HELP_FIXTURE_DIR;
const fs::path kShippedHelp = fs::path(DITTARO_BINARY_DIR) / "dist" / "doc" / "hilfe.chm";

std::string readBytes(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, which the size check in the damage
    // test then catches.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Turns a failed open into an exception carrying open's error text, so a test that needs the file
// stops with the reason.
HelpFile openOrFail(const fs::path& path) {
    std::string error;
    std::optional<HelpFile> help = HelpFile::open(path, error);
    if (!help) {
        throw std::runtime_error(error);
    }
    // The optional is known to hold a value here; its HelpFile is moved out to the caller.
    return std::move(*help);
}

// ---- a small help file with a context map that has a hole and a broken line ----

TEST(HelpFileFixture, OpensAtItsDefaultTopicWithContents) {
    const HelpFile help = openOrFail(kFixtures / "mapped.chm");
    EXPECT_EQ(help.title(), "Mapped fixture");
    // The default topic is the page made absolute, with no anchor.
    EXPECT_EQ(help.defaultTopic(), (HelpTopic{"/start.html", ""}));
    const auto start = help.readTopic(help.defaultTopic());
    ASSERT_TRUE(start.has_value());
    EXPECT_NE(start->find("<h1>Start page</h1>"), std::string::npos);
    // Contents entries keep their references as written, relative and with anchors, while topics()
    // gives absolute page paths. The test does not rely on the order of topics(), hence the sort.
    const std::vector<ContentsEntry> contents = {{"Start", "start.html", 0},
                                                 {"Other", "other.html#part", 0}};
    EXPECT_EQ(help.contents(), contents);
    std::vector<std::string> topics = help.topics();
    std::sort(topics.begin(), topics.end());
    EXPECT_EQ(topics, (std::vector<std::string>{"/other.html", "/start.html"}));
}

// Numbers 1 and 2 lead to pages the file has. Number 3 leads to a page it lacks, and the message
// names both that page and the file. Number 4 is absent from the map. Numbers 0 and -1 are
// reported like any other absent number.
TEST(HelpFileFixture, ResolvesContextNumbersAndSaysWhyOneCannotBeShown) {
    const HelpFile help = openOrFail(kFixtures / "mapped.chm");
    struct Case {
        int number;
        std::optional<HelpTopic> topic;
        // Only a substring is compared, so a message may say more than this.
        const char* error; // part of the message when there is no topic
    };
    const std::vector<Case> cases = {
        {1, HelpTopic{"/start.html", ""}, ""},
        {2, HelpTopic{"/other.html", "part"}, ""},
        {3, std::nullopt, "leads to \"missing.html\", which help file \"mapped.chm\" does not"},
        {4, std::nullopt, "context number 4 not found in help file \"mapped.chm\""},
        {0, std::nullopt, "context number 0 not found"},
        {-1, std::nullopt, "context number -1 not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const ContextLookup lookup = help.topicForContext(c.number);
        EXPECT_EQ(lookup.topic, c.topic);
        if (c.topic) {
            EXPECT_TRUE(lookup.error.empty());
            // A topic that resolves must also be readable from the file.
            EXPECT_TRUE(help.readTopic(*c.topic).has_value());
        } else {
            EXPECT_NE(lookup.error.find(c.error), std::string::npos) << lookup.error;
        }
    }
    // The fixture's map has one broken line, reported once by its number apart from any lookup;
    // the lines around it still resolve.
    ASSERT_EQ(help.contextMapProblems().size(), 1u);
    EXPECT_NE(help.contextMapProblems()[0].find("line 5"), std::string::npos);
}

TEST(HelpFileFixture, AFileWithoutContextMapStillOpensButResolvesNothing) {
    // unmapped.chm has no context map and no contents, yet its default topic reads; every number
    // is refused with a message saying the map is missing.
    const HelpFile help = openOrFail(kFixtures / "unmapped.chm");
    EXPECT_TRUE(help.readTopic(help.defaultTopic()).has_value());
    EXPECT_TRUE(help.contents().empty());
    const ContextLookup lookup = help.topicForContext(30);
    EXPECT_FALSE(lookup.topic.has_value());
    EXPECT_NE(lookup.error.find("has no context map"), std::string::npos) << lookup.error;
}

TEST(HelpFileFixture, ReadingAPageTheFileLacksGivesNothing) {
    const HelpFile help = openOrFail(kFixtures / "mapped.chm");
    EXPECT_FALSE(help.readTopic(splitTopic("missing.html")).has_value());
    EXPECT_FALSE(help.hasTopic(splitTopic("missing.html")));
    // A reference with an anchor counts as present: other.html#part is found.
    EXPECT_TRUE(help.hasTopic(splitTopic("other.html#part")));
}

// ---- missing and damaged files are reported, never a crash ----

class DamagedHelpFile : public ::testing::Test {
protected:
    // Each test gets its own folder under the temp directory, named from the run's random seed and
    // the test's name, so runs and tests do not share files. TearDown removes the folder with all
    // it holds.
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() /
            ("dittaro_help_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the bytes to a file of that name in the test's folder, replacing an older one, and
    // returns its path.
    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path dir_;
};

TEST_F(DamagedHelpFile, AMissingFileOrAFolderIsReportedByName) {
    // A path that does not exist and the test's folder itself are both refused, each with its path
    // in the message.
    for (const fs::path& path : {dir_ / "hilfe.chm", dir_}) {
        std::string error;
        EXPECT_FALSE(HelpFile::open(path, error).has_value());
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
}

TEST_F(DamagedHelpFile, DamagedContentIsReportedByName) {
    const std::string good = readBytes(kShippedHelp);
    // More than 5000 bytes keeps every cut below, up to 2000 bytes, and the 0x60-byte header
    // inside the file.
    ASSERT_GT(good.size(), 5000u);
    // A fixed seed makes the noise the same on each run.
    std::mt19937 random(4711);
    std::string noise(good.size(), '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    // headerOnly keeps the first 0x60 bytes of the good file and replaces the rest with noise;
    // zeroedMiddle keeps the same header and zeroes everything after it.
    std::string headerOnly = good.substr(0, 0x60) + noise.substr(0x60);
    std::string zeroedMiddle = good;
    std::fill(zeroedMiddle.begin() + 0x60, zeroedMiddle.end(), '\0');
    // Found by fuzzing: figures of the compressed section that chmlib takes unchecked and
    // crashes on. A control-data version other than 2 leaves the window counted in bytes (2
    // here), which its decompressor refuses; a reset interval of 0 and a block length of 0
    // divide by zero. Each is refused, with the help file's digest, before chmlib sees it.
    const std::size_t control = good.find("LZXC");
    ASSERT_NE(control, std::string::npos);
    std::string refusedWindow = good;
    // The byte 4 past the LZXC signature becomes 3, the control-data version other than 2 named in
    // the comment above.
    refusedWindow[control + 4] = 3;
    std::string noResetInterval = good;
    // Four zero bytes 8 past the signature make the reset interval 0.
    std::fill_n(noResetInterval.begin() + static_cast<std::ptrdiff_t>(control + 8), 4, '\0');
    // The reset table is found by a fixed byte pattern; zeroing the 8 bytes 24 past its start
    // makes the block length 0.
    const std::size_t resetTable = good.find(std::string("\x08\0\0\0\x28\0\0\0", 8));
    ASSERT_NE(resetTable, std::string::npos);
    std::string noBlockLength = good;
    std::fill_n(noBlockLength.begin() + static_cast<std::ptrdiff_t>(resetTable + 24), 8, '\0');

    struct Case {
        const char* label;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"a text file", "this is not a help file\n"},
        {"random bytes", noise},
        {"CHM header, then noise", headerOnly},
        {"CHM header, then zeros", zeroedMiddle},
        {"cut after 10 bytes", good.substr(0, 10)},
        {"cut after 100 bytes", good.substr(0, 100)},
        {"cut after 500 bytes", good.substr(0, 500)},
        {"cut after 2000 bytes", good.substr(0, 2000)},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"LZX window the decompressor refuses", refusedWindow},
        {"reset interval of 0", noResetInterval},
        {"block length of 0", noBlockLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case is written to the same damaged.chm, replacing the one before it.
        const fs::path path = write("damaged.chm", c.bytes);
        // The digest of the good file: the damage came after the build.
        std::filesystem::copy_file(kShippedHelp.string() + ".sha256", path.string() + ".sha256",
                                   fs::copy_options::overwrite_existing);
        std::string error;
        EXPECT_FALSE(HelpFile::open(path, error).has_value());
        // Each damaged file must be refused with its path in the message, not crash the test.
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
}

// chmlib crashes on some damaged files before any check of ours could run: only a file as
// the build wrote it, by the digest beside it, is opened.
TEST_F(DamagedHelpFile, OnlyAFileMatchingItsBuildDigestIsOpened) {
    const std::string good = readBytes(kShippedHelp);
    const std::string digest = readBytes(kShippedHelp.string() + ".sha256");
    const fs::path path = write("hilfe.chm", good);
    std::string error;
    // The good bytes alone, with no .sha256 beside them, are refused, and the path is named.
    EXPECT_FALSE(HelpFile::open(path, error).has_value()) << "no digest beside it";
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;

    write("hilfe.chm.sha256", digest);
    // The error string is reused from the failed call; only the value returned is tested here.
    EXPECT_TRUE(HelpFile::open(path, error).has_value()) << error;

    std::string changed = good;
    // Flipping one bit in the middle is enough for the digest to differ.
    changed[changed.size() / 2] ^= 1;
    write("hilfe.chm", changed);
    EXPECT_FALSE(HelpFile::open(path, error).has_value()) << "one bit changed";

    write("hilfe.chm", good);
    // Sixty-four zeros and a newline have the shape of a digest, but not this file's, so the good
    // bytes are refused again.
    write("hilfe.chm.sha256", std::string(64, '0') + "\n");
    EXPECT_FALSE(HelpFile::open(path, error).has_value()) << "another digest";
}

} // namespace
} // namespace dittaro
