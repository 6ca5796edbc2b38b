// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tag form ("ID3-Tags") of the MP3 and Ogg export: artist and title.

#include "engine/audio_export.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dittaro {

class ExportTagForm : public QDialog, public TagDialog {
public:
    explicit ExportTagForm(QWidget* parent = nullptr);

    // Interface language 1 (German) gives German labels, every other English ones.
    void setLanguage(int language);

    // Modal; nullopt unless accepted with "&OK" or Enter in the title field.
    std::optional<TagFields> ask(const TagFields& shown) override;

    void showFields(const TagFields& fields);
    TagFields fields() const;

    QLabel* artistLabel;
    QLineEdit* artistField; // artist
    QLabel* titleLabel;
    QLineEdit* titleField; // title
    QPushButton* okButton;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace dittaro
