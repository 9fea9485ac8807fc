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

// Paste's conversion on any bytes offered in any of these formats: the
// formats Paste does not read (icons, GIF, the portable and X bitmaps) are
// passed over, and the bytes of the others give either no picture, or a
// non-empty picture, or the size or memory error of the read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gazou;
    if (size == 0) return 0;
    QMimeData clipboard;
    const QString offered = kFormats[data[0] % kFormats.size()];
    clipboard.setData(offered, QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
    const QString format = FirstPictureFormat(clipboard);
    const bool readable = offered == QStringLiteral("image/png") || offered == QStringLiteral("image/bmp") ||
                          offered == QStringLiteral("image/jpeg");
    if (format.isEmpty() != !readable) std::abort();
    if (format.isEmpty()) return 0;
    try {
        // A header that claims too large a picture is refused before decoding.
        const auto picture = ReadClipboardPayload(TakeClipboardPayload(clipboard, format));
        if (picture && picture->Empty()) std::abort();
    } catch (const TBitmapError& error) {
        const std::string message = error.what();
        if (message.rfind("Picture too large: ", 0) != 0 && message != kOutOfMemory) std::abort();
    }
    return 0;
}
