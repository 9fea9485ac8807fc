#include "processing/core/WorkCopy.h"

#include <algorithm>
#include <cstring>

#include "bitmap/BitmapError.h"

namespace gazou {

TWorkCopy::TWorkCopy(const TBitmap32& picture) : Picture(picture), Copy(std::make_unique<TBitmap32>()) {
    Copy->SetSizeForOverwrite(picture.Width, picture.Height);
    // The buffer reports a refused allocation only by staying Empty; reading
    // neighbours from such a copy would go through null pixel addresses.
    if (Copy->Empty()) throw TBitmapError(kOutOfMemory);
}

void TWorkCopy::Reach(int32_t low, int32_t high) {
    if (Low == High) {
        CopyRows(low, high + 1);
        Low = low;
        High = high + 1;
        return;
    }
    // Rows between the band and the new ones are copied too, so the band
    // stays one piece; they are unchanged yet, since every row written so
    // far was reached before it was written.
    if (low < Low) CopyRows(low, Low);
    if (high + 1 > High) CopyRows(High, high + 1);
    Low = std::min(Low, low);
    High = std::max(High, high + 1);
}

void TWorkCopy::CopyRows(int32_t from, int32_t to) {
    const size_t rowBytes = static_cast<size_t>(Picture.Width) * 4;
    std::memcpy(Copy->Bits + static_cast<size_t>(from) * rowBytes, Picture.Bits + static_cast<size_t>(from) * rowBytes,
                static_cast<size_t>(to - from) * rowBytes);
}

}  // namespace gazou
