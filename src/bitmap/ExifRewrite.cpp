#include "bitmap/ExifRewrite.h"

#include <exiv2/exif.hpp>
#include <exiv2/tags.hpp>

#include <iterator>
#include <utility>

#include "bitmap/Exiv2Session.h"
#include "bitmap/JpegMarkers.h"

namespace gazou {

namespace {

void SetWhereStated(Exiv2::ExifData& data, const char* key, uint32_t value) {
    const auto found = data.findKey(Exiv2::ExifKey(key));
    if (found != data.end()) *found = value;
}

// Exiv2 records where a maker note it has taken apart stood; one it only
// holds as bytes has no such record.
bool MakerNoteTakenApart(const Exiv2::ExifData& data) {
    return data.findKey(Exiv2::ExifKey("Exif.MakerNote.Offset")) != data.end();
}

// The maker note's bytes, or a tag Exiv2 read out of them.
bool InMakerNote(const Exiv2::Exifdatum& datum) {
    return datum.key() == "Exif.Photo.MakerNote" || Exiv2::ExifTags::isMakerGroup(datum.groupName());
}

void LeaveOutMakerNote(Exiv2::ExifData& data) {
    for (auto datum = data.begin(); datum != data.end();)
        datum = InMakerNote(*datum) ? data.erase(datum) : std::next(datum);
}

struct TFaults {
    int All = 0;
    int InMakerNote = 0;
};

// A type that TIFF defines; a maker note is bytes of one of three types.
bool RightType(const Exiv2::Exifdatum& datum) {
    const Exiv2::TypeId type = datum.typeId();
    if (datum.key() == "Exif.Photo.MakerNote")
        return type == Exiv2::unsignedByte || type == Exiv2::signedByte || type == Exiv2::undefined;
    return type >= Exiv2::unsignedByte && type <= Exiv2::tiffIfd;
}

// The errors Exiv2 reported while reading data, and the values it read of a
// wrong type (it warns of those only, and would write them back as they are).
TFaults FaultsOf(const Exiv2::ExifData& data, const TExiv2Session& session) {
    TFaults faults{session.Errors(), session.MakerNoteErrors()};
    for (const Exiv2::Exifdatum& datum : data)
        if (!RightType(datum)) {
            ++faults.All;
            if (InMakerNote(datum)) ++faults.InMakerNote;
        }
    return faults;
}

std::vector<uint8_t> RewriteTiff(std::span<const uint8_t> source, int32_t width, int32_t height,
                                 const TExiv2Session& session) {
    // Exiv2 makes changes that fit in place (a value of the same size) in the
    // bytes it is given, and reports that it has: those are a copy.
    std::vector<uint8_t> tiff(source.begin(), source.end());
    const auto size = static_cast<uint32_t>(tiff.size());
    Exiv2::ExifData data;
    const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(data, tiff.data(), size);
    const TFaults faults = FaultsOf(data, session);
    const bool noteDamaged = faults.All > 0 && faults.All == faults.InMakerNote;
    if ((faults.All > 0 && !noteDamaged) || data.empty()) return {};

    const auto orientation = data.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (orientation != data.end()) *orientation = uint16_t{1};
    Exiv2::ExifThumb(data).erase();
    for (const char* key : {"Exif.Photo.PixelXDimension", "Exif.Image.ImageWidth"})
        SetWhereStated(data, key, static_cast<uint32_t>(width));
    for (const char* key : {"Exif.Photo.PixelYDimension", "Exif.Image.ImageLength"})
        SetWhereStated(data, key, static_cast<uint32_t>(height));
    if (noteDamaged || !MakerNoteTakenApart(data)) LeaveOutMakerNote(data);

    const int errorsRead = session.Errors();
    Exiv2::Blob rewritten;
    bool inPlace = false;
    if (noteDamaged)
        // Written anew from what was read: the damaged note is not read again.
        Exiv2::ExifParser::encode(rewritten, nullptr, 0, order, data);
    else
        inPlace = Exiv2::ExifParser::encode(rewritten, tiff.data(), size, order, data) == Exiv2::wmNonIntrusive;
    std::vector<uint8_t> written = inPlace ? std::move(tiff) : std::vector<uint8_t>(rewritten.begin(), rewritten.end());
    // A value changed in place can overwrite the structure of a block whose
    // values overlap it: what is written must read without fault itself.
    Exiv2::ExifData check;
    Exiv2::ExifParser::decode(check, written.data(), static_cast<uint32_t>(written.size()));
    if (session.Errors() > errorsRead) return {};
    return written;
}

}  // namespace

std::vector<uint8_t> ExifForPicture(std::span<const uint8_t> exif, int32_t width, int32_t height) {
    return RewritePayload(exif, kExifHeader, [&](std::span<const uint8_t> tiff, const TExiv2Session& session) {
        return RewriteTiff(tiff, width, height, session);
    });
}

}  // namespace gazou
