#include "batch/BatchPipeline.h"

#include <sys/stat.h>

#include <stdexcept>

#include "bitmap/FileBytes.h"
#include "bitmap/JpegCodec.h"
#include "bitmap/PhotoMetadata.h"
#include "document/core/UprightJpeg.h"
#include "result/MakeResult.h"

namespace gazou {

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
