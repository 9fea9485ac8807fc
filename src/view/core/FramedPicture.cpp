#include "view/core/FramedPicture.h"

#include "view/core/SurroundFrames.h"

namespace gazou {

const TBitmap32& TFramedPicture::View(const TBitmap32& picture, TSurround surround) {
    if (surround == TSurround::None) return picture;
    if (Framed && FramedStamp == picture.ChangeStamp() && FramedSurround == surround) return *Framed;
    Framed = picture.Clone();
    if (surround == TSurround::Dark)
        ApplyDarkFrame(*Framed);
    else
        ApplyWhiteFrame(*Framed);
    FramedStamp = picture.ChangeStamp();
    FramedSurround = surround;
    return *Framed;
}

}  // namespace gazou
