/*
 * Works out three separate figures, for the system, the address space and the control group, and
 * returns the least. Most of the input is text from /proc and /sys/fs/cgroup, read whole and
 * searched by the small parsers at the end, which touch no files themselves. MemoryGroupOf decides
 * which of the two cgroup layouts is read.
 */
#include "batch/AvailableMemory.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace gazou {

namespace {

// Stands for "unreadable" as well as "no limit": being the largest value, it drops out of every
// std::min.
constexpr uint64_t kUnknown = std::numeric_limits<uint64_t>::max();

// Reads to the end instead of asking for a size, because files in /proc report size 0. A file that
// cannot be opened gives an empty string.
std::string TextOf(const std::string& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Stops at the first character that is no digit: "123 kB" gives 123, while "max" or a number too
// large for 64 bits gives nothing.
std::optional<uint64_t> NumberAtStart(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

uint64_t SystemLeft() { return FieldValue(TextOf("/proc/meminfo"), "MemAvailable").value_or(kUnknown); }

uint64_t AddressSpaceLeft() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnknown;
    // If VmSize cannot be read, the whole limit counts as left.
    const uint64_t used = FieldValue(TextOf("/proc/self/status"), "VmSize").value_or(0);
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

// Every level from the group up to the root of a cgroup v2 hierarchy.
uint64_t UnifiedGroupLeft(std::string_view path) {
    uint64_t left = kUnknown;
    // substr(1) drops the leading slash, since appending an absolute path would replace the base.
    // "/a/b" visits /sys/fs/cgroup/a/b, then a, then the root.
    for (std::filesystem::path folder = std::filesystem::path("/sys/fs/cgroup") / path.substr(1);;
         folder = folder.parent_path()) {
        const std::string limit = TextOf(folder / "memory.max");
        // A level without a readable memory.max, such as the root of the hierarchy, sets no bound.
        if (!limit.empty()) {
            const uint64_t usage = NumberAtStart(TextOf(folder / "memory.current")).value_or(0);
            const uint64_t reclaimable = FieldValue(TextOf(folder / "memory.stat"), "inactive_file").value_or(0);
            left = std::min(left, GroupLeft(limit, usage, reclaimable));
        }
        // The second test ends the loop at "/", whose parent_path is itself.
        if (folder == "/sys/fs/cgroup" || !folder.has_relative_path()) break;
    }
    return left;
}

// cgroup v1 gives the least limit of the group and its parents itself.
uint64_t LegacyGroupLeft(std::string_view path) {
    std::filesystem::path folder = std::filesystem::path("/sys/fs/cgroup/memory") / path.substr(1);
    // Inside a container the group is often mounted as the root of the hierarchy.
    if (!std::filesystem::exists(folder / "memory.stat")) folder = "/sys/fs/cgroup/memory";
    const std::string stat = TextOf(folder / "memory.stat");
    const std::optional<uint64_t> limit = FieldValue(stat, "hierarchical_memory_limit");
    if (!limit) return kUnknown;
    const uint64_t usage = NumberAtStart(TextOf(folder / "memory.usage_in_bytes")).value_or(0);
    // A v1 group without a limit reports a huge number instead of "max", which loses in the
    // minimum just the same.
    return GroupLeft(std::to_string(*limit), usage, FieldValue(stat, "total_inactive_file").value_or(0));
}

uint64_t GroupsLeft() {
    // Must stay a named variable: the group's Path is a view into it.
    const std::string procCgroup = TextOf("/proc/self/cgroup");
    const std::optional<TGroupPath> group = MemoryGroupOf(procCgroup);
    if (!group || !group->Path.starts_with('/')) return kUnknown;
    return group->Unified ? UnifiedGroupLeft(group->Path) : LegacyGroupLeft(group->Path);
}

}  // namespace

uint64_t AvailableMemory() { return std::min({SystemLeft(), AddressSpaceLeft(), GroupsLeft()}); }

std::optional<uint64_t> FieldValue(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // The key has to start the line and be followed by a colon or blank, so "inactive_file"
        // matches neither "total_inactive_file 7" nor a longer name that begins with it.
        if (!line.starts_with(key) || line.size() == key.size()) continue;
        line.remove_prefix(key.size());
        if (line.front() == ':') line.remove_prefix(1);
        if (line.empty() || (line.front() != ' ' && line.front() != '\t')) continue;
        const std::optional<uint64_t> value = NumberAtStart(line);
        if (!value) return std::nullopt;
        // "MemAvailable:   2048 kB" gives 2048 * 1024 = 2097152.
        return line.ends_with(" kB") ? *value * 1024 : *value;
    }
    return std::nullopt;
}

uint64_t GroupLeft(std::string_view limit, uint64_t usage, uint64_t reclaimable) {
    const std::optional<uint64_t> bytes = NumberAtStart(limit);
    if (!bytes) return kUnknown;
    // Both subtractions are guarded because unsigned values would wrap. With limit 1000 and
    // reclaimable 200, usage 700 holds 500 and leaves 500; usage 1300 holds 1100 and leaves 0.
    const uint64_t held = usage > reclaimable ? usage - reclaimable : 0;
    return *bytes > held ? *bytes - held : 0;
}

std::optional<TGroupPath> MemoryGroupOf(std::string_view procCgroup) {
    std::optional<TGroupPath> unified;
    while (!procCgroup.empty()) {
        const size_t end = std::min(procCgroup.find('\n'), procCgroup.size());
        const std::string_view line = procCgroup.substr(0, end);
        procCgroup.remove_prefix(std::min(end + 1, procCgroup.size()));
        // "id:controllers:path", the controllers separated by commas.
        const size_t first = line.find(':');
        const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        // Only remembered, as a v1 "memory" line further down still takes precedence: "0::/b"
        // followed by "4:cpu,memory:/a" gives /a with Unified false.
        if (line.substr(0, first) == "0" && controllers.empty()) unified = TGroupPath{path, true};
        for (std::string_view rest = controllers; !rest.empty();) {
            const size_t comma = std::min(rest.find(','), rest.size());
            if (rest.substr(0, comma) == "memory") return TGroupPath{path, false};
            rest.remove_prefix(std::min(comma + 1, rest.size()));
        }
    }
    return unified;
}

}  // namespace gazou
