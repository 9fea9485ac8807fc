#pragma once

#include <cstdint>
#include <memory>

#include "bitmap/Bitmap32.h"

namespace gazou {

// The picture as it was before an effect started writing it, for an effect
// that reads its neighbourhoods from anywhere in the picture. Its rows are
// copied as the run comes to need them, not all before the first row: a run
// whose first rows read only rows near them (Gunya's outermost rings stay in
// place) reaches its first row, and the window its first look at its events,
// without copying the whole picture first.
//
// The copy holds a contiguous band of stored rows (bottom-up, as the
// picture stores them). Reach widens it to hold the stored rows from low to
// high as well, copying only rows not yet held. It must be called for the
// stored row about to be rewritten before it is written: then every row goes
// into the copy before its first change, and the copy only ever holds the
// picture as it was.
class TWorkCopy {
public:
    // Raises TBitmapError when the buffer refuses the memory, before any pixel
    // of picture is touched.
    explicit TWorkCopy(const TBitmap32& picture);

    // Makes the copy hold stored rows low to high (inclusive, low <= high,
    // both inside the picture).
    void Reach(int32_t low, int32_t high);

    // Whether the copy holds every row of the picture.
    bool Whole() const { return Low == 0 && High == Picture.Height; }

    // The copy's pixel words, the picture's stored rows in the picture's
    // order; only the rows reached so far hold the picture.
    const uint32_t* Words() const { return reinterpret_cast<const uint32_t*>(Copy->Bits); }

private:
    void CopyRows(int32_t from, int32_t to);

    const TBitmap32& Picture;
    const std::unique_ptr<TBitmap32> Copy;
    // The stored rows held: [Low, High); none while Low == High.
    int32_t Low = 0;
    int32_t High = 0;
};

}  // namespace gazou
