/*
 * Encodes one small picture several times, each time with a different set of EXIF, XMP and ICC
 * blocks, and writes each result to the folder given. As the picture and quality stay the same,
 * the seeds differ only in their metadata. A failed write does not stop the rest but makes the
 * exit code 1.
 */
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bitmap/JpegCodec.h"
#include "unit/PhotoFixtures.h"
#include "unit/TestPictures.h"

// Writes the seed files of the metadata fuzz target: small photos with the
// metadata cameras and editors write (tests/fuzz/seeds/metadata).
int main(int argc, char** argv) {
    using namespace gazou;
    using namespace gazou::test;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];
    const auto picture = RandomPicture(8, 8, 1);
    bool ok = true;
    auto write = [&](const std::string& name, const TPhotoMetadata& metadata) {
        const std::vector<uint8_t> bytes = EncodeJpeg(*picture, 75, metadata);
        std::ofstream file(folder + "/" + name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::printf("%8zu bytes  %s\n", bytes.size(), name.c_str());
        ok &= static_cast<bool>(file);
    };
    write("camera-little-endian-thumbnail.jpg", {.Exif = CameraExifBlock()});
    write("camera-big-endian-canon-note.jpg",
          {.Exif = CameraExifBlock({.BigEndian = true, .Thumbnail = false, .Note = TMakerNote::Canon})});
    write("unknown-maker-note.jpg",
          {.Exif = CameraExifBlock({.Make = "Acme Optics", .Thumbnail = false, .Note = TMakerNote::Unknown})});
    // The packet claims an orientation of 8 and a width of 6000, neither of which fits the 8 x 8
    // picture, so code that adapts XMP to its picture has something to correct.
    const auto turnedXmp = XmpBlock(R"(tiff:Orientation="8" exif:PixelXDimension="6000" xmp:Rating="4")");
    write("xmp-orientation-icc.jpg", {.Xmp = turnedXmp, .Icc = IccProfile(400)});
    write("xmp-kept-grey-icc.jpg", {.Xmp = XmpBlock(R"(xmp:Rating="2")"), .Icc = IccProfile(400, "GRAY")});
    return ok ? 0 : 1;
}
