#include "gui/FakeDialogs.h"

#include <QApplication>
#include <QTest>

namespace gazou::test {

TWindowFixture::TWindowFixture()
    : Previous(SetUserDialogs(std::make_unique<TFakeDialogs>(State))), Window(std::make_unique<TForm1>()) {
    Window->show();
    QTest::qWaitForWindowExposed(Window.get());
    Settle();
}

TWindowFixture::~TWindowFixture() {
    Window.reset();
    SetUserDialogs(std::move(Previous));
}

void TWindowFixture::Settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

}  // namespace gazou::test
