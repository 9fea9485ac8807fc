#pragma once

#include <QMetaObject>
#include <chrono>

#include "document/ui/ClipboardSource.h"

class QMimeData;

namespace gazou {

// How long Qt's Wayland client waits for a clipboard owner's silent pipe
// before it gives up. It then hands back no bytes, as it does for an owner
// that closes the pipe without writing, and keeps that empty answer for the
// offer; a read that came back empty only after this long was not answered.
inline constexpr std::chrono::milliseconds kQtPipeSilence{1000};
// With a margin for the clock's granularity.
inline constexpr std::chrono::milliseconds kUnansweredAfter = kQtPipeSilence - std::chrono::milliseconds(50);

// What an empty read of a picture format that took waited means.
TClipboardPictureRead::TOutcome EmptyReadOutcome(std::chrono::milliseconds waited);

// The clipboard through Qt alone: right where Qt keeps the clipboard in this
// process (the offscreen platform, Wayland's offers, a picture we copied).
// On X11 a stuck owner would hold up both calls for Qt's fixed timeout.
class TQtClipboardSource final : public TClipboardSource {
public:
    TQtClipboardSource();
    ~TQtClipboardSource() override;
    bool OffersPicture() override;
    // Takes what the clipboard holds at once; the read decodes it.
    TRead PrepareRead() override;

private:
    // The offer whose owner did not answer: Qt answers a second read of it
    // at once from its kept empty answer. Forgotten when the clipboard changes.
    const QMimeData* Unanswered = nullptr;
    QMetaObject::Connection ClipboardChanged;
};

}  // namespace gazou
