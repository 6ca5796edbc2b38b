// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Qt's own texts (file dialogs, message box buttons, context menus) in the interface
// language, from the translations Debian ships with Qt.

#include <QTranslator>

namespace dittaro {

class QtTranslations {
public:
    QtTranslations() = default;
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;
    ~QtTranslations();

    // Interface language 1 (German), 2 (English: Qt's own) or 3 (French). A missing
    // translation file leaves Qt's English texts.
    void use(int language);

private:
    QTranslator translator_;
    bool installed_ = false;
};

} // namespace dittaro
