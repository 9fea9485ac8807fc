#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "bitmap/BitmapError.h"
#include "bitmap/DrawingSurface.h"
#include "bitmap/PixelLimit.h"
#include "bitmap/PixelRows.h"
#include "bitmap/Rect.h"

namespace gazou {

// Gives a picture's pixel memory back to the pool it came from.
struct TPixelRelease {
    size_t Capacity = 0;
    void operator()(uint8_t* bytes) const;
};

// The one picture type: 32 bits per pixel, rows stored bottom-up, each pixel
// blue, green, red and a fourth byte that carries no meaning.
class TBitmap32 {
public:
    TBitmap32();
    ~TBitmap32();
    TBitmap32(const TBitmap32&) = delete;
    TBitmap32& operator=(const TBitmap32&) = delete;

    // Non-null exactly while the buffer owns pixel memory.
    const void* Handle() const { return Bits; }
    TDrawingSurface& Canvas() { return *CanvasSurface; }

    uint8_t* Bits = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;

    bool Empty() const { return Bits == nullptr || Width <= 0 || Height <= 0; }

    // Address of pixel (x, y), y = 0 at the top; null when Empty. No range check.
    uint8_t* PixelPtr(int32_t x, int32_t y) const {
        if (Empty()) return nullptr;
        return Bits + 4 * (static_cast<int64_t>(Width) * (Height - 1 - y) + x);
    }
    // The same pixels as rows from the top; no rows when Empty.
    TPixelRows Rows() const {
        if (Empty()) return {};
        return {PixelPtr(0, 0), -4 * static_cast<ptrdiff_t>(Width), Width, Height};
    }

    void Clear();
    // New storage filled with colour (fourth byte 0); Empty when a side is not
    // positive or the pixel memory would break the size limit.
    void SetSize(int32_t width, int32_t height, TColor colour);
    // As SetSize, but the pixels are left as the memory came: for callers that
    // write every pixel before any is read, so large pictures are touched once.
    void SetSizeForOverwrite(int32_t width, int32_t height);
    std::unique_ptr<TBitmap32> Clone() const;

    void DrawTo(TDrawingSurface& target, const TRect& rect) const;
    void CopyFrom(const TBitmap32& source, const TRect& rect);

    void SaveToJpegStream(std::ostream& stream, uint8_t quality) const;
    void SaveToJpegFile(const std::string& fileName, uint8_t quality) const;
    void LoadFromStream(std::istream& stream);
    void LoadFromFile(const std::string& fileName);

    // Replaces the pixels with those of other, taking over its memory; other becomes Empty.
    void TakeOver(TBitmap32& other);

    // Names the current content: every change made through the buffer's own
    // operations gives a new stamp, never given before to any buffer, so a
    // view computed from a picture stays valid while the stamp it was made
    // from is unchanged. Code that writes Bits directly calls MarkChanged.
    uint64_t ChangeStamp() const { return Stamp; }
    void MarkChanged();

private:
    std::unique_ptr<uint8_t, TPixelRelease> Storage;
    std::unique_ptr<TDrawingSurface> CanvasSurface;
    uint64_t Stamp;
};

}  // namespace gazou
