#include "view/core/CutOutDrag.h"

namespace gazou {

namespace {

// Which of the frame's edge bands, kHitMargin deep, hold (x, y); a corner zone
// is where two of them meet. On a frame under 16 pixels wide or high opposite
// bands overlap, so a point may lie in several corner zones at once.
struct TCornerZones {
    bool Left;
    bool Right;
    bool Top;
    bool Bottom;
};

TCornerZones ZonesAt(int32_t x, int32_t y, int32_t width, int32_t height) {
    return {x < kHitMargin, x >= width - kHitMargin, y < kHitMargin, y >= height - kHitMargin};
}

// The smallest width and height a cut-out may have: a quarter of the picture's.
constexpr long double kMinimumSide = 0.5L;

TCutOutRect MoveStep(const TCutOutRect& start, long double ndx, long double ndy) {
    // The shift is cut so the frame keeps its size and stops at the picture's edges.
    if (start.Left + ndx < -1) {
        ndx = -1 - start.Left;
    } else if (start.Right + ndx > 1) {
        ndx = 1 - start.Right;
    }
    if (start.Top + ndy < -1) {
        ndy = -1 - start.Top;
    } else if (start.Bottom + ndy > 1) {
        ndy = 1 - start.Bottom;
    }
    return {start.Left + ndx, start.Top + ndy, start.Right + ndx, start.Bottom + ndy};
}

TCutOutRect CornerStep(const TCutOutRect& start, bool dragsLeft, bool dragsTop, long double ndx,
                       long double ndy) {
    TCutOutRect next = start;
    if (dragsLeft) {
        next.Left = start.Left + ndx;
        if (next.Left < -1) next.Left = -1;
    } else {
        next.Right = start.Right + ndx;
        if (next.Right > 1) next.Right = 1;
    }
    if (dragsTop) {
        next.Top = start.Top + ndy;
        if (next.Top < -1) next.Top = -1;
    } else {
        next.Bottom = start.Bottom + ndy;
        if (next.Bottom > 1) next.Bottom = 1;
    }
    // A corner pulled across the opposite edge leaves the frame at its minimum
    // size, anchored at the edge that was not dragged. Since start keeps that
    // edge at least the minimum from the border, this never passes +-1.
    if (next.Right - next.Left < kMinimumSide) {
        if (dragsLeft) {
            next.Left = next.Right - kMinimumSide;
        } else {
            next.Right = next.Left + kMinimumSide;
        }
    }
    if (next.Bottom - next.Top < kMinimumSide) {
        if (dragsTop) {
            next.Top = next.Bottom - kMinimumSide;
        } else {
            next.Bottom = next.Top + kMinimumSide;
        }
    }
    return next;
}

}  // namespace

TCursorShape HoverCursor(int32_t x, int32_t y, int32_t width, int32_t height) {
    const TCornerZones zone = ZonesAt(x, y, width, height);
    if (zone.Left && zone.Top) return TCursorShape::SizeNWSE;
    if (zone.Left && zone.Bottom) return TCursorShape::SizeNESW;
    if (zone.Right && zone.Bottom) return TCursorShape::SizeNWSE;
    if (zone.Right && zone.Top) return TCursorShape::SizeNESW;
    return TCursorShape::Default;
}

int32_t PressDragMode(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Tested clockwise from the top left, unlike the hover order; the two only
    // disagree where zones overlap on a small frame.
    const TCornerZones zone = ZonesAt(x, y, width, height);
    if (zone.Left && zone.Top) return dmTopLeft;
    if (zone.Right && zone.Top) return dmTopRight;
    if (zone.Right && zone.Bottom) return dmBottomRight;
    if (zone.Left && zone.Bottom) return dmBottomLeft;
    return dmMove;
}

TCursorShape DragCursor(int32_t mode) {
    switch (mode) {
        case dmMove:
            return TCursorShape::SizeAll;
        case dmTopLeft:
        case dmBottomRight:
            return TCursorShape::SizeNWSE;
        case dmTopRight:
        case dmBottomLeft:
            return TCursorShape::SizeNESW;
        default:
            return TCursorShape::Default;
    }
}

TCutOutRect DragStep(int32_t mode, const TCutOutRect& start, long double dx, long double dy, int32_t dw,
                     int32_t dh) {
    // A displayed picture without area (a collapsed paint box) gives no travel
    // to measure; dividing by it would fill the cut-out with infinities or NaN.
    if (dw <= 0 || dh <= 0) return start;
    // Pixels to normalised units: the displayed picture is 2 units across.
    const long double ndx = dx / dw * 2;
    const long double ndy = dy / dh * 2;
    switch (mode) {
        case dmMove:
            return MoveStep(start, ndx, ndy);
        case dmTopLeft:
            return CornerStep(start, true, true, ndx, ndy);
        case dmTopRight:
            return CornerStep(start, false, true, ndx, ndy);
        case dmBottomRight:
            return CornerStep(start, false, false, ndx, ndy);
        case dmBottomLeft:
            return CornerStep(start, true, false, ndx, ndy);
        default:
            return start;
    }
}

}  // namespace gazou
