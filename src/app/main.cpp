#include <QGuiApplication>
#include <QScreen>

#include "app/ui/Application.h"
#include "app/Form1.h"

int main(int argc, char** argv) {
    gazou::TApplication application(argc, argv);
    gazou::TForm1 form;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        form.move(available.center() - QPoint(form.width() / 2, form.height() / 2));
    }
    form.show();
    return application.exec();
}
