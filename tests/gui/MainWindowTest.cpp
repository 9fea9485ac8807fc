/*
 * Checks the main window as a user first meets it: start state, menu texts, exclusive check marks
 * and the reporting of exceptions that escape a command. Each test that needs a window builds its
 * own fixture, so a replaced handler or a changed check mark does not carry over to the next test.
 * Commands in the exception tests are started by key presses, and the outcome is read from the
 * lists the fake dialogs record.
 */
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

#include "app/ui/Application.h"
#include "gui/FakeDialogs.h"
#include "processing/ui/CancelDlg.h"
#include "view/ui/Shape.h"
#include "view/ui/PaintBox.h"

namespace gazou::test {
namespace {

struct EntryCaption {
    const char* menu;
    std::vector<QString> entries;  // caption, then "\t" and the shortcut text when it has one
};

// Separators become "-", so one list comparison covers the captions, their order and the grouping
// of a menu. A shortcut is part of the action's text after a tab, as in "保存(&S)\tCtrl+S", so a
// changed shortcut text fails the comparison too.
QStringList EntryTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

TEST(MainWindow, StartsWithTitleSourcePageHiddenFrameAndEmptyStatusBar) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    EXPECT_EQ(form.Window.windowTitle(), QStringLiteral("Zunveld で画像処理ソフトを作りませんか？"));
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetSrc);
    EXPECT_EQ(form.PageControl1->tabText(0), QStringLiteral("処理前"));
    EXPECT_EQ(form.PageControl1->tabText(1), QStringLiteral("処理後"));
    EXPECT_FALSE(form.Shape_CutOut->isVisible());
    EXPECT_TRUE(form.StatusBar1->currentMessage().isEmpty());
    EXPECT_EQ(form.StatusBar1->height(), 24);
    EXPECT_TRUE(form.SrcBitmap->Empty());
    EXPECT_TRUE(form.DstBitmap->Empty());
    EXPECT_EQ(form.ColorDialog_BkgColor.Color, clWhite);
    EXPECT_TRUE(form.ActionAspectRatioNone->Checked());
    EXPECT_FALSE(form.ActionSelectAreaFree->Checked());
    EXPECT_TRUE(form.ActionViewNone->Checked());
    EXPECT_FALSE(form.ActionViewDarkFrame->Checked());
    EXPECT_FALSE(form.ActionViewWhiteFrame->Checked());
    // The client area below the menu bar.
    EXPECT_EQ(form.Window.width(), 593);
    // The menu bar takes its height out of the window's, so it is subtracted: with a bar 22 pixels
    // high the window would have to be 468 high.
    EXPECT_EQ(form.Window.height() - form.Window.menuBar()->height(), 446);
}

TEST(MainWindow, MenusShowJapaneseCaptionsWithShortcutTexts) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    QStringList titles;
    for (QAction* action : form.Window.menuBar()->actions()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{"ファイル(&F)", "編集(&E)", "切出し枠(&S)", "画像処理の実行(&M)", "処理後の表示(&V)"}));
    EXPECT_EQ(EntryTexts(form.MenuItemFile), (QStringList{"開く(&O)\tCtrl+O", "保存(&S)\tCtrl+S", "原寸で保存(&A)...\tCtrl+Shift+S", "-", "終了(&X)\tAlt+F4"}));
    EXPECT_EQ(EntryTexts(form.MenuItemEdit),
              (QStringList{"コピー(&C)\tCtrl+C", "貼付け(&P)\tCtrl+V", "-", "右回転(&R)", "左回転(&L)"}));
    EXPECT_EQ(EntryTexts(form.MenuItemSelectArea), (QStringList{"(none)", "自由選択(&F)"}));
    EXPECT_EQ(EntryTexts(form.MenuItemMake), (QStringList{"コピーするだけ\tCtrl+P", "白黒(&M)", "反転(&N)", "くっきり(&R)",
                                                          "鮮やか(&V)", "ぐにゃ(&G)"}));
    EXPECT_EQ(EntryTexts(form.MenuItemView), (QStringList{"(none)", "周囲を暗くする(&D)", "周囲を白くする(&W)"}));
    // The two "(none)" entries carry the check mark.
    EXPECT_TRUE(form.MenuItemSelectArea->actions()[0]->isChecked());
    EXPECT_FALSE(form.MenuItemSelectArea->actions()[1]->isChecked());
    EXPECT_TRUE(form.MenuItemView->actions()[0]->isChecked());
}

TEST(MainWindow, CheckingAnActionOfAGroupUnchecksTheOthersOnly) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    // The check mark is set directly, without Execute, so the unchecking seen below does not
    // depend on running the command.
    form.ActionViewWhiteFrame->SetChecked(true);
    EXPECT_FALSE(form.ActionViewNone->Checked());
    EXPECT_TRUE(form.ActionViewWhiteFrame->Checked());
    EXPECT_TRUE(form.ActionAspectRatioNone->Checked());  // another group
    // The menu entries must follow their actions: entry 2 is the white frame and entry 0 is
    // "(none)", in the order the caption test above expects.
    EXPECT_TRUE(form.MenuItemView->actions()[2]->isChecked());
    EXPECT_FALSE(form.MenuItemView->actions()[0]->isChecked());
}

// A full stop is added only where the message lacks one: "JPEG error" gains it, while "Done."
// keeps its single one.
TEST(MainWindow, ErrorReportTextAddsFullStopAndTheTwoLines) {
    EXPECT_EQ(ErrorReportText("JPEG error"),
              "JPEG error.\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
    EXPECT_EQ(ErrorReportText("Done."),
              "Done.\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
}

TEST(MainWindow, ExceptionFromAHandlerReachesTheErrorBoxAndOkLeavesTheWindowUsable) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    // The replaced handler throws before any file dialog is asked for, so no open answer has to be
    // queued.
    form.ActionOpen->OnExecute = [](TAction*) { throw std::runtime_error("Unable to open file \"/x\""); };
    fixture.Dialogs().ErrorReportAnswer = true;
    fixture.PressKey(Qt::Key_O, Qt::ControlModifier);
    // This must be an ASSERT: with no report recorded, the index 0 below would be out of range.
    ASSERT_EQ(fixture.Dialogs().ErrorReports.size(), 1);
    EXPECT_EQ(fixture.Dialogs().ErrorReports[0], ErrorReportText("Unable to open file \"/x\""));
    // Still working: another command runs.
    fixture.PressKey(Qt::Key_S, Qt::ControlModifier);
    // No result has been made in this window, so Save answers with this message, which proves that
    // the shortcut still reaches its command after the exception.
    EXPECT_EQ(fixture.Dialogs().Messages, QStringList{"Save Failure: DstBitmap is Empty"});
}

// The text of std::bad_alloc's what() depends on the standard library, so the report is expected
// to carry fixed wording instead.
TEST(MainWindow, MemoryRefusedAnywhereIsReportedAsOutOfMemory) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.ActionOpen->OnExecute = [](TAction*) { throw std::bad_alloc(); };
    fixture.Dialogs().ErrorReportAnswer = true;
    fixture.PressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(fixture.Dialogs().ErrorReports.size(), 1);
    EXPECT_EQ(fixture.Dialogs().ErrorReports[0].toStdString(), ErrorReportText("Out of memory").toStdString());
}

}  // namespace
}  // namespace gazou::test
