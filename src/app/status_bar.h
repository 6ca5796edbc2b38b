// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The status bar's nine fields: 0 progress bar, 1 duration, 2 timing or exported file,
// 3 text file, 4 speed, 5 Farnsworth, 6 band conditions, 7 dash : dot ratio, 8 Koch state.

#include "platform/widgets/status_line.h"

#include <QString>
#include <array>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QWidget;

namespace dittaro {

class StatusFields final : public StatusLine {
public:
    static constexpr int kFieldCount = 9;

    explicit StatusFields(QStatusBar* bar);

    // Field 1 takes a duration as the engine writes it, "M Min S Sek", and shows it in the
    // form of the interface language.
    void set(int field, const QString& text) override;
    QString text(int field) const override;
    void clear(int first, int last) override;

    // The widths of the fields as fractions of the reference width (818 design pixels):
    // R/10, R/7, R/5, R/5, R/12, R/11, R/21, R/18. Fields that show speeds, the ratio and
    // the Koch state are widened to show their widest text whole (with the language's word
    // for characters per minute); fields 1 to 3 share the rest in their proportions. The
    // progress bar sits in field 0 at its top left, R/10 wide and R/46 high.
    // Field 6, the band conditions, is as wide as its text (at least its design width): it
    // holds a short text now and then, and the fields that share the rest keep it otherwise.
    void sizeFields(const QString& speedUnit);

    QProgressBar* progressBar() const override { return progress_; }
    // Beside the progress bar, hidden until work that can be cancelled shows it.
    QPushButton* cancelButton() const { return cancel_; }

    // The interface language's form of a duration: "%1" the minutes, "%2" the seconds. The
    // duration shown is shown again in the new form.
    void setDurationFormat(const QString& format);

    // A notice in place of the fields for `ms` milliseconds: the fields step aside for it,
    // so that it is shown whole. A newer notice replaces it.
    void showNotice(const QString& text, int ms);
    // The notice shown, empty when none is.
    QString notice() const;

private:
    void endNotice();

    QString shownDuration(const QString& duration) const;
    // The width a field needs to show `text` whole, 0 for no text.
    static int neededWidth(const QLabel* field, const QString& text);
    void sizeBandField();

    QStatusBar* bar_;
    QWidget* progressField_;
    QProgressBar* progress_;
    QPushButton* cancel_;
    std::array<QLabel*, kFieldCount> fields_{};
    QLabel* notice_;
    QTimer* noticeTimer_;
    QString durationFormat_ = QStringLiteral("%1 Min %2 Sek");
    QString duration_; // field 1 as the engine wrote it
};

} // namespace dittaro
