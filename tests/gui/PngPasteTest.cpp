// Paste's PNG reading (libpng, a row at a time) against Qt's PNG reader,
// which Paste used before and whose pixels it keeps: every colour type, bit
// depth, transparency and interlace; damaged and cut-off files; stopping
// between rows.
#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "document/ui/ClipboardPicture.h"
#include "unit/PngFiles.h"
#include "unit/StoppingProgress.h"
#include "unit/TestPictures.h"

namespace gazou::test {
namespace {

QByteArray AsBytes(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

// The picture as Qt's PNG reader and the conversion over black made it.
std::unique_ptr<TBitmap32> ReadByQt(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image;
    if (!reader.read(&image)) return nullptr;
    return PictureOverBlack(image);
}

// Rows of pseudo-random bytes, the same for the same seed and row.
TPngRowWriter RandomRows(const TPngLayout& layout, int32_t width, uint32_t seed) {
    const size_t bytes = PngRowBytes(layout, width);
    return [bytes, seed](int32_t y, uint8_t* row) {
        std::mt19937 random(seed * 7919u + static_cast<uint32_t>(y));
        for (size_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(random());
    };
}

struct PngCase {
    const char* name;
    TPngLayout layout;
};

// Colour type, depth, interlace, palette entries, palette alphas, transparent first pixel.
const PngCase kPngCases[] = {
    {"grey 1", {0, 1}},
    {"grey 2", {0, 2}},
    {"grey 4", {0, 4}},
    {"grey 8", {0, 8}},
    {"grey 16", {0, 16}},
    {"grey 1, a transparent grey", {0, 1, false, 0, -1, true}},
    {"grey 2, a transparent grey", {0, 2, false, 0, -1, true}},
    {"grey 4, a transparent grey", {0, 4, false, 0, -1, true}},
    {"grey 8, a transparent grey", {0, 8, false, 0, -1, true}},
    {"grey 16, a transparent grey", {0, 16, false, 0, -1, true}},
    {"grey and alpha 8", {4, 8}},
    {"grey and alpha 16", {4, 16}},
    {"palette 1", {3, 1, false, 2}},
    {"palette 2", {3, 2, false, 4}},
    {"palette 4", {3, 4, false, 16}},
    {"palette 8", {3, 8, false, 256}},
    {"palette 1 with an alpha for its first entry", {3, 1, false, 2, 1}},
    {"palette 4 with an alpha for every entry", {3, 4, false, 16, 16}},
    {"palette 8 with alphas for some entries", {3, 8, false, 256, 100}},
    // Indexes the palette does not hold.
    {"palette 1 of one entry", {3, 1, false, 1}},
    {"palette 4 of five entries", {3, 4, false, 5, 2}},
    {"palette 8 of 100 entries", {3, 8, false, 100}},
    {"RGB 8", {2, 8}},
    {"RGB 16", {2, 16}},
    {"RGB 8, a transparent colour", {2, 8, false, 0, -1, true}},
    {"RGBA 8", {6, 8}},
    {"RGBA 16", {6, 16}},
};

TEST(PngPaste, GivesThePixelsOfQtsReaderForEveryKindOfPng) {
    // Odd sizes leave the interlace passes partly filled; the smallest have
    // passes without a pixel.
    const struct {
        int32_t width, height;
    } sizes[] = {{37, 23}, {3, 2}, {1, 1}, {9, 70}};
    uint32_t seed = 1;
    for (const PngCase& c : kPngCases) {
        for (const bool interlaced : {false, true}) {
            for (const auto& size : sizes) {
                TPngLayout layout = c.layout;
                layout.Interlaced = interlaced;
                SCOPED_TRACE(std::string(c.name) + (interlaced ? ", interlaced, " : ", ") +
                             std::to_string(size.width) + " x " + std::to_string(size.height));
                const QByteArray png = AsBytes(WritePng(layout, size.width, size.height,
                                                        RandomRows(layout, size.width, ++seed)));
                const auto expected = ReadByQt(png);
                ASSERT_NE(expected, nullptr);
                const auto actual = ReadPictureBytes(png);
                ASSERT_NE(actual, nullptr);
                EXPECT_EQ(FirstDifference(*actual, *expected), "");
            }
        }
    }
}

// Qt's reader writes the rows of a 16-bit RGB PNG with a transparent colour
// as three samples a pixel into an image of four, so it shows garbage; Paste
// shows the picture, with the transparent colour black, as Qt shows the same
// picture with an alpha channel.
TEST(PngPaste, ReadsA16BitRgbPngWithATransparentColourAsItsAlphaSays) {
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
        const int32_t width = 13, height = 7;
        const TPngLayout rgb{2, 16, interlaced, 0, -1, true};
        // Every row starts with the transparent colour, so it shows in each.
        const TPngRowWriter random = RandomRows(rgb, width, 99);
        std::vector<uint8_t> first(PngRowBytes(rgb, width));
        random(0, first.data());
        const auto rows = [&](int32_t y, uint8_t* row) {
            random(y, row);
            std::copy(first.begin(), first.begin() + 6, row);
        };
        const TPngLayout rgba{6, 16, interlaced};
        const auto withAlpha = [&](int32_t y, uint8_t* row) {
            std::vector<uint8_t> samples(PngRowBytes(rgb, width));
            rows(y, samples.data());
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* from = samples.data() + 6 * x;
                std::copy(from, from + 6, row + 8 * x);
                const bool transparent = std::equal(from, from + 6, first.begin());
                row[8 * x + 6] = row[8 * x + 7] = transparent ? 0 : 0xFF;
            }
        };
        const auto actual = ReadPictureBytes(AsBytes(WritePng(rgb, width, height, rows)));
        const auto expected = ReadByQt(AsBytes(WritePng(rgba, width, height, withAlpha)));
        ASSERT_NE(actual, nullptr);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(FirstDifference(*actual, *expected), "");
        EXPECT_EQ(GetPixel(*actual, 0, height - 1), (Pixel{0, 0, 0, 0}));
    }
}

// The offset of the chunk of the given type, counted from its length field.
size_t ChunkAt(const std::vector<uint8_t>& png, const char* type) {
    size_t offset = 8;
    while (offset + 8 <= png.size()) {
        const size_t length = static_cast<size_t>(png[offset]) << 24 | static_cast<size_t>(png[offset + 1]) << 16 |
                              static_cast<size_t>(png[offset + 2]) << 8 | png[offset + 3];
        if (std::equal(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(offset) + 4)) return offset;
        offset += 12 + length;
    }
    throw std::runtime_error(std::string("no chunk ") + type);
}

TEST(PngPaste, DamagedAndCutOffFilesGiveNoPictureAsQtsReaderDid) {
    const TPngLayout layout{6, 8};
    const std::vector<uint8_t> good = WritePng(layout, 40, 30, RandomRows(layout, 40, 5));
    const size_t idat = ChunkAt(good, "IDAT");
    const size_t iend = ChunkAt(good, "IEND");
    const auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)); };
    const auto flipped = [&](size_t at) {
        std::vector<uint8_t> bytes = good;
        bytes[at] ^= 0x01;
        return bytes;
    };
    // An ancillary chunk with a wrong CRC, before the pixels.
    std::vector<uint8_t> badText = good;
    const uint8_t text[] = {0, 0, 0, 3, 't', 'E', 'X', 't', 'a', '\0', 'b', 1, 2, 3, 4};
    badText.insert(badText.begin() + static_cast<std::ptrdiff_t>(idat), std::begin(text), std::end(text));
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool picture;
    } cases[] = {
        {"whole", good, true},
        {"cut in the header", cut(20), false},
        {"cut after the header", cut(idat), false},
        {"cut in the pixels", cut(idat + 40), false},
        {"cut before IEND", cut(iend), false},
        {"cut in IEND's type", cut(iend + 6), false},
        {"without IEND's CRC", cut(iend + 8), true},
        {"a wrong CRC of IHDR", flipped(8 + 8 + 13), false},
        {"a wrong CRC of IDAT", flipped(iend - 1), false},
        {"a wrong CRC of IEND", flipped(iend + 8), false},
        {"a wrong CRC of a text chunk", badText, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = AsBytes(c.bytes);
        const auto expected = ReadByQt(bytes);
        const auto actual = ReadPictureBytes(bytes);
        EXPECT_EQ(expected != nullptr, c.picture);
        ASSERT_EQ(actual != nullptr, c.picture);
        if (actual) {
            EXPECT_EQ(FirstDifference(*actual, *expected), "");
        }
    }
}

TEST(PngPaste, ReportsEachRowOfEveryPassAndStopsBetweenRows) {
    const TPngLayout plain{2, 8};
    const TPngLayout interlaced{6, 16, true};
    const struct {
        const char* name;
        TPngLayout layout;
        int64_t rows;  // of all passes
    } cases[] = {
        {"not interlaced", plain, 21},
        // Adam7's passes over 21 rows: 3 + 3 + 3 + 6 + 5 + 11 + 10 rows.
        {"interlaced", interlaced, 41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray png = AsBytes(WritePng(c.layout, 17, 21, RandomRows(c.layout, 17, 3)));
        TStoppingProgress never(INT32_MAX);
        ASSERT_NE(ReadPictureBytes(png, &never), nullptr);
        ASSERT_EQ(static_cast<int64_t>(never.Reports.size()), c.rows);
        for (size_t i = 0; i < never.Reports.size(); ++i)
            EXPECT_EQ(never.Reports[i], (std::pair<int64_t, int64_t>{static_cast<int64_t>(i) + 1, c.rows}));
        for (const int stopAt : {1, 5, static_cast<int>(c.rows) - 1, static_cast<int>(c.rows)}) {
            TStoppingProgress stopping(stopAt);
            EXPECT_THROW(ReadPictureBytes(png, &stopping), TWorkCancelled) << "stopped at report " << stopAt;
            EXPECT_EQ(static_cast<int>(stopping.Reports.size()), stopAt);
        }
    }
}

}  // namespace
}  // namespace gazou::test
