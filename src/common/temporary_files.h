// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The temporary files Dittaro makes beside the files it writes (the safe writer's, the
// encoders' input and output): named ".<target's name>.<process id>.<number>.part" and known
// to the process while they exist. On a termination signal they are removed before the process
// ends, and a leftover of a process that was killed outright is removed the next time the
// program writes into its folder, once that process no longer exists.

#include <filesystem>
#include <sys/types.h>

namespace dittaro {

class TemporaryFile {
public:
    // A fresh name beside `target`, in the folder a write of the target goes to; nothing is
    // created. The folder's leftovers of dead processes are removed first.
    explicit TemporaryFile(const std::filesystem::path& target);
    // Any other path made for a while (the export's "wav/Temp.wav", the report's folder of
    // images); a folder is removed once it is empty.
    static TemporaryFile named(const std::filesystem::path& path);
    // Removes the file unless it was kept.
    ~TemporaryFile();
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&& other) noexcept;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // It has been renamed into place: there is nothing left to remove.
    void keep();

private:
    struct Named {};
    TemporaryFile(Named, std::filesystem::path path);

    std::filesystem::path path_;
    int slot_ = -1;
};

// A helper program (an encoder) writing or reading temporary files: ended with them on a
// termination signal, so it cannot recreate one after it was removed.
class HelperProcess {
public:
    explicit HelperProcess(pid_t process);
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

private:
    int slot_ = -1;
};

// Removes every temporary file now and ends the helper programs; safe in a signal handler.
void removeTemporaryFilesNow() noexcept;

// For a program without an event loop (dittaro-cli): SIGINT, SIGTERM and SIGHUP remove the
// temporary files and end the helpers, then end the process as the signal would have. A
// signal that was ignored when the program started stays ignored.
void removeTemporaryFilesOnTermination();

// For the window, whose signal handler only asks it to close: a write that was running then
// stops at its next piece and leaves the old file as it was; writes begun later (the settings
// saved on the way out) go ahead. Safe in a signal handler.
void requestTermination() noexcept;
// How often termination was asked for so far: a writer notes it when it begins.
unsigned terminationRequests() noexcept;
inline bool terminationRequested() noexcept {
    return terminationRequests() > 0;
}

// Removes the folder's temporary files that belong to this user and to a process that no
// longer exists.
void removeLeftoverTemporaryFiles(const std::filesystem::path& folder);

} // namespace dittaro
