#include "view/ui/PooledImage.h"

#include <memory>

#include "bitmap/PixelMemory.h"

namespace gazou {
namespace {

// Qt's cleanup of an image made from a pool block: takes the block back.
void ReleaseBlock(void* info) {
    const std::unique_ptr<TPixelBlock> block(static_cast<TPixelBlock*>(info));
    PixelPool().Release(*block);
}

// The image of width x height pixels in block, which Qt gives back.
QImage ImageOfBlock(const TPixelBlock& block, int width, int height) {
    if (!block.Bytes) return {};
    auto owned = std::make_unique<TPixelBlock>(block);
    QImage image(owned->Bytes, width, height, qsizetype{width} * 4, QImage::Format_RGB32, ReleaseBlock, owned.get());
    if (image.isNull()) {
        // Qt took nothing over.
        PixelPool().Release(*owned);
        return {};
    }
    static_cast<void>(owned.release());
    return image;
}

size_t PixelBytes(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }

}  // namespace

QImage NewPooledImage(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    return ImageOfBlock(PixelPool().Acquire(PixelBytes(width, height)), width, height);
}

QImage BackedPooledImage(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const size_t bytes = PixelBytes(width, height);
    if (bytes >= TPixelPool::kLargeBlock) return ImageOfBlock(PixelPool().AcquireKept(bytes), width, height);
    QImage image = NewPooledImage(width, height);
    if (!image.isNull()) image.fill(0u);
    return image;
}

}  // namespace gazou
