#include "bitmap/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "bitmap/Bitmap32.h"

namespace gazou {

namespace {

class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : Fd(fd) {}
    ~TFileDescriptor() {
        if (Fd >= 0) ::close(Fd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int Get() const { return Fd; }
    bool Valid() const { return Fd >= 0; }
    void Reset(int fd) {
        if (Fd >= 0) ::close(Fd);
        Fd = fd;
    }
    // Closing can report a failed delayed write (network file systems do), so its result counts.
    bool Close() {
        const int fd = Fd;
        Fd = -1;
        return ::close(fd) == 0;
    }

private:
    int Fd;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

[[noreturn]] void Fail(const char* what, const std::string& fileName) {
    throw TBitmapError(std::string(what) + " " + Quoted(fileName));
}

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

// The file that a symbolic link leads to, so that replacing it keeps the link;
// any other name (and a dangling link) stands for itself.
std::string ReplacedPath(const std::string& fileName) {
    struct stat info {};
    if (::lstat(fileName.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return fileName;
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(fileName.c_str(), nullptr),
                                                               &std::free);
    return resolved ? std::string(resolved.get()) : fileName;
}

// A new file ".NAME.XXXXXX" in the folder of path, removed again unless kept.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const std::string& path) : Fd(-1) {
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::mt19937 random(std::random_device{}());
        std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = folder + "." + name + ".";
            for (int i = 0; i < 6; ++i) candidate += kLetters[letter(random)];
            // Mode 0666 lets the process umask (and a default ACL) shape the
            // permissions exactly as for any newly created file.
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
    // Gives the file the name target unless that name exists; 0 or the errno.
    int LinkAs(const std::string& target) {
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

// Writes bytes into temporary and makes them durable; raises on failure.
void FillTemporaryFile(TTemporaryFile& temporary, const std::vector<uint8_t>& bytes, const std::string& fileName) {
    TFileDescriptor& file = temporary.File();
    // fsync before the rename: otherwise a crash can leave the new name with no data.
    if (!WriteAll(file.Get(), bytes.data(), bytes.size()) || ::fsync(file.Get()) != 0 || !file.Close())
        Fail("Unable to write file", fileName);
}

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& fileName) {
    TFileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || S_ISDIR(info.st_mode))
        Fail("Unable to open file", fileName);
    std::vector<uint8_t> bytes;
    size_t used = 0;
    bytes.resize(S_ISREG(info.st_mode) ? static_cast<size_t>(info.st_size) + 1 : 64 * 1024);
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t count = ::read(file.Get(), bytes.data() + used, bytes.size() - used);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            Fail("Unable to read file", fileName);
        }
        used += static_cast<size_t>(count);
    }
    bytes.resize(used);
    return bytes;
}

void ReplaceFileAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes) {
    const std::string target = ReplacedPath(fileName);
    TTemporaryFile temporary(target);
    if (!temporary.Created()) Fail("Unable to create file", fileName);
    struct stat existing {};
    const bool keepMode = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (keepMode && ::fchmod(temporary.File().Get(), existing.st_mode & 07777) != 0)
        Fail("Unable to create file", fileName);
    FillTemporaryFile(temporary, bytes, fileName);
    if (!temporary.RenameTo(target)) Fail("Unable to create file", fileName);
}

void CreateFileAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes) {
    TTemporaryFile temporary(fileName);
    if (!temporary.Created()) Fail("Unable to create file", fileName);
    FillTemporaryFile(temporary, bytes, fileName);
    const int error = temporary.LinkAs(fileName);
    if (error == EEXIST) throw TFileExistsError("File exists " + Quoted(fileName));
    if (error != 0) Fail("Unable to create file", fileName);
}

}  // namespace gazou
