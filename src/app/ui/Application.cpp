/*
 * Turns exceptions that escape Qt's event delivery into an error box, whose answer decides whether
 * the event loop goes on or the process ends.
 */
#include "app/ui/Application.h"

#include <cstdlib>
#include <exception>
#include <new>

#include "app/ui/DesktopIdentity.h"
#include "app/ui/StandardDialogLanguage.h"
#include "app/ui/UserDialogs.h"
#include "bitmap/BitmapError.h"

namespace gazou {

QString ApplicationTitle() { return QString::fromUtf16(kApplicationTitle); }

QString ErrorReportText(const QString& message) {
    QString text = message;
    // "Disk full" gains a full stop, "Disk full." stays as it is; an empty message becomes "."
    // alone.
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Not the display name: Qt would append that to every window title.
    setApplicationName(ApplicationTitle());
    setWindowIcon(ApplicationIcon());
    setDesktopFileName(DesktopEntryName());
    InstallJapaneseQtTexts(*this);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        // In the words gazou-batch and every picture operation use, not the library's.
        ReportError(QString::fromLatin1(kOutOfMemory));
    } catch (const std::exception& error) {
        // std::bad_alloc derives from std::exception, so this handler must stay second or it would
        // take that case too.
        ReportError(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportError(QStringLiteral("Unknown error"));
    }
    // Reached only when the report returned, so the failed event counts as unhandled.
    return false;
}

void TApplication::ReportError(const QString& message) {
    // std::_Exit skips destructors and atexit handlers, so no cleanup runs after a refusal.
    if (!UserDialogs().ShowErrorReport(ErrorReportText(message))) std::_Exit(EXIT_FAILURE);
}

}  // namespace gazou
