/*
 * Ends failed file operations by throwing one uniformly worded TFileError.
 */
#include "bitmap/FileError.h"

namespace gazou {

void FailOnFile(const char* what, const std::string& fileName) {
    throw TFileError(std::string(what) + " \"" + fileName + "\"");
}

}  // namespace gazou
