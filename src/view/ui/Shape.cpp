#include "view/ui/Shape.h"

#include <QMouseEvent>
#include <QPainter>

namespace gazou {

TShape::TShape(QWidget* parent) : QWidget(parent) {
    // Hover cursors need moves without a button held.
    setMouseTracking(true);
}

void TShape::SetCursorShape(TCursorShape shape) {
    Shape = shape;
    switch (shape) {
        case TCursorShape::SizeNWSE: setCursor(Qt::SizeFDiagCursor); break;
        case TCursorShape::SizeNESW: setCursor(Qt::SizeBDiagCursor); break;
        case TCursorShape::SizeAll: setCursor(Qt::SizeAllCursor); break;
        case TCursorShape::Default: unsetCursor(); break;
    }
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white, 2, Qt::DashLine);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A 2-pixel pen centred on a rectangle inset by one pixel stays inside the control.
    painter.drawRect(QRectF(1, 1, width() - 2, height() - 2));
}

void TShape::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (OnMouseDown) OnMouseDown(event->position().toPoint().x(), event->position().toPoint().y());
}

void TShape::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (OnMouseMove) OnMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void TShape::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (OnMouseUp) OnMouseUp(event->position().toPoint().x(), event->position().toPoint().y());
}

void TShape::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click on the frame belongs to the frame, never to the picture under it.
    mousePressEvent(event);
}

}  // namespace gazou
