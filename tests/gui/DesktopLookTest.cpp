/*
 * Checks the window's icon against the icon files in the source tree, and the caption of a
 * standard message box button. The icon test reads those files through GAZOU_SOURCE_DIR at run
 * time, so the source tree must be present where it runs.
 */
#include <QAbstractButton>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <algorithm>
#include <gtest/gtest.h>

#include "gui/FakeDialogs.h"

namespace gazou::test {
namespace {

TEST(ApplicationIcon, TheWindowCarriesTheIconFromTheIconTreeInEverySize) {
    TWindowFixture fixture;
    const QIcon icon = fixture.Form().Window.windowIcon();
    QList<int> sides;
    for (const QSize& size : icon.availableSizes()) {
        EXPECT_EQ(size.width(), size.height());
        sides << size.width();
    }
    // Both lists are sorted because only their contents matter; comparing them whole also catches
    // a missing or doubled size.
    std::sort(sides.begin(), sides.end());
    QFile sizesFile(QStringLiteral(GAZOU_SOURCE_DIR "/data/icons/sizes.txt"));
    ASSERT_TRUE(sizesFile.open(QIODevice::ReadOnly));
    QList<int> listed;
    // simplified() turns line ends and runs of blanks into single spaces, so "16\n32\n" splits
    // into 16 and 32 with no empty piece between.
    for (const QByteArray& size : sizesFile.readAll().simplified().split(' ')) listed << size.toInt();
    ASSERT_FALSE(listed.isEmpty());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(sides, listed);
    // Pixels are compared for the smallest and largest size only.
    for (const int side : {listed.front(), listed.back()}) {
        SCOPED_TRACE(side);
        // Pixmaps keep premultiplied alpha: compared so, the edge pixels match exactly.
        const QImage drawn = icon.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage file = QImage(QStringLiteral(GAZOU_SOURCE_DIR "/data/icons/hicolor/%1x%1/apps/org.gazou.Gazou.png").arg(side))
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(file.isNull());
        EXPECT_EQ(drawn, file);
    }
}

// Qt's own buttons speak Japanese, like the rest of the window.
TEST(StandardDialogs, MessageBoxButtonsAreJapanese) {
    // The box isn't shown; building it is enough to give its buttons their captions.
    const QMessageBox box(QMessageBox::Critical, QStringLiteral("title"), QStringLiteral("text"),
                          QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

}  // namespace
}  // namespace gazou::test
