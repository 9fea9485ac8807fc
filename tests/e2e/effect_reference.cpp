// The literal version of an effect (tests/oracle) applied to a picture file:
// for the plain copy that Copy hands out, what a Make of that effect must
// give, pixel for pixel.
//
//   effect_reference EFFECT INPUT OUTPUT.png    EFFECT by its gazou-batch name
#include <QImage>
#include <cstdio>
#include <cstring>

#include "bitmap/Bitmap32.h"
#include "oracle/EffectOracles.h"
#include "processing/core/Effects.h"

namespace {

using namespace gazou;

const TEffect* EffectNamed(const char* name) {
    for (const TEffect& effect : Effects())
        if (std::strcmp(effect.BatchName, name) == 0) return &effect;
    return nullptr;
}

// The picture's pixels with the fourth byte 0, as a picture of the program's own.
void ReadPixels(const QImage& image, TBitmap32& picture) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    picture.SetSize(rgb.width(), rgb.height(), clBlack);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
        auto* to = reinterpret_cast<uint32_t*>(picture.PixelPtr(0, y));
        for (int x = 0; x < rgb.width(); ++x) to[x] = from[x] & 0x00FFFFFFu;
    }
}

QImage Pixels(const TBitmap32& picture) {
    QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
    for (int y = 0; y < picture.Height; ++y)
        std::memcpy(image.scanLine(y), picture.PixelPtr(0, y), static_cast<size_t>(picture.Width) * 4);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s EFFECT INPUT OUTPUT.png\n", argv[0]);
        return 2;
    }
    const TEffect* effect = EffectNamed(argv[1]);
    const TEffectKernel literal = effect ? oracle::LiteralEffect(effect->Tag) : nullptr;
    if (!literal) {
        std::fprintf(stderr, "%s: no literal version of an effect named '%s'\n", argv[0], argv[1]);
        return 2;
    }
    const QImage input(QString::fromLocal8Bit(argv[2]));
    if (input.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 1;
    }
    TBitmap32 picture;
    ReadPixels(input, picture);
    literal(picture, [](int32_t) { return true; });
    if (!Pixels(picture).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        return 1;
    }
    return 0;
}
