/*
 * Hands out a framed copy of a picture and reuses it while the picture's change stamp and the
 * surround stay the same. A remake copies the pixels into Framed and draws the frame there, so the
 * source keeps its own pixels.
 */
#include "view/core/FramedPicture.h"

#include <cstring>

#include "view/core/SurroundFrames.h"

namespace gazou {

const TBitmap32& TFramedPicture::View(const TBitmap32& picture, TSurround surround) {
    if (surround == TSurround::None) return picture;
    if (Made && FramedStamp == picture.ChangeStamp() && FramedSurround == surround) return Framed;
    if (picture.Empty()) {
        Framed.Clear();
    } else {
        // Every pixel is copied below.
        if (Framed.Empty() || Framed.Width != picture.Width || Framed.Height != picture.Height)
            Framed.SetSizeForOverwrite(picture.Width, picture.Height);
        if (!Framed.Empty()) {
            std::memcpy(Framed.Bits, picture.Bits, static_cast<size_t>(picture.Width) * picture.Height * 4);
            // Written past the buffer's own operations.
            Framed.MarkChanged();
        }
    }
    if (surround == TSurround::Dark)
        ApplyDarkFrame(Framed);
    else
        ApplyWhiteFrame(Framed);
    Made = true;
    // The source's stamp is kept, not Framed's, because the next call compares it with the source.
    FramedStamp = picture.ChangeStamp();
    FramedSurround = surround;
    return Framed;
}

}  // namespace gazou
