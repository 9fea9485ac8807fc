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

    // The smallest picture area of a page, so a result is never a thumbnail.
    static constexpr int kMinimumWidth = 320;
    static constexpr int kMinimumHeight = 240;

    std::function<void()> OnPaint;
    std::function<void()> OnDblClick;

    // The client rectangle in the screen's device pixels, where pictures are
    // fitted and drawn; on a scaled screen each logical pixel of the box is
    // devicePixelRatio() device pixels across. Rounded as Qt sizes the box's
    // pixels in a grab.
    TRect DeviceClientRect() const;
    // The drawing surface, in device pixels; valid only while OnPaint runs.
    TDrawingSurface& Canvas();
    // The picture stretched by the last paint, with what it was made from.
    const TStretchedImage& KeptStretch() const { return KeptImage; }
    // Unless an image of width x height is kept already, keeps one with no
    // picture in it in memory already backed (BackedPooledImage), so that the
    // next paint of a picture at that size draws without a page fault: for a
    // window that is idle, ahead of the page's first paint. True when such an
    // image is kept; false when the pixel pool holds no block for it yet.
    bool PrepareKeptImage(int32_t width, int32_t height);
    // Keeps stretch, made beside the window from the pixels picture now
    // holds (FittedStretch), as the stretch of picture as it is now: the next
    // paint of picture at that size draws it without stretching again.
    void KeepStretch(const TBitmap32& picture, TStretchedImage stretch);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TDrawingSurface* CurrentCanvas = nullptr;
    TStretchedImage KeptImage;
};

}  // namespace gazou
