// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The status line as the practice flows see it: its text fields by number (1 duration,
// 2 timing or exported file, 3 text file, 4 speed, 5 Farnsworth, 6 band conditions, 7 dash :
// dot ratio, 8 Koch state) and the progress bar of field 0.

#include <QString>

class QProgressBar;

namespace dittaro {

class StatusLine {
public:
    // Field 1 takes a duration as the engine writes it, "M Min S Sek".
    virtual void set(int field, const QString& text) = 0;
    virtual QString text(int field) const = 0;
    virtual void clear(int first, int last) = 0;
    virtual QProgressBar* progressBar() const = 0;

protected:
    ~StatusLine() = default;
};

} // namespace dittaro
