#include "bitmap/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "bitmap/FileDescriptor.h"
#include "bitmap/FileReplaceRoutes.h"

namespace gazou {

namespace {

// The file that a symbolic link leads to, so that replacing it keeps the link;
// any other name (and a dangling link) stands for itself.
std::string ReplacedPath(const std::string& fileName) {
    struct stat info {};
    if (::lstat(fileName.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return fileName;
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(fileName.c_str(), nullptr),
                                                               &std::free);
    return resolved ? std::string(resolved.get()) : fileName;
}

}  // namespace

TOpenFile OpenRegularFile(const std::string& fileName) {
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer.
    TFileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        FailOnFile("Unable to open file", fileName);
    // Plain blocking reads from here on, also on file systems that would pass
    // O_NONBLOCK on to their server.
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        FailOnFile("Unable to open file", fileName);
    return {std::move(file), static_cast<int64_t>(info.st_size)};
}

void ReplaceFileAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes) {
    const std::string target = ReplacedPath(fileName);
    // Only a regular file is ever replaced: a folder, a named pipe or a device
    // of that name (or behind that link) stays as it is. stat opens nothing,
    // so a pipe cannot make this wait.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        FailOnFile("Unable to create file", fileName);
    if (!ReplaceThroughUnnamedFile(target, fileName, bytes)) ReplaceThroughNamedFile(target, fileName, bytes);
}

void ReplaceEntryAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes) {
    // lstat: the name itself, whatever a link of that name leads to. Both
    // routes put the new file in place by rename, which replaces the entry.
    struct stat existing {};
    if (::lstat(fileName.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
        FailOnFile("Unable to create file", fileName);
    if (!ReplaceThroughUnnamedFile(fileName, fileName, bytes)) ReplaceThroughNamedFile(fileName, fileName, bytes);
}

void CreateFileAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes) {
    TCreateOutcome outcome = CreateThroughUnnamedFile(fileName, fileName, bytes);
    if (outcome == TCreateOutcome::Unsupported) outcome = CreateThroughNamedFile(fileName, fileName, bytes);
    if (outcome == TCreateOutcome::NameTaken) throw TFileExistsError("File exists \"" + fileName + "\"");
}

}  // namespace gazou
