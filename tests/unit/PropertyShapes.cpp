/*
 * Shares one list of sizes, built on first use and clustered around 8, 16, 32 and 64, and names a
 * size for failure messages, such as "7x13".
 */
#include "unit/PropertyShapes.h"

namespace gazou::test {

const std::vector<TSize>& PropertyShapes() {
    static const std::vector<TSize> shapes = {
        {1, 1},  {1, 2},  {2, 1},  {2, 2},   {1, 37},  {37, 1},  {3, 3},  {4, 4},   {5, 4},
        {4, 5},  {7, 13}, {8, 8},  {9, 9},   {10, 3},  {15, 2},  {16, 16}, {17, 5}, {31, 7},
        {32, 9}, {33, 3}, {63, 9}, {64, 1},  {65, 10}, {100, 67}, {257, 131},
    };
    return shapes;
}

std::string ShapeName(const TSize& shape) {
    return std::to_string(shape.Width) + "x" + std::to_string(shape.Height);
}

}  // namespace gazou::test
