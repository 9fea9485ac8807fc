#include "processing/core/SourceArea.h"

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

TSize OutputSize(int32_t boxWidth, int32_t boxHeight, const TRect& source) {
    const TRect fitted = FitRect(TRect{0, 0, boxWidth, boxHeight}, source);
    return {fitted.Width(), fitted.Height()};
}

}  // namespace gazou
