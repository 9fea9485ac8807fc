#include "document/ui/ClipboardPicture.h"

#include <QImageReader>
#include <cstring>

namespace gazou {
namespace {

// How Qt hands a picture between windows of one process.
const QString kQtImageFormat = QStringLiteral("application/x-qt-image");

}  // namespace

QString FirstPictureFormat(const QMimeData& data) {
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const QString& format : data.formats()) {
        if (format == kQtImageFormat || readable.contains(format.toLatin1())) return format;
    }
    return {};
}

QImage ReadClipboardPicture(const QMimeData& data, const QString& format) {
    if (format == kQtImageFormat) return qvariant_cast<QImage>(data.imageData());
    QImage image;
    image.loadFromData(data.data(format));
    return image;
}

std::unique_ptr<TBitmap32> PictureOverBlack(const QImage& image) {
    if (!FitsPixelLimit(image.width(), image.height())) throw PictureTooLarge(image.width(), image.height());
    // Premultiplied colours are exactly the picture composed over black.
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto picture = std::make_unique<TBitmap32>();
    picture->SetSize(premultiplied.width(), premultiplied.height(), clBlack);
    if (picture->Empty()) throw TBitmapError("Not enough memory for the picture");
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
