#include <QImage>
#include <gtest/gtest.h>

#include "view/ui/PooledImage.h"

namespace gazou::test {
namespace {

// Sizes below and above the pool's large block, which come from malloc and
// from the pool's own mapped blocks; a block Qt never gave back would show
// as a leak of the small ones.
TEST(PooledImage, IsAWritableImageOfPackedRowsThatOutlivesItsFirstHandle) {
    const QSize sizes[] = {{1, 1}, {37, 23}, {1024, 600}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
        QImage image = NewPooledImage(size.width(), size.height());
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image.bytesPerLine(), size.width() * 4);
        const uchar* memory = image.constBits();
        image.fill(0xff102030u);
        image.setPixel(size.width() - 1, size.height() - 1, 0xff405060u);
        // Writing did not move the pixels into memory of Qt's own.
        EXPECT_EQ(image.constBits(), memory);
        // A second handle shares the pixels and keeps them once the first is gone.
        QImage kept = image;
        image = QImage();
        const bool onePixel = size.width() * size.height() == 1;
        EXPECT_EQ(kept.pixel(0, 0), onePixel ? 0xff405060u : 0xff102030u);
        EXPECT_EQ(kept.pixel(size.width() - 1, size.height() - 1), 0xff405060u);
    }
}

TEST(PooledImage, SizesWithoutPixelsGiveANullImage) {
    for (const QSize& size : {QSize(0, 5), QSize(5, 0), QSize(-1, 3), QSize(3, -1)})
        EXPECT_TRUE(NewPooledImage(size.width(), size.height()).isNull()) << size.width() << " x " << size.height();
}

}  // namespace
}  // namespace gazou::test
