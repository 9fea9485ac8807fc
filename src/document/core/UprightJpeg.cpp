/*
 * Decodes JPEG pictures upright by giving the decoder a row layout that reads the EXIF orientation
 * and places the decoded rows accordingly. Plan chooses the orientation and picture size, and
 * PlaceRows then uses that stored choice, so Plan has to come first. Each decode makes its own
 * layout, so no orientation carries over from one file to the next.
 */
#include "document/core/UprightJpeg.h"

#include <utility>

#include "bitmap/ExifOrientation.h"
#include "bitmap/JpegCodec.h"
#include "document/core/Orientation.h"

namespace gazou {

namespace {

class TUprightLayout final : public TJpegRowLayout {
public:
    std::optional<TPictureSize> Plan(int32_t width, int32_t height, std::span<const uint8_t> exif) noexcept override {
        Orientation = OrientationFromExif(ExifOrientation(exif));
        // Untagged and upright files take the decoder's own path, byte for byte.
        if (Orientation == TOrientation::AsStored) return std::nullopt;
        // A quarter turn exchanges the sides: 4000 x 3000 as stored becomes 3000 x 4000.
        return SwapsSides(Orientation) ? TPictureSize{height, width} : TPictureSize{width, height};
    }

    void PlaceRows(const uint32_t* rows, int32_t y, int32_t count, TBitmap32& picture) const noexcept override {
        PlaceRowsUpright(rows, y, count, Orientation, picture);
    }

private:
    TOrientation Orientation = TOrientation::AsStored;
};

}  // namespace

void DecodeJpegUpright(const std::vector<uint8_t>& bytes, TBitmap32& picture) {
    TUprightLayout layout;
    DecodeJpeg(bytes, picture, layout);
}

void LoadJpegFileUpright(const std::string& fileName, TBitmap32& picture, std::vector<TJpegMarker>* markers,
                         TWorkProgress* progress) {
    TUprightLayout layout;
    DecodeJpegFile(fileName, picture, &layout, markers, {}, progress);
}

void LoadJpegFileUpright(const std::string& fileName, TBitmap32& picture, TPhotoMetadata& metadata,
                         TWorkProgress* progress) {
    std::vector<TJpegMarker> markers;
    // Decoded apart from picture, so that a failure while gathering the metadata, after a
    // successful decode, still leaves the caller's picture alone.
    TBitmap32 loaded;
    LoadJpegFileUpright(fileName, loaded, &markers, progress);
    // Gathered before picture is touched: once it takes the new pixels, nothing may fail.
    TPhotoMetadata found = PhotoMetadataFromMarkers(markers);
    picture.TakeOver(loaded);
    metadata = std::move(found);
}

}  // namespace gazou
