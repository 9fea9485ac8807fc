#pragma once

#include <memory>

#include "document/ui/ClipboardSource.h"

namespace gazou {

// The clipboard of the platform Qt runs on: on X11 read through a connection
// of our own, anywhere else (and whenever this process owns the clipboard)
// through Qt's clipboard.
std::unique_ptr<TClipboardSource> MakeClipboardSource();

}  // namespace gazou
