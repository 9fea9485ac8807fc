#include "gui/FakeDialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

namespace gazou::test {
namespace {

// Generous: a busy machine may take its time; this only ends a failure.
constexpr int kWindowWaitMs = 60'000;

}  // namespace

TWindowFixture::TWindowFixture()
    : Previous(SetUserDialogs(std::make_unique<TFakeDialogs>(State))),
      Window(std::make_unique<TForm1>()),
      Access(std::make_unique<TForm1Access>(*Window)) {
    Window->show();
    if (!QTest::qWaitForWindowExposed(Window.get(), kWindowWaitMs)) throw std::runtime_error("the window was never shown");
    Settle();
}

TWindowFixture::~TWindowFixture() {
    Access.reset();
    Window.reset();
    SetUserDialogs(std::move(Previous));
}

void TWindowFixture::PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Window shortcuts only fire for the active window. Without a window
    // manager nothing hands activation back after a dialog closes.
    QApplication::setActiveWindow(Window.get());
    if (!QTest::qWaitForWindowActive(Window.get(), kWindowWaitMs)) throw std::runtime_error("the window never became active");
    QTest::keyClick(Window.get(), key, modifiers);
}

CancelEarly::CancelEarly(TCancelDlg& dialog) : Dialog(dialog) { Dialog.installEventFilter(this); }

CancelEarly::~CancelEarly() { Dialog.removeEventFilter(this); }

bool CancelEarly::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Show)
        QMetaObject::invokeMethod(
            &Dialog, [this] { QTest::mouseClick(Dialog.CancelBtn, Qt::LeftButton); }, Qt::QueuedConnection);
    return false;
}

void TWindowFixture::Settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

}  // namespace gazou::test
