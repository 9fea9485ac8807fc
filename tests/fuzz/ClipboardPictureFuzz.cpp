#include <QByteArray>
#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/ui/ClipboardPicture.h"

namespace {

// The clipboard formats the bytes may arrive in, picked by the first byte.
const QStringList kFormats = {
    QStringLiteral("image/png"),  QStringLiteral("image/bmp"),    QStringLiteral("image/jpeg"),
    QStringLiteral("image/gif"),  QStringLiteral("image/vnd.microsoft.icon"), QStringLiteral("image/x-portable-pixmap"),
    QStringLiteral("image/x-xpixmap"), QStringLiteral("image/x-xbitmap"),
};

}  // namespace

// Paste's conversion on any bytes: either no picture, or a picture of the
// image's own size, or the size error of the read or the conversion.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gazou;
    if (size == 0) return 0;
    QMimeData clipboard;
    clipboard.setData(kFormats[data[0] % kFormats.size()],
                      QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
    const QString format = FirstPictureFormat(clipboard);
    if (format.isEmpty()) return 0;
    try {
        // A header that claims too large a picture is refused before decoding.
        const QImage image = ReadClipboardPicture(clipboard, format);
        if (image.isNull()) return 0;
        const auto picture = PictureOverBlack(image);
        if (picture->Width != image.width() || picture->Height != image.height()) std::abort();
    } catch (const TBitmapError& error) {
        if (std::string(error.what()).rfind("Picture too large: ", 0) != 0) std::abort();
    }
    return 0;
}
