#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "document/ui/QtClipboardSource.h"
#include "gui/FakeDialogs.h"
#include "unit/TestPictures.h"

namespace gazou::test {
namespace {

using namespace std::chrono_literals;
using TOutcome = TClipboardPictureRead::TOutcome;

TEST(SilentOwner, AnEmptyReadIsUnansweredWhenQtWaitedItsTimeout) {
    const struct {
        std::chrono::milliseconds waited;
        TOutcome outcome;
    } cases[] = {
        {0ms, TOutcome::Picture},   {120ms, TOutcome::Picture},  {kUnansweredAfter - 1ms, TOutcome::Picture},
        {kUnansweredAfter, TOutcome::NoAnswer}, {kQtPipeSilence, TOutcome::NoAnswer}, {5000ms, TOutcome::NoAnswer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waited.count());
        EXPECT_EQ(EmptyReadOutcome(c.waited), c.outcome);
    }
}

// An offer as Qt's Wayland client holds it: image/png is offered, and a read
// yields no bytes, the first one after wait, as Qt gives up on a silent pipe;
// later reads at once, from the empty answer Qt keeps.
class TEmptyOffer : public QMimeData {
public:
    explicit TEmptyOffer(std::chrono::milliseconds wait) : Wait(wait) {}
    QStringList formats() const override { return {QStringLiteral("image/png")}; }
    bool hasFormat(const QString& format) const override { return format == QStringLiteral("image/png"); }

protected:
    QVariant retrieveData(const QString&, QMetaType) const override {
        if (!Read) std::this_thread::sleep_for(Wait);
        Read = true;
        return QByteArray();
    }

private:
    const std::chrono::milliseconds Wait;
    mutable bool Read = false;
};

TEST(SilentOwner, PasteSaysTheOwnerDoesNotAnswerRatherThanThatThePictureIsEmpty) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    form.SrcBitmap = RandomPicture(30, 20, 3);
    const uint64_t source = form.SrcBitmap->ChangeStamp();

    QGuiApplication::clipboard()->setMimeData(new TEmptyOffer(kQtPipeSilence + 200ms));
    form.ActionPaste->Execute();
    form.ActionPaste->Execute();
    EXPECT_EQ(fixture.Dialogs().Messages, (QStringList{"クリップボードが応答しません", "クリップボードが応答しません"}));
    EXPECT_EQ(form.SrcBitmap->ChangeStamp(), source);

    // An owner that answers at once with no bytes offered an empty picture.
    fixture.Dialogs().Messages.clear();
    QGuiApplication::clipboard()->setMimeData(new TEmptyOffer(0ms));
    form.ActionPaste->Execute();
    EXPECT_EQ(fixture.Dialogs().Messages, QStringList{"Picture.Graphic is Empty"});
    EXPECT_EQ(form.SrcBitmap->ChangeStamp(), source);
}

}  // namespace
}  // namespace gazou::test
