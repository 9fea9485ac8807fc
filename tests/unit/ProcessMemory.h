#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace gazou::test {

// A memory field of this process's /proc/self/status (VmRSS, what it holds
// now; VmHWM, the most it has held), in bytes; -1 when there is none.
inline int64_t StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field + ":")) return std::stoll(line.substr(field.size() + 1)) * 1024;
    return -1;
}

}  // namespace gazou::test
