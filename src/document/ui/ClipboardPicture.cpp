#include "document/ui/ClipboardPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "bitmap/JpegCodec.h"
#include "document/core/PngChunks.h"

namespace gazou {
namespace {

// The encoded formats Paste reads.
const QStringList kEncodedFormats = {QStringLiteral("image/png"), QStringLiteral("image/bmp"),
                                     QStringLiteral("image/jpeg")};

// Qt's image readers refuse pictures above a memory limit of their own, far
// below ours. Every picture our buffers can hold must get through, also when
// Qt decodes it at 64 bits per pixel (16-bit PNG), so the limit becomes twice
// our largest pixel memory, in MiB.
constexpr int kReaderLimitMiB = static_cast<int>(kMaxPixelBytes * 2 / (1024 * 1024));

void RaiseReaderLimitOnce() {
    static const bool raised = [] {
        QImageReader::setAllocationLimit(kReaderLimitMiB);
        return true;
    }();
    (void)raised;
}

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

// The bytes as Qt's reader takes them in; once progress says stop, every
// further read fails, which ends the decode.
class TStoppableBuffer final : public QBuffer {
public:
    TStoppableBuffer(const QByteArray& bytes, TWorkProgress* progress) : Progress(progress) {
        setData(bytes);
        open(QIODevice::ReadOnly);
    }
    bool Stopped() const { return StopAsked; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (!StopAsked && Progress != nullptr) StopAsked = !Progress->Report(pos(), size());
        if (StopAsked) return -1;
        return QBuffer::readData(data, maxSize);
    }

private:
    TWorkProgress* const Progress;
    bool StopAsked = false;
};

std::unique_ptr<TBitmap32> ReadWithQt(const QByteArray& bytes, const char* format, TWorkProgress* progress) {
    RaiseReaderLimitOnce();
    TStoppableBuffer buffer(bytes, progress);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    // The header's size decides before decoding.
    const QSize claimed = reader.size();
    if (claimed.isValid() && !FitsPixelLimit(claimed.width(), claimed.height()))
        throw PictureTooLarge(claimed.width(), claimed.height());
    const QImage::Format decodedFormat = reader.imageFormat();
    QImage image;
    const bool read = reader.read(&image);
    if (buffer.Stopped()) throw TWorkCancelled();
    if (!read) {
        // The reader says only that it failed: if the picture it would have
        // made cannot be had now, memory was what it lacked.
        if (claimed.isValid() && decodedFormat != QImage::Format_Invalid && QImage(claimed, decodedFormat).isNull())
            throw TBitmapError(kOutOfMemory);
        return nullptr;
    }
    return PictureOverBlack(image, progress);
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
            return ReadWithQt(bytes, "png", progress);
        case TEncoding::Bmp:
            return ReadWithQt(bytes, "bmp", progress);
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
    constexpr int kStripRows = 64;
    const size_t rowBytes = static_cast<size_t>(picture->Width) * 4;
    for (int32_t top = 0; top < picture->Height; top += kStripRows) {
        const int rows = std::min(kStripRows, picture->Height - top);
        // The strip's rows where they lie, with the image's colour table for
        // indexed pictures; premultiplied colours are exactly the picture
        // composed over black.
        QImage strip(image.constScanLine(top), image.width(), rows, image.bytesPerLine(), image.format());
        strip.setColorTable(image.colorTable());
        const QImage converted = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (converted.isNull()) throw TBitmapError(kOutOfMemory);
        for (int i = 0; i < rows; ++i) {
            uint8_t* row = picture->PixelPtr(0, top + i);
            std::memcpy(row, converted.constScanLine(i), rowBytes);
            // The fourth byte carries no meaning here; fills leave it 0.
            for (size_t x = 3; x < rowBytes; x += 4) row[x] = 0;
        }
        ReportOrStop(progress, top + rows, picture->Height);
    }
    return picture;
}

}  // namespace gazou
