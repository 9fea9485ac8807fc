// Paste's BMP reading (document/core/BmpRows, a row at a time) against Qt's
// BMP reader, which Paste used before and whose pixels it keeps: every
// header, depth, colour table, channel mask and run-length code; files cut
// short at every byte; stopping between rows.
#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "document/ui/ClipboardPicture.h"
#include "unit/BmpFiles.h"
#include "unit/StoppingProgress.h"
#include "unit/TestPictures.h"

namespace gazou::test {
namespace {

QByteArray AsBytes(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

// The picture as Qt's BMP reader and the conversion over black made it. Qt
// leaves the pixels a short file lacks as its memory came, unless it is
// handed an image of the size and format it decodes to, which it fills in
// place: handed one of zeros, it gives them as the zero bytes they are.
std::unique_ptr<TBitmap32> ReadByQt(const QByteArray& bmp) {
    QBuffer buffer;
    buffer.setData(bmp);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    QImage image;
    if (size.width() > 0 && size.height() != 0) {
        image = QImage(size.width(), std::abs(size.height()), reader.imageFormat());
        image.fill(0);
    }
    if (!reader.read(&image)) return nullptr;
    return PictureOverBlack(image);
}

// Pseudo-random bytes, the same for the same seed.
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// Rows of indexes below limit, in runs of random lengths, run-length coded.
std::vector<uint8_t> RandomRuns(int32_t width, int32_t height, bool fourBits, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
    for (std::vector<uint8_t>& row : rows) {
        uint8_t index = 0;
        for (int32_t x = 0; x < width; ++x) {
            if (random() % 3 == 0) index = static_cast<uint8_t>(random() % (fourBits ? 16 : 256));
            row.push_back(index);
        }
    }
    return EncodeRle(rows, fourBits);
}

std::vector<uint8_t> RandomBmp(const TBmpLayout& layout, int32_t width, int32_t height, uint32_t seed) {
    if (layout.Compression == 1 || layout.Compression == 2)
        return WriteBmp(layout, width, height, RandomRuns(width, height, layout.Compression == 2, seed));
    return WriteBmp(layout, width, height,
                    RandomBytes(BmpRowBytes(layout.Bits, width) * static_cast<size_t>(height), seed));
}

// The outcome of Paste for bmp and of Qt's reader for qtBmp: "" when both
// give no picture or the same one.
std::string Mismatch(const std::vector<uint8_t>& bmp, const std::vector<uint8_t>& qtBmp) {
    const auto expected = ReadByQt(AsBytes(qtBmp));
    const auto actual = ReadPictureBytes(AsBytes(bmp));
    if (!expected && !actual) return "";
    if (!expected) return "a picture where Qt's reader gave none";
    if (!actual) return "no picture where Qt's reader gave one";
    return FirstDifference(*actual, *expected);
}
std::string Mismatch(const std::vector<uint8_t>& bmp) { return Mismatch(bmp, bmp); }

struct BmpCase {
    const char* name;
    TBmpLayout layout;
    bool refused = false;
};

// Header bytes, bits, compression, colours in the table, top-down, masks.
const BmpCase kBmpCases[] = {
    {"1-bit", {40, 1, 0, 2}},
    {"1-bit, a table of one colour", {40, 1, 0, 1}},
    {"1-bit, a table of five colours", {40, 1, 0, 5}},
    {"1-bit, core header", {12, 1, 0, 2}},
    {"4-bit", {40, 4, 0, 16}},
    {"4-bit, a table of five colours", {40, 4, 0, 5}},
    {"4-bit, a full table implied but missing", {40, 4, 0, 0}},
    {"8-bit", {40, 8, 0, 256}},
    {"8-bit, a table of seven colours", {40, 8, 0, 7}},
    {"8-bit, core header", {12, 8, 0, 256}},
    {"8-bit, OS/2 2 header", {64, 8, 0, 256}},
    {"8-bit, Windows 5 header", {124, 8, 0, 100}},
    {"16-bit 555", {40, 16}},
    {"16-bit 555 with masks that a plain picture ignores", {108, 16, 0, 0, false, {0xF800, 0x07E0, 0x001F, 0}}},
    {"16-bit bit fields 565", {40, 16, 3, 0, false, {0xF800, 0x07E0, 0x001F}}},
    {"16-bit bit fields 555", {40, 16, 3, 0, false, {0x7C00, 0x03E0, 0x001F}}},
    {"16-bit bit fields 1555, Windows 4 header", {108, 16, 3, 0, false, {0x7C00, 0x03E0, 0x001F, 0x8000}}},
    {"16-bit bit fields 4444, Windows 5 header", {124, 16, 3, 0, false, {0x0F00, 0x00F0, 0x000F, 0xF000}}},
    {"24-bit", {40, 24}},
    {"24-bit, core header", {12, 24}},
    {"24-bit, Windows 5 header with an alpha mask", {124, 24, 0, 0, false, {0, 0, 0, 0xFF000000}}},
    {"32-bit", {40, 32}},
    {"32-bit, OS/2 2 header", {64, 32}},
    {"32-bit, Windows 4 header with the usual alpha mask", {108, 32, 0, 0, false, {0, 0, 0, 0xFF000000}}},
    {"32-bit, Windows 5 header with another alpha mask", {124, 32, 0, 0, false, {0, 0, 0, 0x000000FF}}},
    {"32-bit, Windows 5 header without alpha", {124, 32, 0, 0, false, {0xFF0000, 0xFF00, 0xFF, 0}}},
    {"32-bit bit fields", {40, 32, 3, 0, false, {0xFF0000, 0xFF00, 0xFF}}},
    {"32-bit bit fields, blue and red swapped", {40, 32, 3, 0, false, {0xFF, 0xFF00, 0xFF0000}}},
    {"32-bit bit fields with alpha", {108, 32, 3, 0, false, {0xFF00, 0xFF0000, 0xFF000000, 0xFF}}},
    {"32-bit bit fields of 10 bits", {124, 32, 3, 0, false, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}}},
    {"32-bit bit fields with gaps", {108, 32, 3, 0, false, {0x00F0F000, 0x0F0F, 0x5, 0x30000000}}},
    {"32-bit bit fields, a mask of all bits", {108, 32, 3, 0, false, {0xFFFFFFFF, 0xFF00, 0xFF, 0}}, true},
    {"RLE8", {40, 8, 1, 256}},
    {"RLE8, a table of 20 colours", {40, 8, 1, 20}},
    {"RLE4", {40, 4, 2, 16}},
    {"RLE4, a table of six colours", {40, 4, 2, 6}},
    // Headers Qt's reader takes for the core header, and so refuses.
    {"24-bit, Windows 2 header of 52 bytes", {52, 24, 0, 0, false, {0xFF0000, 0xFF00, 0xFF, 0}}, true},
    {"32-bit bit fields, Windows 3 header of 56 bytes", {56, 32, 3, 0, false, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}, true},
    // Codings that do not fit the depth.
    {"24-bit bit fields", {40, 24, 3, 0, false, {0xFF0000, 0xFF00, 0xFF}}, true},
    {"8-bit RLE4", {40, 8, 2, 256}, true},
    {"4-bit RLE8", {40, 4, 1, 16}, true},
};

TEST(BmpPaste, GivesThePixelsOfQtsReaderForEveryKindOfBmp) {
    // Widths that leave each depth's rows padded by different amounts.
    const struct {
        int32_t width, height;
    } sizes[] = {{1, 1}, {3, 2}, {5, 7}, {17, 9}, {33, 4}, {300, 3}};
    uint32_t seed = 1;
    for (const BmpCase& c : kBmpCases) {
        for (const bool topDown : {false, true}) {
            for (const auto& size : sizes) {
                TBmpLayout layout = c.layout;
                layout.TopDown = topDown;
                SCOPED_TRACE(std::string(c.name) + (topDown ? ", top-down, " : ", ") + std::to_string(size.width) +
                             " x " + std::to_string(size.height));
                const std::vector<uint8_t> bmp = RandomBmp(layout, size.width, size.height, ++seed);
                EXPECT_EQ(Mismatch(bmp), "");
                // The widest has pixels enough for a missing colour table.
                if (size.width == 300) {
                    EXPECT_EQ(ReadPictureBytes(AsBytes(bmp)) == nullptr, c.refused);
                }
            }
        }
    }
}

TEST(BmpPaste, FilesCutShortAtAnyByteGiveWhatQtsReaderGives) {
    const BmpCase cases[] = {
        {"1-bit", {40, 1, 0, 2}},
        {"4-bit", {40, 4, 0, 16}},
        {"8-bit, core header", {12, 8, 0, 256}},
        {"16-bit bit fields", {40, 16, 3, 0, false, {0xF800, 0x07E0, 0x001F}}},
        {"24-bit", {40, 24}},
        {"32-bit bit fields with alpha", {108, 32, 3, 0, false, {0xFF00, 0xFF0000, 0xFF000000, 0xFF}}},
        {"RLE8", {40, 8, 1, 256}},
        {"RLE4", {40, 4, 2, 16}},
    };
    for (const BmpCase& c : cases) {
        for (const bool topDown : {false, true}) {
            TBmpLayout layout = c.layout;
            layout.TopDown = topDown;
            const std::vector<uint8_t> whole = RandomBmp(layout, 13, 6, 77);
            const bool runLength = layout.Compression == 1 || layout.Compression == 2;
            for (size_t size = 0; size <= whole.size(); ++size) {
                SCOPED_TRACE(std::string(c.name) + (topDown ? ", top-down" : "") + ", cut to " +
                             std::to_string(size) + " of " + std::to_string(whole.size()) + " bytes");
                const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
                const std::string mismatch = Mismatch(cut);
                if (!runLength || mismatch.empty()) {
                    EXPECT_EQ(mismatch, "");
                    continue;
                }
                // Where the file ends inside a run-length code, Qt's reader
                // takes the bytes it lacks from uninitialised memory or
                // repeats the last one; Paste reads them as zeros, as Qt's
                // reader does the file completed with zeros (zeros beyond
                // the code only end lines).
                std::vector<uint8_t> completed = cut;
                completed.resize(cut.size() + 260, 0);
                EXPECT_EQ(Mismatch(cut, completed), "") << "and against the file as it stands: " << mismatch;
            }
        }
    }
}

// Run-length codes that do more than an encoder writes: moves, runs past
// the row and past the picture, literal runs that are cut off, a file that
// ends the picture early or never ends a line.
TEST(BmpPaste, RunLengthCodesOfEveryKindGiveWhatQtsReaderGives) {
    using Codes = std::vector<uint8_t>;
    const struct {
        const char* name;
        Codes codes;
    } streams[] = {
        {"runs and lines", {3, 1, 4, 2, 0, 0, 7, 3, 0, 0, 2, 4, 0, 1}},
        {"a move", {2, 5, 0, 2, 3, 1, 2, 6, 0, 0, 1, 7, 0, 1}},
        {"a move past the picture", {1, 5, 0, 2, 200, 200, 4, 6, 0, 1}},
        {"a move past the last row, then more", {0, 2, 0, 9, 3, 7, 0, 0, 5, 8, 0, 0, 4, 9}},
        {"a run past its row", {0, 0, 20, 9, 0, 0, 3, 4, 0, 1}},
        {"a run past the first row", {200, 9, 3, 5, 0, 1}},
        {"runs with no end of line", {6, 1, 6, 2, 6, 3, 6, 4, 6, 5, 6, 6, 6, 7, 6, 8}},
        {"a literal run", {0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 0, 4, 6, 7, 8, 9, 0, 1}},
        {"a literal run past its row", {0, 0, 0, 11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 3, 12, 0, 1}},
        {"a literal run past the first row", {0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 2, 3, 0, 1}},
        {"a literal run cut off", {0, 9, 1, 2, 3}},
        {"end of picture first", {0, 1, 5, 5}},
        {"lines past the last row", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3}},
        {"a move cut off", {2, 1, 0, 2, 1}},
        {"an escape cut off", {2, 1, 0}},
        {"nothing", {}},
    };
    for (const bool fourBits : {false, true}) {
        for (const bool topDown : {false, true}) {
            for (const auto& stream : streams) {
                SCOPED_TRACE(std::string(stream.name) + (fourBits ? ", RLE4" : ", RLE8") +
                             (topDown ? ", top-down" : ""));
                const TBmpLayout layout{40, fourBits ? 4 : 8, fourBits ? 2 : 1, fourBits ? 16 : 256, topDown};
                // An odd width, so rows are padded.
                EXPECT_EQ(Mismatch(WriteBmp(layout, 7, 5, stream.codes)), "");
            }
        }
    }
}

TEST(BmpPaste, HeadersOutsideWhatQtsReaderTakesGiveNoPicture) {
    const std::vector<uint8_t> good = RandomBmp({40, 24}, 5, 4, 3);
    const auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> bmp = good;
        std::copy(bytes.begin(), bytes.end(), bmp.begin() + static_cast<std::ptrdiff_t>(at));
        return bmp;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool picture;
    } cases[] = {
        {"whole", good, true},
        {"two planes", with(26, {2, 0}), false},
        {"12 bits a pixel", with(28, {12, 0}), false},
        {"compression 4", with(30, {4, 0, 0, 0}), false},
        {"width 0", with(18, {0, 0, 0, 0}), false},
        {"width below 0", with(18, {0xFB, 0xFF, 0xFF, 0xFF}), false},
        {"height 0", with(22, {0, 0, 0, 0}), false},
        {"the lowest height", with(22, {0, 0, 0, 0x80}), false},
        {"more than 16384 x 16384 pixels", with(18, {0x01, 0x40, 0, 0, 0, 0x40, 0, 0}), false},
        {"more than 2^32 pixels", with(18, {0x01, 0, 0, 0x04, 0x01, 0, 0, 0x04}), false},
        {"more rows than the file holds", with(22, {0x90, 0x01, 0, 0}), true},
        {"a pixel offset past the end", with(10, {0xFF, 0xFF, 0, 0}), true},
        {"a pixel offset into the headers", with(10, {20, 0, 0, 0}), true},
        {"a pixel offset below 0", with(10, {0, 0, 0, 0x80}), true},
        {"a header size below 0", with(14, {0xF0, 0xFF, 0xFF, 0xFF}), false},
        {"nothing after the headers", {good.begin(), good.begin() + 54}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mismatch(c.bytes), "");
        EXPECT_EQ(ReadPictureBytes(AsBytes(c.bytes)) != nullptr, c.picture);
    }
    // A colour table of more than 256 entries, or of none.
    for (const uint32_t colours : {257u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> bmp = RandomBmp({40, 8, 0, 256}, 5, 4, 9);
        for (int i = 0; i < 4; ++i) bmp[46 + i] = static_cast<uint8_t>(colours >> (8 * i));
        EXPECT_EQ(ReadPictureBytes(AsBytes(bmp)), nullptr) << colours << " colours";
        EXPECT_EQ(Mismatch(bmp), "") << colours << " colours";
    }
}

TEST(BmpPaste, ReportsEachRowAndStopsBetweenRows) {
    const struct {
        const char* name;
        TBmpLayout layout;
    } cases[] = {
        {"24-bit", {40, 24}},
        {"8-bit top-down", {40, 8, 0, 256, true}},
        {"RLE8", {40, 8, 1, 256}},
        {"RLE4 top-down", {40, 4, 2, 16, true}},
    };
    constexpr int32_t kRows = 21;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bmp = AsBytes(RandomBmp(c.layout, 17, kRows, 4));
        TStoppingProgress never(INT32_MAX);
        ASSERT_NE(ReadPictureBytes(bmp, &never), nullptr);
        ASSERT_EQ(static_cast<int32_t>(never.Reports.size()), kRows);
        for (size_t i = 0; i < never.Reports.size(); ++i)
            EXPECT_EQ(never.Reports[i], (std::pair<int64_t, int64_t>{static_cast<int64_t>(i) + 1, kRows}));
        for (const int stopAt : {1, kRows / 2, kRows}) {
            TStoppingProgress stopping(stopAt);
            EXPECT_THROW(ReadPictureBytes(bmp, &stopping), TWorkCancelled) << "stopped at report " << stopAt;
            EXPECT_EQ(static_cast<int>(stopping.Reports.size()), stopAt);
        }
    }
}

}  // namespace
}  // namespace gazou::test
