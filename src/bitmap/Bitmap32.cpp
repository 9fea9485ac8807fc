#include "bitmap/Bitmap32.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bitmap/BitmapSurface.h"
#include "bitmap/PixelFill.h"
#include "bitmap/PixelMemory.h"

namespace gazou {

bool FitsPixelLimit(int64_t width, int64_t height) {
    if (width < 0 || height < 0) return false;
    if (width == 0 || height == 0) return true;
    // width * height * 4 < 2^31, rearranged so that nothing overflows.
    return width <= (kMaxPixelBytes - 1) / 4 / height;
}

TBitmapError PictureTooLarge(int64_t width, int64_t height) {
    return TBitmapError("Picture too large: " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
}

namespace {

uint64_t NewStamp() {
    static std::atomic<uint64_t> lastStamp{0};
    return ++lastStamp;
}

}  // namespace

void TBitmap32::FreeDeleter::operator()(uint8_t* p) const { std::free(p); }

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
    std::fill_n(reinterpret_cast<uint32_t*>(Bits), static_cast<size_t>(width) * static_cast<size_t>(height),
                FillPixelWord(colour));
}

void TBitmap32::SetSizeForOverwrite(int32_t width, int32_t height) {
    Clear();
    if (width <= 0 || height <= 0 || !FitsPixelLimit(width, height)) return;
    // A failed allocation leaves the buffer Empty rather than raising: callers test Empty.
    Storage.reset(AllocatePixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4));
    if (!Storage) return;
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

void TBitmap32::CopyFrom(const TBitmap32& source, const TRect& rect) {
    CanvasSurface->StretchFrom(source, rect, TRect{0, 0, Width, Height});
}

void TBitmap32::TakeOver(TBitmap32& other) {
    if (&other == this) return;
    Storage = std::move(other.Storage);
    Bits = other.Bits;
    Width = other.Width;
    Height = other.Height;
    MarkChanged();
    other.Clear();
}

}  // namespace gazou
