// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The time axis of a plot: every bucket (day, week from Monday, month) from the first one to
// the one of today, numbered from 0, so that a gap in the practice stays a gap in the plot.
// Its labels are dates in the interface language at a few evenly spaced buckets, today's
// always among them.

#include "progress/local_time.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <string>
#include <vector>

class QCategoryAxis;

namespace dittaro {

class BucketAxis {
public:
    // `first` and `today` are days ("YYYY-MM-DD"); each is taken to its bucket.
    BucketAxis(const std::string& first, const std::string& today, Bucket bucket);

    // The place of a bucket as the history names it; -1 outside the axis.
    int indexOf(const std::string& bucket) const;
    int size() const { return static_cast<int>(days_.size()); }
    Bucket bucket() const { return bucket_; }
    QDate day(int index) const { return days_[static_cast<std::size_t>(index)]; }

    // The axis for a chart, in `dayFormat` or, over more than a year or by month,
    // `monthFormat` (Qt date formats).
    QCategoryAxis* axis(const QLocale& locale, const QString& dayFormat,
                        const QString& monthFormat) const;

    // The first day of the bucket holding `day`.
    static QDate bucketOf(QDate day, Bucket bucket);

private:
    Bucket bucket_;
    std::vector<QDate> days_;
};

// The first bucket of a period's plots: the period's first day, or for the whole history the
// earliest bucket of the data (today when there is none).
std::string firstDay(const std::string& since, const std::vector<std::string>& buckets,
                     const std::string& today);

} // namespace dittaro
