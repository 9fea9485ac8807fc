#include <QCoreApplication>

#include "app/Form1.h"
#include "app/ui/BusyCursor.h"
#include "bitmap/FileBytes.h"
#include "bitmap/JpegCodec.h"
#include "processing/ui/CancelDlg.h"
#include "result/MakeResult.h"

namespace gazou {

namespace {

// A later Open replaces the picture the result was made from while the
// result stays; a full-size result of the new picture would be another
// picture's, so it is refused.
const QString kSourceChanged =
    QStringLiteral("処理後の画像の元の画像が変わったため、原寸では保存できません。もう一度画像処理を実行してください");

}  // namespace

void TForm1::ActionSaveFullSizeExecute(TAction*) {
    if (DstBitmap->Empty()) {
        ShowMessage(QStringLiteral("Save Failure: DstBitmap is Empty"));
        return;
    }
    if (!MadeFrom || MadeFrom->SourceStamp != SrcBitmap->ChangeStamp()) {
        ShowMessage(kSourceChanged);
        return;
    }
    const std::optional<QString> name = UserDialogs().ExecuteSaveDialog(this, SaveDialog1);
    if (!name) return;
    SaveDialog1.FileName = *name;

    TPictureSteps steps;
    steps.Cut = MadeFrom->Cut;
    steps.Effect = MadeFrom->Effect;
    steps.Frame = ViewedSurround();
    TBitmap32 result;
    {
        // The run starts once the dialog's modal loop runs. It is posted to an
        // object of this scope, so a run still waiting when the dialog has
        // already been closed is dropped with the scope rather than started
        // on a picture that is gone.
        QObject runScope;
        QMetaObject::invokeMethod(
            &runScope, [this, &steps, &result] { MakeFullSize(steps, result); }, Qt::QueuedConnection);
        CancelDlg->setResult(prRunning);
        CancelDlg->exec();
    }
    switch (ProcessingResult()) {
        case prFinished: break;
        case prCancelled: ShowMessage(QStringLiteral("キャンセルされました")); return;
        default: ShowMessage(QStringLiteral("原因不明の終了")); return;
    }
    if (result.Empty()) {
        ShowMessage(QStringLiteral("Save Failure: DstBitmap is Empty"));
        return;
    }
    TBusyCursor busy;
    const std::vector<uint8_t> bytes =
        EncodeJpeg(result, 90, MetadataForPicture(SrcMetadata, result.Width, result.Height));
    result.Clear();
    ReplaceFileAtomically(name->toStdString(), bytes);
}

void TForm1::MakeFullSize(const TPictureSteps& steps, TBitmap32& result) {
    try {
        // The dialog is painted, and a Cancel that came first is seen, before
        // the full-size copy is made.
        if (!AfterRowOf(0, 1)) return;
        const auto afterRow = [this, &result](int32_t y) { return AfterRowOf(y, result.Height); };
        const bool finished = MakeResultFrom(*SrcBitmap, steps, result, afterRow);
        if (ProcessingResult() == prRunning) CancelDlg->done(finished ? prFinished : prCancelled);
    } catch (...) {
        // As in a Make: the dialog must not wait for ever, and the error goes
        // on to the error report.
        if (ProcessingResult() == prRunning) CancelDlg->done(prFailed);
        throw;
    }
}

}  // namespace gazou
