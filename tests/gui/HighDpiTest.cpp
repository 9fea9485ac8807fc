#include <QClipboard>
#include <cmath>
#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "bitmap/Stretch.h"
#include "gui/FakeDialogs.h"
#include "unit/TestPictures.h"
#include "view/ui/BitmapImage.h"
#include "view/ui/Shape.h"
#include "view/ui/PaintBox.h"

// These tests run in every widget test run, on an unscaled screen, and again
// on screens scaled by 2 and by 1.5 (QT_SCALE_FACTOR, which takes effect only
// when set before the application starts: see tests/CMakeLists.txt).
namespace gazou::test {
namespace {

double ScreenScale() {
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) return 1.0;
    bool ok = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 0.0;
}

// What the box shows, in the screen's device pixels.
QImage Shown(TPaintBox& box) { return box.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Where shot differs from the white page: the picture on it.
QRect PictureOnPage(const QImage& shot) {
    QRect bounds;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            if ((row[x] & 0xFFFFFF) != 0xFFFFFF) bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

// True when image shows exactly the red, green and blue of picture.
::testing::AssertionResult ShowsPixels(const QImage& image, const TBitmap32& picture) {
    if (image.size() != QSize(picture.Width, picture.Height))
        return ::testing::AssertionFailure() << "shown at " << image.width() << " x " << image.height()
                                             << ", the picture is " << picture.Width << " x " << picture.Height;
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x) {
            const Pixel p = GetPixel(picture, x, y);
            if ((image.pixel(x, y) & 0xFFFFFF) != (qRgb(p[2], p[1], p[0]) & 0xFFFFFF))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
        }
    return ::testing::AssertionSuccess();
}

// A picture whose every pixel has a colour of its own, none of them white.
std::unique_ptr<TBitmap32> DistinctPicture(int32_t width, int32_t height) {
    auto picture = FlatPicture(width, height, {0, 0, 0, 0});
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t i = static_cast<uint32_t>(y) * width + x;
            SetPixel(*picture, x, y, {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), 0});
        }
    return picture;
}

qsizetype DistinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours.size();
}

class ScaledWindow : public TWindowFixture {
public:
    ScaledWindow() : Scale(ScreenScale()) {}
    // The window must really run at the scale this run is meant for.
    ::testing::AssertionResult RunsAtItsScale() {
        if (Scale > 0 && Form().Window.devicePixelRatio() == Scale) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the window's device pixel ratio is " << Form().Window.devicePixelRatio()
                                             << ", QT_SCALE_FACTOR asks for " << Scale;
    }
    const double Scale;
};

// Every device pixel of the page shows a pixel of the picture of its own,
// not a block of one blown up from a logical pixel.
TEST(HighDpi, TheSourcePageIsDrawnInTheScreensOwnPixels) {
    ScaledWindow window;
    ASSERT_TRUE(window.RunsAtItsScale());
    TForm1Access& form = window.Form();
    const QSize device = Shown(*form.PaintBoxSrc).size();
    EXPECT_EQ(device, form.PaintBoxSrc->size() * window.Scale);
    // A picture of the page's device size is shown at its own size, one to one.
    form.SrcBitmap = DistinctPicture(device.width(), device.height());
    const QImage shown = Shown(*form.PaintBoxSrc);
    EXPECT_TRUE(ShowsPixels(shown, *form.SrcBitmap));
    EXPECT_EQ(DistinctColours(shown), qsizetype{device.width()} * device.height());
}

// The result is made at the size the result page shows it, in device
// pixels, and what the size report, Save and Copy give is that picture.
TEST(HighDpi, TheResultIsMadeAtTheDeviceSizeOfTheResultPage) {
    ScaledWindow window;
    ASSERT_TRUE(window.RunsAtItsScale());
    TForm1Access& form = window.Form();
    form.SrcBitmap = RandomPicture(1501, 1003, 11);
    TWindowFixture::Settle();
    const QRect sourceShown = PictureOnPage(Shown(*form.PaintBoxSrc));
    // The source page keeps its shrink at the size it shows it, for Make to take.
    EXPECT_TRUE(form.PaintBoxSrc->KeptStretch().Matches(form.SrcBitmap->ChangeStamp(), {0, 0, 1501, 1003},
                                                        sourceShown.width(), sourceShown.height()));

    form.ActionMakeNoEffect->Execute();
    TWindowFixture::Settle();
    const QImage shot = Shown(*form.PaintBoxDst);
    const QRect resultShown = PictureOnPage(shot);
    EXPECT_EQ(QSize(form.DstBitmap->Width, form.DstBitmap->Height), resultShown.size());
    EXPECT_EQ(resultShown, sourceShown) << "both pages have one size";
    EXPECT_TRUE(ShowsPixels(shot.copy(resultShown), *form.DstBitmap));
    TBitmap32 expected;
    expected.SetSize(resultShown.width(), resultShown.height(), clBlack);
    StretchRect(form.SrcBitmap->Rows(), {0, 0, 1501, 1003},
                expected.Rows(), {0, 0, resultShown.width(), resultShown.height()});
    EXPECT_TRUE(SamePixels(*form.DstBitmap, expected));

    QTest::mouseDClick(form.PaintBoxDst, Qt::LeftButton, {}, form.PaintBoxDst->rect().center());
    EXPECT_EQ(window.Dialogs().Messages, QStringList{QStringLiteral("DstBitmap.Size = %1 x %2")
                                                         .arg(resultShown.width())
                                                         .arg(resultShown.height())});

    const QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("result.jpg"));
    window.Dialogs().SaveAnswers.push_back(saved);
    form.ActionSave->Execute();
    EXPECT_EQ(QImage(saved).size(), resultShown.size());

    form.ActionCopy->Execute();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), resultShown.size());
}

// The frame is a control placed in logical pixels over a picture drawn in
// device pixels: it must sit on the picture's edges and follow the pointer.
TEST(HighDpi, TheFrameSitsOnThePictureAndFollowsThePointer) {
    ScaledWindow window;
    ASSERT_TRUE(window.RunsAtItsScale());
    TForm1Access& form = window.Form();
    form.SrcBitmap = FlatPicture(300, 211, {0, 0, 255, 0});
    form.ActionSelectAreaFree->Execute();
    TWindowFixture::Settle();
    // Logical pixels on the paint box, fractions kept.
    const QRectF picture = [&] {
        const QRect device = PictureOnPage(Shown(*form.PaintBoxSrc));
        return QRectF(device.x() / window.Scale, device.y() / window.Scale, device.width() / window.Scale,
                      device.height() / window.Scale);
    }();
    const auto frame = [&] { return form.Shape_CutOut->geometry().translated(-form.PaintBoxSrc->pos()); };
    const QRect placed = frame();
    EXPECT_LE(std::abs(placed.x() - picture.left()), 0.5);
    EXPECT_LE(std::abs(placed.y() - picture.top()), 0.5);
    EXPECT_LE(std::abs(placed.x() + placed.width() - picture.right()), 1.0);
    EXPECT_LE(std::abs(placed.y() + placed.height() - picture.bottom()), 1.0);

    // The bottom-right corner dragged 40 across and 30 up: the frame's corner
    // goes where the pointer goes.
    TShape& shape = *form.Shape_CutOut;
    const QPoint corner(shape.width() - 2, shape.height() - 2);
    QTest::mousePress(&shape, Qt::LeftButton, {}, corner);
    ASSERT_EQ(shape.Tag, dmBottomRight);
    QTest::mouseMove(&shape, corner - QPoint(40, 30));
    TWindowFixture::Settle();
    QTest::mouseRelease(&shape, Qt::LeftButton, {}, corner - QPoint(40, 30));
    TWindowFixture::Settle();
    const QRect resized = frame();
    EXPECT_LE(std::abs(resized.x() + resized.width() - (picture.right() - 40)), 1.0);
    EXPECT_LE(std::abs(resized.y() + resized.height() - (picture.bottom() - 30)), 1.0);
    EXPECT_EQ(resized.topLeft(), placed.topLeft());

    // Dragged from inside, 25 across and 15 down, it moves as far.
    const QPoint middle(resized.width() / 2, resized.height() / 2);
    QTest::mousePress(&shape, Qt::LeftButton, {}, middle);
    ASSERT_EQ(shape.Tag, dmMove);
    QTest::mouseMove(&shape, middle + QPoint(25, 15));
    TWindowFixture::Settle();
    QTest::mouseRelease(&shape, Qt::LeftButton, {}, middle + QPoint(25, 15));
    TWindowFixture::Settle();
    const QRect moved = frame();
    EXPECT_LE(std::abs(moved.x() - (picture.left() + 25)), 0.5);
    EXPECT_LE(std::abs(moved.y() - (picture.top() + 15)), 0.5);
    EXPECT_LE(std::abs(moved.width() - resized.width()), 1);
    EXPECT_LE(std::abs(moved.height() - resized.height()), 1);
}

}  // namespace
}  // namespace gazou::test
