#pragma once

#include <vector>

#include "bitmap/Bitmap32.h"
#include "processing/core/RowProtocol.h"
#include "result/PictureSteps.h"

namespace gazou {

// The window's Make, gazou-batch and the window's full-size save build a
// result the same way, from these steps; the window runs them one by one
// around its progress dialog, the others through MakeResult.

void TurnPicture(TBitmap32& picture, TPictureTurn turn);

// The pixel rectangle of picture that cut covers (CutOutToSourceRect), or
// the whole picture. It may cover no whole pixel: then a side is below 1.
TRect ResultSourceRect(const TBitmap32& picture, const std::optional<TCutOutRect>& cut);

// The size the result of source has: fitted into fit (OutputSize), or the
// rectangle's own size.
TSize ResultSize(const TRect& source, const std::optional<TSize>& fit);

// The pixel memory that a window's next keys will ask for, worth preparing
// while it is idle (BlocksWorthPreparing): the next picture of picture's
// size, and the result of the whole picture made for a page of page's size.
std::vector<size_t> MemoryForNextKeys(const TBitmap32& picture, TSize page);

// result becomes the source rectangle of picture stretched to size (a copy
// when the sizes are equal); Empty for a size without pixels. False, with
// result Empty, when the buffer for a size with pixels is refused (over the
// pixel limit or out of memory).
bool ScaledCopy(const TBitmap32& picture, const TRect& source, TSize size, TBitmap32& result);

// As ScaledCopy, but a refused buffer raises the picture error that says why.
void ScaledCopyOrThrow(const TBitmap32& picture, const TRect& source, TSize size, TBitmap32& result);

// Runs the effect's kernel over picture under the row protocol; the effect
// without a kernel, or a tag that names none, leaves it as it is. False
// when onRow stopped it.
bool ApplyEffect(TBitmap32& picture, TEffectTag effect, const TRowHook& onRow);

// The surround frame, drawn into picture itself.
void ApplySurround(TBitmap32& picture, TSurround frame);

// Makes of an opened picture, in place, what the window's Save would write
// after the same commands: turned, cut, fitted (or kept at the cut's full
// size), processed by the effect and framed. A cut that covers no whole
// pixel, or a fit too small for one, leaves picture Empty, as it leaves the
// window's result. A refused
// buffer raises its picture error. onRow is called after each row of the
// effect; when it returns false the effect stops there and false is returned.
bool MakeResult(TBitmap32& picture, const TPictureSteps& steps, const TRowHook& onRow);

// As MakeResult without the turn, of source left as it is: the result is made
// in result.
bool MakeResultFrom(const TBitmap32& source, const TPictureSteps& steps, TBitmap32& result, const TRowHook& onRow);

}  // namespace gazou
