/*
 * Builds the three kinds of metadata a photo carries as byte blocks: EXIF through Exiv2, an ICC
 * profile written field by field, and XMP as text. The EXIF path fills an Exiv2 container, lets
 * the library lay out the directories, maker note and thumbnail, and then puts the APP1 identifier
 * in front. The same arguments give the same metadata, as the thumbnail's picture has a fixed seed
 * and the profile's filling is computed from positions.
 */
#include "unit/PhotoFixtures.h"

#include <exiv2/exif.hpp>
#include <exiv2/value.hpp>

#include <stdexcept>

#include "bitmap/JpegCodec.h"
#include "unit/TestPictures.h"

namespace gazou::test {

namespace {

// Reads all the fractions of text into one value, so "35/1 39/1 2919/100" becomes a single entry
// of three rationals: degrees, minutes and seconds.
void SetRationals(Exiv2::ExifData& data, const char* key, std::string_view text) {
    Exiv2::URationalValue value;
    value.read(std::string(text));
    data.add(Exiv2::ExifKey(key), &value);
}

void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The copy has no bounds check, unlike PutBigEndian, so the caller must have made room; IccProfile
// does so by refusing small sizes first.
void PutText(std::vector<uint8_t>& bytes, size_t at, std::string_view text) {
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<ptrdiff_t>(at));
}

}  // namespace

std::vector<uint8_t> CameraExifBlock(const TCameraExif& camera) {
    Exiv2::ExifData data;
    data["Exif.Image.Make"] = camera.Make;
    data["Exif.Image.Model"] = std::string(kCameraModel);
    // Assigning through the key would create the tag even for 0, so it is skipped to leave the tag
    // out.
    if (camera.Orientation != 0) data["Exif.Image.Orientation"] = camera.Orientation;
    data["Exif.Image.DateTime"] = std::string(kCaptureDate);
    data["Exif.Photo.DateTimeOriginal"] = std::string(kCaptureDate);
    data["Exif.Image.ImageWidth"] = camera.PixelWidth;
    data["Exif.Image.ImageLength"] = camera.PixelHeight;
    data["Exif.Photo.PixelXDimension"] = camera.PixelWidth;
    data["Exif.Photo.PixelYDimension"] = camera.PixelHeight;
    data["Exif.GPSInfo.GPSLatitudeRef"] = std::string("N");
    SetRationals(data, "Exif.GPSInfo.GPSLatitude", kLatitude);
    data["Exif.GPSInfo.GPSLongitudeRef"] = std::string("E");
    SetRationals(data, "Exif.GPSInfo.GPSLongitude", kLongitude);
    switch (camera.Note) {
        case TMakerNote::None: break;
        case TMakerNote::Canon:
            // Setting keys of the Canon group is enough: Exiv2 composes the maker note's directory
            // from them when it encodes.
            data["Exif.Canon.ImageType"] = std::string(kCameraModel);
            data["Exif.Canon.FirmwareVersion"] = std::string(kFirmware);
            break;
        case TMakerNote::Unknown: {
            Exiv2::DataValue note(Exiv2::undefined);
            static constexpr char kNote[] = "ACME\0\1 an offset 0x000000A0 points at us";
            // The length is given because the note has a zero byte inside, where a plain C string
            // would end; the subtraction drops only the closing zero.
            note.read(reinterpret_cast<const Exiv2::byte*>(kNote), static_cast<long>(sizeof kNote - 1));
            data.add(Exiv2::ExifKey("Exif.Photo.MakerNote"), &note);
            break;
        }
    }
    if (camera.Thumbnail) {
        const std::vector<uint8_t> thumbnail = EncodeJpeg(*RandomPicture(40, 30, 1), 75);
        Exiv2::ExifThumb(data).setJpegThumbnail(thumbnail.data(), static_cast<long>(thumbnail.size()));
    }
    Exiv2::Blob tiff;
    // With no earlier TIFF data to update (null and 0), Exiv2 writes a new structure.
    Exiv2::ExifParser::encode(tiff, nullptr, 0, camera.BigEndian ? Exiv2::bigEndian : Exiv2::littleEndian, data);
    std::vector<uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
    block.insert(block.end(), tiff.begin(), tiff.end());
    return block;
}

std::vector<uint8_t> IccProfile(size_t size, std::string_view colourSpace) {
    constexpr size_t kHeader = 128, kTagTable = 4 + 12;
    // The least size is 128 for the header, 16 for a tag count and one entry, and 16 for the tag's
    // data: 160 bytes. The data then starts at 144.
    if (size < kHeader + kTagTable + 16 || colourSpace.size() != 4) throw std::invalid_argument("no such profile");
    // The vector starts as zeros, so header fields not set below are 0.
    std::vector<uint8_t> profile(size);
    PutBigEndian(profile, 0, static_cast<uint32_t>(size));
    PutText(profile, 4, "lcms");
    PutBigEndian(profile, 8, 0x02100000);
    PutText(profile, 12, "mntr");
    PutText(profile, 16, colourSpace);
    PutText(profile, 20, "XYZ ");
    PutText(profile, 36, "acsp");
    // The D50 white point of the profile connection space.
    PutBigEndian(profile, 68, 0x0000F6D6);
    PutBigEndian(profile, 72, 0x00010000);
    PutBigEndian(profile, 76, 0x0000D32D);
    PutBigEndian(profile, kHeader, 1);
    const size_t data = kHeader + kTagTable;
    PutText(profile, kHeader + 4, "gzTs");
    PutBigEndian(profile, kHeader + 8, static_cast<uint32_t>(data));
    PutBigEndian(profile, kHeader + 12, static_cast<uint32_t>(size - data));
    PutText(profile, data, "data");
    // The first eight data bytes are the type and a reserved zero field. The i / 251 term keeps
    // the pattern from repeating every 256 bytes: byte 152 is 40, while byte 408 is 41.
    for (size_t i = data + 8; i < size; ++i) profile[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return profile;
}

std::vector<uint8_t> XmpBlock(std::string_view properties) {
    // The properties land inside the start tag of rdf:Description, unescaped, so they must be
    // well-formed attributes and not elements.
    const std::string packet =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\"\n"
        "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
        "    xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\"\n"
        "    xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"\n"
        "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
        "    " + std::string(properties) + "/>\n"
        " </rdf:RDF>\n"
        "</x:xmpmeta>\n"
        "<?xpacket end=\"w\"?>";
    // The identifier's closing zero byte belongs to the payload; the explicit length of 29 keeps
    // it, where a view of the bare literal would stop before it.
    const std::string_view header("http://ns.adobe.com/xap/1.0/\0", 29);
    std::vector<uint8_t> block(header.begin(), header.end());
    block.insert(block.end(), packet.begin(), packet.end());
    return block;
}

}  // namespace gazou::test
