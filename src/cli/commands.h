// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The subcommands of dittaro-cli. Each returns the exit status: 0 success,
// 1 when the operation produced nothing; usage errors throw cli::UsageError.

#include <iosfwd>
#include <string>
#include <vector>

namespace dittaro::cli {

// Each command reads its options from args and writes its result to out.
int runTiming(const std::vector<std::string>& args, std::ostream& out);
int runRender(const std::vector<std::string>& args, std::ostream& out);
int runGroups(const std::vector<std::string>& args, std::ostream& out);
int runMark(const std::vector<std::string>& args, std::ostream& out);
int runKeying(const std::vector<std::string>& args, std::ostream& out);
int runDecode(const std::vector<std::string>& args, std::ostream& out);
// Returns 1 when no Morse is heard; a file that cannot be read becomes a UsageError.
int runAudioDecode(const std::vector<std::string>& args, std::ostream& out);
int runLiveDecode(const std::vector<std::string>& args, std::ostream& out);
int runCw1(const std::vector<std::string>& args, std::ostream& out);
int runKoch(const std::vector<std::string>& args, std::ostream& out);
int runRandomText(const std::vector<std::string>& args, std::ostream& out);
int runResult(const std::vector<std::string>& args, std::ostream& out);
int runReport(const std::vector<std::string>& args, std::ostream& out);
int runExamPassword(const std::vector<std::string>& args, std::ostream& out);
int runExam(const std::vector<std::string>& args, std::ostream& out);
int runHistory(const std::vector<std::string>& args, std::ostream& out);
// Measures key-to-sound delay on the audio output, with measureKeyToSound and spreadOf from
// key_to_sound.h.
int runAudioCheck(const std::vector<std::string>& args, std::ostream& out);

} // namespace dittaro::cli
