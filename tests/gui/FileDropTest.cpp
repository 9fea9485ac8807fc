/*
 * Sends made-up drag and drop events to the main window and checks what it accepts, which action
 * it answers with and what state it is left in. A test builds a DropFixture, writes files into its
 * temporary folder, wraps their paths as mime data and hands that to Drop, which returns the
 * window's answers. The picture, pages and dialogs are then read through TForm1Access and the fake
 * dialogs. Drop lets the queued work run before it returns, so window state is read only after it.
 */
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#include "app/ui/Application.h"
#include "gui/FakeDialogs.h"
#include "unit/TestPictures.h"
#include "view/ui/Shape.h"
#include "view/ui/PaintBox.h"

namespace gazou::test {
namespace {

// Offers all three actions, so an answer of copy is the window's own choice. Tests pass a single
// action to narrow the offer.
constexpr Qt::DropActions kFileManagerActions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// The defaults are those of a refusal, so a field shows acceptance only when an event reported it.
struct TDropOutcome {
    bool EnterAccepted = false;
    bool DropAccepted = false;
    Qt::DropAction Action = Qt::IgnoreAction;
};

class DropFixture : public TWindowFixture {
public:
    // The seed decides the pixels, so a test can make files that differ. JPEG loses detail: the
    // file does not decode to exactly the picture drawn here.
    QString WriteJpeg(const QString& name, int width, int height, uint32_t seed) {
        const QString path = Folder.filePath(name);
        RandomPicture(width, height, seed)->SaveToJpegFile(path.toStdString(), 90);
        return path;
    }

    // A drag that enters the window over the source page and is dropped there,
    // delivered to the window as the platform delivers it, so Qt itself picks
    // the widget that takes it. The drop's work is then let run.
    TDropOutcome Drop(const QMimeData& data, Qt::DropActions actions = kFileManagerActions) {
        // A widget has a window handle only once its native window exists, so the fixture must
        // have created the window by now.
        QWindow* window = Form().Window.windowHandle();
        // Events sent to the window carry window coordinates. mapTo works from widget geometry, so
        // it gives a point even when the result page is in front.
        const QPointF at = Form().PaintBoxSrc->mapTo(&Form().Window, Form().PaintBoxSrc->rect().center());
        TDropOutcome outcome;
        QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
        // The enter has to come before the drop, because Qt settles on the receiving widget when
        // the drag enters.
        QApplication::sendEvent(window, &enter);
        outcome.EnterAccepted = enter.isAccepted();
        // Sent even when the enter was refused, which lets the refusal test check that such a drop
        // changes nothing.
        QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        outcome.DropAccepted = drop.isAccepted();
        outcome.Action = drop.dropAction();
        Settle();
        return outcome;
    }

    // The caller owns the data. A temporary passed straight to Drop lives until that full
    // expression ends, so it outlasts the events and the settling.
    static std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }

    QTemporaryDir Folder;
};

TEST(FileDrop, ADroppedJpegOpensAsOpenWould) {
    DropFixture fixture;
    TForm1Access& form = fixture.Form();
    // Sets up what opening must change or keep: free selection is on, a 5 x 5 result exists and
    // the result page is in front.
    form.ActionSelectAreaFree->Execute();
    form.DstBitmap = FlatPicture(5, 5, {1, 2, 3, 0});
    form.PageControl1->setCurrentWidget(form.TabSheetDst);
    const QString path = fixture.WriteJpeg(QStringLiteral("dropped photo.jpg"), 64, 32, 1);

    const TDropOutcome outcome = fixture.Drop(*DropFixture::Urls({QUrl::fromLocalFile(path)}));
    EXPECT_TRUE(outcome.EnterAccepted);
    EXPECT_TRUE(outcome.DropAccepted);
    EXPECT_EQ(outcome.Action, Qt::CopyAction) << "a move would let the source delete the file";

    // The expected pixels are decoded from the file itself, since the random picture differs from
    // it by the JPEG loss.
    TBitmap32 expected;
    expected.LoadFromFile(path.toStdString());
    EXPECT_TRUE(SamePixels(*form.SrcBitmap, expected));
    EXPECT_EQ(form.CutOutRect, kWholePicture);
    EXPECT_TRUE(form.Shape_CutOut->isVisible());
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetSrc);
    EXPECT_EQ(form.DstBitmap->Width, 5) << "opening leaves the result alone";
    // The path is split after its last slash: the folder keeps the slash and the rest becomes the
    // file name.
    EXPECT_EQ(form.OpenDialog1.InitialDir, fixture.Folder.path() + QLatin1Char('/'));
    EXPECT_EQ(form.OpenDialog1.FileName, QStringLiteral("dropped photo.jpg"));
    EXPECT_EQ(form.SaveDialog1.InitialDir, form.OpenDialog1.InitialDir);
    EXPECT_EQ(form.SaveDialog1.FileName, form.OpenDialog1.FileName);
    EXPECT_TRUE(fixture.Dialogs().OpenDialogsShown.empty());
    EXPECT_TRUE(fixture.Dialogs().ErrorReports.isEmpty());
}

TEST(FileDrop, OfSeveralFilesTheFirstOpens) {
    DropFixture fixture;
    TForm1Access& form = fixture.Form();
    // The sizes are swapped, 40 x 30 against 30 x 40, so width and height together tell which file
    // was opened.
    const QString first = fixture.WriteJpeg(QStringLiteral("first.jpg"), 40, 30, 2);
    const QString second = fixture.WriteJpeg(QStringLiteral("second.jpg"), 30, 40, 3);
    const TDropOutcome outcome =
        fixture.Drop(*DropFixture::Urls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
    EXPECT_TRUE(outcome.DropAccepted);
    EXPECT_EQ(form.SrcBitmap->Width, 40);
    EXPECT_EQ(form.SrcBitmap->Height, 30);
    EXPECT_EQ(form.OpenDialog1.FileName, QStringLiteral("first.jpg"));
}

TEST(FileDrop, ASourceThatOffersOnlyALinkIsAnsweredWithALink) {
    DropFixture fixture;
    const QString path = fixture.WriteJpeg(QStringLiteral("linked.jpg"), 20, 10, 4);
    // Copy is not on offer here, so the window has to answer with the link, and it still reads the
    // file: the width becomes 20.
    const TDropOutcome outcome = fixture.Drop(*DropFixture::Urls({QUrl::fromLocalFile(path)}), Qt::LinkAction);
    EXPECT_TRUE(outcome.DropAccepted);
    EXPECT_EQ(outcome.Action, Qt::LinkAction);
    EXPECT_EQ(fixture.Form().SrcBitmap->Width, 20);
}

// What cannot be opened is refused while it is dragged, so the pointer shows
// that it cannot be dropped, and a drop of it anyway changes nothing.
TEST(FileDrop, WhatIsNotALocalFileIsRefused) {
    DropFixture fixture;
    TForm1Access& form = fixture.Form();
    const QString jpeg = fixture.WriteJpeg(QStringLiteral("a.jpg"), 20, 10, 5);
    // The text is the path of a JPEG that exists, so the refusal comes from the kind of data and
    // not from a missing file.
    auto text = std::make_unique<QMimeData>();
    text->setText(jpeg);
    const QUrl web(QStringLiteral("https://example.org/a.jpg"));
    struct Case {
        const char* what;
        std::unique_ptr<QMimeData> data;
        Qt::DropActions actions;
    };
    // The web address placed before a file shows that a later local file does not rescue the drop.
    // The last case offers a good file with move alone, which is refused because a move lets the
    // source delete it.
    Case cases[] = {
        {"a path as text", std::move(text), kFileManagerActions},
        {"a web address", DropFixture::Urls({web}), kFileManagerActions},
        {"a web address before a file", DropFixture::Urls({web, QUrl::fromLocalFile(jpeg)}), kFileManagerActions},
        {"a folder", DropFixture::Urls({QUrl::fromLocalFile(fixture.Folder.path())}), kFileManagerActions},
        {"nothing at all", std::make_unique<QMimeData>(), kFileManagerActions},
        {"a file that may only be moved", DropFixture::Urls({QUrl::fromLocalFile(jpeg)}), Qt::MoveAction},
    };
    // One window serves all the cases and none may open anything, so the picture and the file name
    // must still be empty after each.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TDropOutcome outcome = fixture.Drop(*c.data, c.actions);
        EXPECT_FALSE(outcome.EnterAccepted);
        EXPECT_FALSE(outcome.DropAccepted);
        EXPECT_TRUE(form.SrcBitmap->Empty());
        EXPECT_TRUE(form.OpenDialog1.FileName.isEmpty());
        EXPECT_TRUE(fixture.Dialogs().ErrorReports.isEmpty());
    }
}

// A file that cannot be read is reported as Open reports it, through the
// error report; the dialogs still move to it, and nothing else changes.
TEST(FileDrop, AFileThatCannotBeReadIsReportedAsOpenReportsIt) {
    DropFixture fixture;
    TForm1Access& form = fixture.Form();
    // Opens a picture 20 pixels wide first, so there is something for the failed drops to leave
    // alone.
    fixture.Drop(*DropFixture::Urls({QUrl::fromLocalFile(fixture.WriteJpeg(QStringLiteral("good.jpg"), 20, 10, 6))}));
    form.PageControl1->setCurrentWidget(form.TabSheetDst);
    const QString png = fixture.Folder.filePath(QStringLiteral("picture.jpg"));
    // PNG bytes under a .jpg name: the drop is taken as a local file and fails only when it is
    // decoded.
    QImage(8, 8, QImage::Format_RGB32).save(png, "PNG");
    const QString missing = fixture.Folder.filePath(QStringLiteral("missing.jpg"));
    struct Case {
        QString path;
        QString report;
    };
    for (const Case& c : {Case{png, "JPEG error"}, Case{missing, "Unable to open file \"" + missing + "\""}}) {
        SCOPED_TRACE(c.path.toStdString());
        // Reports pile up in the list, so it is emptied to let the size check count this drop
        // alone.
        fixture.Dialogs().ErrorReports.clear();
        const TDropOutcome outcome = fixture.Drop(*DropFixture::Urls({QUrl::fromLocalFile(c.path)}));
        // Accepting the drop says only that the file was taken; the failure to read it shows in
        // the error report.
        EXPECT_TRUE(outcome.DropAccepted);
        ASSERT_EQ(fixture.Dialogs().ErrorReports.size(), 1);
        EXPECT_EQ(fixture.Dialogs().ErrorReports[0], ErrorReportText(c.report));
        EXPECT_EQ(form.SrcBitmap->Width, 20);
        EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetDst);
        EXPECT_EQ(form.OpenDialog1.FileName, c.path.mid(c.path.lastIndexOf('/') + 1));
        EXPECT_EQ(form.SaveDialog1.FileName, form.OpenDialog1.FileName);
    }
}

}  // namespace
}  // namespace gazou::test
