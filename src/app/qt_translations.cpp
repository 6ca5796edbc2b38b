// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace dittaro {

// The translator is removed only if use() actually installed it.
QtTranslations::~QtTranslations() {
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
    }
}

void QtTranslations::use(int language) {
    // Any earlier translator is removed first, so switching language never leaves two installed.
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
        installed_ = false;
    }
    // Language 2 and unknown values get no translator, so Qt's own texts stay as they are.
    const char* name = language == 1 ? "qtbase_de" : language == 3 ? "qtbase_fr" : nullptr;
    if (name == nullptr || !translator_.load(QString::fromLatin1(name),
                                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return;
    }
    // The flag records installTranslator's result, so the destructor removes only a translator
    // that was really installed.
    installed_ = QCoreApplication::installTranslator(&translator_);
}

} // namespace dittaro
