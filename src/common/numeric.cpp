// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/numeric.h"

#include <cmath>

namespace dittaro {

long long nearest(double x) {
    const double floor = std::floor(x);
    const double fraction = x - floor;
    double result = floor;
    if (fraction > 0.5) {
        result = floor + 1;
    } else if (fraction == 0.5) {
        // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, which is
        // odd) gives -2.
        result = std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
    }
    return static_cast<long long>(result);
}

} // namespace dittaro
