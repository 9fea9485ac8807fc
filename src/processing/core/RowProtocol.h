#pragma once

#include <cstdint>
#include <functional>

namespace gazou {

// Called by an effect after the last pixel of row y; returns false to stop
// before the next row.
using TRowHook = std::function<bool(int32_t y)>;

}  // namespace gazou
