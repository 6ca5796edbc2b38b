// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The menu item "Bandbedingungen …": its dialog with "Probehören", keeping what OK confirms,
// and the status field that names the conditions while they are on. What a practice plays
// under them is the listening practice's, the export's and the Koch trainer's business; they
// read the conditions this flow keeps.

#include "engine/band_conditions.h"
#include "engine/band_preview.h"

#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QWidget;

namespace dittaro {

class AudioOutput;
class BandConditionsDialog;
class Dialogs;
class StatusLine;
struct SoundSettings;

// The status field that names the conditions.
inline constexpr int kBandStatusField = 6;

struct BandConditionsFlowContext {
    // The parent of the dialog and the messages.
    QWidget* window;
    Dialogs& dialogs;
    // "Bandbedingungen …" of "Extras".
    QAction* menuItem;
    StatusLine& status;
    // Its interface texts, texte_08.
    std::filesystem::path dataDatabase;
    std::function<int()> language;
    // The conditions in force; OK replaces them.
    BandConditions& conditions;
    // Keeps the conditions in force across sessions; throws std::exception when it cannot.
    std::function<void()> save;
    // "Probehören" plays at the window's speed and in its tone.
    AudioOutput& audio;
    const SoundSettings& sound;
    std::function<int()> speedBpm;
    // Whether the status field names the band now: where listening practice plays, and not
    // while an exam or keyboard Morse runs, which are always clean.
    std::function<bool()> statusShown;
};

class BandConditionsFlow : public QObject {
public:
    explicit BandConditionsFlow(BandConditionsFlowContext context);
    ~BandConditionsFlow() override;

    // The dialog, filled with the conditions in force. OK keeps and saves its values; cancel,
    // Escape or closing leaves them as they were. A preview still playing ends with it.
    void open();

    // Field 6: the preset's short name (or "eigene") while the conditions are on and shown,
    // else empty. After a change of the tab, the language, the exam or the conditions.
    void refreshStatus();

    // Stored values were out of range and the preset's stand in for them: says so, naming
    // the columns, and saves the values in force so that it is said once.
    void reportOutOfRange(const std::vector<std::string>& columns, BandPreset preset);

    // Keeps what is in force across sessions (the Koch trainer's check box too), telling when
    // it cannot.
    void save();

    BandConditionsDialog& dialog() { return *dialog_; }
    bool previewPlaying() const { return preview_.playing(); }

private:
    std::vector<QString> texts() const;
    QString presetCaption(const std::vector<QString>& texts,
                          const std::optional<BandPreset>& preset) const;
    void preview(const BandConditions& conditions);

    BandConditionsFlowContext c_;
    BandConditionsDialog* dialog_;
    BandPreview preview_;
};

} // namespace dittaro
