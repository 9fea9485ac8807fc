#pragma once

#include <optional>
#include <string>

namespace gazou {

// The file that input's result goes to: in folder, or beside the input when
// there is none, under the input's name with suffix put before its
// extension. The output is always JPEG: a JPEG extension (.jpg, .jpeg, .jpe,
// .jfif, in any case) is kept, any other is replaced by ".jpg", and a name
// without one gets ".jpg".
std::string OutputFileName(const std::string& input, const std::optional<std::string>& folder,
                           const std::string& suffix);

}  // namespace gazou
