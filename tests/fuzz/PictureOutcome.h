#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bitmap/Bitmap32.h"

namespace fuzz {

// What a decode gave: its message, or the picture's size and a hash of its
// pixels (two pictures of up to 2 GiB are not kept at once to be compared).
struct TPictureOutcome {
    std::string Error;
    int32_t Width = 0;
    int32_t Height = 0;
    size_t PixelHash = 0;
    friend bool operator==(const TPictureOutcome&, const TPictureOutcome&) = default;
};

// The size and pixel hash of picture (no hash for an empty one).
inline TPictureOutcome OutcomeOf(const gazou::TBitmap32& picture) {
    TPictureOutcome outcome;
    outcome.Width = picture.Width;
    outcome.Height = picture.Height;
    if (!picture.Empty())
        outcome.PixelHash = std::hash<std::string_view>()(std::string_view(
            reinterpret_cast<const char*>(picture.Bits),
            size_t{4} * static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height)));
    return outcome;
}

}  // namespace fuzz
