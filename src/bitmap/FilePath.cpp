/*
 * Cuts a path so that Folder plus Name restores it.
 */
#include "bitmap/FilePath.h"

namespace gazou {

TPathParts SplitPath(const std::string& path) {
    const size_t nameStart = path.rfind('/') + 1;  // npos + 1 is 0
    // "a/b" gives "a/" and "b"; "a/" leaves Name empty.
    return {path.substr(0, nameStart), path.substr(nameStart)};
}

}  // namespace gazou
