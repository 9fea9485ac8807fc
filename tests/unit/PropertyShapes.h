#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gazou::test {

struct TShape {
    int32_t Width = 0;
    int32_t Height = 0;
};

// Picture sizes on which a fast kernel must match its literal counterpart:
// single pixels, single rows and columns, sizes that end a vector lane early
// or late, sizes smaller and larger than any window reach, odd and even.
const std::vector<TShape>& PropertyShapes();

std::string ShapeName(const TShape& shape);

}  // namespace gazou::test
