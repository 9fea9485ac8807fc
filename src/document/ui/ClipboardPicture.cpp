#include "document/ui/ClipboardPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <cstring>

#include "document/core/PngChunks.h"

namespace gazou {
namespace {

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

}  // namespace

QString FirstPictureFormat(const QStringList& formats) {
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const QString& format : formats) {
        if (format == kQtImageFormat || readable.contains(format.toLatin1())) return format;
    }
    return {};
}

QString FirstPictureFormat(const QMimeData& data) { return FirstPictureFormat(data.formats()); }

QImage ReadPictureBytes(const QByteArray& bytes) {
    RaiseReaderLimitOnce();
    if (!PngChunksFitTheirBytes({reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())}))
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The header's size, where the format has one, decides before decoding.
    const QSize claimed = reader.size();
    if (claimed.isValid() && !FitsPixelLimit(claimed.width(), claimed.height()))
        throw PictureTooLarge(claimed.width(), claimed.height());
    return reader.read();
}

QImage ReadClipboardPicture(const QMimeData& data, const QString& format) {
    if (format == kQtImageFormat) return qvariant_cast<QImage>(data.imageData());
    return ReadPictureBytes(data.data(format));
}

std::unique_ptr<TBitmap32> PictureOverBlack(const QImage& image) {
    if (!FitsPixelLimit(image.width(), image.height())) throw PictureTooLarge(image.width(), image.height());
    // Premultiplied colours are exactly the picture composed over black.
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto picture = std::make_unique<TBitmap32>();
    picture->SetSize(premultiplied.width(), premultiplied.height(), clBlack);
    if (picture->Empty()) throw TBitmapError(kOutOfMemory);
    const size_t rowBytes = static_cast<size_t>(picture->Width) * 4;
    for (int32_t y = 0; y < picture->Height; ++y) {
        uint8_t* row = picture->PixelPtr(0, y);
        std::memcpy(row, premultiplied.constScanLine(y), rowBytes);
        // The fourth byte carries no meaning here; fills leave it 0.
        for (size_t x = 3; x < rowBytes; x += 4) row[x] = 0;
    }
    return picture;
}

}  // namespace gazou
