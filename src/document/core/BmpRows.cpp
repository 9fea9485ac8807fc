#include "document/core/BmpRows.h"

#include <algorithm>
#include <cstring>

#include "bitmap/PixelWord.h"

namespace gazou {
namespace {

constexpr int64_t kFileHeaderBytes = 14;
constexpr int32_t kCoreHeaderBytes = 12;
constexpr int64_t kMaxPixels = int64_t{16384} * 16384;

// The file's bytes and a position in them, moved as a stream is read: a read
// past the end takes what is left, a seek outside the bytes stays put.
class TInput {
public:
    explicit TInput(std::span<const uint8_t> bytes) : Bytes(bytes) {}

    size_t Position() const { return At; }
    bool AtEnd() const { return At >= Bytes.size(); }
    void Seek(int64_t position) {
        if (position >= 0 && static_cast<uint64_t>(position) <= Bytes.size()) At = static_cast<size_t>(position);
    }
    // The next byte into out; at the end false, with out left as it was.
    bool Next(uint8_t& out) {
        if (AtEnd()) return false;
        out = Bytes[At++];
        return true;
    }
    // The next byte, or 0 at the end.
    uint8_t NextOrZero() {
        uint8_t byte = 0;
        Next(byte);
        return byte;
    }
    void Skip() {
        if (!AtEnd()) ++At;
    }
    // Up to count bytes from here, moving past them.
    std::span<const uint8_t> Take(uint64_t count) {
        const size_t taken = static_cast<size_t>(std::min<uint64_t>(count, Bytes.size() - At));
        const std::span<const uint8_t> part = Bytes.subspan(At, taken);
        At += taken;
        return part;
    }

private:
    std::span<const uint8_t> Bytes;
    size_t At = 0;
};

uint32_t U32(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}
int32_t I32(std::span<const uint8_t> bytes, size_t at) { return static_cast<int32_t>(U32(bytes, at)); }
int16_t I16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<int16_t>(uint16_t{bytes[at]} | uint16_t{bytes[at + 1]} << 8);
}

uint32_t Word(uint32_t red, uint32_t green, uint32_t blue) {
    return red << kRedShift | green << kGreenShift | blue << kBlueShift;
}

// A channel as its mask gives it; nullopt for a mask of all 32 bits, whose
// largest value + 1 does not fit.
std::optional<TBmpChannel> ChannelOf(uint32_t mask) {
    if (mask == 0xFFFFFFFFu) return std::nullopt;
    TBmpChannel channel{mask, 0, 0};
    while (mask != 0 && (mask & 1) == 0) {
        ++channel.Shift;
        mask >>= 1;
    }
    channel.Scale = 256 / (mask + 1);
    return channel;
}

uint32_t Sample(uint32_t pixel, const TBmpChannel& channel) {
    return ((pixel & channel.Mask) >> channel.Shift) * channel.Scale & 0xFFu;
}

// colour * alpha / 255, rounded as the usual 8-bit premultiplication does.
uint32_t TimesAlpha(uint32_t colour, uint32_t alpha) {
    const uint32_t product = colour * alpha;
    return (product + (product >> 8) + 0x80) >> 8;
}

// What the info header says, before the checks.
struct TInfo {
    int32_t Size = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int Planes = 0;
    int Bits = 0;
    int32_t Compression = 0;
    int32_t ColoursUsed = 0;
    uint32_t Masks[4] = {};  // red, green, blue, alpha: headers of 108 bytes and more
};

std::optional<TInfo> ReadInfo(TInput& input) {
    TInfo info;
    const std::span<const uint8_t> size = input.Take(4);
    if (size.size() < 4) return std::nullopt;
    info.Size = I32(size, 0);
    if (info.Size == 40 || info.Size == 64 || info.Size == 108 || info.Size == 124) {
        const std::span<const uint8_t> fields = input.Take(36);
        if (fields.size() < 36) return std::nullopt;
        info.Width = I32(fields, 0);
        info.Height = I32(fields, 4);
        info.Planes = I16(fields, 8);
        info.Bits = I16(fields, 10);
        info.Compression = I32(fields, 12);
        info.ColoursUsed = I32(fields, 28);
        if (info.Size >= 108) {
            const size_t more = info.Size == 124 ? 84 : 68;
            const std::span<const uint8_t> v4 = input.Take(more);
            if (v4.size() < more) return std::nullopt;
            for (size_t i = 0; i < 4; ++i) info.Masks[i] = U32(v4, 4 * i);
        }
    } else {
        const std::span<const uint8_t> fields = input.Take(8);
        if (fields.size() < 8) return std::nullopt;
        info.Width = I16(fields, 0);
        info.Height = I16(fields, 2);
        info.Planes = I16(fields, 4);
        info.Bits = I16(fields, 6);
    }
    return info;
}

bool Acceptable(const TInfo& info) {
    const int bits = info.Bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (info.Planes != 1) return false;
    const int32_t coding = info.Compression;
    const bool codingFits = coding == 0 || (coding == 1 && bits == 8) || (coding == 2 && bits == 4) ||
                            (coding == 3 && (bits == 16 || bits == 32));
    if (!codingFits) return false;
    if (info.Width <= 0 || info.Height == 0 || info.Height == INT32_MIN) return false;
    return int64_t{info.Width} * std::abs(int64_t{info.Height}) <= kMaxPixels;
}

// The colour table of a 1-, 4- or 8-bit picture, and where it ends.
bool ReadColours(TInput& input, const TInfo& info, TBmpHeader& header) {
    const int64_t count = info.ColoursUsed != 0 ? info.ColoursUsed : int64_t{1} << info.Bits;
    if (count < 1 || count > 256) return false;
    const size_t entryBytes = info.Size == kCoreHeaderBytes ? 3 : 4;
    for (int64_t i = 0; i < count; ++i) {
        const std::span<const uint8_t> entry = input.Take(entryBytes);
        if (entry.size() < entryBytes) return false;
        header.Colours[static_cast<size_t>(i)] = Word(entry[2], entry[1], entry[0]);
        // The table may not be the last thing in the file.
        if (input.AtEnd()) return false;
    }
    if (info.Bits == 1 && count == 1) header.Colours[1] = Word(0xFF, 0xFF, 0xFF);
    return true;
}

bool ReadChannels(const uint32_t (&masks)[4], TBmpHeader& header) {
    TBmpChannel* channels[4] = {&header.Red, &header.Green, &header.Blue, &header.Alpha};
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<TBmpChannel> channel = ChannelOf(masks[i]);
        if (!channel) return false;
        *channels[i] = *channel;
    }
    return true;
}

// Where the picture's pixels go, and the share of them done: rows are started
// in the file's order, each filled first with the colour of zero bytes, so
// every pixel is written and rows a file lacks have that colour.
class TPictureRows {
public:
    TPictureRows(TBitmap32& picture, const TBmpHeader& header, uint32_t zero, TWorkProgress* progress)
        : Picture(picture), TopDown(header.TopDown), Zero(zero), Progress(progress) {}

    int32_t Width() const { return Picture.Width; }
    int32_t Height() const { return Picture.Height; }

    // The pixels of file row y (0 = the first the file holds); fills it, and
    // every row the file has passed over, on the first call for it.
    uint8_t* Row(int32_t y) {
        FillUpTo(y + 1);
        return RowAt(y);
    }
    // As Row, for a caller that writes every pixel of row y, which is new.
    uint8_t* RowToOverwrite(int32_t y) {
        FillUpTo(y);
        ++Started;
        ReportOrStop(Progress, Started, Height());
        return RowAt(y);
    }
    // Fills the rows the file did not reach.
    void Finish() { Row(Height() - 1); }
    // Lets the progress stop work that stays on one row.
    void Report() const { ReportOrStop(Progress, Started, Height()); }

private:
    uint8_t* RowAt(int32_t y) const { return Picture.PixelPtr(0, TopDown ? y : Height() - 1 - y); }
    void FillUpTo(int32_t end) {
        while (Started < end) {
            uint8_t* row = RowAt(Started);
            for (int32_t x = 0; x < Width(); ++x) std::memcpy(row + 4 * static_cast<size_t>(x), &Zero, 4);
            ++Started;
            ReportOrStop(Progress, Started, Height());
        }
    }

    TBitmap32& Picture;
    const bool TopDown;
    const uint32_t Zero;
    TWorkProgress* const Progress;
    int32_t Started = 0;
};

void Put(uint8_t* row, int64_t x, uint32_t word) { std::memcpy(row + 4 * x, &word, 4); }

// The colour of a 16-, 24- or 32-bit pixel's bits.
uint32_t DirectColour(uint32_t pixel, const TBmpHeader& header) {
    const uint32_t red = Sample(pixel, header.Red);
    const uint32_t green = Sample(pixel, header.Green);
    const uint32_t blue = Sample(pixel, header.Blue);
    if (!header.HasAlpha) return Word(red, green, blue);
    const uint32_t alpha = Sample(pixel, header.Alpha);
    return Word(TimesAlpha(red, alpha), TimesAlpha(green, alpha), TimesAlpha(blue, alpha));
}

// Uncompressed rows, from the bottom row of the picture or the top one. A
// row cut short keeps its whole bytes at 1 and 8 bits, the rest as zeros;
// at the other depths it is left as zeros.
void ReadPlainRows(TInput& input, const TBmpHeader& header, TPictureRows& rows) {
    const int bits = header.BitsPerPixel;
    const int64_t width = rows.Width();
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 31) / 32 * 4;
    const bool keepsCutRow = bits == 1 || bits == 8;
    for (int32_t y = 0; y < rows.Height(); ++y) {
        const std::span<const uint8_t> bytes = input.Take(rowBytes);
        const bool whole = bytes.size() == rowBytes;
        if (!whole && !keepsCutRow) break;
        uint8_t* row = rows.RowToOverwrite(y);
        const auto byteAt = [&](int64_t i) -> uint32_t {
            return static_cast<uint64_t>(i) < bytes.size() ? bytes[static_cast<size_t>(i)] : 0;
        };
        if (bits == 1) {
            for (int64_t x = 0; x < width; ++x) Put(row, x, header.Colours[byteAt(x >> 3) >> (7 - (x & 7)) & 1]);
        } else if (bits == 4) {
            for (int64_t x = 0; x < width; ++x)
                Put(row, x, header.Colours[(x & 1) == 0 ? byteAt(x >> 1) >> 4 : byteAt(x >> 1) & 0x0F]);
        } else if (bits == 8) {
            for (int64_t x = 0; x < width; ++x) Put(row, x, header.Colours[byteAt(x)]);
        } else {
            const int64_t pixelBytes = bits / 8;
            for (int64_t x = 0; x < width; ++x) {
                uint32_t pixel = 0;
                for (int64_t i = 0; i < pixelBytes; ++i) pixel |= byteAt(x * pixelBytes + i) << (8 * i);
                Put(row, x, DirectColour(pixel, header));
            }
        }
        if (!whole) break;
    }
    rows.Finish();
}

// Where run-length data puts its next pixel. Qt's BMP reader, whose pixels
// these are, lays the picture out as 8-bit indexes in rows padded to four
// bytes, the file's first row last, and moves through that memory: a run
// that passes the end of its row goes through the padding into the row
// decoded before, and runs stop at the end of the first row's pixels. The
// position is kept as that memory offset, the row and column it names
// worked out as it moves.
class TRunCursor {
public:
    TRunCursor(TPictureRows& rows, const TBmpHeader& header)
        : Rows(rows),
          Colours(header.Colours),
          Width(rows.Width()),
          Height(rows.Height()),
          Stride((int64_t{rows.Width()} + 3) / 4 * 4) {
        MoveTo(0, 0);
    }

    // Goes to column x of file row y.
    void MoveTo(int64_t x, int32_t y) {
        Y = y;
        Column = x;
        Row = Rows.Row(y);
    }
    // How many pixels fit from here to the end of the first row.
    int64_t Room() const { return int64_t{Y} * Stride + (Width - Column); }
    // Writes index here and moves on by one; the caller keeps within Room.
    void Put(uint32_t index) {
        if (Column < Width) gazou::Put(Row, Column, Colours[index & 0xFF]);
        if (++Column == Stride && Y > 0) MoveTo(0, Y - 1);
    }

private:
    TPictureRows& Rows;
    const std::array<uint32_t, 256>& Colours;
    const int64_t Width;
    const int32_t Height;
    const int64_t Stride;
    int32_t Y = 0;
    int64_t Column = 0;
    uint8_t* Row = nullptr;
};

// Run-length data: pairs of a count and a colour, or an escape (0) followed
// by end of line (0), end of picture (1), a move (2, then right and down)
// or a literal run (its count, then the indexes, padded to two bytes). Bytes
// a code lacks at the end of the file read as zeros, but for an 8-bit
// literal run, which ends the read with no picture.
bool ReadRunRows(TInput& input, const TBmpHeader& header, TPictureRows& rows) {
    const bool fourBits = header.Coding == TBmpHeader::TCoding::Rle4;
    const int32_t width = rows.Width();
    const int32_t height = rows.Height();
    TRunCursor cursor(rows, header);
    // The column and row the data has reached, as the data counts them.
    int64_t x = 0;
    int32_t y = 0;
    uint32_t codes = 0;
    while (y < height) {
        if (++codes % 65536 == 0) rows.Report();
        uint8_t count = 0;
        if (!input.Next(count)) break;
        if (count == 0) {
            uint8_t escape = 0;
            if (!input.Next(escape) || escape == 1) break;
            if (escape == 0) {
                x = 0;
                ++y;
                if (y < height) cursor.MoveTo(0, y);
            } else if (escape == 2) {
                const uint8_t right = input.NextOrZero();
                const uint8_t down = input.NextOrZero();
                x = std::min<int64_t>(x + right, width - 1);
                y = std::min(y + down, height - 1);
                cursor.MoveTo(x, y);
            } else {
                const int64_t run = std::min<int64_t>(escape, cursor.Room());
                if (fourBits) {
                    for (int64_t i = 0; i < run / 2; ++i) {
                        const uint8_t pair = input.NextOrZero();
                        cursor.Put(pair >> 4);
                        cursor.Put(pair & 0x0F);
                    }
                    if (run % 2 == 1) cursor.Put(input.NextOrZero() >> 4);
                    if (run % 4 == 1 || run % 4 == 2) input.Skip();
                } else {
                    const std::span<const uint8_t> indexes = input.Take(static_cast<uint64_t>(run));
                    if (static_cast<int64_t>(indexes.size()) < run) return false;
                    for (const uint8_t index : indexes) cursor.Put(index);
                    if (run % 2 == 1) input.Skip();
                }
                x += run;
            }
        } else {
            const int64_t run = std::min<int64_t>(count, cursor.Room());
            const uint8_t colour = input.NextOrZero();
            for (int64_t i = 0; i < run; ++i)
                cursor.Put(fourBits ? ((i & 1) == 0 ? colour >> 4 : colour & 0x0F) : colour);
            x += run;
        }
    }
    rows.Finish();
    return true;
}

}  // namespace

std::optional<TBmpHeader> ReadBmpHeader(std::span<const uint8_t> bytes) {
    TInput input(bytes);
    const std::span<const uint8_t> fileHeader = input.Take(kFileHeaderBytes);
    if (fileHeader.size() < kFileHeaderBytes || fileHeader[0] != 'B' || fileHeader[1] != 'M') return std::nullopt;
    const int32_t pixelsOffset = I32(fileHeader, 10);
    const std::optional<TInfo> read = ReadInfo(input);
    if (!read || !Acceptable(*read)) return std::nullopt;
    const TInfo& info = *read;

    TBmpHeader header;
    header.Width = info.Width;
    header.Height = static_cast<int32_t>(std::abs(int64_t{info.Height}));
    header.TopDown = info.Height < 0;
    header.BitsPerPixel = info.Bits;
    header.Coding = static_cast<TBmpHeader::TCoding>(info.Compression);
    const bool bitFields = header.Coding == TBmpHeader::TCoding::BitFields;

    // Nothing after the info header: no pixels.
    if (input.AtEnd()) return std::nullopt;
    input.Seek(kFileHeaderBytes + info.Size);
    uint32_t masks[4] = {info.Masks[0], info.Masks[1], info.Masks[2], info.Masks[3]};
    if (info.Size < 108 && bitFields) {
        // The masks follow the header, with no alpha mask.
        const std::span<const uint8_t> more = input.Take(12);
        if (more.size() < 12) return std::nullopt;
        for (size_t i = 0; i < 3; ++i) masks[i] = U32(more, 4 * i);
    }
    // Bit fields have an alpha channel when given a mask for it; plain 32-bit
    // pixels only when the header names the usual top byte.
    header.HasAlpha =
        masks[3] != 0 && (bitFields || (header.Coding == TBmpHeader::TCoding::Plain && info.Bits == 32 &&
                                        masks[3] == 0xFF000000u));
    if (info.Bits <= 8) {
        if (!ReadColours(input, info, header)) return std::nullopt;
    } else if (bitFields) {
        if (!ReadChannels(masks, header)) return std::nullopt;
    } else if (info.Bits == 16) {
        // Five bits a channel, each spread over 0..248.
        header.Red = {0x7C00, 7, 1};
        header.Green = {0x03E0, 2, 1};
        header.Blue = {0x001F, 0, 8};
    } else {
        header.Red = {0xFF0000, 16, 1};
        header.Green = {0x00FF00, 8, 1};
        header.Blue = {0x0000FF, 0, 1};
        if (header.HasAlpha) header.Alpha = {0xFF000000u, 24, 1};
    }
    // An offset that points back into the headers or past the end is
    // passed over: the pixels then follow what was read.
    if (pixelsOffset >= 0 && static_cast<size_t>(pixelsOffset) > input.Position()) input.Seek(pixelsOffset);
    header.PixelsOffset = input.Position();
    return header;
}

bool ReadBmpPixels(std::span<const uint8_t> bytes, const TBmpHeader& header, TBitmap32& picture,
                   TWorkProgress* progress) {
    TInput input(bytes);
    input.Seek(static_cast<int64_t>(header.PixelsOffset));
    const uint32_t zero = header.BitsPerPixel <= 8 ? header.Colours[0] : DirectColour(0, header);
    TPictureRows rows(picture, header, zero, progress);
    if (header.Coding == TBmpHeader::TCoding::Rle8 || header.Coding == TBmpHeader::TCoding::Rle4)
        return ReadRunRows(input, header, rows);
    ReadPlainRows(input, header, rows);
    return true;
}

}  // namespace gazou
