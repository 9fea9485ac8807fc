#pragma once

#include <QImage>
#include <QMimeData>
#include <QString>
#include <memory>

#include "bitmap/Bitmap32.h"

namespace gazou {

// The first format of data, in the clipboard's own order, that Qt can read
// as a picture; empty when there is none.
QString FirstPictureFormat(const QMimeData& data);
// The picture in format, or a null image when it holds none.
QImage ReadClipboardPicture(const QMimeData& data, const QString& format);

// The picture at its own size drawn over black, so transparent parts are
// black. Raises TBitmapError when it is too large for a pixel buffer.
std::unique_ptr<TBitmap32> PictureOverBlack(const QImage& image);

}  // namespace gazou
