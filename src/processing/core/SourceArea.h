#pragma once

#include <cstdint>

#include "bitmap/Rect.h"
#include "view/core/FitGeometry.h"

namespace gazou {

// The pixel rectangle of a width x height source that cutOut covers, each edge
// rounded half to even.
TRect CutOutToSourceRect(const TCutOutRect& cutOut, int32_t width, int32_t height);

struct TSize {
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// The size at which source is shown fitted in a boxWidth x boxHeight paint box.
TSize OutputSize(int32_t boxWidth, int32_t boxHeight, const TRect& source);

}  // namespace gazou
