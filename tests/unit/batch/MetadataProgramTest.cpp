/*
 * Runs the batch program on small generated JPEG photos with different mixes of EXIF, XMP and ICC
 * data, once as it is and once with --strip, and reads the results back with outside tools.
 * RunTool captures what exif, identify or convert print; the two listing functions turn that text
 * into maps, which ValueOf and AnyStartsWith then question. Each case is checked against its own
 * source photo, so the expected values come from the same tools as the actual ones. The exif and
 * ImageMagick commands must be installed for the checks to hold.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap/JpegCodec.h"
#include "bitmap/PhotoMetadata.h"
#include "document/core/UprightJpeg.h"
#include "unit/ExifBlocks.h"
#include "unit/PhotoFixtures.h"
#include "unit/TestPictures.h"
#include "unit/batch/BatchProgram.h"
#include "unit/bitmap/BitmapTestSupport.h"

namespace gazou {
namespace {

using Bytes = std::vector<uint8_t>;

// Status stays -1 when the shell could not be started or the command did not exit by itself, so it
// differs from every real exit code.
struct TToolRun {
    int Status = -1;
    std::string Output;  // standard output; standard error is dropped
};

// Runs a photographer's tool through the shell.
TToolRun RunTool(const std::string& command) {
    TToolRun run;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    // Appending by count instead of as a C string keeps zero bytes, which a binary colour profile
    // contains. The loop ends at the first empty read.
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.Output.append(buffer, read);
    // pclose waits for the command and returns a wait status, not the exit code, so the code has
    // to be unpacked from it.
    const int status = ::pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The quotes keep the shell from splitting a path at blanks or expanding characters in it; the
// path must hold no single quote of its own.
std::string Quoted(const std::string& file) { return "'" + file + "'"; }

// The lines "Name<tab>Value" of exif's machine-readable listing, by name.
std::map<std::string, std::string> ExifListing(const std::string& options, const std::string& file) {
    std::map<std::string, std::string> values;
    // With --no-fixup the tags are listed as they stand in the file, not as exif would repair
    // them. If exif fails, its output is empty and so is the map.
    std::istringstream lines(RunTool("exif -m --no-fixup " + options + " " + Quoted(file)).Output);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        // Lines without a tab are passed over, and emplace keeps the first value when a name is
        // repeated.
        if (tab != std::string::npos) values.emplace(line.substr(0, tab), line.substr(tab + 1));
    }
    return values;
}

// The "name: value" lines of identify -verbose, without their indentation.
std::map<std::string, std::string> IdentifyListing(const std::string& file) {
    std::map<std::string, std::string> values;
    std::istringstream lines(RunTool("identify -verbose " + Quoted(file)).Output);
    for (std::string line; std::getline(lines, line);) {
        // Splitting at a colon followed by a blank keeps colons inside a name: "exif:Make: X"
        // gives the name "exif:Make". Section headings that end in a bare colon have no such pair
        // and are skipped.
        const size_t name = line.find_first_not_of(' '), colon = line.find(": ", name);
        if (name != std::string::npos && colon != std::string::npos)
            values.emplace(line.substr(name, colon - name), line.substr(colon + 2));
    }
    return values;
}

// An absent name reads as "(none)", which lets a test tell it from a name listed with an empty
// value.
std::string ValueOf(const std::map<std::string, std::string>& values, const std::string& name) {
    const auto found = values.find(name);
    return found == values.end() ? "(none)" : found->second;
}

bool AnyStartsWith(const std::map<std::string, std::string>& values, const std::string& prefix) {
    for (const auto& [name, value] : values)
        if (name.starts_with(prefix)) return true;
    return false;
}

// A profile (icc) or packet (xmp) as ImageMagick takes it out of a file;
// empty when the file has none.
Bytes ProfileOf(const std::string& file, const std::string& kind) {
    const TToolRun run = RunTool("convert " + Quoted(file) + " " + kind + ":-");
    return {run.Output.begin(), run.Output.end()};
}

// Only EXIF needs a flag, since XMP and ICC are expected back unchanged in the kept file. The flag
// is false both for photos without EXIF and for one whose EXIF is damaged.
struct TPhotoCase {
    const char* Name;
    TPhotoMetadata Metadata;  // in the photo
    bool ExifKept;
};

// Photos with metadata, as cameras and editors write them, through
// gazou-batch, checked with exif and ImageMagick.
TEST(BatchProgram, CarriesThePhotosMetadataOverUnlessStripped) {
    Bytes damaged = test::CameraExifBlock();
    // An IFD entry is 12 bytes long, and its last four, from byte 8, hold an offset when the value
    // is longer than four bytes, as a date text is. The new offset points far past the end of the
    // block.
    test::PutExifNumber(damaged, test::Ifd0EntryOffset(damaged, 0x0132) + 8, 4, 0x7FFFFFF0);
    const Bytes camera = test::CameraExifBlock();
    const Bytes xmp = test::XmpBlock(R"(xmp:Rating="4" dc:format="image/jpeg")");
    const Bytes oneMarkerProfile = test::IccProfile(3000);
    // One APP2 segment has room for 65519 profile bytes after its 14-byte ICC header, so 150000
    // bytes need three.
    const Bytes threeMarkerProfile = test::IccProfile(150000);
    const TPhotoCase cases[] = {
        {"camera EXIF: date, camera, GPS, turned, thumbnail", {.Exif = camera}, true},
        {"Canon maker note", {.Exif = test::CameraExifBlock({.Note = test::TMakerNote::Canon})}, true},
        {"ICC profile in one marker", {.Icc = oneMarkerProfile}, false},
        {"ICC profile over three markers", {.Icc = threeMarkerProfile}, false},
        {"XMP", {.Xmp = xmp}, false},
        {"all three", {.Exif = camera, .Xmp = xmp, .Icc = threeMarkerProfile}, true},
        {"none", {}, false},
        {"damaged EXIF beside a profile", {.Exif = damaged, .Icc = oneMarkerProfile}, false},
    };
    test::TTempFolder folder;
    const std::string errors = folder.File("stderr.txt");
    // Photos are numbered in the order of the cases, from 0. The maker note check after the loop
    // relies on this: photo1 is the second case.
    int index = 0;
    for (const TPhotoCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string photo = folder.File("photo" + std::to_string(index++) + ".jpg");
        const Bytes photoBytes = EncodeJpeg(*test::RandomPicture(64, 48, 7), 90, c.Metadata);
        test::WriteBytes(photo, photoBytes);
        ASSERT_EQ(test::RunBatchProgram({"--suffix=-kept", photo}, errors), 0);
        ASSERT_EQ(test::RunBatchProgram({"--strip", "--suffix=-stripped", photo}, errors), 0);
        const std::string kept = photo.substr(0, photo.size() - 4) + "-kept.jpg";
        const std::string stripped = photo.substr(0, photo.size() - 4) + "-stripped.jpg";

        // Stripped: the picture alone, upright.
        TBitmap32 upright;
        DecodeJpegUpright(photoBytes, upright);
        // The files can only match byte for byte if the program encodes with the same 90 that is
        // used here.
        EXPECT_EQ(test::ReadBytes(stripped), EncodeJpeg(upright, 90));
        const auto strippedListing = IdentifyListing(stripped);
        EXPECT_FALSE(AnyStartsWith(strippedListing, "exif:"));
        EXPECT_FALSE(AnyStartsWith(strippedListing, "Profile-"));
        if (c.Metadata.Empty()) {
            EXPECT_EQ(test::ReadBytes(kept), test::ReadBytes(stripped));
        }

        const auto source = ExifListing("", photo), result = ExifListing("", kept);
        const auto identified = IdentifyListing(kept);
        if (c.ExifKept) {
            for (const char* name : {"Manufacturer", "Model", "Date and Time (Original)", "North or South Latitude",
                                     "Latitude", "East or West Longitude", "Longitude"}) {
                SCOPED_TRACE(name);
                // Without this check, a tag missing from both files would compare equal as
                // "(none)" and pass.
                EXPECT_NE(ValueOf(source, name), "(none)");
                EXPECT_EQ(ValueOf(result, name), ValueOf(source, name));
            }
            // The pixels have already been turned, so an orientation copied from the source would
            // make viewers turn them a second time.
            EXPECT_EQ(ValueOf(result, "Orientation"), "Top-left");
            EXPECT_EQ(result.count("ThumbnailSize"), 0u);
            EXPECT_EQ(source.count("ThumbnailSize"), 1u);
            // The photo was taken on its side: the result is its upright picture.
            EXPECT_EQ(ValueOf(identified, "Geometry"), "48x64+0+0");
            // The photo is 64 x 48 as stored; turned upright it is 48 x 64, and the EXIF
            // dimensions must follow.
            EXPECT_EQ(ValueOf(result, "Pixel X Dimension"), "48");
            EXPECT_EQ(ValueOf(result, "Pixel Y Dimension"), "64");
            for (const char* name : {"exif:DateTimeOriginal", "exif:Make", "exif:Model", "exif:GPSLatitude",
                                     "exif:GPSLongitude"}) {
                SCOPED_TRACE(name);
                EXPECT_NE(ValueOf(IdentifyListing(photo), name), "(none)");
                EXPECT_EQ(ValueOf(identified, name), ValueOf(IdentifyListing(photo), name));
            }
            // ImageMagick shows the EXIF orientation as the picture's own.
            EXPECT_EQ(ValueOf(IdentifyListing(photo), "Orientation"), "RightTop");
            EXPECT_EQ(ValueOf(identified, "Orientation"), "TopLeft");
            EXPECT_FALSE(AnyStartsWith(identified, "exif:thumbnail:"));
        } else {
            // exif exits with an error for a file that has no EXIF data.
            EXPECT_NE(RunTool("exif -m --no-fixup " + Quoted(kept)).Status, 0) << "an EXIF block was written";
            EXPECT_FALSE(AnyStartsWith(identified, "exif:"));
        }
        if (!c.Metadata.Exif.empty() && !c.ExifKept) {
            // exif reads the damaged block in part: copying it would have passed that part on.
            EXPECT_FALSE(ExifListing("", photo).empty());
        }
        EXPECT_EQ(ProfileOf(kept, "icc"), c.Metadata.Icc);
        // ImageMagick gives the packet without the 29 identifier bytes that open an XMP segment,
        // so they are left off here too. The empty case is split off first because there is
        // nothing to step over in an empty block.
        const Bytes packet =
            c.Metadata.Xmp.empty() ? Bytes{} : Bytes(c.Metadata.Xmp.begin() + 29, c.Metadata.Xmp.end());
        EXPECT_EQ(ProfileOf(kept, "xmp"), packet);
    }
    // exif takes Canon's maker note apart, following its offsets.
    const auto note = ExifListing("--show-mnote", folder.File("photo1-kept.jpg"));
    EXPECT_EQ(ValueOf(note, "Firmware Version"), test::kFirmware);
}

}  // namespace
}  // namespace gazou
