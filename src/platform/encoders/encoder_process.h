// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Starting the encoders. The window lets an encoder run in the background and hears of its end
// through the event loop, so it stays usable meanwhile; dittaro-cli waits for it. Both report
// a failure with the encoder's exit status and its last line of error output.

#include "common/temporary_files.h"
#include "engine/audio_export.h"

#include <memory>

class QProcess;

namespace dittaro {

class BackgroundEncoderLauncher : public EncoderLauncher {
public:
    BackgroundEncoderLauncher();
    // A running encoder is ended.
    ~BackgroundEncoderLauncher() override;
    BackgroundEncoderLauncher(const BackgroundEncoderLauncher&) = delete;
    BackgroundEncoderLauncher& operator=(const BackgroundEncoderLauncher&) = delete;

    void start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               Finished finished) override;
    void stop() override;

private:
    void end(const std::optional<EncoderFailure>& failure);

    std::unique_ptr<QProcess> process_;
    std::unique_ptr<HelperProcess> helper_;
    Finished finished_;
};

class WaitingEncoderLauncher : public EncoderLauncher {
public:
    void start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               Finished finished) override;
    // Nothing runs once start() has returned.
    void stop() override {}
};

} // namespace dittaro
