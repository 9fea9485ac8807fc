#include "batch/BatchPipeline.h"

#include <sys/stat.h>

#include <stdexcept>

#include "bitmap/FileBytes.h"
#include "bitmap/JpegCodec.h"
#include "bitmap/PhotoMetadata.h"
#include "document/core/UprightJpeg.h"
#include "result/MakeResult.h"

namespace gazou {

namespace {

enum class TEntry { None, RegularFile, Other };

// What stands at path, the name itself: a symbolic link is not followed.
TEntry EntryAt(const std::string& path) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) return TEntry::None;
    return S_ISREG(entry.st_mode) ? TEntry::RegularFile : TEntry::Other;
}

}  // namespace

bool OutputIsDone(const TBatchJob& job, const TBatchOptions& options) {
    return options.SkipExisting && EntryAt(job.Output) == TEntry::RegularFile;
}

TFileOutcome ProcessFile(const TBatchJob& job, const TBatchOptions& options, const std::vector<TFileId>& inputs,
                         const TRowHook& onRow, std::vector<uint8_t>& encoded) {
    // Tested before the work as well as by the write itself, so a taken name
    // costs no decoding.
    const TEntry existing = EntryAt(job.Output);
    if (options.SkipExisting && existing == TEntry::RegularFile) return TFileOutcome::Skipped;
    if (!options.Force && existing != TEntry::None)
        throw TFileExistsError("File exists \"" + job.Output + "\"" +
                               (options.SkipExisting ? " and is not a regular file, so it is no result" : ""));

    {
        TBitmap32 picture;
        TPhotoMetadata metadata;
        if (options.Strip)
            LoadJpegFileUpright(job.Input, picture);
        else
            LoadJpegFileUpright(job.Input, picture, metadata);
        if (!MakeResult(picture, options.Steps, onRow)) return TFileOutcome::Stopped;
        if (picture.Empty()) throw std::runtime_error("Save Failure: DstBitmap is Empty");
        EncodeJpeg(picture, options.Quality, MetadataForPicture(metadata, picture.Width, picture.Height), encoded);
    }
    // The outputs were checked before the run; a link made since then to an
    // input must not lead the write there.
    if (IsOneOf(job.Output, inputs))
        throw std::runtime_error("\"" + job.Output + "\" would be written over an input");
    if (options.Force) {
        ReplaceEntryAtomically(job.Output, encoded);
        return TFileOutcome::Written;
    }
    try {
        CreateFileAtomically(job.Output, encoded);
    } catch (const TFileExistsError&) {
        if (OutputIsDone(job, options)) return TFileOutcome::Skipped;
        throw;
    }
    return TFileOutcome::Written;
}

}  // namespace gazou
