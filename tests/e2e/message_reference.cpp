// Shows a plain message box with the given title and text, as gazou's own
// messages are shown, until it is closed. The end-to-end tests cannot read a
// message's text off the screen, so they compare gazou's box, pixel for
// pixel, with this one drawn for the text they expect. (A message box is at
// least as wide as its title, so the title must be gazou's too.) It prints
// "painted" once the box is drawn on the X server: until then its window
// shows whatever lay under it, gazou's own box perhaps. With --error-report
// it is the box of an error that reached the application's report instead:
// the critical icon, OK and Cancel, with Qt's Japanese texts on the buttons.
//
//   message_reference [--error-report] TITLE TEXT
#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <string_view>

#include "XServerSync.h"

namespace {

class TPaintReport : public QObject {
public:
    explicit TPaintReport(QWidget& box) { box.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !Reported) {
            Reported = true;
            // Posted, so it runs once this paint has gone out to the window.
            QTimer::singleShot(0, this, [] { ReportAfterXServer("painted"); });
        }
        return false;
    }

private:
    bool Reported = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool errorReport = argc == 4 && std::string_view(argv[1]) == "--error-report";
    if (argc != (errorReport ? 4 : 3)) return 2;
    const QString title = QString::fromUtf8(argv[argc - 2]);
    const QString text = QString::fromUtf8(argv[argc - 1]);
    QTranslator japanese;
    if (errorReport) {
        if (!japanese.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return 3;
        QApplication::installTranslator(&japanese);
    }
    QMessageBox box(errorReport ? QMessageBox::Critical : QMessageBox::NoIcon, title, text,
                    errorReport ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    TPaintReport report(box);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Ok) ? 0 : 1;
}
