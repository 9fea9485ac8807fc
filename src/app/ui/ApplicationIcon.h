#pragma once

#include <QIcon>

namespace gazou {

// gazou's own icon in every size it is drawn in (16 to 256 pixels), compiled
// into the program: the window manager and the task bar pick the size they need.
QIcon ApplicationIcon();

}  // namespace gazou
