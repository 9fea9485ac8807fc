#pragma once

#include "document/ui/ClipboardSource.h"

namespace gazou {

// The clipboard through Qt alone: right where Qt keeps the clipboard in this
// process (the offscreen platform, Wayland's offers, a picture we copied).
// On X11 a stuck owner would hold up both calls for Qt's fixed timeout.
class TQtClipboardSource final : public TClipboardSource {
public:
    bool OffersPicture() override;
    // Takes what the clipboard holds at once; the read decodes it.
    TRead PrepareRead() override;
};

}  // namespace gazou
