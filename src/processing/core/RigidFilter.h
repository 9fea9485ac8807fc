#pragma once

#include <cstdint>
#include <vector>

#include "bitmap/Bitmap32.h"

namespace gazou {

// Rigid's crisping, computed a row at a time from a window of the picture's
// rows as they were before the first row was rewritten. Only the nine rows a
// row needs are kept, as float planes per channel, so no working copy of the
// whole picture is made.
class TRigidFilter {
public:
    explicit TRigidFilter(const TBitmap32& picture);

    // Rewrites row y of picture; rows must come in order 0, 1, 2, ... and
    // picture must be the one given to the constructor.
    void CrispRow(TBitmap32& picture, int32_t y);

private:
    float* Plane(int32_t row, int channel);
    void LoadRow(const TBitmap32& picture, int32_t row);
    void FillInverseWeightSums(int32_t y);

    int32_t Width;
    int32_t Height;
    size_t Stride;                         // floats per padded plane row
    std::vector<float> Ring;               // nine source rows, three planes each
    std::vector<float> Nothing;            // a plane row of zeros: the rows beyond the top and bottom
    std::vector<float> Columns;            // the column sums of one stretch of the row, per channel
    std::vector<float> InverseWeightSums;  // 1 / the sum of the weights inside the picture, per column
    // The rows of the window inside the picture when InverseWeightSums was filled.
    int32_t WeightRowsAbove = -1;
    int32_t WeightRowsBelow = -1;
};

}  // namespace gazou
