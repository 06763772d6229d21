/*
 * Loads Qt's German catalogue once and makes German the default locale; a failed load changes
 * neither and is tried again on the next call.
 */
#include "framework/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tavir {

bool LoadGermanTranslations()
{
    static QTranslator *translator = nullptr;
    if (translator)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Set only after success, so that later calls return early instead of installing a second
    // translator.
    translator = t;
    return true;
}

}  // namespace tavir
