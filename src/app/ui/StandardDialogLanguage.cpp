/*
 * Loads Qt's Japanese translation and installs it in the application; if loading fails, nothing is
 * installed and the translator is deleted.
 */
#include "app/ui/StandardDialogLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace gazou {

bool InstallJapaneseQtTexts(QCoreApplication& application) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The application owns it from here on.
    translator->setParent(&application);
    // installTranslator takes no ownership, so release() relies on the parent set above.
    application.installTranslator(translator.release());
    return true;
}

}  // namespace gazou
