#pragma once

#include <ostream>

#include "bitmap/PhotoMetadata.h"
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

// Each block's size and a hash of its bytes (FNV-1a), which tells blocks of one size apart.
inline void PrintTo(const TPhotoMetadata& m, std::ostream* os) {
    const auto block = [os](const char* name, const std::vector<uint8_t>& bytes) {
        uint32_t hash = 2166136261u;
        for (const uint8_t byte : bytes) hash = (hash ^ byte) * 16777619u;
        *os << name << " " << bytes.size() << " bytes #" << std::hex << hash << std::dec;
    };
    block("EXIF", m.Exif);
    block(", XMP", m.Xmp);
    block(", ICC", m.Icc);
}

}  // namespace gazou
