// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/status_bar.h"

#include "platform/widgets/design_units.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

namespace dittaro {
namespace {

// The reference width in design pixels; design::px() turns it into the width from which every
// field's fraction is taken.
constexpr int kReferenceWidth = 818;
constexpr int kDurationField = 1;
constexpr int kBandField = 6;
// Divisors of the reference width for fields 0 to 7; field 8 has none and takes only the width of
// its widest text.
constexpr int kDivisors[] = {10, 7, 5, 5, 12, 11, 21, 18};
// Fields 1 to 3 (durations and file names) share what the others leave, in the proportions
// R/7 : R/5 : R/5.
constexpr int kStretch[] = {0, 5, 7, 7, 0, 0, 0, 0, 0};

} // namespace

// Builds the bar from left to right: the progress field as field 0, the cancel button, then labels
// 1 to 8. The notice label is put in front of them all at index 0, hidden.
StatusFields::StatusFields(QStatusBar* bar) : bar_(bar) {
    bar_->setSizeGripEnabled(false);
    progressField_ = new QWidget(bar_);
    progressField_->setObjectName(QStringLiteral("progressField"));
    progress_ = new QProgressBar(progressField_);
    progress_->setObjectName(QStringLiteral("progressBar"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    bar_->addWidget(progressField_);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), bar_);
    cancel_->setObjectName(QStringLiteral("statusCancelButton"));
    cancel_->hide();
    bar_->addWidget(cancel_);
    for (int i = 1; i < kFieldCount; ++i) {
        auto* field = new QLabel(bar_);
        field->setObjectName(QStringLiteral("StatusField%1").arg(i));
        field->setFrameShape(QFrame::StyledPanel);
        field->setFrameShadow(QFrame::Sunken);
        if (kStretch[i] > 0) {
            // The Ignored horizontal policy keeps a long text from widening the label, so these
            // labels share the free space only by their stretch.
            field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        }
        bar_->addWidget(field, kStretch[i]);
        // fields_[0] stays null, because field 0 is the progress field; every loop and every field
        // lookup starts at 1.
        fields_[static_cast<std::size_t>(i)] = field;
    }
    notice_ = new QLabel(bar_);
    notice_->setObjectName(QStringLiteral("noticeField"));
    notice_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Stretch 1 lets the notice take the whole width once the fields beside it are hidden.
    bar_->insertWidget(0, notice_, 1);
    notice_->hide();
    noticeTimer_ = new QTimer(bar_);
    // Single-shot: one timeout ends the notice, and starting the timer again for a newer notice
    // restarts the count.
    noticeTimer_->setSingleShot(true);
    QObject::connect(noticeTimer_, &QTimer::timeout, bar_, [this] { endNotice(); });
}

void StatusFields::showNotice(const QString& text, int ms) {
    // Hidden explicitly: fields hidden the way a status bar message hides them come back
    // whenever the window is shown again, and run into the message.
    progressField_->hide();
    for (int i = 1; i < kFieldCount; ++i) {
        fields_[static_cast<std::size_t>(i)]->hide();
    }
    notice_->setText(text);
    notice_->setToolTip(text);
    notice_->show();
    noticeTimer_->start(ms);
}

QString StatusFields::notice() const {
    // An ended notice is hidden and cleared, so this returns empty between notices.
    return notice_->isHidden() ? QString() : notice_->text();
}

// Run by the timer. The fields come back with whatever text set() gave them while the notice was
// showing.
void StatusFields::endNotice() {
    notice_->hide();
    notice_->clear();
    progressField_->show();
    for (int i = 1; i < kFieldCount; ++i) {
        fields_[static_cast<std::size_t>(i)]->show();
    }
}

void StatusFields::set(int field, const QString& text) {
    // Field 1 keeps the engine's raw text in duration_, so that setDurationFormat() can show it
    // again in a new form.
    if (field == kDurationField) {
        duration_ = text;
        fields_[static_cast<std::size_t>(kDurationField)]->setText(shownDuration(text));
    } else if (field == kBandField) {
        fields_[static_cast<std::size_t>(kBandField)]->setText(text);
        // Resized on every new text: a long band text widens field 6, and an empty one returns it
        // to its design width.
        sizeBandField();
    } else if (field > 0 && field < kFieldCount) {
        fields_[static_cast<std::size_t>(field)]->setText(text);
    }
}

void StatusFields::setDurationFormat(const QString& format) {
    durationFormat_ = format;
    // Reformats the stored raw duration, not the shown text, which may no longer be in the
    // engine's form.
    fields_[static_cast<std::size_t>(kDurationField)]->setText(shownDuration(duration_));
}

QString StatusFields::shownDuration(const QString& duration) const {
    // "12 Min 05 Sek" splits into four parts and becomes durationFormat_.arg("12", "05"); an empty
    // string or any other shape is shown unchanged.
    const QStringList parts = duration.split(QLatin1Char(' '));
    if (parts.size() == 4 && parts[1] == QStringLiteral("Min") &&
        parts[3] == QStringLiteral("Sek")) {
        return durationFormat_.arg(parts[0], parts[2]);
    }
    return duration;
}

QString StatusFields::text(int field) const {
    return field > 0 && field < kFieldCount ? fields_[static_cast<std::size_t>(field)]->text()
                                            : QString();
}

void StatusFields::clear(int first, int last) {
    // Goes through set(), so field 1 also forgets its raw duration and field 6 shrinks back; when
    // first is greater than last, nothing happens.
    for (int field = first; field <= last; ++field) {
        set(field, QString());
    }
}

void StatusFields::sizeFields(const QString& speedUnit) {
    const int reference = design::px(kReferenceWidth);
    // For a reference of 818 pixels, the progress field is 81 wide and the bar inside it is 81 by
    // 17 (818 / 46 truncated), placed 2 pixels down.
    progressField_->setFixedSize(reference / kDivisors[0], design::px(22));
    progress_->setGeometry(0, 2, reference / kDivisors[0], reference / 46);
    cancel_->setFixedHeight(design::px(20));
    // The widest text of each field with a fixed kind of content (a duration, a speed, the
    // ratio, the Koch state): such a field is widened to show it whole, as the interface
    // font or the language's speed unit may need.
    const std::array<QString, kFieldCount> widest{QString(),
                                                  shownDuration(QStringLiteral("00 Min 00 Sek")),
                                                  QString(),
                                                  QString(),
                                                  QStringLiteral("900 ") + speedUnit,
                                                  QStringLiteral("F 900 ") + speedUnit,
                                                  QString(),
                                                  QStringLiteral("3.5 : 1"),
                                                  QStringLiteral("Koch 88/88  WW")};
    for (int i = 1; i < kFieldCount; ++i) {
        QLabel* field = fields_[static_cast<std::size_t>(i)];
        // Field 8 has no divisor, so its design width is 0 and its widest text alone sets its
        // width.
        const int design = i < kFieldCount - 1 ? reference / kDivisors[i] : 0;
        const int needed = neededWidth(field, widest[static_cast<std::size_t>(i)]);
        if (kStretch[i] > 0) {
            // Stretching fields only get a floor, the wider of px(40) and their widest text;
            // fields 2 and 3 have no widest text, so px(40) is their floor.
            field->setMinimumWidth(std::max(design::px(40), needed));
        } else {
            // Other fields are fixed at their design width, or wider when their widest text needs
            // it, as a long speed unit may for fields 4 and 5.
            field->setFixedWidth(std::max(design, needed));
        }
    }
    // Field 6 is sized from its current text rather than from a widest one, so it is handled on
    // its own.
    sizeBandField();
}

int StatusFields::neededWidth(const QLabel* field, const QString& text) {
    // The text's advance in the label's font, plus the frame on both sides and a margin of px(8).
    return text.isEmpty() ? 0
                          : field->fontMetrics().horizontalAdvance(text) + 2 * field->frameWidth() +
                                design::px(8);
}

void StatusFields::sizeBandField() {
    QLabel* field = fields_[static_cast<std::size_t>(kBandField)];
    const int design = design::px(kReferenceWidth) / kDivisors[kBandField];
    // Never narrower than R/21, and exactly as wide as the text needs once the text is wider.
    field->setFixedWidth(std::max(design, neededWidth(field, field->text())));
}

} // namespace dittaro
