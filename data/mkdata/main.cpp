// SPDX-License-Identifier: GPL-3.0-or-later
// dittaro-mkdata: builds Dittaro_Data.sqlite and Dittaro_Randomtext.sqlite in the
// program directory from the readable sources under data/.
//
//   dittaro-mkdata --source DATA_DIR --out DIST_DATA_DIR --stamps STAMP_DIR [--fresh]
//
// Without --fresh a database is only built when it is missing, or when its inputs
// changed and the file is still exactly as the build wrote it: the user's settings
// and imports are never overwritten; a kept data database still gets the interface texts
// of the current sources. --fresh rebuilds both.

#include "build_stamp.h"
#include "common/interface_text_columns.h"
#include "common/shipped_tables.h"
#include "database_builder.h"

#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using namespace dittaro::mkdata;

struct Options {
    fs::path source;
    fs::path out;
    fs::path stamps;
    bool fresh = false;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--fresh") {
            options.fresh = true;
        } else if (arg == "--source" && hasValue) {
            options.source = argv[++i];
        } else if (arg == "--out" && hasValue) {
            options.out = argv[++i];
        } else if (arg == "--stamps" && hasValue) {
            options.stamps = argv[++i];
        } else {
            return false;
        }
    }
    return !options.source.empty() && !options.out.empty() && !options.stamps.empty();
}

// A rebuilt tool may write the databases differently.
std::uint64_t toolIdentity() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return 0;
    }
    const auto size = fs::file_size(self, ec);
    const auto time = fs::last_write_time(self, ec).time_since_epoch().count();
    return static_cast<std::uint64_t>(size) * 1000003u ^ static_cast<std::uint64_t>(time);
}

using Builder = void (*)(const fs::path&, const fs::path&, std::vector<std::string>&);

// The texts a kept database gets from each change of the sources: built beside the stamps and
// copied in, once per change.
void refreshProgramTables(const Options& options, const std::string& name, std::uint64_t inputs,
                          Builder build, std::span<const std::string_view> tables) {
    const fs::path stamp = options.stamps / (name + ".texts");
    const std::string fingerprint = std::to_string(inputs);
    std::string previous;
    std::ifstream in(stamp);
    std::getline(in, previous);
    if (tables.empty() || previous == fingerprint) {
        return;
    }
    const fs::path fresh = options.stamps / (name + ".fresh");
    fs::remove(fresh);
    std::vector<std::string> warnings;
    build(options.source, fresh, warnings);
    dittaro::replaceShippedTables(options.out / name, fresh, tables);
    fs::remove(fresh);
    std::ofstream(stamp, std::ios::trunc) << fingerprint << "\n";
    std::printf("dittaro-mkdata: %s: interface texts brought up to date\n",
                (options.out / name).c_str());
}

void update(const Options& options, const std::string& name, const std::vector<fs::path>& sources,
            Builder build, std::span<const std::string_view> programTables = {}) {
    const fs::path database = options.out / name;
    const fs::path stamp = options.stamps / (name + ".stamp");
    const std::uint64_t inputs = fingerprintFiles(sources) ^ toolIdentity();
    const BuildDecision decision =
        options.fresh ? BuildDecision::Build : decideBuild(database, stamp, inputs);
    if (decision == BuildDecision::UpToDate) {
        return;
    }
    if (decision == BuildDecision::KeepUserFile) {
        // Said once: without the stamp the file counts as the user's from now on.
        if (fs::remove(stamp)) {
            std::printf("dittaro-mkdata: %s has changed since it was built and is kept; "
                        "build the target fresh-data to recreate it\n",
                        database.c_str());
        }
        refreshProgramTables(options, name, inputs, build, programTables);
        return;
    }
    std::vector<std::string> warnings;
    build(options.source, database, warnings);
    writeStamp(stamp, inputs, database);
    for (const std::string& warning : warnings) {
        std::fprintf(stderr, "dittaro-mkdata: warning: %s\n", warning.c_str());
    }
    std::printf("dittaro-mkdata: built %s\n", database.c_str());
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: dittaro-mkdata --source DATA_DIR --out DIST_DATA_DIR "
                             "--stamps STAMP_DIR [--fresh]\n");
        return 2;
    }
    try {
        std::array<std::string_view, dittaro::kInterfaceTextTables.size()> textTables{};
        for (std::size_t i = 0; i < textTables.size(); ++i) {
            textTables[i] = dittaro::kInterfaceTextTables[i].name;
        }
        update(options, "Dittaro_Data.sqlite", dataDatabaseSources(options.source),
               buildDataDatabase, textTables);
        update(options, "Dittaro_Randomtext.sqlite", randomTextDatabaseSources(options.source),
               buildRandomTextDatabase);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dittaro-mkdata: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
