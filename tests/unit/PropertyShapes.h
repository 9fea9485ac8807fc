#pragma once

#include <string>
#include <vector>

#include "bitmap/Rect.h"

namespace gazou::test {

// Picture sizes on which a fast kernel must match its literal counterpart:
// single pixels, single rows and columns, sizes that end a vector lane early
// or late, sizes smaller and larger than any window reach, odd and even.
const std::vector<TSize>& PropertyShapes();

std::string ShapeName(const TSize& shape);

}  // namespace gazou::test
