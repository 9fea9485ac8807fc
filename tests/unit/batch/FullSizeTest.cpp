/*
 * Runs the batch program on a generated photo and demands that its output file equal, byte for
 * byte, a JPEG built in this process with the picture functions themselves. Because encoded bytes
 * are compared, another quality or an extra block in the file would fail the test as surely as a
 * wrong pixel.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "bitmap/JpegCodec.h"
#include "document/core/HalfTurn.h"
#include "document/core/Rotation.h"
#include "processing/core/ColourEffects.h"
#include "processing/core/Gunya.h"
#include "processing/core/Rigid.h"
#include "view/core/CutOutRect.h"
#include "unit/ExifBlocks.h"
#include "unit/TestPictures.h"
#include "unit/batch/BatchProgram.h"
#include "unit/bitmap/BitmapTestSupport.h"
#include "view/core/SurroundFrames.h"

namespace gazou {
namespace {

using TKernel = void (*)(TBitmap32&, const TRowHook&);

// One run told twice: as command line options, and as the functions and values from which Expected
// builds the same result. A null pointer or nullopt leaves that step out. Without --quality the
// quality is 90.
struct TFullSizeCase {
    std::vector<std::string> options;
    TKernel kernel;
    void (*turn)(TBitmap32&);
    std::optional<TCutOutRect> cut;
    void (*frame)(TBitmap32&);
    int quality;
};

// The result built from the decoded picture by the kernels themselves, the
// cut taken out pixel for pixel.
std::vector<uint8_t> Expected(const std::string& input, const TFullSizeCase& c) {
    // The steps go turn, cut, effect, frame. The cut is measured on the turned picture, so a 97 x
    // 61 photo turned right would be cut as 61 x 97, and the frame comes last, untouched by the
    // effect.
    TBitmap32 picture;
    picture.LoadFromFile(input);
    if (c.turn) c.turn(picture);
    if (c.cut) {
        const TRect part = CutOutToSourceRect(*c.cut, picture.Width, picture.Height);
        TBitmap32 cut;
        cut.SetSize(part.Width(), part.Height(), clBlack);
        for (int32_t y = 0; y < part.Height(); ++y)
            for (int32_t x = 0; x < part.Width(); ++x)
                test::SetPixel(cut, x, y, test::GetPixel(picture, part.Left + x, part.Top + y));
        picture.TakeOver(cut);
    }
    // A hook that returns false stops the work, so true lets the effect run to its end.
    if (c.kernel) c.kernel(picture, [](int32_t) { return true; });
    if (c.frame) c.frame(picture);
    return EncodeJpeg(picture, c.quality);
}

TEST(BatchProgram, FullSizeEqualsTheKernelsOnTheDecodedPicture) {
    test::TTempFolder folder;
    const std::string input = folder.File("photo.jpg");
    test::WriteBytes(input, EncodeJpeg(*test::RandomPicture(97, 61, 4), 95));
    // The order of options is not the order of work: --effect stands before --turn, and --frame
    // before --cut. In the last case a cut from -1 to 1 on both axes is the whole picture, so no
    // cut is expected.
    const TFullSizeCase cases[] = {
        {{}, nullptr, nullptr, std::nullopt, nullptr, 90},
        {{"--effect=monochrome"}, &ApplyMonochrome, nullptr, std::nullopt, nullptr, 90},
        {{"--effect=negative", "--turn=right"}, &ApplyNegative, &RotateRight, std::nullopt, nullptr, 90},
        {{"--effect=rigid", "--cut=-0.5,-0.25,0.75,1"}, &ApplyRigid, nullptr, TCutOutRect{-0.5L, -0.25L, 0.75L, 1},
         nullptr, 90},
        {{"--effect=vivid", "--turn=left", "--frame=dark", "--quality=75"}, &ApplyVivid, &RotateLeft, std::nullopt,
         &ApplyDarkFrame, 75},
        {{"--effect=gunya", "--turn=half", "--cut=-1,0,0.2,1", "--frame=white"}, &ApplyGunya, &RotateHalf,
         TCutOutRect{-1, 0, 0.2L, 1}, &ApplyWhiteFrame, 90},
        {{"--frame=dark", "--cut=-1,-1,1,1", "--quality=100"}, nullptr, nullptr, std::nullopt, &ApplyDarkFrame, 100},
    };
    for (const TFullSizeCase& c : cases) {
        std::string name;
        for (const std::string& option : c.options) name += option + " ";
        SCOPED_TRACE(name);
        const std::string output = folder.File("photo-out.jpg");
        // Without --force an output left by the previous case would be refused.
        std::filesystem::remove(output);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--suffix=-out", input});
        ASSERT_EQ(test::RunBatchProgram(arguments, folder.File("stderr.txt")), 0);
        EXPECT_EQ(test::ReadBytes(output), Expected(input, c));
    }
}

// A camera that stood on its side tags the photo 6: shown upright, it is the
// stored picture turned clockwise, as the window's Open shows it. (Without
// --strip the result would also carry the photo's EXIF block, rewritten.)
TEST(BatchProgram, TaggedPhotosComeOutUpright) {
    test::TTempFolder folder;
    const std::string input = folder.File("tagged.jpg");
    const std::vector<uint8_t> stored = EncodeJpeg(*test::RandomPicture(97, 61, 5), 90);
    test::WriteBytes(input, test::WithApp1(stored, test::ExifBlockWithOrientation(6)));
    ASSERT_EQ(test::RunBatchProgram({"--effect=rigid", "--strip", "--suffix=-out", input}, folder.File("stderr.txt")),
              0);

    // The expected picture starts from the untagged bytes and is turned explicitly, so it does not
    // depend on the orientation being read. The turn precedes the effect, as in Expected.
    TBitmap32 expected;
    DecodeJpeg(stored, expected);
    RotateRight(expected);
    ApplyRigid(expected, [](int32_t) { return true; });
    EXPECT_EQ(test::ReadBytes(folder.File("tagged-out.jpg")), EncodeJpeg(expected, 90));
}

}  // namespace
}  // namespace gazou
