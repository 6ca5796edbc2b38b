// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The menu items "Audiodatei (*.wav)", "(*.mp3)" and "(*.ogg)": the audio export of the current
// practice with the window's save dialog, the tag form and the progress bar; every modal
// window goes through the dialog seam. It keeps which export items the practice allows. An
// encoder runs in the background with the progress bar busy, and its end is told either way.

#include "engine/audio_export.h"
#include "engine/widgets/export_items.h"
#include "engine/widgets/export_tag_form.h"
#include "platform/encoders/encoder_process.h"

#include <QObject>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QWidget;

namespace dittaro {

class Dialogs;
class StatusLine;
class TMorse2;
struct SoundSettings;

struct AudioExportMenuContext {
    // The parent of the dialogs.
    QWidget* window;
    Dialogs& dialogs;
    std::filesystem::path programDirectory;
    std::filesystem::path dataDatabase;
    // "Timingdatei (*.cw1)", "Audiodatei (*.wav)", "(*.mp3)", "(*.ogg)" of "Export".
    std::array<QAction*, ExportItems::kCount> items;
    // Its progress bar shows the export.
    StatusLine& status;
    // What an export disables while it runs besides the export items: true at its start,
    // false at its end.
    std::function<void(bool exporting)> lockWindow;
    std::function<int()> language;
    // The interface word for audio file of the save dialog's filter (Windows-1252).
    std::function<std::string()> audioFileWord;
    // What is exported: the current timing text (Windows-1252; an export of a practice without
    // one writes it), else the practice of the listening generator, in the tone of the sound.
    std::string& timingText;
    const TMorse2& morse2;
    const SoundSettings& sound;
    // The band the practice exported plays on, with its seed (ideal: the clean tone).
    std::function<PracticeBand()> practiceBand;
};

class AudioExportMenu : public QObject, private ExportView, private TagDialog {
public:
    explicit AudioExportMenu(AudioExportMenuContext context);
    ~AudioExportMenu() override;

    ExportItems& items() { return items_; }

private:
    void run(AudioFormat format);
    std::optional<std::filesystem::path> askTarget(AudioFormat format,
                                                   const SaveRequest& request) override;
    void setExporting(bool exporting) override;
    void showProgress(int position, int maximum) override;
    void showProblem(const ExportProblem& problem) override;
    void showWritten(const std::filesystem::path& file) override;
    std::optional<TagFields> ask(const TagFields& shown) override;

    AudioExportMenuContext c_;
    int language_ = 1;
    std::unique_ptr<ExportTagForm> form_;
    BackgroundEncoderLauncher launcher_;
    AudioExporter exporter_;
    ExportItems items_;
};

} // namespace dittaro
