#pragma once

#include <optional>

#include "bitmap/Rect.h"
#include "processing/core/Effects.h"
#include "view/core/CutOutRect.h"
#include "view/core/FramedPicture.h"

namespace gazou {

enum class TPictureTurn { None, Right, Left, Half };

// What is done to a picture to make a result, in the window's order: turn,
// cut, fit, effect, frame.
struct TPictureSteps {
    TPictureTurn Turn = TPictureTurn::None;
    std::optional<TCutOutRect> Cut;  // none: the whole picture
    std::optional<TSize> Fit;        // the result page's size; none: full size
    TEffectTag Effect = etNoEffect;
    TSurround Frame = TSurround::None;
};

}  // namespace gazou
