#include "document/ui/ClipboardPicture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "bitmap/JpegCodec.h"
#include "document/core/BmpRows.h"
#include "document/core/PngChunks.h"
#include "document/core/PngRows.h"

namespace gazou {
namespace {

// The encoded formats Paste reads.
const QStringList kEncodedFormats = {QStringLiteral("image/png"), QStringLiteral("image/bmp"),
                                     QStringLiteral("image/jpeg")};

enum class TEncoding { None, Png, Bmp, Jpeg };

// What the first bytes say the picture is.
TEncoding EncodingOf(std::span<const uint8_t> bytes) {
    const auto startsWith = [&](std::initializer_list<uint8_t> magic) {
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
    };
    if (startsWith({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return TEncoding::Png;
    if (startsWith({'B', 'M'})) return TEncoding::Bmp;
    if (startsWith({0xFF, 0xD8})) return TEncoding::Jpeg;
    return TEncoding::None;
}

// The rows a strip of the conversion over black takes at most.
constexpr int kStripRows = 64;
// The bytes a strip of PNG rows in the file's layout takes at most, unless a
// single row is larger: the strip and its conversion stay small beside the
// picture, also for a picture a million pixels wide.
constexpr size_t kPngStripBytes = size_t{8} << 20;

// Puts row i of converted into picture's row y at the columns firstColumn,
// firstColumn + columnStep, ..., with the fourth byte, which carries no
// meaning here, set to 0 as fills leave it.
void PlaceRow(const QImage& converted, int i, TBitmap32& picture, int32_t y, int32_t firstColumn,
              int32_t columnStep) {
    const uint8_t* from = converted.constScanLine(i);
    uint8_t* to = picture.PixelPtr(firstColumn, y);
    const size_t step = 4 * static_cast<size_t>(columnStep);
    for (int column = 0; column < converted.width(); ++column, from += 4, to += step) {
        std::memcpy(to, from, 3);
        to[3] = 0;
    }
}

QImage::Format QtFormatOf(TPngRowLayout layout) {
    switch (layout) {
        case TPngRowLayout::Indexed8: return QImage::Format_Indexed8;
        case TPngRowLayout::Grey8: return QImage::Format_Grayscale8;
        case TPngRowLayout::Grey16: return QImage::Format_Grayscale16;
        case TPngRowLayout::Rgb32: return QImage::Format_RGB32;
        case TPngRowLayout::Argb32: return QImage::Format_ARGB32;
        case TPngRowLayout::Rgbx64: return QImage::Format_RGBX64;
        case TPngRowLayout::Rgba64: return QImage::Format_RGBA64;
    }
    return QImage::Format_Invalid;
}

// A PNG decoded by libpng a strip of rows at a time and each strip converted
// over black into its place in the new picture: it costs the new picture and
// a strip in the file's own layout with its conversion (at most 8 MiB and 4
// MiB, or a row and its conversion), also for an interlaced file, whose
// passes are strips of every second to eighth row and column.
std::unique_ptr<TBitmap32> ReadPng(std::span<const uint8_t> bytes, TWorkProgress* progress) {
    TPngRows png(bytes);
    if (!png.ReadHeader()) return nullptr;
    if (!FitsPixelLimit(png.Width(), png.Height())) throw PictureTooLarge(png.Width(), png.Height());
    auto picture = std::make_unique<TBitmap32>();
    // Every pixel is in one pass, so every one is written below.
    picture->SetSizeForOverwrite(png.Width(), png.Height());
    if (picture->Empty()) throw TBitmapError(kOutOfMemory);
    const QImage::Format format = QtFormatOf(png.Layout());
    const QList<QRgb> colours(png.Colours().begin(), png.Colours().end());
    // Qt wants each row of an image it does not own to start on a 32-bit boundary.
    const size_t stride = (png.RowBytes() + 7) / 8 * 8;
    const int stripRows = static_cast<int>(std::clamp<size_t>(kPngStripBytes / stride, 1, kStripRows));
    std::vector<uint64_t> strip;
    try {
        strip.resize(stride / 8 * static_cast<size_t>(stripRows));
    } catch (const std::bad_alloc&) {
        throw TBitmapError(kOutOfMemory);
    }
    auto* stripBytes = reinterpret_cast<uint8_t*>(strip.data());
    int64_t total = 0;
    for (const TPngPass& pass : png.Passes()) total += pass.Rows;
    int64_t done = 0;
    for (const TPngPass& pass : png.Passes()) {
        for (int32_t top = 0; top < pass.Rows; top += stripRows) {
            const int rows = std::min(stripRows, pass.Rows - top);
            for (int i = 0; i < rows; ++i) {
                if (!png.ReadRow(stripBytes + stride * static_cast<size_t>(i))) return nullptr;
                ReportOrStop(progress, ++done, total);
            }
            QImage image(stripBytes, pass.Columns, rows, static_cast<qsizetype>(stride), format);
            if (format == QImage::Format_Indexed8) image.setColorTable(colours);
            const QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            if (converted.isNull()) throw TBitmapError(kOutOfMemory);
            for (int i = 0; i < rows; ++i)
                PlaceRow(converted, i, *picture, pass.FirstRow + (top + i) * pass.RowStep, pass.FirstColumn,
                         pass.ColumnStep);
        }
    }
    if (!png.ReadEnd()) return nullptr;
    return picture;
}

// A BMP decoded a row at a time straight into the new picture: it costs the
// new picture beside the file's bytes.
std::unique_ptr<TBitmap32> ReadBmp(std::span<const uint8_t> bytes, TWorkProgress* progress) {
    const std::optional<TBmpHeader> header = ReadBmpHeader(bytes);
    if (!header) return nullptr;
    if (!FitsPixelLimit(header->Width, header->Height)) throw PictureTooLarge(header->Width, header->Height);
    auto picture = std::make_unique<TBitmap32>();
    // Every pixel is written by the decoding.
    picture->SetSizeForOverwrite(header->Width, header->Height);
    if (picture->Empty()) throw TBitmapError(kOutOfMemory);
    if (!ReadBmpPixels(bytes, *header, *picture, progress)) return nullptr;
    return picture;
}

std::unique_ptr<TBitmap32> ReadJpeg(const QByteArray& bytes, TWorkProgress* progress) {
    const std::vector<uint8_t> encoded(bytes.begin(), bytes.end());
    auto picture = std::make_unique<TBitmap32>();
    try {
        DecodeJpeg(encoded, *picture, {}, progress);
    } catch (const TBitmapError& error) {
        // Data that is no picture gets Paste's plain message, as from the
        // other readers; its size and memory are the user's to hear about.
        if (std::strcmp(error.what(), "JPEG error") == 0) return nullptr;
        throw;
    }
    if (picture->Empty()) return nullptr;
    return picture;
}

}  // namespace

QString FirstPictureFormat(const QStringList& formats) {
    for (const QString& format : formats) {
        if (format == kQtImageFormat || kEncodedFormats.contains(format)) return format;
    }
    return {};
}

QString FirstPictureFormat(const QMimeData& data) { return FirstPictureFormat(data.formats()); }

TClipboardPayload TakeClipboardPayload(const QMimeData& data, const QString& format) {
    if (format == kQtImageFormat) return {qvariant_cast<QImage>(data.imageData()), {}};
    return {{}, data.data(format)};
}

std::unique_ptr<TBitmap32> ReadPictureBytes(const QByteArray& bytes, TWorkProgress* progress) {
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                        static_cast<size_t>(bytes.size()));
    switch (EncodingOf(data)) {
        case TEncoding::Png:
            if (!PngChunksFitTheirBytes(data)) return nullptr;
            return ReadPng(data, progress);
        case TEncoding::Bmp:
            return ReadBmp(data, progress);
        case TEncoding::Jpeg:
            return ReadJpeg(bytes, progress);
        case TEncoding::None:
            break;
    }
    return nullptr;
}

std::unique_ptr<TBitmap32> ReadClipboardPayload(const TClipboardPayload& payload, TWorkProgress* progress) {
    if (!payload.Image.isNull()) return PictureOverBlack(payload.Image, progress);
    return ReadPictureBytes(payload.Bytes, progress);
}

std::unique_ptr<TBitmap32> PictureOverBlack(const QImage& image, TWorkProgress* progress) {
    if (!FitsPixelLimit(image.width(), image.height())) throw PictureTooLarge(image.width(), image.height());
    auto picture = std::make_unique<TBitmap32>();
    // Every row is written below.
    picture->SetSizeForOverwrite(image.width(), image.height());
    if (picture->Empty()) throw TBitmapError(kOutOfMemory);
    for (int32_t top = 0; top < picture->Height; top += kStripRows) {
        const int rows = std::min(kStripRows, picture->Height - top);
        // The strip's rows where they lie, with the image's colour table for
        // indexed pictures; premultiplied colours are exactly the picture
        // composed over black.
        QImage strip(image.constScanLine(top), image.width(), rows, image.bytesPerLine(), image.format());
        strip.setColorTable(image.colorTable());
        const QImage converted = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (converted.isNull()) throw TBitmapError(kOutOfMemory);
        for (int i = 0; i < rows; ++i) PlaceRow(converted, i, *picture, top + i, 0, 1);
        ReportOrStop(progress, top + rows, picture->Height);
    }
    return picture;
}

}  // namespace gazou
