#pragma once

#include <QImage>

namespace gazou {

// What Paste got from the clipboard.
struct TClipboardPictureRead {
    enum class TOutcome {
        // The clipboard offers no format that can hold a picture.
        NoPicture,
        // A picture format was read; Image is null when it held no picture.
        Picture,
        // The program that owns the clipboard did not answer in time.
        NoAnswer,
    };
    TOutcome Outcome = TOutcome::NoPicture;
    QImage Image;
};

// The system clipboard as the window reads it. Neither call waits on another
// program for long: the clipboard belongs to whichever program copied last,
// and that program may be stopped or hung.
class TClipboardSource {
public:
    virtual ~TClipboardSource() = default;
    // Whether the clipboard offers a picture format, as last learnt. Never
    // waits on the clipboard's owner; true when the owner never told.
    virtual bool OffersPicture() = 0;
    // The first picture format on the clipboard, read and decoded. Gives up
    // with NoAnswer once the owner has been silent for about a second; the
    // window is repainted meanwhile, and input waits, under the hourglass,
    // until the read ends.
    // Raises TBitmapError for a picture too large for a pixel buffer.
    virtual TClipboardPictureRead ReadPicture() = 0;
};

}  // namespace gazou
