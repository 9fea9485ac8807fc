#pragma once

#include <stdexcept>

namespace gazou {

// Raised by the operations on pictures: decoding, encoding, sizing, turning,
// converting. The message is shown to the user as it stands.
class TBitmapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message of every picture operation that could not get its memory.
inline constexpr char kOutOfMemory[] = "Out of memory";

}  // namespace gazou
