// Shows a plain message box with the given title and text, as gazou's own
// messages are shown, until it is closed. The end-to-end tests cannot read a
// message's text off the screen, so they compare gazou's box, pixel for
// pixel, with this one drawn for the text they expect. (A message box is at
// least as wide as its title, so the title must be gazou's too.) It prints
// "painted" once the box is drawn on the X server: until then its window
// shows whatever lay under it, gazou's own box perhaps.
//
//   message_reference TITLE TEXT
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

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
    if (argc != 3) return 2;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2]), QMessageBox::Ok);
    TPaintReport report(box);
    return box.exec() == QMessageBox::Ok ? 0 : 1;
}
