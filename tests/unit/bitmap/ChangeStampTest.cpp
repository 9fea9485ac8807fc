/*
 * Checks the change stamp, the number by which a user of a bitmap can tell whether results
 * computed from its pixels are still current. Writing operations run from a table, each on a new
 * picture, and must alter the stamp; reading operations run in sequence on one picture and must
 * leave it alone. The last test covers two buffers at once, when pixels move between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "bitmap/JpegCodec.h"
#include "unit/TestPictures.h"

namespace gazou {
namespace {

// One row of the table: Write changes the picture it is given, and Name labels a failure.
struct TWriterCase {
    std::string Name;
    std::function<void(TBitmap32&)> Write;
};

// Every operation that can change what a buffer holds must give it a stamp it
// never had, so nothing computed from the old pixels is taken for current.
TEST(ChangeStamp, EveryWriterGivesANewStamp) {
    // The table's lambdas hold this picture and the JPEG data by reference, so both are declared
    // before it and outlive its calls.
    const auto other = test::RandomPicture(6, 5, 3);
    const std::vector<uint8_t> jpeg = EncodeJpeg(*other, 90);
    const TWriterCase writers[] = {
        {"SetSize", [](TBitmap32& b) { b.SetSize(8, 7, clWhite); }},
        {"SetSize to the same size", [](TBitmap32& b) { b.SetSize(b.Width, b.Height, clBlack); }},
        {"Clear", [](TBitmap32& b) { b.Clear(); }},
        {"TakeOver", [](TBitmap32& b) { b.TakeOver(*test::RandomPicture(3, 3, 1)); }},
        {"CopyFrom", [&](TBitmap32& b) { b.CopyFrom(*other, {0, 0, 6, 5}); }},
        {"Canvas FillRect", [](TBitmap32& b) { b.Canvas().FillRect({0, 0, 2, 2}, clWhite); }},
        {"Canvas StretchFrom", [&](TBitmap32& b) { b.Canvas().StretchFrom(*other, {0, 0, 6, 5}, {1, 1, 3, 3}); }},
        {"LoadFromStream",
         [&](TBitmap32& b) {
             std::istringstream stream(std::string(jpeg.begin(), jpeg.end()));
             b.LoadFromStream(stream);
         }},
        {"DecodeJpeg", [&](TBitmap32& b) { DecodeJpeg(jpeg, b); }},
    };
    for (const TWriterCase& writer : writers) {
        SCOPED_TRACE(writer.Name);
        auto picture = test::RandomPicture(10, 9, 4);
        const uint64_t before = picture->ChangeStamp();
        writer.Write(*picture);
        EXPECT_NE(picture->ChangeStamp(), before);
    }
}

TEST(ChangeStamp, ReadingKeepsTheStamp) {
    auto picture = test::RandomPicture(10, 9, 4);
    const uint64_t before = picture->ChangeStamp();
    const auto copy = picture->Clone();
    std::ostringstream stream;
    picture->SaveToJpegStream(stream, 80);
    TBitmap32 target;
    target.SetSize(5, 5, clBlack);
    // Drawing writes to the target only; the picture it reads from must keep its stamp.
    picture->DrawTo(target.Canvas(), {0, 0, 5, 5});
    EXPECT_EQ(picture->ChangeStamp(), before);
}

// Stamps are never reused, so a new buffer never matches one that was freed.
TEST(ChangeStamp, TakeOverRestampsBothBuffersAndNewBuffersAreDistinct) {
    // Both pictures are made with the same arguments, yet their stamps must differ: a stamp
    // identifies a buffer's state, not its content.
    auto a = test::RandomPicture(4, 4, 1);
    auto b = test::RandomPicture(4, 4, 1);
    EXPECT_NE(a->ChangeStamp(), b->ChangeStamp());
    const uint64_t aBefore = a->ChangeStamp();
    const uint64_t bBefore = b->ChangeStamp();
    a->TakeOver(*b);
    EXPECT_NE(a->ChangeStamp(), aBefore);
    // The giving buffer changes too, as it ends up empty, so its old stamp may no longer stand for
    // it.
    EXPECT_NE(b->ChangeStamp(), bBefore);
    EXPECT_NE(a->ChangeStamp(), b->ChangeStamp());
}

}  // namespace
}  // namespace gazou
