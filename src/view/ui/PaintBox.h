#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "bitmap/Rect.h"
#include "view/ui/PainterSurface.h"

namespace gazou {

// A control that holds no picture: its paint handler draws everything from
// the document state on every paint.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent);

    std::function<void()> OnPaint;
    std::function<void()> OnDblClick;

    TRect ClientRect() const { return TRect{0, 0, width(), height()}; }
    // The drawing surface; valid only while OnPaint runs.
    TDrawingSurface& Canvas();
    // The picture stretched by the last paint, with what it was made from.
    const TStretchedImage& KeptStretch() const { return KeptImage; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TDrawingSurface* CurrentCanvas = nullptr;
    TStretchedImage KeptImage;
};

}  // namespace gazou
