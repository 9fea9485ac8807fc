/*
 * Checks what XmpForPicture does with the XMP block of a photo when the picture is saved at a
 * given size. A block stating orientation or size comes back rewritten, any other readable block
 * comes back unchanged, and an unreadable one gives an empty result. Rewritten packets are read
 * back through Exiv2, so the tests compare property values and not the XML text.
 */
#include <gtest/gtest.h>

#include <exiv2/xmp_exiv2.hpp>

#include <string>
#include <vector>

#include "bitmap/XmpRewrite.h"
#include "unit/PhotoFixtures.h"

namespace gazou {
namespace {

using Bytes = std::vector<uint8_t>;
using test::XmpBlock;

// Bytes in front of the XML packet. Properties skips them, and a rewrite must carry them over
// unchanged.
constexpr size_t kHeaderSize = 29;

// The properties of an XMP block, read by Exiv2.
Exiv2::XmpData Properties(const Bytes& block) {
    // Callers assert first that the block is longer than its header, because EXPECT_GT records a
    // failure without stopping.
    Exiv2::XmpData data;
    EXPECT_GT(block.size(), kHeaderSize);
    const std::string packet(block.begin() + kHeaderSize, block.end());
    EXPECT_EQ(Exiv2::XmpParser::decode(data, packet), 0);
    return data;
}

std::string Property(const Exiv2::XmpData& data, const char* key) {
    const auto found = data.findKey(Exiv2::XmpKey(key));
    // A missing property becomes a readable text, so the comparison fails with a clear message
    // instead of dereferencing the end iterator.
    return found == data.end() ? "(none)" : found->toString();
}

TEST(XmpForPicture, APacketThatStatesOrientationOrSizeIsWrittenForTheUprightPicture) {
    const Bytes block = XmpBlock(R"(tiff:Orientation="6" exif:PixelXDimension="6000" exif:PixelYDimension="4000"
        tiff:ImageWidth="6000" tiff:ImageLength="4000" xmp:Rating="4" dc:format="image/jpeg")");
    const Bytes result = XmpForPicture(block, 97, 61);
    ASSERT_GT(result.size(), kHeaderSize);
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + kHeaderSize, result.begin()));
    const Exiv2::XmpData properties = Properties(result);
    EXPECT_EQ(Property(properties, "Xmp.tiff.Orientation"), "1");
    EXPECT_EQ(Property(properties, "Xmp.exif.PixelXDimension"), "97");
    EXPECT_EQ(Property(properties, "Xmp.tiff.ImageWidth"), "97");
    EXPECT_EQ(Property(properties, "Xmp.exif.PixelYDimension"), "61");
    EXPECT_EQ(Property(properties, "Xmp.tiff.ImageLength"), "61");
    EXPECT_EQ(Property(properties, "Xmp.xmp.Rating"), "4");
    EXPECT_EQ(Property(properties, "Xmp.dc.format"), "image/jpeg");
}

TEST(XmpForPicture, AnyOtherPacketIsKeptByteForByte) {
    const Bytes block = XmpBlock(R"(xmp:Rating="4" xmp:CreatorTool="Camera Firmware 1.1.1")");
    EXPECT_EQ(XmpForPicture(block, 97, 61), block);
}

TEST(XmpForPicture, APacketThatCannotBeReadIsLeftOut) {
    Bytes unclosed = XmpBlock(R"(tiff:Orientation="6")");
    unclosed.resize(unclosed.size() - 40);
    Bytes otherHeader = XmpBlock(R"(xmp:Rating="4")");
    // The packet itself stays readable and would be kept as it is, so only the changed header byte
    // can cause the empty result.
    otherHeader[7] = 'N';
    Bytes headerOnly = XmpBlock("");
    headerOnly.resize(kHeaderSize);
    const struct {
        const char* Name;
        Bytes Block;
    } cases[] = {
        {"cut short", unclosed},
        {"not XML", XmpBlock("<<<")},
        {"another header", otherHeader},
        {"no packet", headerOnly},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(XmpForPicture(c.Block, 97, 61).empty());
    }
}

}  // namespace
}  // namespace gazou
