/*
 * Tests how the memory left to the process is worked out, from made-up texts for the parsing and
 * the arithmetic, and then on the real machine. The pieces are a reader of named fields, the sum
 * for one control group, and the search for the group in a list of memberships. The made-up texts
 * hold near misses, so that a loose match of names fails.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "batch/AvailableMemory.h"

namespace gazou {
namespace {

// Stands for a group that sets no limit.
constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

TEST(AvailableMemory, ReadsTheFieldsOfProcAndCgroupTexts) {
    const std::string meminfo = "MemTotal:       24682912 kB\nMemFree:        21864396 kB\n"
                                "MemAvailable:   23428560 kB\nBuffers:          123 kB\n";
    EXPECT_EQ(FieldValue(meminfo, "MemAvailable"), uint64_t{23428560} * 1024);
    EXPECT_EQ(FieldValue(meminfo, "MemTotal"), uint64_t{24682912} * 1024);
    // A name must match whole: "Mem" begins several fields and is none of them.
    EXPECT_EQ(FieldValue(meminfo, "Mem"), std::nullopt);
    EXPECT_EQ(FieldValue(meminfo, "SwapFree"), std::nullopt);
    EXPECT_EQ(FieldValue("VmPeak:\t  123 kB\nVmSize:\t   456 kB\n", "VmSize"), uint64_t{456} * 1024);
    // Names that extend the wanted one at either end surround it, one of them on an earlier line,
    // so a plain text search would stop at the wrong place. These lines have no kB unit, and their
    // values are taken as they stand.
    const std::string stat = "cache 42\ninactive_file_extra 1\ninactive_file 331776\ntotal_inactive_file 9\n";
    EXPECT_EQ(FieldValue(stat, "inactive_file"), uint64_t{331776});
    EXPECT_EQ(FieldValue(stat, "total_inactive_file"), uint64_t{9});
    EXPECT_EQ(FieldValue("inactive_file many\n", "inactive_file"), std::nullopt);
}

// Reclaimable pages do not count as held: 8000 - (5000 - 1000) = 4000. Neither subtraction may
// wrap: usage over the limit leaves 0, and more reclaimable than used leaves the whole 8000.
TEST(AvailableMemory, AGroupLeavesItsLimitLessWhatItHoldsBeyondReclaimablePages) {
    const struct {
        const char* limit;
        uint64_t usage;
        uint64_t reclaimable;
        uint64_t left;
    } cases[] = {
        {"max\n", 5000, 0, kNone},
        {"8000\n", 5000, 0, 3000},
        {"8000", 5000, 1000, 4000},
        {"8000", 9000, 0, 0},
        {"8000", 500, 1000, 8000},
        {"", 0, 0, kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupLeft(c.limit, c.usage, c.reclaimable), c.left) << c.limit << " " << c.usage;
}

TEST(AvailableMemory, FindsTheMemoryControllersGroup) {
    // The memory controller shares its line with another, and its path wins over the unified line
    // "0::" that follows. The unified line counts when no line names the controller, and
    // "memoryless" is not a match.
    const std::string hybrid = "9:name=systemd:/\n5:cpu,memory:/process_api/42\n0::/\n";
    ASSERT_TRUE(MemoryGroupOf(hybrid));
    EXPECT_EQ(MemoryGroupOf(hybrid)->Path, "/process_api/42");
    EXPECT_FALSE(MemoryGroupOf(hybrid)->Unified);
    const std::string unified = "0::/user.slice/user-1000.slice/session-2.scope\n";
    ASSERT_TRUE(MemoryGroupOf(unified));
    EXPECT_EQ(MemoryGroupOf(unified)->Path, "/user.slice/user-1000.slice/session-2.scope");
    EXPECT_TRUE(MemoryGroupOf(unified)->Unified);
    EXPECT_FALSE(MemoryGroupOf("3:cpu:/a\n2:memoryless:/b\n"));
    EXPECT_FALSE(MemoryGroupOf(""));
}

// Whatever the limits here, the machine's available memory is read: the
// result is some memory and no more than the machine has.
TEST(AvailableMemory, OnThisMachineIsSomeOfItsMemory) {
    std::ifstream file("/proc/meminfo");
    const std::string meminfo{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::optional<uint64_t> total = FieldValue(meminfo, "MemTotal");
    // Must hold before the value is dereferenced below, so the test stops here without it.
    ASSERT_TRUE(total);
    EXPECT_GT(AvailableMemory(), uint64_t{0});
    EXPECT_LE(AvailableMemory(), *total);
}

}  // namespace
}  // namespace gazou
