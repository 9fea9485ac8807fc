// Shows a plain message box with the given title and text, as gazou's own
// messages are shown, until it is closed. The end-to-end tests cannot read a
// message's text off the screen, so they compare gazou's box, pixel for
// pixel, with this one drawn for the text they expect. (A message box is at
// least as wide as its title, so the title must be gazou's too.)
//
//   message_reference TITLE TEXT
#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) return 2;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2]), QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? 0 : 1;
}
