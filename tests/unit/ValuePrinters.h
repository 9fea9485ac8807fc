#pragma once

#include <ostream>

#include "bitmap/Rect.h"
#include "view/core/CutOutRect.h"

// Readable failure messages for the cores' value types.
namespace gazou {

inline void PrintTo(const TRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

inline void PrintTo(const TFrameBounds& b, std::ostream* os) {
    *os << "left " << b.Left << ", top " << b.Top << ", size " << b.Width << " x " << b.Height;
}

inline void PrintTo(const TCutOutRect& c, std::ostream* os) {
    *os << "(" << static_cast<double>(c.Left) << ", " << static_cast<double>(c.Top) << ", "
        << static_cast<double>(c.Right) << ", " << static_cast<double>(c.Bottom) << ")";
}

}  // namespace gazou
