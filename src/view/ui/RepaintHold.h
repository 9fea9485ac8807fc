#pragma once

#include <QPointer>

class QWidget;

namespace gazou {

// Keeps a widget from being painted until Release() or the end of the hold,
// also when its window repaints around it (a page switch, an expose); the
// screen keeps what it showed there. On release the widget repaints once.
// A widget whose updates are already off is left as it is.
class TRepaintHold {
public:
    explicit TRepaintHold(QWidget& widget);
    ~TRepaintHold();
    TRepaintHold(const TRepaintHold&) = delete;
    TRepaintHold& operator=(const TRepaintHold&) = delete;

    void Release();
    // Whether the widget's repaints are still held; for the tests.
    bool Holding() const { return !Held.isNull(); }

private:
    QPointer<QWidget> Held;
};

}  // namespace gazou
