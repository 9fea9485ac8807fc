/*
 * Fits the source into a box at the origin and keeps only the size.
 */
#include "processing/core/OutputSize.h"

#include "bitmap/FitRect.h"

namespace gazou {

TSize OutputSize(int32_t boxWidth, int32_t boxHeight, const TRect& source) {
    const TRect fitted = FitRect(TRect{0, 0, boxWidth, boxHeight}, source);
    return {fitted.Width(), fitted.Height()};
}

}  // namespace gazou
