#include "view/ui/PaintBox.h"

#include <QMouseEvent>
#include <stdexcept>

#include "bitmap/Bitmap32.h"

namespace gazou {

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
    // The handler fills every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A result is made at the size its page shows it; through the layouts
    // this also keeps the window from shrinking the page below this size.
    setMinimumSize(kMinimumWidth, kMinimumHeight);
}

TRect TPaintBox::DeviceClientRect() const {
    const QSize device = size() * devicePixelRatio();
    return TRect{0, 0, device.width(), device.height()};
}

TDrawingSurface& TPaintBox::Canvas() {
    if (!CurrentCanvas) throw std::logic_error("paint box canvas used outside its paint");
    return *CurrentCanvas;
}

void TPaintBox::paintEvent(QPaintEvent*) {
    if (!OnPaint) return;
    QPainter painter(this);
    TPainterSurface surface(painter, devicePixelRatio(), &KeptImage);
    CurrentCanvas = &surface;
    struct Reset {
        TDrawingSurface*& canvas;
        ~Reset() { canvas = nullptr; }
    } reset{CurrentCanvas};
    OnPaint();
}

void TPaintBox::KeepStretch(const TBitmap32& picture, TStretchedImage stretch) {
    if (stretch.Image.isNull()) return;
    stretch.SourceStamp = picture.ChangeStamp();
    KeptImage = std::move(stretch);
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (OnDblClick) OnDblClick();
}

}  // namespace gazou
