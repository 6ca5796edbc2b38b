// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/widgets/band_conditions_flow.h"

#include "common/text_row.h"
#include "engine/sound_settings.h"
#include "engine/widgets/band_conditions_dialog.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/qt_text.h"
#include "platform/widgets/status_line.h"

#include <QAction>
#include <QComboBox>
#include <QStringList>
#include <exception>

namespace dittaro {
namespace {

// texte_08 columns of the flow; the dialog reads its own.
constexpr int kFirstPreset = 4; // the presets in order, then "eigene"
// Columns of the same texte_08 row past the dialog's own, which end at 28.
constexpr int kStatusForm = 30;
constexpr int kOutOfRangeMessage = 31;
constexpr int kSaveFailedMessage = 32;

// Same fallback as the dialog: the row's text when present and not empty, else the German text
// given.
QString column(const std::vector<QString>& texts, int i, const QString& german) {
    const auto at = static_cast<std::size_t>(i);
    return at < texts.size() && !texts[at].isEmpty() ? texts[at] : german;
}

} // namespace

// The dialog gets the window as its Qt parent, which deletes it. The preview plays through the
// context's audio output.
BandConditionsFlow::BandConditionsFlow(BandConditionsFlowContext context)
    : c_(std::move(context)), dialog_(new BandConditionsDialog(c_.window)), preview_(c_.audio) {
    dialog_->onPreview = [this](const BandConditions& conditions) { preview(conditions); };
    connect(c_.menuItem, &QAction::triggered, this, [this] { open(); });
}

// Stops a running preview so no sound outlives the flow.
BandConditionsFlow::~BandConditionsFlow() {
    preview_.stop();
}

// Read anew on each call, so a change of language shows at once. Texts are decoded from
// Windows-1252. If the row is missing, the vector is empty and every column falls back to German.
std::vector<QString> BandConditionsFlow::texts() const {
    std::vector<QString> texts;
    try {
        if (const auto row = readWindowTexts(c_.dataDatabase, "texte_08", c_.language())) {
            for (int i = 0; i < row->size(); ++i) {
                texts.push_back(fromCp1252(row->text(i)));
            }
        }
    } catch (const std::exception&) {
        // A database without the table (or none at all) keeps the German texts.
    }
    return texts;
}

// Prefers the database's text for the item. Otherwise it uses the dialog's own item text, which is
// whatever setTexts last put there.
QString BandConditionsFlow::presetCaption(const std::vector<QString>& texts,
                                          const std::optional<BandPreset>& preset) const {
    const int item = preset ? static_cast<int>(*preset) : BandConditionsDialog::kCustomItem;
    return column(texts, kFirstPreset + item, dialog_->presetBox->itemText(item));
}

void BandConditionsFlow::open() {
    // Texts come before values, so the preset item that setConditions selects already has its
    // caption in the current language.
    dialog_->setTexts(texts());
    dialog_->setConditions(c_.conditions);
    // Each time from the top, whatever had the focus when it last closed.
    dialog_->presetBox->setFocus();
    const int result = c_.dialogs.exec(*dialog_);
    // Runs whatever the result, so OK, cancel and closing all end a preview.
    preview_.stop();
    if (result != QDialog::Accepted) {
        return;
    }
    // Clamped again before it is compared. Unchanged values neither refresh the status nor save.
    const BandConditions chosen = withinBandLimits(dialog_->conditions());
    if (chosen == c_.conditions) {
        return;
    }
    c_.conditions = chosen;
    refreshStatus();
    save();
}

void BandConditionsFlow::refreshStatus() {
    // Empty while the conditions are off, or while this tab or mode does not show them.
    if (!c_.conditions.active() || !c_.statusShown()) {
        c_.status.set(kBandStatusField, QString());
        return;
    }
    const std::vector<QString> t = texts();
    const QString form = column(t, kStatusForm, QStringLiteral("Band: %1"));
    c_.status.set(kBandStatusField, form.arg(presetCaption(t, matchingBandPreset(c_.conditions))));
}

void BandConditionsFlow::reportOutOfRange(const std::vector<std::string>& columns,
                                          BandPreset preset) {
    // An empty list means nothing was out of range: no message and no save.
    if (columns.empty()) {
        return;
    }
    QStringList names;
    for (const std::string& name : columns) {
        names << QString::fromStdString(name);
    }
    const std::vector<QString> t = texts();
    const QString message =
        column(t, kOutOfRangeMessage,
               QStringLiteral("In der Tabelle „bandbedingungen“ stand ein Wert außerhalb seines "
                              "Bereichs (%1). Dafür gilt der Wert der Vorgabe „%2“."));
    c_.dialogs.information(c_.window,
                           message.arg(names.join(QStringLiteral(", ")), presetCaption(t, preset)));
    // Stores the values now in force, so the next start finds them in range and says nothing.
    save();
}

void BandConditionsFlow::preview(const BandConditions& conditions) {
    // Built anew for each preview from the current speed and sound settings; pitch and volume are
    // atomic loads. Each preview gets a fresh band seed.
    const PreviewSound sound{c_.speedBpm(), c_.sound.pitch.load(), c_.sound.hardnessMs,
                             c_.sound.overtones, c_.sound.volume.load()};
    preview_.play(conditions, newBandSeed(), sound);
}

void BandConditionsFlow::save() {
    try {
        // When saving fails, the conditions stay in force in memory, and the message says so.
        c_.save();
    } catch (const std::exception& error) {
        const QString message =
            column(texts(), kSaveFailedMessage,
                   QStringLiteral("Die Bandbedingungen konnten nicht gespeichert werden (%1). Sie "
                                  "gelten, bis Dittaro endet."));
        c_.dialogs.information(c_.window, message.arg(QString::fromLocal8Bit(error.what())));
    }
}

} // namespace dittaro
