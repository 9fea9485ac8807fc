#include "batch/BatchPipeline.h"

#include <sys/stat.h>

#include <stdexcept>

#include "bitmap/FileBytes.h"
#include "bitmap/JpegCodec.h"
#include "bitmap/PhotoMetadata.h"
#include "document/core/HalfTurn.h"
#include "document/core/Rotation.h"
#include "document/core/UprightJpeg.h"
#include "processing/core/Effects.h"
#include "processing/core/OutputSize.h"
#include "view/core/CutOutRect.h"
#include "view/core/SurroundFrames.h"

namespace gazou {

namespace {

void Turn(TBitmap32& picture, TPictureTurn turn) {
    switch (turn) {
        case TPictureTurn::None: break;
        case TPictureTurn::Right: RotateRight(picture); break;
        case TPictureTurn::Left: RotateLeft(picture); break;
        case TPictureTurn::Half: RotateHalf(picture); break;
    }
}

// The window's Make: the source rectangle stretched to the output size. The
// whole picture at its own size is copied exactly, so it is kept as it is.
void CutAndFit(TBitmap32& picture, const TPictureSteps& steps) {
    const TRect whole{0, 0, picture.Width, picture.Height};
    const TRect source = steps.Cut ? CutOutToSourceRect(*steps.Cut, picture.Width, picture.Height) : whole;
    if (source.Width() < 1 || source.Height() < 1) {
        picture.Clear();
        return;
    }
    const TSize size =
        steps.Fit ? OutputSize(steps.Fit->Width, steps.Fit->Height, source) : TSize{source.Width(), source.Height()};
    if (source == whole && size == TSize{whole.Width(), whole.Height()}) return;

    TBitmap32 result;
    result.SetSize(size.Width, size.Height, clBlack);
    // The window's buffer stays Empty when refused; here that would pass for
    // an empty cut-out, so a refused buffer is an error of its own.
    if (result.Empty() && size.Width > 0 && size.Height > 0) {
        if (!FitsPixelLimit(size.Width, size.Height)) throw PictureTooLarge(size.Width, size.Height);
        throw TBitmapError(kOutOfMemory);
    }
    result.CopyFrom(picture, source);
    picture.TakeOver(result);
}

}  // namespace

bool MakeResult(TBitmap32& picture, const TPictureSteps& steps, const TRowHook& onRow) {
    Turn(picture, steps.Turn);
    CutAndFit(picture, steps);
    if (picture.Empty()) return true;
    const TEffect* effect = FindEffect(steps.Effect);
    if (effect && effect->Kernel) {
        bool stopped = false;
        effect->Kernel(picture, [&](int32_t y) {
            stopped = !onRow(y);
            return !stopped;
        });
        if (stopped) return false;
    }
    if (steps.Frame == TSurround::Dark) ApplyDarkFrame(picture);
    if (steps.Frame == TSurround::White) ApplyWhiteFrame(picture);
    return true;
}

TFileOutcome ProcessFile(const TBatchJob& job, const TBatchOptions& options, const std::vector<TFileId>& inputs,
                         const TRowHook& onRow) {
    // Tested before the work as well as by the write itself, so a taken name
    // costs no decoding.
    struct stat existing {};
    if (!options.Force && ::lstat(job.Output.c_str(), &existing) == 0)
        throw TFileExistsError("File exists \"" + job.Output + "\"");

    std::vector<uint8_t> bytes;
    {
        TBitmap32 picture;
        TPhotoMetadata metadata;
        if (options.Strip)
            LoadJpegFileUpright(job.Input, picture);
        else
            LoadJpegFileUpright(job.Input, picture, metadata);
        if (!MakeResult(picture, options.Steps, onRow)) return TFileOutcome::Stopped;
        if (picture.Empty()) throw std::runtime_error("Save Failure: DstBitmap is Empty");
        bytes = EncodeJpeg(picture, options.Quality, MetadataForPicture(metadata, picture.Width, picture.Height));
    }
    // The outputs were checked before the run; a link made since then to an
    // input must not lead the write there.
    if (IsOneOf(job.Output, inputs))
        throw std::runtime_error("\"" + job.Output + "\" would be written over an input");
    if (options.Force)
        ReplaceEntryAtomically(job.Output, bytes);
    else
        CreateFileAtomically(job.Output, bytes);
    return TFileOutcome::Written;
}

}  // namespace gazou
