#pragma once

#include <QImage>

namespace gazou {

// Images of 32-bit pixels (QImage::Format_RGB32, rows packed) whose memory
// is a block of the pixel pool, given back to it when Qt frees the image: an
// image of a page's size is a large block, backed by 2 MiB pages where the
// system gives them, so its first touch costs a few page faults instead of a
// thousand and more. Null images when a side is not positive or no memory
// is given.

// A width x height image, its pixels left as the memory came: for callers
// that write every one before the image is shown.
QImage NewPooledImage(int width, int height);

// A width x height image in memory whose pages are all backed already: a
// block the pool keeps (TPixelPool::AcquireKept), or below a large block new
// memory touched here; null when the pool keeps no block that serves. Its
// pixels are undefined.
QImage BackedPooledImage(int width, int height);

}  // namespace gazou
