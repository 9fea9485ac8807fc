#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gazou {

// Bytes of memory this process can still take without making the system or
// its own limits refuse or kill it: the least of the memory the system has
// available (MemAvailable of /proc/meminfo), what the limits of the process's
// control group leave (cgroup v2 or v1, every level up to the root), and what
// its address-space limit (RLIMIT_AS) leaves. Memory that the kernel can
// reclaim at once (file pages not recently used) counts as available. Where
// nothing can be read, the largest value.
uint64_t AvailableMemory();

// The number after key in a text of "key value" or "key: value" lines
// (/proc/meminfo, /proc/self/status, memory.stat), or nothing. A trailing
// " kB" is read as 1024 bytes per unit.
std::optional<uint64_t> FieldValue(std::string_view text, std::string_view key);

// What a control group's limit leaves: limit - (usage - reclaimable), 0 when
// that is below nothing; the largest value for a limit of "max".
uint64_t GroupLeft(std::string_view limit, uint64_t usage, uint64_t reclaimable);

// The control group of the memory controller in a /proc/self/cgroup text:
// the path of its v1 "memory" line, else of its v2 "0::" line; the flag is
// true for v2.
struct TGroupPath {
    std::string_view Path;
    bool Unified = false;
};
std::optional<TGroupPath> MemoryGroupOf(std::string_view procCgroup);

}  // namespace gazou
