#include "view/core/CutOutRect.h"

#include "bitmap/Rounding.h"

namespace gazou {

namespace {

// One edge of the cut-out, from -1 ... +1 to a pixel index of a side of the
// given length. The product is formed in this order in extended precision so
// that halves land exactly where the window's own arithmetic puts them.
int32_t EdgeToPixel(long double edge, int32_t sideLength) {
    return RoundHalfEven((1 + edge) * static_cast<long double>(sideLength) * 0.5L);
}

}  // namespace

TRect CutOutToSourceRect(const TCutOutRect& cutOut, int32_t width, int32_t height) {
    return {EdgeToPixel(cutOut.Left, width), EdgeToPixel(cutOut.Top, height),
            EdgeToPixel(cutOut.Right, width), EdgeToPixel(cutOut.Bottom, height)};
}

TFrameBounds PlaceCutOutFrame(const TRect& display, const TCutOutRect& cutOut) {
    const long double displayWidth = int64_t{display.Right} - display.Left;
    const long double displayHeight = int64_t{display.Bottom} - display.Top;
    const long double horizontalSum = int64_t{display.Left} + display.Right;
    const long double verticalSum = int64_t{display.Top} + display.Bottom;

    // The width is rounded on its own rather than as the difference of two
    // rounded edges, so Left + Width may be one pixel off the rounded right edge.
    return {
        RoundHalfEven((displayWidth * cutOut.Left + horizontalSum) * 0.5L),
        RoundHalfEven((displayHeight * cutOut.Top + verticalSum) * 0.5L),
        RoundHalfEven((cutOut.Right - cutOut.Left) * displayWidth * 0.5L),
        RoundHalfEven((cutOut.Bottom - cutOut.Top) * displayHeight * 0.5L),
    };
}

}  // namespace gazou
