// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A private PipeWire server for a test, started and stopped with scripts/headless-pipewire.sh;
// the environment it prints is set for the test's lifetime.

#include "audio_test_support.h"

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace dittaro::testing {

class HeadlessPipeWire {
public:
    HeadlessPipeWire() {
        std::string output;
        if (!run(script() + " start", output)) {
            error_ = output;
            return;
        }
        const std::regex exportLine("export ([A-Z_]+)='([^']*)'");
        for (auto it = std::sregex_iterator(output.begin(), output.end(), exportLine);
             it != std::sregex_iterator(); ++it) {
            const std::string name = (*it)[1];
            if (name == "DITTARO_HEADLESS_PIPEWIRE") {
                folder_ = (*it)[2];
            }
            // The names outlive the environment entries that refer to them.
            names_.push_back(std::make_unique<std::string>(name));
            environment_.push_back(
                std::make_unique<ScopedEnvironment>(names_.back()->c_str(), (*it)[2]));
        }
        for (const char* name : {"PIPEWIRE_REMOTE", "PULSE_SERVER"}) {
            environment_.push_back(std::make_unique<ScopedEnvironment>(name, std::nullopt));
        }
        if (folder_.empty()) {
            error_ = "no server folder in: " + output;
        }
    }

    ~HeadlessPipeWire() {
        if (!folder_.empty()) {
            std::string ignored;
            run(script() + " stop '" + folder_ + "'", ignored);
        }
        environment_.clear();
    }

    HeadlessPipeWire(const HeadlessPipeWire&) = delete;
    HeadlessPipeWire& operator=(const HeadlessPipeWire&) = delete;

    bool running() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Where the server keeps its runtime folder, logs and pid files.
    const std::string& folder() const { return folder_; }

    // The daemon and session manager end and start again at the same place.
    bool restart() {
        std::string output;
        return run(script() + " restart '" + folder_ + "'", output);
    }

    // A command of the PipeWire tools against this server; its output, or nullopt on failure.
    static std::optional<std::string> tool(const std::string& command) {
        std::string output;
        if (!run(command, output)) {
            return std::nullopt;
        }
        return output;
    }

private:
    static std::string script() {
        return std::string(DITTARO_SOURCE_DIR) + "/scripts/headless-pipewire.sh";
    }

    static bool run(const std::string& command, std::string& output) {
        FILE* pipe = popen((command + " 2>&1").c_str(), "r");
        if (pipe == nullptr) {
            return false;
        }
        std::array<char, 512> chunk{};
        while (fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr) {
            output += chunk.data();
        }
        return pclose(pipe) == 0;
    }

    std::string folder_;
    std::string error_;
    std::vector<std::unique_ptr<std::string>> names_;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment_;
};

} // namespace dittaro::testing
