#pragma once

#include <cstdint>

#include "bitmap/Bitmap32.h"
#include "processing/core/RowProtocol.h"

namespace gazou {

// Per-pixel rules; pixel points at blue, green, red, fourth byte. The fourth
// byte is never written.
void MonochromePixel(uint8_t* pixel);
void NegativePixel(uint8_t* pixel);
uint8_t VividChannel(int32_t c, int32_t avg);
void VividPixel(uint8_t* pixel);

// Whole-picture effects in place, rows from the top, onRow after each row.
void ApplyMonochrome(TBitmap32& bitmap, const TRowHook& onRow);
void ApplyNegative(TBitmap32& bitmap, const TRowHook& onRow);
void ApplyVivid(TBitmap32& bitmap, const TRowHook& onRow);

}  // namespace gazou
