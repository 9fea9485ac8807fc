/*
 * Tests reading the Orientation tag from an EXIF block, where 1 means that the picture is shown as
 * stored. Valid blocks must give their own value in both byte orders, and blocks that are cut,
 * malformed or too long must give 1. The damaged ones are made by editing a valid block at offsets
 * counted from its Orientation entry, and a final sweep cuts and alters a block at each position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap/ExifOrientation.h"
#include "unit/ExifBlocks.h"

namespace gazou {
namespace {

using test::ExifBlockWithOrientation;
using test::OrientationEntryOffset;
using Bytes = std::vector<uint8_t>;

TEST(ExifOrientation, ReadsEveryValueInBothByteOrders) {
    for (const bool bigEndian : {false, true})
        for (uint16_t value = 1; value <= 8; ++value) {
            SCOPED_TRACE(std::string(bigEndian ? "big" : "little") + "-endian, value " + std::to_string(value));
            const Bytes block = ExifBlockWithOrientation(value, bigEndian);
            ASSERT_EQ(Bytes(block.begin(), block.begin() + 6), (Bytes{'E', 'x', 'i', 'f', 0, 0}));
            EXPECT_EQ(ExifOrientation(block), value);
        }
}

// Each case is a block that a careless reader would trip over or misread.
struct TBrokenBlock {
    std::string Name;
    Bytes Block;
};

std::vector<TBrokenBlock> BrokenBlocks() {
    // Big-endian, so the edits below can name single bytes. From entry on come the tag (2 bytes),
    // type (2), count (4) and value (4); a SHORT value has its high byte at entry + 8 and its low
    // byte at entry + 9.
    const Bytes valid = ExifBlockWithOrientation(6, true);
    const size_t entry = OrientationEntryOffset(valid);
    std::vector<TBrokenBlock> cases;
    const auto changed = [&](const std::string& name, auto change) {
        Bytes block = valid;
        change(block);
        cases.push_back({name, block});
    };
    cases.push_back({"no bytes", {}});
    cases.push_back({"the header alone", {'E', 'x', 'i', 'f', 0, 0}});
    Bytes noise = {'E', 'x', 'i', 'f', 0, 0};
    // A fixed starting state gives the same 300 bytes on each run, so a failure can be repeated.
    for (uint32_t i = 0, state = 12345; i < 300; ++i) noise.push_back(static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 16));
    cases.push_back({"noise after the header", noise});
    cases.push_back({"cut inside the TIFF header", Bytes(valid.begin(), valid.begin() + 10)});
    // Keeps the high byte of the value and loses the low one.
    cases.push_back({"cut inside the Orientation entry", Bytes(valid.begin(), valid.begin() + static_cast<ptrdiff_t>(entry) + 9)});
    changed("value 0", [&](Bytes& b) { b[entry + 8] = 0, b[entry + 9] = 0; });
    changed("value 9", [&](Bytes& b) { b[entry + 8] = 0, b[entry + 9] = 9; });
    changed("value 65535", [&](Bytes& b) { b[entry + 8] = 0xFF, b[entry + 9] = 0xFF; });
    // 0x0106 is 262; a reader that looked at the low byte alone would take it for a valid 6.
    changed("value 262 (6 in the wrong byte)", [&](Bytes& b) { b[entry + 8] = 0x01, b[entry + 9] = 0x06; });
    changed("stored as a LONG", [&](Bytes& b) { b[entry + 3] = 4; });
    changed("two values", [&](Bytes& b) { b[entry + 7] = 2; });
    changed("unknown byte order", [&](Bytes& b) { b[6] = 'X', b[7] = 'X'; });
    changed("first directory beyond the block", [&](Bytes& b) { b[10] = 0xFF, b[11] = 0xFF, b[12] = 0xFF; });
    // Offsets count from the TIFF header at byte 6, so 0 makes the header itself pass for the
    // directory.
    changed("first directory pointing into itself", [&](Bytes& b) { b[10] = 0, b[11] = 0, b[12] = 0, b[13] = 0; });
    changed("longer than a JPEG marker can carry", [&](Bytes& b) { b.resize(65534, 0); });
    return cases;
}

TEST(ExifOrientation, BrokenBlocksShowThePictureAsStored) {
    for (const TBrokenBlock& broken : BrokenBlocks()) {
        SCOPED_TRACE(broken.Name);
        EXPECT_EQ(ExifOrientation(broken.Block), 1);
    }
}

TEST(ExifOrientation, TheLongestBlockAMarkerCarriesIsRead) {
    Bytes block = ExifBlockWithOrientation(6);
    // A marker's 16-bit length includes its own two bytes, which leaves 65535 - 2 = 65533 for the
    // payload. The padding is zeros after the valid block.
    block.resize(65533, 0);
    EXPECT_EQ(ExifOrientation(block), 6);
}

// Every prefix, and every byte changed on its own to values that break
// lengths, offsets and types: nothing may crash (the sanitizers watch), and
// nothing but the tag's own value or 1 may come out.
TEST(ExifOrientation, CutOrChangedAnywhereGivesTheValueOrAsStored) {
    for (const bool bigEndian : {false, true}) {
        const Bytes valid = ExifBlockWithOrientation(6, bigEndian);
        // Runs from the empty prefix to the whole block, so both results occur.
        for (size_t length = 0; length <= valid.size(); ++length) {
            const int value = ExifOrientation(std::span(valid.data(), length));
            EXPECT_TRUE(value == 1 || value == 6) << "cut to " << length << ": " << value;
        }
        EXPECT_EQ(ExifOrientation(valid), 6);
        for (size_t at = 0; at < valid.size(); ++at)
            for (const uint8_t replacement : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x7F}}) {
                Bytes changed = valid;
                changed[at] = replacement;
                const int value = ExifOrientation(changed);
                EXPECT_TRUE(value == 1 || value == 6) << "byte " << at << " set to " << int{replacement} << ": " << value;
            }
    }
}

}  // namespace
}  // namespace gazou
