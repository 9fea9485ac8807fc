#pragma once

#include <QAction>
#include <QMenu>

#include "app/ui/Actions.h"

namespace gazou {

// A menu entry bound to an action: it shows the action's caption, shortcut
// text and check mark, and has an enabled state of its own. The shortcut
// itself lives on the window, so it still reaches the action while the entry
// is greyed.
class TMenuItem : public QObject {
    Q_OBJECT
public:
    TMenuItem(QMenu& menu, TAction& action, const QString& name);

    void SetEnabled(bool enabled) { MenuAction->setEnabled(enabled); }
    // The program only sets these; the widget tests read them.
    TAction& Action() const { return BoundAction; }
    bool Enabled() const { return MenuAction->isEnabled(); }

private:
    void Mirror();

    TAction& BoundAction;
    QAction* MenuAction;  // owned by the menu
};

}  // namespace gazou
