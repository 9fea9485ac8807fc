/*
 * Manages the pixel memory of a picture and routes drawing into it. Sizing drops the old block and
 * takes a new one from the pixel pool; the deleter of Storage hands it back, while Bits is a plain
 * view of the same memory that must change together with it. DrawTo and CopyFrom both end in a
 * surface's StretchFrom, and a buffer's own surface writes through a reference to its owner.
 * Operations that alter pixels or size take a fresh stamp.
 */
#include "bitmap/Bitmap32.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "bitmap/PixelMemory.h"
#include "bitmap/PixelWord.h"
#include "bitmap/Stretch.h"

namespace gazou {

namespace {

// Atomic, so buffers changed on different threads never share a stamp; the first one given is 1.
uint64_t NewStamp() {
    static std::atomic<uint64_t> lastStamp{0};
    return ++lastStamp;
}

// The drawing surface of a buffer: every operation writes straight into that
// buffer's current pixels, so it stays valid when the buffer is resized or
// takes over other storage.
class TBitmapSurface final : public TDrawingSurface {
public:
    explicit TBitmapSurface(TBitmap32& owner) : Owner(owner) {}

    void FillRect(const TRect& rect, TColor colour) override {
        if (Owner.Empty()) return;
        const int32_t left = std::max(rect.Left, 0);
        const int32_t top = std::max(rect.Top, 0);
        const int32_t right = std::min(rect.Right, Owner.Width);
        const int32_t bottom = std::min(rect.Bottom, Owner.Height);
        if (left >= right || top >= bottom) return;
        // Comes after clipping, so a fill that touches no pixel keeps the stamp.
        Owner.MarkChanged();
        const uint32_t word = FillPixelWord(colour);
        for (int32_t y = top; y < bottom; ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(Owner.PixelPtr(left, y)), right - left, word);
    }

    void StretchFrom(const TBitmap32& source, const TRect& sourceRect, const TRect& destRect) override {
        // Writing into the pixels being read would feed written pixels back in.
        if (&source == &Owner) {
            const auto before = source.Clone();
            StretchRect(before->Rows(), sourceRect, Owner.Rows(), destRect);
        } else {
            StretchRect(source.Rows(), sourceRect, Owner.Rows(), destRect);
        }
        Owner.MarkChanged();
    }

private:
    TBitmap32& Owner;
};

}  // namespace

void TPixelRelease::operator()(uint8_t* bytes) const { PixelPool().Release({bytes, Capacity}); }

// The surface only stores the reference here, so handing it a buffer still under construction is
// fine.
TBitmap32::TBitmap32() : CanvasSurface(std::make_unique<TBitmapSurface>(*this)), Stamp(NewStamp()) {}

void TBitmap32::MarkChanged() { Stamp = NewStamp(); }

TBitmap32::~TBitmap32() = default;

void TBitmap32::Clear() {
    MarkChanged();
    Storage.reset();
    Bits = nullptr;
    Width = 0;
    Height = 0;
}

void TBitmap32::SetSize(int32_t width, int32_t height, TColor colour) {
    SetSizeForOverwrite(width, height);
    if (Empty()) return;
    // Rows adjoin without padding, so one run covers them all: 3 x 2 pixels are 6 words.
    std::fill_n(reinterpret_cast<uint32_t*>(Bits), static_cast<size_t>(width) * static_cast<size_t>(height),
                FillPixelWord(colour));
}

void TBitmap32::SetSizeForOverwrite(int32_t width, int32_t height) {
    // Returns the old block before asking for a new one, so both are never held at once; each
    // early return below then leaves the buffer Empty.
    Clear();
    if (width <= 0 || height <= 0 || !FitsPixelLimit(width, height)) return;
    // A failed allocation leaves the buffer Empty rather than raising: callers test Empty.
    const TPixelBlock block = PixelPool().Acquire(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (!block.Bytes) return;
    Storage = std::unique_ptr<uint8_t, TPixelRelease>(block.Bytes, TPixelRelease{block.Capacity});
    Bits = Storage.get();
    Width = width;
    Height = height;
}

std::unique_ptr<TBitmap32> TBitmap32::Clone() const {
    auto copy = std::make_unique<TBitmap32>();
    if (Empty()) return copy;
    copy->SetSizeForOverwrite(Width, Height);
    if (!copy->Empty())
        std::memcpy(copy->Bits, Bits, static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4);
    return copy;
}

void TBitmap32::DrawTo(TDrawingSurface& target, const TRect& rect) const {
    target.StretchFrom(*this, TRect{0, 0, Width, Height}, rect);
}

// Going through the buffer's own surface means that copying from itself reads a clone.
void TBitmap32::CopyFrom(const TBitmap32& source, const TRect& rect) {
    CanvasSurface->StretchFrom(source, rect, TRect{0, 0, Width, Height});
}

void TBitmap32::TakeOver(TBitmap32& other) {
    // Without this check the final Clear would discard the buffer's own pixels.
    if (&other == this) return;
    // Moves the deleter too, so the block's Capacity stays with it.
    Storage = std::move(other.Storage);
    Bits = other.Bits;
    Width = other.Width;
    Height = other.Height;
    MarkChanged();
    other.Clear();
}

}  // namespace gazou
