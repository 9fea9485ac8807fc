#include "bitmap/TemporaryNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace gazou {

namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kMark = ".gazou-";
constexpr size_t kRandomLetters = 6;
// The dot before NAME, and the mark and random letters after it.
constexpr size_t kAddedBytes = 1 + kMark.size() + kRandomLetters;

// name cut to at most size bytes, never inside a UTF-8 character: a cut
// never lands on a continuation byte (10xxxxxx).
std::string_view CutAtCharacter(std::string_view name, size_t size) {
    if (name.size() <= size) return name;
    while (size > 0 && (static_cast<unsigned char>(name[size]) & 0xC0) == 0x80) --size;
    return name.substr(0, size);
}

struct TCloseFolder {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

}  // namespace

TTemporaryNames::TTemporaryNames(const std::string& folder, std::string_view name)
    : Prefix(folder + "." + std::string(CutAtCharacter(name, NAME_MAX - kAddedBytes)) + std::string(kMark)),
      Random(std::random_device{}()) {}

std::string TTemporaryNames::Next() {
    std::uniform_int_distribution<size_t> letter(0, kLetters.size() - 1);
    std::string name = Prefix;
    for (size_t i = 0; i < kRandomLetters; ++i) name += kLetters[letter(Random)];
    return name;
}

bool IsTemporaryName(std::string_view name) {
    if (name.size() < kAddedBytes + 1 || name.front() != '.') return false;
    const std::string_view random = name.substr(name.size() - kRandomLetters);
    const std::string_view mark = name.substr(name.size() - kRandomLetters - kMark.size(), kMark.size());
    return mark == kMark && std::all_of(random.begin(), random.end(), [](char c) {
               return kLetters.find(c) != std::string_view::npos;
           });
}

size_t RemoveStaleTemporaries(const std::string& folder, time_t now) {
    const std::string path = folder.empty() ? "." : folder;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return 0;
    // fdopendir takes the descriptor over: closedir closes it.
    const std::unique_ptr<DIR, TCloseFolder> entries(::fdopendir(descriptor));
    if (!entries) {
        ::close(descriptor);
        return 0;
    }
    // Names are gathered first and removed after the listing, which a
    // folder changed while it is read may otherwise show in part.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(entries.get())) {
        if (!IsTemporaryName(entry->d_name)) continue;
        struct stat info {};
        if (::fstatat(descriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && now - info.st_mtime >= kStaleSeconds)
            stale.emplace_back(entry->d_name);
    }
    size_t removed = 0;
    for (const std::string& name : stale)
        if (::unlinkat(descriptor, name.c_str(), 0) == 0) ++removed;
    return removed;
}

void RemoveStaleTemporariesUnlessDoneLately(const std::string& folder) {
    static std::mutex guard;
    static std::map<std::string, time_t> lastDone;
    const time_t now = ::time(nullptr);
    {
        const std::lock_guard lock(guard);
        const auto [done, fresh] = lastDone.try_emplace(folder, now);
        if (!fresh && now - done->second < kStaleSeconds) return;
        done->second = now;
    }
    RemoveStaleTemporaries(folder, now);
}

}  // namespace gazou
