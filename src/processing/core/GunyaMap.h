#pragma once

#include <cstdint>
#include <vector>

namespace gazou {

// Gunya's source points for one row at a time, computed in double and
// rounded exactly as the extended-precision GunyaSource rounds them.
class TGunyaMap {
public:
    // width and height of at least 2.
    TGunyaMap(int32_t width, int32_t height);

    // Fills X and Y with the source point of every pixel of row y.
    void MapRow(int32_t y);

    std::vector<int32_t> X;
    std::vector<int32_t> Y;

private:
    int32_t Width;
    int32_t Height;
    bool DoubleIsSafe;
    std::vector<double> Across;  // SidePosition of each column
    std::vector<uint8_t> Unsure; // 1 where the double value lies too near a half
};

}  // namespace gazou
