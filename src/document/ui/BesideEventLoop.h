#pragma once

#include <functional>

namespace gazou {

// Runs work on a thread of its own while the calling (user-interface) thread
// keeps its event loop going, so its windows repaint and Qt keeps serving the
// X server. User input waits, undelivered, until work has ended, so commands
// still run one after another. Returns when work has ended; an exception work
// raised is raised again here.
void RunBesideEventLoop(const std::function<void()>& work);

}  // namespace gazou
