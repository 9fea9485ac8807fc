#include "oracle/RigidOracle.h"

#include <array>

#include "processing/core/Rigid.h"

namespace gazou::oracle {

void ApplyRigid(TBitmap32& bitmap, const TRowHook& onRow) {
    if (bitmap.Empty()) return;
    const auto workCopy = bitmap.Clone();
    for (int32_t y = 0; y < bitmap.Height; ++y) {
        for (int32_t x = 0; x < bitmap.Width; ++x) {
            const std::array<int32_t, 3> average = NeighbourhoodAverage(*workCopy, x, y);
            uint8_t* pixel = bitmap.PixelPtr(x, y);
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = CrispChannel(pixel[channel], static_cast<uint8_t>(average[channel]));
        }
        if (!onRow(y)) return;
    }
}

}  // namespace gazou::oracle
