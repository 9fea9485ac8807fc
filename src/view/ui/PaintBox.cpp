#include "view/ui/PaintBox.h"

#include <QMouseEvent>
#include <stdexcept>

#include "bitmap/Bitmap32.h"
#include "view/ui/PooledImage.h"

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

bool TPaintBox::PrepareKeptImage(int32_t width, int32_t height) {
    if (KeptImage.Image.size() == QSize(width, height)) return true;
    QImage image = BackedPooledImage(width, height);
    if (image.isNull()) return false;
    // Its width and height of 0 match no stretch: it holds no picture.
    KeptImage = TStretchedImage{};
    KeptImage.Image = std::move(image);
    return true;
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
