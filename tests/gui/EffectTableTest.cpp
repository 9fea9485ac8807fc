#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <span>

#include "app/ui/MenuItem.h"
#include "gui/FakeDialogs.h"
#include "processing/core/Effects.h"

namespace gazou::test {
namespace {

// Each row of the effect table gives the window its Make action and that
// action's entry in the Make menu, in the table's order, under the row's
// names, tag, caption and shortcut.
TEST(EffectTable, EveryRowHasItsMakeActionAndMenuEntry) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    const std::span<const TEffect> effects = Effects();
    const QList<QAction*> entries = form.MenuItemMake->actions();
    ASSERT_EQ(static_cast<size_t>(entries.size()), effects.size());
    for (size_t i = 0; i < effects.size(); ++i) {
        const TEffect& effect = effects[i];
        SCOPED_TRACE(effect.BatchName);
        QAction* entry = entries[static_cast<qsizetype>(i)];
        EXPECT_EQ(entry->objectName(), QString::fromLatin1(effect.MenuItemName));
        const auto* item = form.MenuItemMake->findChild<TMenuItem*>(QString::fromLatin1(effect.MenuItemName));
        ASSERT_NE(item, nullptr);
        const TAction& action = item->Action();
        EXPECT_EQ(action.objectName(), QString::fromLatin1(effect.ActionName));
        EXPECT_EQ(action.Tag, effect.Tag);
        EXPECT_EQ(action.Caption(), QString::fromUtf8(effect.Caption));
        const QKeySequence shortCut(QString::fromLatin1(effect.ShortCut), QKeySequence::PortableText);
        EXPECT_EQ(action.ShortCut, shortCut);
        EXPECT_EQ(entry->text(), shortCut.isEmpty() ? action.Caption()
                                                    : action.Caption() + QLatin1Char('\t') + shortCut.toString());
    }
}

}  // namespace
}  // namespace gazou::test
