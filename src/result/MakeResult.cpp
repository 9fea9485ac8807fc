/*
 * Builds a result by running its steps in a fixed order: turn, cut and fit, effect, frame.
 * MakeResult works on the picture it is given and replaces its pixels with a scaled copy only when
 * the cut or fit changes something; MakeResultFrom leaves its source alone and has no turn. Both
 * end in EffectAndFrame. False means the row hook stopped the effect; a refused buffer is thrown.
 */
#include "result/MakeResult.h"

#include "bitmap/BitmapError.h"
#include "bitmap/PixelLimit.h"
#include "bitmap/PixelMemory.h"
#include "document/core/HalfTurn.h"
#include "document/core/Rotation.h"
#include "processing/core/OutputSize.h"
#include "view/core/SurroundFrames.h"

namespace gazou {

void TurnPicture(TBitmap32& picture, TPictureTurn turn) {
    switch (turn) {
        case TPictureTurn::None: break;
        case TPictureTurn::Right: RotateRight(picture); break;
        case TPictureTurn::Left: RotateLeft(picture); break;
        case TPictureTurn::Half: RotateHalf(picture); break;
    }
}

TRect ResultSourceRect(const TBitmap32& picture, const std::optional<TCutOutRect>& cut) {
    return cut ? CutOutToSourceRect(*cut, picture.Width, picture.Height) : TRect{0, 0, picture.Width, picture.Height};
}

TSize ResultSize(const TRect& source, const std::optional<TSize>& fit) {
    return fit ? OutputSize(fit->Width, fit->Height, source) : TSize{source.Width(), source.Height()};
}

std::vector<size_t> MemoryForNextKeys(const TBitmap32& picture, TSize page) {
    const auto bytes = [](int32_t width, int32_t height) {
        // Widened before multiplying, since 40000 x 20000 x 4 is 3,200,000,000 and would overflow
        // int32_t.
        return width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) * 4 : 0;
    };
    if (picture.Empty()) return BlocksWorthPreparing(0, 0);
    const TSize result = ResultSize(TRect{0, 0, picture.Width, picture.Height}, page);
    return BlocksWorthPreparing(bytes(picture.Width, picture.Height), bytes(result.Width, result.Height));
}

bool ScaledCopy(const TBitmap32& picture, const TRect& source, TSize size, TBitmap32& result) {
    result.SetSize(size.Width, size.Height, clBlack);
    // Empty has two causes here: a size without pixels, which counts as success, and a refused
    // buffer, which does not.
    if (result.Empty()) return size.Width <= 0 || size.Height <= 0;
    result.CopyFrom(picture, source);
    return true;
}

void ScaledCopyOrThrow(const TBitmap32& picture, const TRect& source, TSize size, TBitmap32& result) {
    if (ScaledCopy(picture, source, size, result)) return;
    // ScaledCopy does not say why it failed, so the limit is tested again; any other refusal is
    // reported as out of memory.
    if (!FitsPixelLimit(size.Width, size.Height)) throw PictureTooLarge(size.Width, size.Height);
    throw TBitmapError(kOutOfMemory);
}

bool ApplyEffect(TBitmap32& picture, TEffectTag effect, const TRowHook& onRow) {
    const TEffect* row = FindEffect(effect);
    if (!row || !row->Kernel) return true;
    bool stopped = false;
    row->Kernel(picture, [&](int32_t y) {
        // Each call overwrites the flag, so this relies on the kernel making no further call once
        // it has been told to stop.
        stopped = !onRow(y);
        return !stopped;
    });
    return !stopped;
}

void ApplySurround(TBitmap32& picture, TSurround frame) {
    if (frame == TSurround::Dark) ApplyDarkFrame(picture);
    if (frame == TSurround::White) ApplyWhiteFrame(picture);
}

namespace {

bool EffectAndFrame(TBitmap32& picture, const TPictureSteps& steps, const TRowHook& onRow) {
    // A result page too small for one pixel of the picture leaves no result.
    if (picture.Empty()) return true;
    if (!ApplyEffect(picture, steps.Effect, onRow)) return false;
    ApplySurround(picture, steps.Frame);
    return true;
}

// Cut edges are rounded separately, so a narrow cut can vanish: on a picture 4 pixels wide, edges
// 0 and 0.1 map to 2 and 2.2, both round to 2, and the width is 0.
bool CoversPixels(const TRect& source) { return source.Width() >= 1 && source.Height() >= 1; }

}  // namespace

bool MakeResult(TBitmap32& picture, const TPictureSteps& steps, const TRowHook& onRow) {
    // The turn comes first because the cut is measured against the turned picture's width and
    // height.
    TurnPicture(picture, steps.Turn);
    const TRect source = ResultSourceRect(picture, steps.Cut);
    if (!CoversPixels(source)) {
        picture.Clear();
        return true;
    }
    const TSize size = ResultSize(source, steps.Fit);
    // The whole picture at its own size is what a copy would make of it, so it
    // is kept as it is.
    if (source != TRect{0, 0, picture.Width, picture.Height} || size != TSize{picture.Width, picture.Height}) {
        TBitmap32 result;
        // Made in a separate bitmap because picture is still being read; if this throws, picture
        // stays turned but uncut.
        ScaledCopyOrThrow(picture, source, size, result);
        picture.TakeOver(result);
    }
    return EffectAndFrame(picture, steps, onRow);
}

bool MakeResultFrom(const TBitmap32& source, const TPictureSteps& steps, TBitmap32& result, const TRowHook& onRow) {
    const TRect rect = ResultSourceRect(source, steps.Cut);
    if (!CoversPixels(rect)) {
        result.Clear();
        return true;
    }
    ScaledCopyOrThrow(source, rect, ResultSize(rect, steps.Fit), result);
    return EffectAndFrame(result, steps, onRow);
}

}  // namespace gazou
