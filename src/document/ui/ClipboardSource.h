#pragma once

#include <functional>
#include <memory>

#include "bitmap/Bitmap32.h"
#include "bitmap/WorkProgress.h"

namespace gazou {

// What Paste got from the clipboard.
struct TClipboardPictureRead {
    enum class TOutcome {
        // The clipboard offers no format that can hold a picture.
        NoPicture,
        // A picture format was read; Picture is null when it held no picture.
        Picture,
        // The program that owns the clipboard did not answer in time.
        NoAnswer,
    };
    TOutcome Outcome = TOutcome::NoPicture;
    // The picture at its own size, drawn over black.
    std::unique_ptr<TBitmap32> Picture;
};

// The system clipboard as the window reads it. Nothing here waits on another
// program for long: the clipboard belongs to whichever program copied last,
// and that program may be stopped or hung.
class TClipboardSource {
public:
    // The waiting and decoding of a read, for a thread other than the
    // window's. It reports to its progress and raises TWorkCancelled when told
    // to stop; it raises TBitmapError for a picture too large for a pixel
    // buffer or whose memory was refused.
    using TRead = std::function<TClipboardPictureRead(TWorkProgress&)>;

    virtual ~TClipboardSource() = default;
    // Whether the clipboard offers a picture format, as last learnt. Never
    // waits on the clipboard's owner; true when the owner never told.
    virtual bool OffersPicture() = 0;
    // Starts reading the first picture format on the clipboard, on the
    // window's thread, and gives the rest of the read. The read gives up with
    // NoAnswer once the owner has been silent for about a second, or has not
    // finished within the source's overall deadline.
    virtual TRead PrepareRead() = 0;
};

}  // namespace gazou
