// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_paths.h"

namespace dittaro {

std::string helpFileName(int language) {
    // Language 1, and any value other than 2 or 3, gives the German file.
    switch (language) {
    case 2:
        return "help.chm";
    case 3:
        return "aide.chm";
    default:
        return "hilfe.chm";
    }
}

} // namespace dittaro
