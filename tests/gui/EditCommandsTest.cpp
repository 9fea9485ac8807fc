/*
 * Runs the commands that replace, turn, copy or report the window's pictures and checks the state
 * they leave behind. SrcBitmap is the source and DstBitmap the result that a Make command fills
 * from it. A turn or a successful paste gives a new source, and with it an empty result, a frame
 * around the whole picture and the source page in front. Tests often set these fields directly to
 * a state that differs from the expected one, then run the action or press its shortcut; messages
 * are collected by the fake dialogs.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "gui/FakeDialogs.h"
#include "unit/TestPictures.h"
#include "view/core/SurroundFrames.h"
#include "view/ui/Shape.h"
#include "view/ui/PaintBox.h"

namespace gazou::test {
namespace {

// One clipboard serves the whole process, so its content outlives a test. A test that depends on
// it must fill it first.
QClipboard& Clipboard() { return *QGuiApplication::clipboard(); }

// Gathers the state of the menus in one value, so that a single comparison covers it and a failure
// prints each flag by name. The tests fill it by position, so the order of the fields must not
// change without them.
struct Availability {
    bool save, copy, paste, rotateRight, rotateLeft, make;
    friend bool operator==(const Availability&, const Availability&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Availability& a) {
        return out << "save " << a.save << " copy " << a.copy << " paste " << a.paste << " right " << a.rotateRight
                   << " left " << a.rotateLeft << " make " << a.make;
    }
};

// Opens each menu's title click the way showing the menu does, then reads the entries.
Availability MenusAsShown(TForm1Access& form) {
    emit form.MenuItemFile->aboutToShow();
    emit form.MenuItemEdit->aboutToShow();
    emit form.MenuItemMake->aboutToShow();
    // The two loops agree only when the entries are all enabled or all disabled: one on and one
    // off gives false here and true in anyMake. An empty menu fails as well, with true here and
    // false there.
    bool make = true;
    for (QAction* entry : form.MenuItemMake->actions()) make = make && entry->isEnabled();
    bool anyMake = false;
    for (QAction* entry : form.MenuItemMake->actions()) anyMake = anyMake || entry->isEnabled();
    EXPECT_EQ(make, anyMake) << "the Make entries disagree";
    EXPECT_EQ(form.MenuItemSaveFullSize->Enabled(), form.MenuItemSave->Enabled()) << "the two Saves disagree";
    return {form.MenuItemSave->Enabled(),       form.MenuItemCopy->Enabled(),
            form.MenuItemPaste->Enabled(),      form.MenuItemRotateRight->Enabled(),
            form.MenuItemRotateLeft->Enabled(), make};
}

TEST(Availability, MenusGreyWhatCannotActAsTheDocumentChanges) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    // Text replaces any picture left on the clipboard, which would otherwise enable Paste from the
    // start.
    Clipboard().setText(QStringLiteral("only text"));
    EXPECT_EQ(MenusAsShown(form), (Availability{false, false, false, false, false, false}));

    // A source alone allows turning and Make; Save and Copy wait for a result.
    form.SrcBitmap = FlatPicture(30, 20, {1, 2, 3, 0});
    EXPECT_EQ(MenusAsShown(form), (Availability{false, false, false, true, true, true}));

    form.ActionMakeNoEffect->Execute();
    EXPECT_EQ(MenusAsShown(form), (Availability{true, true, false, true, true, true}));

    form.ActionCopy->Execute();
    EXPECT_EQ(MenusAsShown(form), (Availability{true, true, true, true, true, true}));

    // Turning empties the result, so Save and Copy go grey again. Paste stays enabled, as the
    // picture is still on the clipboard.
    form.ActionRotateRight->Execute();
    EXPECT_EQ(MenusAsShown(form), (Availability{false, false, true, true, true, true}));

    // Make fills the result once more, so the grey Save and Copy afterwards come from the paste.
    form.ActionMakeNoEffect->Execute();
    form.ActionPaste->Execute();
    EXPECT_EQ(MenusAsShown(form), (Availability{false, false, true, true, true, true}));
    // The actions themselves are never disabled: a shortcut still reaches Save.
    emit form.MenuItemFile->aboutToShow();
    ASSERT_FALSE(form.MenuItemSave->Enabled());
    fixture.PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fixture.Dialogs().Messages, QStringList{"Save Failure: DstBitmap is Empty"});
}

TEST(PageSwitch, ShiftSpaceTogglesBetweenThePages) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    fixture.PressKey(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetDst);
    fixture.PressKey(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetSrc);
}

TEST(SizeReport, DoubleClicksReportBothBuffersIncludingEmptyAndTurned) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    QTest::mouseDClick(form.PaintBoxSrc, Qt::LeftButton, {}, QPoint(5, 5));
    // The source goes from empty to 640 x 480 and is then turned, so the second report must have
    // the sides swapped. No Make has run, which leaves the result at 0 x 0.
    form.SrcBitmap = FlatPicture(640, 480, {0, 0, 0, 0});
    form.ActionRotateRight->Execute();
    QTest::mouseDClick(form.PaintBoxSrc, Qt::LeftButton, {}, QPoint(5, 5));
    form.PageControl1->setCurrentWidget(form.TabSheetDst);
    QTest::mouseDClick(form.PaintBoxDst, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(fixture.Dialogs().Messages,
              (QStringList{"SrcBitmap.Size = 0 x 0", "SrcBitmap.Size = 480 x 640", "DstBitmap.Size = 0 x 0"}));
}

TEST(Rotation, TurnsClearTheResultResetTheFrameAndShowTheSource) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    // Unequal sides and random pixels make a wrong direction or a mirrored turn show up.
    form.SrcBitmap = RandomPicture(7, 3, 11);
    const auto original = form.SrcBitmap->Clone();
    form.ActionSelectAreaFree->Execute();
    form.ActionMakeNoEffect->Execute();
    // Set after Make, so that the turn has something to reset: the frame should go back to the
    // whole picture but stay visible.
    form.CutOutRect = {0, 0, 1, 1};
    ASSERT_EQ(form.PageControl1->currentWidget(), form.TabSheetDst);
    form.ActionRotateRight->Execute();
    EXPECT_EQ(form.SrcBitmap->Width, 3);
    EXPECT_EQ(form.SrcBitmap->Height, 7);
    // A right turn takes (x, y) to (old height - 1 - y, x), so with a height of 3 the top-left
    // pixel moves to (2, 0).
    EXPECT_EQ(GetPixel(*form.SrcBitmap, 2, 0), GetPixel(*original, 0, 0));
    EXPECT_TRUE(form.DstBitmap->Empty());
    EXPECT_EQ(form.CutOutRect, kWholePicture);
    EXPECT_TRUE(form.Shape_CutOut->isVisible());
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetSrc);
    form.ActionRotateLeft->Execute();
    EXPECT_TRUE(SamePixels(*form.SrcBitmap, *original));
}

TEST(Rotation, WithoutPictureNothingChanges) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    // A result without a source: if the command cleared anything or changed the page before
    // looking for a picture, the checks below would fail.
    form.DstBitmap = FlatPicture(2, 2, {0, 0, 0, 0});
    form.PageControl1->setCurrentWidget(form.TabSheetDst);
    form.ActionRotateLeft->Execute();
    EXPECT_FALSE(form.DstBitmap->Empty());
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetDst);
}

TEST(Clipboard, CopyWithoutResultLeavesTheClipboardAlone) {
    TWindowFixture fixture;
    // The text serves as a marker. Copy with an empty result must neither clear the clipboard nor
    // show a message, whereas Save does report one.
    Clipboard().setText(QStringLiteral("keep me"));
    fixture.PressKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard().text(), QStringLiteral("keep me"));
    EXPECT_TRUE(fixture.Dialogs().Messages.isEmpty());
}

TEST(Clipboard, CopyThenPasteMakesTheFramedResultTheNewSource) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.DstBitmap = RandomPicture(33, 17, 4);
    const auto plain = form.DstBitmap->Clone();
    form.ActionViewWhiteFrame->Execute();
    form.ActionCopy->Execute();
    // The white frame goes into the copied picture only; the result itself keeps its pixels.
    EXPECT_TRUE(SamePixels(*form.DstBitmap, *plain));
    const QImage copied = Clipboard().image();
    ASSERT_EQ(copied.size(), QSize(33, 17));
    EXPECT_EQ(copied.depth(), 32);

    form.ActionSelectAreaFree->Execute();
    form.CutOutRect = {0, 0, 1, 1};
    fixture.PressKey(Qt::Key_V, Qt::ControlModifier);
    // The expected source is built from the untouched clone, with the frame applied once. Only the
    // three colour channels are compared below, not the fourth byte.
    auto framed = plain->Clone();
    ApplyWhiteFrame(*framed);
    ASSERT_EQ(form.SrcBitmap->Width, 33);
    ASSERT_EQ(form.SrcBitmap->Height, 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(GetPixel(*form.SrcBitmap, x, y)[c], GetPixel(*framed, x, y)[c]);
    EXPECT_TRUE(form.DstBitmap->Empty());
    EXPECT_EQ(form.CutOutRect, kWholePicture);
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetSrc);
}

TEST(Clipboard, PastedTransparencyIsBlackAndOnePixelPicturesWork) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(QColor(255, 128, 0, 255));
    picture.setPixelColor(0, 0, QColor(255, 255, 255, 0));    // fully transparent
    picture.setPixelColor(1, 0, QColor(200, 100, 50, 128));  // half transparent
    Clipboard().setImage(picture);
    form.ActionPaste->Execute();
    ASSERT_EQ(form.SrcBitmap->Width, 4);
    EXPECT_EQ(GetPixel(*form.SrcBitmap, 0, 0), (Pixel{0, 0, 0, 0}));
    const Pixel half = GetPixel(*form.SrcBitmap, 1, 0);
    // Half transparency is blended onto black: 200 * 128 / 255 is about 100.4, and likewise 100
    // gives 50.2 and 50 gives 25.1. The tolerance of 1 allows for rounding. Pixels hold blue,
    // green, red in that order, so index 2 is red.
    EXPECT_NEAR(half[2], 100, 1);
    EXPECT_NEAR(half[1], 50, 1);
    EXPECT_NEAR(half[0], 25, 1);
    EXPECT_EQ(GetPixel(*form.SrcBitmap, 3, 1), (Pixel{0, 128, 255, 0}));

    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(QColor(1, 2, 3));
    Clipboard().setImage(dot);
    form.ActionPaste->Execute();
    EXPECT_EQ(form.SrcBitmap->Width, 1);
    EXPECT_EQ(form.SrcBitmap->Height, 1);
    // The colour (1, 2, 3) comes back as 3, 2, 1 because of the channel order.
    EXPECT_EQ(GetPixel(*form.SrcBitmap, 0, 0), (Pixel{3, 2, 1, 0}));
}

TEST(Clipboard, PasteOfTextOnlyResetsTheFrameAndChangesNothingElse) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.SrcBitmap = FlatPicture(10, 10, {5, 5, 5, 0});
    form.DstBitmap = FlatPicture(3, 3, {5, 5, 5, 0});
    // The one thing a paste without a picture does change: the frame is reset even though source
    // and result stay, and no message appears.
    form.CutOutRect = {0, 0, 1, 1};
    Clipboard().setText(QStringLiteral("text"));
    form.ActionPaste->Execute();
    EXPECT_EQ(form.CutOutRect, kWholePicture);
    EXPECT_EQ(form.SrcBitmap->Width, 10);
    EXPECT_FALSE(form.DstBitmap->Empty());
    EXPECT_TRUE(fixture.Dialogs().Messages.isEmpty());
}

TEST(Clipboard, ReadableFormatWithoutAPictureReportsGraphicEmpty) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    auto* data = new QMimeData;  // the clipboard takes ownership
    // The data is offered as image/png but can't be decoded. Unlike plain text, which is passed
    // over silently, this gets as far as loading and ends in a message, with the frame reset and
    // the source still empty.
    data->setData(QStringLiteral("image/png"), QByteArray("not a png"));
    Clipboard().setMimeData(data);
    form.CutOutRect = {0, 0, 1, 1};
    form.ActionPaste->Execute();
    EXPECT_EQ(fixture.Dialogs().Messages, QStringList{"Picture.Graphic is Empty"});
    EXPECT_EQ(form.CutOutRect, kWholePicture);
    EXPECT_TRUE(form.SrcBitmap->Empty());
}

}  // namespace
}  // namespace gazou::test
