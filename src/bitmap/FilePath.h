#pragma once

#include <string>

namespace gazou {

struct TPathParts {
    std::string Folder;  // up to and including the last "/", empty without one
    std::string Name;    // what follows it
};

// Splits at the last "/" only: on Linux ":" and "\" belong to file names.
TPathParts SplitPath(const std::string& path);

}  // namespace gazou
