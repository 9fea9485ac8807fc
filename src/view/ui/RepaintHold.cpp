#include "view/ui/RepaintHold.h"

#include <QWidget>

namespace gazou {

TRepaintHold::TRepaintHold(QWidget& widget) {
    if (!widget.updatesEnabled()) return;
    widget.setUpdatesEnabled(false);
    Held = &widget;
}

TRepaintHold::~TRepaintHold() { Release(); }

void TRepaintHold::Release() {
    if (!Held) return;
    // Turning updates back on also asks for the repaint that was held back.
    Held->setUpdatesEnabled(true);
    Held = nullptr;
}

}  // namespace gazou
