#pragma once

#include <QIcon>
#include <QString>

namespace gazou {

// How the desktop knows the program.

// gazou's own icon in every size it is drawn in (data/icons/sizes.txt),
// compiled into the program: the window manager and the task bar pick the
// size they need.
QIcon ApplicationIcon();

// The name of the installed desktop entry, without ".desktop": task bars match
// the windows to the entry by it.
QString DesktopEntryName();

}  // namespace gazou
