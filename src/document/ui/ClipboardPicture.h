#pragma once

#include <QByteArray>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <memory>

#include "bitmap/Bitmap32.h"

namespace gazou {

// How Qt hands a picture between windows of one process.
inline const QString kQtImageFormat = QStringLiteral("application/x-qt-image");

// The first of formats, in the clipboard's own order, that Qt can read as a
// picture; empty when there is none.
QString FirstPictureFormat(const QStringList& formats);
QString FirstPictureFormat(const QMimeData& data);

// The picture encoded in bytes, its kind told by the content, or a null image
// when they hold none. Pictures up to the pixel buffer's own size limit are
// read; one whose header claims more raises TBitmapError "Picture too large:
// W x H pixels" before any pixel memory is taken.
QImage ReadPictureBytes(const QByteArray& bytes);
// The picture in format, or a null image when it holds none; raises as
// ReadPictureBytes.
QImage ReadClipboardPicture(const QMimeData& data, const QString& format);

// The picture at its own size drawn over black, so transparent parts are
// black. Raises TBitmapError when it is too large for a pixel buffer.
std::unique_ptr<TBitmap32> PictureOverBlack(const QImage& image);

}  // namespace gazou
