#pragma once

#include <stdexcept>
#include <string>

namespace gazou {

// Raised when a file cannot be read or written; the message names the file,
// such as: Unable to open file "NAME". It is shown to the user as it stands.
class TFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by CreateFileAtomically when its name is taken: File exists "NAME".
class TFileExistsError : public TFileError {
public:
    using TFileError::TFileError;
};

// Raises TFileError with the message: what "fileName".
[[noreturn]] void FailOnFile(const char* what, const std::string& fileName);

}  // namespace gazou
