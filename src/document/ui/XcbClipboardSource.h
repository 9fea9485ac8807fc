#pragma once

#include <chrono>
#include <memory>

#include "document/ui/ClipboardSource.h"
#include "document/ui/QtClipboardSource.h"
#include "document/ui/XcbConnection.h"
#include "document/ui/XcbClipboardWatch.h"

namespace gazou {

// The first picture format the X clipboard's owner offers, read on a
// connection of our own and decoded; NoAnswer once the owner has been silent
// for silence at any step, or has not given all of it within whole. Blocks
// its caller; with progress, reports and stops as ReadPictureBytes does,
// also while it waits. Raises as ReadPictureBytes. Keep the connection for
// the next read: the owner may still answer late.
TClipboardPictureRead ReadXcbClipboardPicture(TXcbConnection& connection, std::chrono::milliseconds silence,
                                              TWorkProgress* progress = nullptr,
                                              std::chrono::milliseconds whole = std::chrono::hours(24));

// The clipboard on X11. What it offers comes from the watch; a read asks the
// owner on a connection of our own. While this process owns the clipboard,
// Qt answers from its own copy, and no request goes through the X server.
class TXcbClipboardSource final : public TClipboardSource {
public:
    // Null when the X server cannot be reached on a connection of our own.
    static std::unique_ptr<TXcbClipboardSource> Start(std::chrono::milliseconds silence,
                                                      std::chrono::milliseconds whole);

    bool OffersPicture() override;
    TRead PrepareRead() override;

private:
    TXcbClipboardSource(std::chrono::milliseconds silence, std::chrono::milliseconds whole);

    const std::chrono::milliseconds Silence;
    const std::chrono::milliseconds Whole;
    TXcbConnection ReadConnection;
    TQtClipboardSource OwnCopy;
    TXcbClipboardWatch Watch;
};

}  // namespace gazou
