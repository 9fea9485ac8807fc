/*
 * Gives a progress dialog its shared caption, size and layout, then centres it on the primary
 * screen.
 */
#include "processing/ui/ProgressDialogLook.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace gazou {

void SetProgressDialogLook(QDialog& dialog, QWidget& status, QPushButton& cancel) {
    dialog.setWindowTitle(QStringLiteral("Processing..."));
    dialog.setFixedSize(238, 87);
    status.setGeometry(0, 0, 238, 41);
    cancel.setGeometry(77, 53, 81, 27);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Needs the fixed size set above: half of 238 x 87 is 119 and 43.
        dialog.move(available.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    }
}

}  // namespace gazou
