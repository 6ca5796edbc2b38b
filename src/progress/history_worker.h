// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one thread that uses the practice history while the program runs: the window hands it
// entries to record and the questions of the progress window, so that neither a slow disk nor
// twenty years of entries ever hold up the window. Work runs in the order it was given; work
// still queued when the worker goes is done first, so no practice handed over is lost.

#include "progress/history_database.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace dittaro {

class HistoryWorker {
public:
    // What a piece of work sees of the history, on the worker thread.
    class Access {
    public:
        // The history, opened on first use. With `create` it is created when missing; without,
        // nothing is returned while there is no history yet. Throws HistoryError.
        HistoryDatabase* history(bool create);
        // The file set aside on the way, if any (damaged_history.h).
        std::optional<SetAsideFile> takeSetAside();

    private:
        friend class HistoryWorker;
        explicit Access(std::filesystem::path file) : file_(std::move(file)) {}
        std::filesystem::path file_;
        std::optional<HistoryDatabase> history_;
    };

    using Work = std::function<void(Access&)>;

    explicit HistoryWorker(std::filesystem::path file);
    ~HistoryWorker();
    HistoryWorker(const HistoryWorker&) = delete;
    HistoryWorker& operator=(const HistoryWorker&) = delete;

    // Returns at once; `work` runs on the worker thread after the work given before it.
    void post(Work work);
    // Waits until everything posted so far has run.
    void drain();

    const std::filesystem::path& file() const { return file_; }

private:
    void run();

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Work> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace dittaro
