#pragma once

#include <QByteArray>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <memory>

#include "bitmap/Bitmap32.h"
#include "bitmap/WorkProgress.h"

namespace gazou {

// How Qt hands a picture between windows of one process.
inline const QString kQtImageFormat = QStringLiteral("application/x-qt-image");

// The first of formats, in the clipboard's own order, that Paste reads: PNG,
// BMP, JPEG and Qt's own image of this process; empty when there is none.
// Qt reads more kinds of picture, but none a picture program is handed, and
// several (icons, bitmaps of text) claim gigabytes in a few bytes.
QString FirstPictureFormat(const QStringList& formats);
QString FirstPictureFormat(const QMimeData& data);

// What a clipboard format held, taken on the window's thread: Qt's own image
// of this process, or the bytes of an encoded picture.
struct TClipboardPayload {
    QImage Image;
    QByteArray Bytes;
};
TClipboardPayload TakeClipboardPayload(const QMimeData& data, const QString& format);

// The picture encoded in bytes, at its own size and drawn over black; null
// when they hold none. The kind is told by the content, whatever the format
// offered it as, and only PNG, BMP and JPEG are read: JPEG by the program's
// own decoder, with its limits; PNG only when its chunks fit their bytes
// (document/core/PngChunks.h), by libpng a strip of rows at a time straight
// into the new picture, with the pixels Qt's PNG reader gives; BMP a row at a
// time straight into the new picture (document/core/BmpRows.h), with the
// pixels Qt's BMP reader gives. A picture whose header claims more than a
// pixel buffer holds raises TBitmapError "Picture too large: W x H pixels"
// before any pixel memory is taken; one whose memory is refused raises
// TBitmapError(kOutOfMemory). With progress, the read reports the share of
// the rows decoded and stops when told, raising TWorkCancelled with its
// memory given back.
// Safe on any thread.
std::unique_ptr<TBitmap32> ReadPictureBytes(const QByteArray& bytes, TWorkProgress* progress = nullptr);
// The picture in payload as ReadPictureBytes gives it.
std::unique_ptr<TBitmap32> ReadClipboardPayload(const TClipboardPayload& payload, TWorkProgress* progress = nullptr);

// The picture at its own size drawn over black, so transparent parts are
// black, converted a strip of rows at a time: it costs the new picture and a
// strip beside image. Raises TBitmapError when it is too large for a pixel
// buffer or its memory is refused; with progress, reports the rows converted
// and stops as ReadPictureBytes does.
std::unique_ptr<TBitmap32> PictureOverBlack(const QImage& image, TWorkProgress* progress = nullptr);

}  // namespace gazou
