#pragma once

#include <QWidget>
#include <functional>

#include "view/core/CutOutDrag.h"

namespace gazou {

// The dashed cut-out frame: a control of its own lying over the picture, no
// fill, a white dashed outline drawn with XOR so it shows on any picture.
// It receives every mouse event inside its rectangle.
class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent);

    // The drag mode lives here, as in the control's general-purpose tag.
    int32_t Tag = 0;

    std::function<void(int32_t x, int32_t y)> OnMouseDown;
    std::function<void(int32_t x, int32_t y)> OnMouseMove;
    std::function<void(int32_t x, int32_t y)> OnMouseUp;

    void SetCursorShape(TCursorShape shape);
    // The program only sets the shape; the widget tests read it.
    TCursorShape CursorShape() const { return Shape; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TCursorShape Shape = TCursorShape::Default;
};

}  // namespace gazou
