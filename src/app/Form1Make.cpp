#include <QCoreApplication>
#include <QLayout>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>

#include "app/Form1.h"
#include "processing/ui/ArrivalWatch.h"
#include "processing/ui/CancelDlg.h"
#include "processing/ui/RowEventGate.h"
#include "result/MakeResult.h"
#include "view/ui/KeptStretch.h"
#include "view/ui/PaintBox.h"
#include "view/ui/RepaintHold.h"
#include "view/ui/Shape.h"

namespace gazou {

// One action and entry per row of the effect table, in its order; the
// action's Tag is the effect's tag.
void TForm1::BuildMakeMenu() {
    MenuItemMake = AddMenu("MenuItemMake", "&Make", &TForm1::MenuItemMakeClick);
    for (const TEffect& effect : Effects()) {
        TAction* action =
            AddAction({.Name = effect.ActionName,
                       .Caption = effect.StoredCaption,
                       .ShortCut = QKeySequence(QString::fromLatin1(effect.ShortCut), QKeySequence::PortableText),
                       .Tag = effect.Tag,
                       .OnExecute = &TForm1::ActionMakeExecute});
        MakeActions.push_back(action);
        AddEntry(MenuItemMake, action, effect.MenuItemName);
    }
}

void TForm1::SetMakeMenuCaptions() {
    MenuItemMake->setTitle(QStringLiteral("画像処理の実行(&M)"));
    const std::span<const TEffect> effects = Effects();
    for (size_t i = 0; i < effects.size(); ++i) MakeActions[i]->SetCaption(QString::fromUtf8(effects[i].Caption));
}

void TForm1::MenuItemMakeClick() {
    const QList<QAction*> entries = MenuItemMake->actions();
    for (qsizetype i = 0; i < entries.size(); ++i) entries[i]->setEnabled(!SrcBitmap->Empty());
}

void TForm1::ActionMakeExecute(TAction* sender) {
    DstBitmap->Clear();
    MadeFrom.reset();
    // The frame's own shown flag: isVisible() is false whenever the source
    // page is not in front, as after every Make.
    const std::optional<TCutOutRect> cut =
        !Shape_CutOut->isHidden() && ActionSelectAreaFree->Checked() ? std::optional(CutOutRect) : std::nullopt;
    const TRect source = ResultSourceRect(*SrcBitmap, cut);
    if (source.Width() < 1 || source.Height() < 1) return;
    const int effectTag = sender ? sender->Tag : 0;
    MadeFrom = TMadeFrom{
        .SourceStamp = SrcBitmap->ChangeStamp(), .Cut = cut, .Effect = static_cast<TEffectTag>(effectTag)};

    // Bringing the result page to the front asks for its first paint (the
    // whole picture, converted and sent to the display), which would come
    // before the progress dialog's own; it waits until the dialog is on the
    // screen, or gone.
    TRepaintHold resultPage(*PaintBoxDst);
    // The result is made at the size the result page shows it, in the
    // screen's device pixels, so that page must be in front and laid out
    // before it is measured.
    if (PageControl1->currentWidget() != TabSheetDst) {
        ShowPage(TabSheetDst);
        if (TabSheetDst->layout()) TabSheetDst->layout()->activate();
    }
    const TRect box = PaintBoxDst->DeviceClientRect();
    const TSize output = ResultSize(source, TSize{box.Width(), box.Height()});
    // The source page usually shows this very shrink already: the same
    // picture, whole, in a box of the result page's size.
    if (!CopyKeptStretch(PaintBoxSrc->KeptStretch(), *SrcBitmap, source, output.Width, output.Height, *DstBitmap)) {
        // A refused buffer leaves the result Empty, as after a cut-out of no pixels.
        ScaledCopy(*SrcBitmap, source, output, *DstBitmap);
    }
    StartProcessing(effectTag, resultPage);
}

void TForm1::StartProcessing(int effectTag, TRepaintHold& resultPage) {
    QCoreApplication::postEvent(this, new TStartEffectEvent(effectTag));
    {
        // Once the dialog is on the screen, the result page may show the rows
        // done so far; a run over within one interval of the progress text
        // after that, as most runs at a page's size are, paints the page once,
        // with its result, instead of first with the plain copy as well.
        const QObject releaseScope;
        QTimer release;
        release.setSingleShot(true);
        // The whole interval at least: a coarse timer may fire up to 5 % early.
        release.setTimerType(Qt::PreciseTimer);
        connect(&release, &QTimer::timeout, &releaseScope, [&resultPage] { resultPage.Release(); });
        connect(CancelDlg, &TCancelDlg::FirstPainted, &releaseScope,
                [&release] { release.start(kProgressTextIntervalMs); });
        CancelDlg->setResult(prRunning);
        CancelDlg->exec();
    }
    resultPage.Release();
    ShowPage(TabSheetDst);
    PaintBoxDst->update();
    switch (ProcessingResult()) {
        case prFinished: break;
        case prCancelled: ShowMessage(QStringLiteral("キャンセルされました")); break;
        case prNotImplemented: ShowMessage(QStringLiteral("その画像処理は実装されていません")); break;
        default: ShowMessage(QStringLiteral("原因不明の終了")); break;
    }
}

int TForm1::ProcessingResult() const { return CancelDlg->result(); }

void TForm1::RunEffect(int effectTag) {
    const TEffect* effect = FindEffect(effectTag);
    try {
        if (!effect)
            CancelDlg->done(prNotImplemented);
        else if (!effect->Kernel)
            MakeNoEffect();
        else
            RunRows(effect->Kernel);
    } catch (...) {
        // A failed effect must not leave the modal dialog waiting for ever;
        // the error itself goes on to the error report.
        if (ProcessingResult() == prRunning) CancelDlg->done(prFailed);
        throw;
    }
}

void TForm1::MakeNoEffect() { CancelDlg->done(prFinished); }

void TForm1::RunRows(TEffectKernel kernel) {
    kernel(*DstBitmap, [this](int32_t y) { return AfterRow(y); });
    if (ProcessingResult() == prRunning) CancelDlg->done(prFinished);
}

bool TForm1::AfterRow(int32_t y) { return AfterRowOf(y, DstBitmap->Height); }

bool TForm1::AfterRowOf(int32_t y, int32_t height) {
    // The run itself is the delivery of a posted event; Qt's event loop would
    // hold back events posted before it until something new is posted, so
    // those are delivered explicitly: the dialog's first paint, for one.
    QCoreApplication::sendPostedEvents();
    if (RowEventsDue()) QCoreApplication::processEvents();
    if (ProcessingResult() == prCancelled) return false;
    CancelDlg->SetProgress(static_cast<double>(y) / height);
    return true;
}

bool TForm1::RowEventsDue() {
    return !DisplayWatch || RowEvents.MustRun(TArrivalWatch::Now(), DisplayWatch->LastArrival());
}

}  // namespace gazou
