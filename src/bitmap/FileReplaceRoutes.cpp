#include "bitmap/FileReplaceRoutes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "bitmap/FileDescriptor.h"
#include "bitmap/FileError.h"
#include "bitmap/FilePath.h"
#include "bitmap/TemporaryNames.h"

namespace gazou {

namespace {

constexpr int kNameAttempts = 100;

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// fsync before the file gets its name: otherwise a crash can leave the name with no data.
bool WriteToDisk(int fd, const std::vector<uint8_t>& bytes) {
    return WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
}

// The new file takes the permissions of the regular file it replaces; a file
// made with mode 0666 already has those of any new file (the process umask
// and a default ACL shape them), and so has one that replaces a link.
bool TakeOverPermissions(int fd, const std::string& target) {
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) return true;
    return ::fchmod(fd, existing.st_mode & 07777) == 0;
}

TTemporaryNames TemporaryNamesFor(const std::string& target) {
    const TPathParts parts = SplitPath(target);
    return TTemporaryNames(parts.Folder, parts.Name);
}

// A new named file, removed again unless it was renamed.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const std::string& target) : Fd(-1) {
        // Only here can a killed save leave a file behind, so here the
        // remains of earlier ones are cleared away.
        RemoveStaleTemporariesUnlessDoneLately(SplitPath(target).Folder);
        TTemporaryNames names = TemporaryNamesFor(target);
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            std::string candidate = names.Next();
            // O_EXCL already refuses any existing entry, a link included.
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) {
                Path = std::move(candidate);
                Fd.Reset(fd);
                return;
            }
            if (errno != EEXIST) return;
        }
    }
    ~TTemporaryFile() {
        if (!Path.empty() && !Kept) ::unlink(Path.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    bool Created() const { return !Path.empty(); }
    TFileDescriptor& File() { return Fd; }
    bool RenameTo(const std::string& target) {
        Kept = ::rename(Path.c_str(), target.c_str()) == 0;
        return Kept;
    }
    // Gives the file the name target unless that name is taken; 0 or the errno.
    int RenameToFreeName(const std::string& target) {
        if (::renameat2(AT_FDCWD, Path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            Kept = true;
            return 0;
        }
        // File systems without the no-replace rename (NFS, some FUSE ones)
        // still make a hard link only under a free name; the temporary name
        // is then removed as usual.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
        return ::link(Path.c_str(), target.c_str()) == 0 ? 0 : errno;
    }

private:
    std::string Path;
    TFileDescriptor Fd;
    bool Kept = false;
};

// A file without a name in target's folder; not valid where the file system
// or kernel cannot make one.
TFileDescriptor OpenUnnamedFile(const std::string& target) {
    const std::string folder = SplitPath(target).Folder;
    return TFileDescriptor(::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
}

// linkat's path for an open file without a name.
std::string OwnPath(const TFileDescriptor& file) { return "/proc/self/fd/" + std::to_string(file.Get()); }

}  // namespace

bool ReplaceThroughUnnamedFile(const std::string& target, const std::string& shownName,
                               const std::vector<uint8_t>& bytes) {
    const TFileDescriptor file = OpenUnnamedFile(target);
    if (!file.Valid()) return false;
    if (!TakeOverPermissions(file.Get(), target)) FailOnFile("Unable to create file", shownName);
    if (!WriteToDisk(file.Get(), bytes)) FailOnFile("Unable to write file", shownName);
    // The data is on disk (fsync), so closing the file later cannot lose any.
    const std::string self = OwnPath(file);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
    // A name cannot be linked over an existing file, so the file gets a
    // temporary name that the very next call renames over target.
    TTemporaryNames names = TemporaryNamesFor(target);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string temporary = names.Next();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            if (::rename(temporary.c_str(), target.c_str()) == 0) return true;
            ::unlink(temporary.c_str());
            FailOnFile("Unable to create file", shownName);
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

void ReplaceThroughNamedFile(const std::string& target, const std::string& shownName,
                             const std::vector<uint8_t>& bytes) {
    TTemporaryFile temporary(target);
    if (!temporary.Created()) FailOnFile("Unable to create file", shownName);
    TFileDescriptor& file = temporary.File();
    if (!TakeOverPermissions(file.Get(), target)) FailOnFile("Unable to create file", shownName);
    if (!WriteToDisk(file.Get(), bytes) || !file.Close()) FailOnFile("Unable to write file", shownName);
    if (!temporary.RenameTo(target)) FailOnFile("Unable to create file", shownName);
}

TCreateOutcome CreateThroughUnnamedFile(const std::string& target, const std::string& shownName,
                                        const std::vector<uint8_t>& bytes) {
    const TFileDescriptor file = OpenUnnamedFile(target);
    if (!file.Valid()) return TCreateOutcome::Unsupported;
    if (!WriteToDisk(file.Get(), bytes)) FailOnFile("Unable to write file", shownName);
    // linkat never replaces: a taken name, even a dangling link, is EEXIST.
    const std::string self = OwnPath(file);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return TCreateOutcome::Created;
    return errno == EEXIST ? TCreateOutcome::NameTaken : TCreateOutcome::Unsupported;
}

TCreateOutcome CreateThroughNamedFile(const std::string& target, const std::string& shownName,
                                      const std::vector<uint8_t>& bytes) {
    TTemporaryFile temporary(target);
    if (!temporary.Created()) FailOnFile("Unable to create file", shownName);
    TFileDescriptor& file = temporary.File();
    if (!WriteToDisk(file.Get(), bytes) || !file.Close()) FailOnFile("Unable to write file", shownName);
    const int error = temporary.RenameToFreeName(target);
    if (error == EEXIST) return TCreateOutcome::NameTaken;
    if (error != 0) FailOnFile("Unable to create file", shownName);
    return TCreateOutcome::Created;
}

}  // namespace gazou
