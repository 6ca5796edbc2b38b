// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/widgets/bucket_axis.h"

#include <QCategoryAxis>
#include <algorithm>

namespace dittaro {
namespace {

// A few labels fit below a plot of the window's width.
constexpr int kMostLabels = 8;

// Gives an invalid QDate for text that is not an ISO date.
QDate dateOf(const std::string& day) {
    return QDate::fromString(QString::fromStdString(day), Qt::ISODate);
}

// The start of the following bucket; months use addMonths, so their lengths vary.
QDate next(QDate day, Bucket bucket) {
    switch (bucket) {
    case Bucket::Week:
        return day.addDays(7);
    case Bucket::Month:
        return day.addMonths(1);
    case Bucket::Day:
        break;
    }
    return day.addDays(1);
}

} // namespace

QDate BucketAxis::bucketOf(QDate day, Bucket bucket) {
    switch (bucket) {
    case Bucket::Week:
        // dayOfWeek runs from 1 (Monday) to 7, so a Wednesday (3) goes back two days to its
        // Monday.
        return day.addDays(1 - day.dayOfWeek());
    case Bucket::Month:
        return QDate(day.year(), day.month(), 1);
    case Bucket::Day:
        break;
    }
    return day;
}

BucketAxis::BucketAxis(const std::string& first, const std::string& today, Bucket bucket)
    : bucket_(bucket) {
    const QDate last = bucketOf(dateOf(today), bucket);
    QDate day = bucketOf(dateOf(first), bucket);
    // An invalid or later first day shrinks the axis to today's bucket alone; an invalid today
    // leaves the axis empty.
    if (!day.isValid() || !last.isValid() || day > last) {
        day = last;
    }
    for (; day.isValid() && day <= last; day = next(day, bucket)) {
        days_.push_back(day);
    }
}

// lower_bound relies on days_ being ascending, which the constructor's loop ensures; a day that
// does not start a bucket gives -1.
int BucketAxis::indexOf(const std::string& bucket) const {
    const QDate day = dateOf(bucket);
    const auto found = std::lower_bound(days_.begin(), days_.end(), day);
    if (found == days_.end() || *found != day) {
        return -1;
    }
    return static_cast<int>(found - days_.begin());
}

QCategoryAxis* BucketAxis::axis(const QLocale& locale, const QString& dayFormat,
                                const QString& monthFormat) const {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const int count = size();
    // Each bucket is centred on its index; an empty axis still spans one unit.
    axis->setRange(-0.5, std::max(count, 1) - 0.5);
    if (count == 0) {
        return axis;
    }
    const bool overAYear = bucket_ == Bucket::Month || days_.front().daysTo(days_.back()) > 366;
    const QString& format = overAYear ? monthFormat : dayFormat;
    // The step is count / kMostLabels rounded up: 30 days give step 4 and labels at 29, 25, ... 1,
    // eight in all.
    const int step = std::max(1, (count + kMostLabels - 1) / kMostLabels);
    // From today backwards, so today is labelled; the axis wants its labels in order.
    std::vector<int> labelled;
    for (int index = count - 1; index >= 0; index -= step) {
        labelled.insert(labelled.begin(), index);
    }
    for (int index : labelled) {
        axis->append(locale.toString(days_[static_cast<std::size_t>(index)], format), index);
    }
    return axis;
}

// An explicit period start wins; otherwise the earliest bucket, found by comparing strings, which
// sort like the dates they name.
std::string firstDay(const std::string& since, const std::vector<std::string>& buckets,
                     const std::string& today) {
    if (!since.empty()) {
        return since;
    }
    if (buckets.empty()) {
        return today;
    }
    return *std::min_element(buckets.begin(), buckets.end());
}

} // namespace dittaro
