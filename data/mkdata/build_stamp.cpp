// SPDX-License-Identifier: GPL-3.0-or-later
#include "build_stamp.h"

#include "common/text_file.h"

#include <fstream>
#include <string>

namespace dittaro::mkdata {
namespace {

namespace fs = std::filesystem;

// The 64-bit FNV offset basis and prime. fingerprintFiles, fileHash and the stamp all start from
// this same basis, so a hash stored by writeStamp can be compared with a fresh one.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a step: each byte is XORed in before the multiply. The hash passed in is continued rather
// than restarted, so calls can be chained over several pieces.
std::uint64_t fnv(std::uint64_t hash, std::string_view bytes) {
    for (unsigned char c : bytes) {
        hash = (hash ^ c) * kFnvPrime;
    }
    return hash;
}

struct Stamp {
    std::uint64_t inputs = 0;
    std::uint64_t database = 0;
};

// Fails when the file is missing or unreadable, or when its two keys are not "inputs" and
// "database". Both numbers are read as hex, as writeStamp writes them.
bool readStamp(const fs::path& file, Stamp& stamp) {
    std::ifstream in(file);
    std::string inputsKey;
    std::string databaseKey;
    in >> inputsKey >> std::hex >> stamp.inputs >> databaseKey >> std::hex >> stamp.database;
    return in && inputsKey == "inputs" && databaseKey == "database";
}

} // namespace

std::uint64_t fingerprintFiles(const std::vector<fs::path>& files) {
    std::uint64_t hash = kFnvOffset;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const std::string bytes = readFileBytes(file);
        // The lengths go in first, so moving bytes between a name and its contents changes the
        // hash: "a.txt" with 3 bytes adds "5:3". Only the file name counts, so moving the source
        // directory keeps the fingerprint.
        const std::string sizes = std::to_string(name.size()) + ":" + std::to_string(bytes.size());
        hash = fnv(fnv(fnv(hash, sizes), name), bytes);
    }
    return hash;
}

std::uint64_t fileHash(const fs::path& file) {
    return fnv(kFnvOffset, readFileBytes(file));
}

BuildDecision decideBuild(const fs::path& database, const fs::path& stamp, std::uint64_t inputs) {
    // An empty file holds no settings of the user's: it is left over from a failed start
    // or copy and would only keep the program from starting.
    if (!fs::exists(database) || fs::file_size(database) == 0) {
        return BuildDecision::Build;
    }
    Stamp previous;
    // A missing or unreadable stamp, or a database whose hash differs from the one recorded at
    // build time, means the file is not the one the build wrote.
    if (!readStamp(stamp, previous) || previous.database != fileHash(database)) {
        return BuildDecision::KeepUserFile;
    }
    return previous.inputs == inputs ? BuildDecision::UpToDate : BuildDecision::Build;
}

void writeStamp(const fs::path& stamp, std::uint64_t inputs, const fs::path& database) {
    fs::create_directories(stamp.parent_path());
    std::ofstream out(stamp, std::ios::trunc);
    // The database is hashed after it is complete, so the stamp records the file exactly as built.
    out << "inputs " << std::hex << inputs << "\ndatabase " << fileHash(database) << "\n";
    if (!out) {
        throw std::runtime_error("cannot write " + stamp.string());
    }
}

} // namespace dittaro::mkdata
