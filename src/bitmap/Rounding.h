#pragma once

#include <cmath>
#include <cstdint>

namespace gazou {

// Round to nearest, an exact half to the even integer. nearbyint follows the
// current rounding mode, which is to-nearest-even by default; std::round
// would send halves away from zero (292.5 -> 293).
inline int32_t RoundHalfEven(long double value) { return static_cast<int32_t>(std::nearbyint(value)); }

}  // namespace gazou
