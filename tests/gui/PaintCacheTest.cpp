#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

#include "bitmap/Stretch.h"
#include "document/core/Rotation.h"
#include "bitmap/FitRect.h"
#include "gui/FakeDialogs.h"
#include "processing/ui/CancelDlg.h"
#include "processing/ui/RowEventGate.h"
#include "unit/TestPictures.h"
#include "view/core/SurroundFrames.h"
#include "view/ui/BitmapImage.h"
#include "view/ui/PaintBox.h"

namespace gazou::test {
namespace {

// True when box shows picture fitted into it pixel for pixel.
::testing::AssertionResult ShowsFitted(TPaintBox& box, const TBitmap32& picture) {
    const QImage shot = box.grab().toImage();
    const TRect display = FitRect(box.DeviceClientRect(), {0, 0, picture.Width, picture.Height});
    TBitmap32 fitted;
    fitted.SetSize(display.Width(), display.Height(), clBlack);
    StretchRect(picture.Rows(), {0, 0, picture.Width, picture.Height},
                fitted.Rows(), {0, 0, display.Width(), display.Height()});
    const QImage shown =
        shot.copy(display.Left, display.Top, display.Width(), display.Height()).convertToFormat(QImage::Format_RGB32);
    if (shown == ToQImage(fitted).convertToFormat(QImage::Format_RGB32)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the box does not show the picture fitted into it";
}

std::unique_ptr<TBitmap32> Framed(const TBitmap32& picture, void (*frame)(TBitmap32&)) {
    auto framed = picture.Clone();
    frame(*framed);
    return framed;
}

// Counts the paints a widget receives, and calls onPaint at each.
class TPaintCount final : public QObject {
public:
    explicit TPaintCount(QWidget& widget, std::function<void()> onPaint = {}) : OnPaint(std::move(onPaint)) {
        widget.installEventFilter(this);
    }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        ++Paints;
        if (OnPaint) OnPaint();
        return false;
    }

private:
    std::function<void()> OnPaint;
};

// While an effect runs, every paint of the result page must show the rows
// done so far, framed: the kept framed copy may not outlive a row.
TEST(PaintCache, ResultPagePaintedDuringARunShowsTheNewRows) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    // A result large enough that the run lasts through several rounds of events.
    form.Window.resize(1200, 900);
    TWindowFixture::Settle();
    form.SrcBitmap = RandomPicture(1200, 900, 5);
    form.ActionViewDarkFrame->Execute();
    int paintsDuringRun = 0;
    int stalePaints = 0;
    std::vector<uint64_t> stampsSeen;
    // The page's own paints while the dialog is up, the grabs' left out.
    bool grabbing = false;
    int ownPaintsDuringRun = 0;
    TPaintCount ownPaints(*form.PaintBoxDst, [&] {
        if (!grabbing && form.CancelDlg->isVisible()) ++ownPaintsDuringRun;
    });
    QTimer painter;
    QObject::connect(&painter, &QTimer::timeout, [&] {
        // A few looks at different rows suffice; each one grabs the page.
        if (form.DstBitmap->Empty() || !form.CancelDlg->isVisible() || paintsDuringRun == 5) return;
        ++paintsDuringRun;
        stampsSeen.push_back(form.DstBitmap->ChangeStamp());
        grabbing = true;
        if (!ShowsFitted(*form.PaintBoxDst, *Framed(*form.DstBitmap, ApplyDarkFrame))) ++stalePaints;
        grabbing = false;
    });
    painter.start(20);
    form.ActionMakeRigid->Execute();
    painter.stop();
    std::sort(stampsSeen.begin(), stampsSeen.end());
    stampsSeen.erase(std::unique(stampsSeen.begin(), stampsSeen.end()), stampsSeen.end());
    ASSERT_GE(stampsSeen.size(), 2u) << "the run must be watched at two different rows at least";
    EXPECT_EQ(stalePaints, 0) << "of " << paintsDuringRun << " paints during the run";
    // A run that lasts, as this one, shows its rows as it goes.
    EXPECT_GE(ownPaintsDuringRun, 1) << "the result page did not follow the run";
    EXPECT_TRUE(ShowsFitted(*form.PaintBoxDst, *Framed(*form.DstBitmap, ApplyDarkFrame)));
}

TEST(PaintCache, ViewChoiceAndNewResultAreShownAtOnce) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.SrcBitmap = RandomPicture(120, 90, 6);
    form.ActionMakeNegative->Execute();
    TWindowFixture::Settle();
    EXPECT_TRUE(ShowsFitted(*form.PaintBoxDst, *form.DstBitmap));

    form.ActionViewWhiteFrame->Execute();
    EXPECT_TRUE(ShowsFitted(*form.PaintBoxDst, *Framed(*form.DstBitmap, ApplyWhiteFrame)));
    form.ActionViewDarkFrame->Execute();
    EXPECT_TRUE(ShowsFitted(*form.PaintBoxDst, *Framed(*form.DstBitmap, ApplyDarkFrame)));

    // A new result of the same size with the same view.
    form.ActionMakeMonochrome->Execute();
    TWindowFixture::Settle();
    EXPECT_TRUE(ShowsFitted(*form.PaintBoxDst, *Framed(*form.DstBitmap, ApplyDarkFrame)));

    form.ActionViewNone->Execute();
    EXPECT_TRUE(ShowsFitted(*form.PaintBoxDst, *form.DstBitmap));
}

// The fitted source is kept between paints; a changed picture or a resized
// box must replace it.
TEST(PaintCache, SourcePageFollowsPictureAndBoxChanges) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.SrcBitmap = RandomPicture(1203, 801, 7);
    TWindowFixture::Settle();
    EXPECT_TRUE(ShowsFitted(*form.PaintBoxSrc, *form.SrcBitmap));
    EXPECT_TRUE(ShowsFitted(*form.PaintBoxSrc, *form.SrcBitmap));

    SetPixel(*form.SrcBitmap, 600, 400, {255, 255, 255, 0});
    for (int32_t y = 0; y < 801; ++y) SetPixel(*form.SrcBitmap, 0, y, {0, 0, 255, 0});
    EXPECT_TRUE(ShowsFitted(*form.PaintBoxSrc, *form.SrcBitmap));

    RotateRight(*form.SrcBitmap);
    EXPECT_TRUE(ShowsFitted(*form.PaintBoxSrc, *form.SrcBitmap));

    form.Window.resize(form.Window.width() - 37, form.Window.height() - 23);
    TWindowFixture::Settle();
    EXPECT_TRUE(ShowsFitted(*form.PaintBoxSrc, *form.SrcBitmap));
}

// A paint of an exposed strip (a closed menu, a moved dialog) prepares only
// that strip of the picture; it must show what a paint of the whole box shows
// there, for a shrunk picture on the source page and a result drawn at its
// own size on the result page.
TEST(PaintCache, PaintOfAStripShowsWhatAWholePaintShows) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.SrcBitmap = RandomPicture(1203, 801, 11);
    form.ActionMakeNoEffect->Execute();
    TWindowFixture::Settle();
    for (TPaintBox* box : {form.PaintBoxSrc, form.PaintBoxDst}) {
        TBitmap32& picture = box == form.PaintBoxSrc ? *form.SrcBitmap : *form.DstBitmap;
        const QImage whole = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect strips[] = {{0, 0, box->width(), 7},
                                {box->width() / 3, box->height() / 2 - 5, 61, 33},
                                {box->width() - 17, 3, 17, box->height() - 3}};
        for (const QRect& strip : strips) {
            // A new stamp: the kept whole picture may not stand in for the strip.
            picture.MarkChanged();
            QImage part(box->size(), QImage::Format_RGB32);
            part.fill(Qt::magenta);
            // The strip is drawn at the given offset of the target.
            box->render(&part, strip.topLeft(), QRegion(strip));
            EXPECT_EQ(part.copy(strip), whole.copy(strip))
                << box->objectName().toStdString() << " strip at " << strip.x() << "," << strip.y();
        }
    }
}

// Make from the source page takes the shrink that page keeps: the result
// must hold the very bytes of the stretch rule, as when nothing is kept.
TEST(PaintCache, MakeFromTheShownSourcePageGivesTheStretchedBytes) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.SrcBitmap = RandomPicture(1203, 801, 8);
    form.PaintBoxSrc->repaint();
    const TRect whole{0, 0, 1203, 801};
    const TRect display = FitRect(form.PaintBoxSrc->DeviceClientRect(), whole);
    ASSERT_TRUE(form.PaintBoxSrc->KeptStretch().Matches(form.SrcBitmap->ChangeStamp(), whole, display.Width(),
                                                        display.Height()));
    TBitmap32 expected;
    expected.SetSize(display.Width(), display.Height(), clBlack);
    StretchRect(form.SrcBitmap->Rows(), whole, expected.Rows(), {0, 0, display.Width(), display.Height()});

    form.ActionMakeNoEffect->Execute();
    EXPECT_TRUE(SamePixels(*form.DstBitmap, expected));

    // Once more with nothing kept for the picture as it is now.
    form.SrcBitmap->MarkChanged();
    form.PageControl1->setCurrentWidget(form.TabSheetSrc);
    form.ActionMakeNoEffect->Execute();
    EXPECT_TRUE(SamePixels(*form.DstBitmap, expected));
}

// Until a result is shown, the idle window keeps an image of the next
// result's size for the result page, once: the first paint of that result
// draws into it and shows what a paint into fresh memory shows.
TEST(PaintCache, ResultPageImagePreparedWhileIdleServesTheFirstResult) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    // A result of more than a large block of the pixel pool, whose memory the
    // warmer prepares on its thread.
    form.Window.resize(1200, 900);
    form.SrcBitmap = RandomPicture(1203, 801, 12);
    TWindowFixture::Settle();
    form.WarmMemory();
    const TStretchedImage& kept = form.PaintBoxDst->KeptStretch();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (kept.Image.isNull() && std::chrono::steady_clock::now() < deadline) {
        QThread::msleep(5);
        TWindowFixture::Settle();
    }
    ASSERT_FALSE(kept.Image.isNull()) << "no image was prepared for the result page";
    ASSERT_GE(kept.Image.sizeInBytes(), qsizetype{2} << 20);
    const uchar* prepared = kept.Image.constBits();
    form.WarmMemory();
    TWindowFixture::Settle();
    EXPECT_EQ(kept.Image.constBits(), prepared) << "an image of the same size was made again";

    form.ActionMakeNegative->Execute();
    TWindowFixture::Settle();
    EXPECT_TRUE(ShowsFitted(*form.PaintBoxDst, *form.DstBitmap));
    EXPECT_EQ(kept.Image.constBits(), prepared) << "the result was drawn into fresh memory";
    EXPECT_TRUE(kept.Matches(form.DstBitmap->ChangeStamp(), {0, 0, form.DstBitmap->Width, form.DstBitmap->Height},
                             form.DstBitmap->Width, form.DstBitmap->Height));
}

// Until one interval of the progress text has passed since the dialog's
// first paint, the result page is not painted: a run over by then, as most
// runs at a page's size are, paints the page once, with its result, not
// first with the plain copy or a part of the rows as well. A slow machine
// only makes the run's paints come later, which still holds.
TEST(PaintCache, ResultPageWaitsOneProgressIntervalAfterTheDialogIsShown) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.Window.resize(600, 450);
    TWindowFixture::Settle();
    form.SrcBitmap = RandomPicture(600, 450, 6);
    TWindowFixture::Settle();
    QElapsedTimer sinceDialogPainted;
    const QMetaObject::Connection painted = QObject::connect(
        form.CancelDlg, &TCancelDlg::FirstPainted, [&] { sinceDialogPainted.start(); });
    // The result page's paints while the dialog is up: how long after its first paint.
    std::vector<qint64> paintsDuringRun;
    {
        const TPaintCount paintTimes(*form.PaintBoxDst, [&] {
            if (form.CancelDlg->isVisible())
                paintsDuringRun.push_back(sinceDialogPainted.isValid() ? sinceDialogPainted.elapsed() : -1);
        });
        form.ActionMakeNegative->Execute();
    }
    QObject::disconnect(painted);
    ASSERT_TRUE(sinceDialogPainted.isValid()) << "the dialog was never painted";
    for (const qint64 after : paintsDuringRun) EXPECT_GE(after, kProgressTextIntervalMs);
    TWindowFixture::Settle();
    EXPECT_TRUE(ShowsFitted(*form.PaintBoxDst, *form.DstBitmap));
}

// Open, Paste and the turns make their new picture beside the window, and
// its stretch for the source page there too: when the command hands it over,
// before the page has painted it, the page already keeps the image it will
// draw, so the first paint of a huge picture does not stretch it on the
// window's thread. The paint that follows shows the picture as ever.
TEST(PaintCache, ANewSourcePictureComesWithThePagesImage) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.Window.resize(900, 700);
    TWindowFixture::Settle();
    QTemporaryDir folder;
    const QString jpeg = folder.path() + QStringLiteral("/photo.jpg");
    RandomPicture(1500, 1000, 4)->SaveToJpegFile(jpeg.toStdString(), 90);
    const struct {
        const char* name;
        std::function<void()> command;
    } commands[] = {
        {"Open",
         [&] {
             fixture.Dialogs().OpenAnswers.push_back(jpeg);
             form.ActionOpen->Execute();
         }},
        {"Paste",
         [&] {
             QGuiApplication::clipboard()->setImage(ToQImage(*RandomPicture(1300, 1100, 5)));
             form.ActionPaste->Execute();
         }},
        {"Rotate Right", [&] { form.ActionRotateRight->Execute(); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        const uint64_t before = form.SrcBitmap->ChangeStamp();
        const TPaintCount count(*form.PaintBoxSrc);
        c.command();
        ASSERT_NE(form.SrcBitmap->ChangeStamp(), before) << "no new picture";
        const TRect whole{0, 0, form.SrcBitmap->Width, form.SrcBitmap->Height};
        const TRect display = FitRect(form.PaintBoxSrc->DeviceClientRect(), whole);
        EXPECT_EQ(count.Paints, 0);
        EXPECT_TRUE(form.PaintBoxSrc->KeptStretch().Matches(form.SrcBitmap->ChangeStamp(), whole, display.Width(),
                                                            display.Height()));
        TWindowFixture::Settle();
        EXPECT_TRUE(ShowsFitted(*form.PaintBoxSrc, *form.SrcBitmap));
    }
}

}  // namespace
}  // namespace gazou::test
