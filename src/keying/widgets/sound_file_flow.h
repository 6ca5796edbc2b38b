// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Audiodatei dekodieren …" of the menu "Import": a WAV, MP3 or Ogg file decoded on a worker
// into the decoder text field of "Gebeübung", with the share done in the status bar's
// progress bar and a cancel button beside it; the window stays usable meanwhile. What was
// heard becomes the current timing text, as an imported timing file's does.

#include "keying/widgets/heard_text_field.h"
#include "keying/widgets/sound_file_job.h"
#include "platform/widgets/gui_thread_queue.h"

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QPushButton;
class QWidget;

namespace dittaro {

class Dialogs;
class KeyingControls;
class StatusLine;

struct SoundFileFlowContext {
    // The parent of the dialogs.
    QWidget* window;
    Dialogs& dialogs;
    QAction* decodeItem;
    // Beside the progress bar, shown while a file is decoded.
    QPushButton* cancelButton;
    // Its progress bar; field 2 names the file.
    StatusLine& status;
    // The decoder text field, and the graph it takes the place of.
    KeyingControls& keying;
    std::filesystem::path programDirectory;
    std::filesystem::path dataDatabase;
    std::function<int()> language;
    std::function<int()> currentTab;
    std::function<void(int tab)> selectTab;
    // True while a file is decoded: the other writers of the decoder field rest.
    std::function<void(bool decoding)> decodingFile;
    // A recording runs, and stopping it as "Stop" does.
    std::function<bool()> recording;
    std::function<void()> stopRecording;
    // What was heard becomes the current timing text (Windows-1252).
    std::function<void(const std::string& timingText, const std::filesystem::path& file)>
        heardTiming;
    // The speed heard, in words per minute, when the file is done.
    std::function<void(double wpm)> speedHeard;
};

class SoundFileFlow : public QObject {
public:
    explicit SoundFileFlow(SoundFileFlowContext context);
    // Cancels a decoding that still runs.
    ~SoundFileFlow() override;

    // The menu item: asks for the file and starts.
    void chooseAndDecode();
    void decode(const std::filesystem::path& file);
    void cancel();
    bool decoding() const { return job_ != nullptr; }

private:
    void showProgress(const HeardEdit& text, std::optional<double> progress);
    void finished(const SoundFileEnd& end);
    QString problemText(const AudioFileError& error) const;

    SoundFileFlowContext c_;
    HeardTextField field_;
    std::filesystem::path file_;
    // Before the job, which posts to it.
    GuiThreadQueue guiThread_{this};
    std::unique_ptr<SoundFileJob> job_;
};

} // namespace dittaro
