#include <QPainter>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include "gui/FakeDialogs.h"
#include "view/ui/RepaintHold.h"

namespace gazou::test {
namespace {

// An opaque box that counts its paints, as the pages' paint boxes paint.
class CountingBox : public QWidget {
public:
    explicit CountingBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++Paints;
        QPainter(this).fillRect(rect(), Qt::darkCyan);
    }
};

// Two pages, the second one's box hidden behind the first.
struct TwoPages {
    TwoPages() {
        Pages.addWidget(new QWidget);
        Pages.addWidget(Box);
        Pages.resize(200, 150);
        Pages.show();
        TWindowFixture::Settle();
    }
    QStackedWidget Pages;
    CountingBox* Box = new CountingBox(nullptr);
};

TEST(RepaintHold, KeepsABoxBroughtToTheFrontUnpaintedUntilReleasedThenPaintsItOnce) {
    TwoPages window;
    {
        TRepaintHold hold(*window.Box);
        window.Pages.setCurrentWidget(window.Box);
        window.Box->update();
        TWindowFixture::Settle();
        EXPECT_EQ(window.Box->Paints, 0);
        EXPECT_TRUE(hold.Holding());
        hold.Release();
        EXPECT_FALSE(hold.Holding());
        TWindowFixture::Settle();
        EXPECT_EQ(window.Box->Paints, 1);
        // Released once is released: the end of the hold changes nothing more.
    }
    TWindowFixture::Settle();
    EXPECT_EQ(window.Box->Paints, 1);
    EXPECT_TRUE(window.Box->updatesEnabled());
}

TEST(RepaintHold, TheEndOfAnUnreleasedHoldRepaints) {
    TwoPages window;
    {
        TRepaintHold hold(*window.Box);
        window.Pages.setCurrentWidget(window.Box);
        TWindowFixture::Settle();
        EXPECT_EQ(window.Box->Paints, 0);
    }
    TWindowFixture::Settle();
    EXPECT_EQ(window.Box->Paints, 1);
}

// Whoever turned the box's updates off keeps them off.
TEST(RepaintHold, LeavesABoxWhoseUpdatesAreAlreadyOffAsItIs) {
    TwoPages window;
    window.Box->setUpdatesEnabled(false);
    {
        TRepaintHold hold(*window.Box);
        EXPECT_FALSE(hold.Holding());
    }
    EXPECT_FALSE(window.Box->updatesEnabled());
    // The same for a box whose whole window has its updates off.
    window.Box->setUpdatesEnabled(true);
    window.Pages.setUpdatesEnabled(false);
    {
        TRepaintHold hold(*window.Box);
        hold.Release();
    }
    EXPECT_FALSE(window.Box->updatesEnabled());
    window.Pages.setUpdatesEnabled(true);
    EXPECT_TRUE(window.Box->updatesEnabled());
}

}  // namespace
}  // namespace gazou::test
