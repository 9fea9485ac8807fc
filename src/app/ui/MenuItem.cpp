#include "app/ui/MenuItem.h"

namespace gazou {

TMenuItem::TMenuItem(QMenu& menu, TAction& action, const QString& name)
    : QObject(&menu), BoundAction(action), MenuAction(menu.addAction(QString())) {
    setObjectName(name);
    MenuAction->setObjectName(name);
    MenuAction->setCheckable(action.GroupIndex > 0);
    connect(&action, &TAction::Changed, this, &TMenuItem::Mirror);
    // Qt flips a checkable entry's mark before triggered; put back the
    // action's own state, which only its handler may change.
    connect(MenuAction, &QAction::triggered, this, [this] {
        Mirror();
        BoundAction.Execute();
    });
    Mirror();
}

void TMenuItem::Mirror() {
    QString text = BoundAction.Caption();
    if (!BoundAction.ShortCut.isEmpty())
        text += QLatin1Char('\t') + BoundAction.ShortCut.toString(QKeySequence::NativeText);
    MenuAction->setText(text);
    MenuAction->setChecked(BoundAction.Checked());
}

}  // namespace gazou
