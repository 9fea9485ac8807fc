#pragma once

class QWidget;

namespace gazou {

// Asks a page and everything on it to repaint. A child that paints every
// pixel itself (Qt::WA_OpaquePaintEvent, as the paint boxes do) is not
// repainted when only its parent is asked, and the screen keeps showing
// the old picture.
void RepaintPage(QWidget& page);

}  // namespace gazou
