/*
 * Checks which pixel memory blocks TPixelPool keeps, hands out again, prepares ahead and gives
 * back. The pool gets its large blocks from TRecordingSource, whose log and byte counts show every
 * mapping it asks for, in order. Short step scripts cover the rules for spares and prepared blocks
 * one by one, and separate tests follow longer uses such as turning a picture, running out of
 * memory and destroying the pool. TMemoryWarmer and BlocksWorthPreparing, which decide and carry
 * out the preparing, are tested next, and the last test uses the program's shared pool through
 * TBitmap32.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "bitmap/Bitmap32.h"
#include "bitmap/MemoryWarmer.h"
#include "bitmap/PixelMemory.h"

namespace gazou {
namespace {

constexpr size_t kMiB = size_t{1} << 20;

// A large-block source that writes down what the pool asks of it and can refuse.
struct TRecordingSource {
    // The pool is handed plain static functions, so what they record has to be static too. It
    // therefore outlives each test and must be reset before the next.
    static inline std::vector<std::string> Log;
    static inline size_t Mapped = 0;
    static inline size_t PeakMapped = 0;
    static inline bool Refuse = false;

    static uint8_t* Map(size_t capacity) {
        // Logged before the refusal, so a refused request is still visible. Whole MiB are exact
        // enough because the pool rounds capacities up to 2 MiB steps, as the case that turns
        // 4.001 into 6 shows.
        Log.push_back("map " + std::to_string(capacity / kMiB));
        if (Refuse) return nullptr;
        Mapped += capacity;
        PeakMapped = std::max(PeakMapped, Mapped);
        return static_cast<uint8_t*>(std::malloc(capacity));
    }
    static void Unmap(uint8_t* bytes, size_t capacity) {
        Log.push_back("unmap " + std::to_string(capacity / kMiB));
        // The pool must pass the capacity it mapped; a larger one could take this unsigned count
        // below zero and make it wrap.
        Mapped -= capacity;
        std::free(bytes);
    }
};

class PixelPoolTest : public ::testing::Test {
protected:
    // Runs after the previous test's fixture, and with it that test's pool, is gone. Blocks which
    // that pool gave back while being destroyed are thus cleared from the log as well.
    void SetUp() override {
        TRecordingSource::Log.clear();
        TRecordingSource::Mapped = 0;
        TRecordingSource::PeakMapped = 0;
        TRecordingSource::Refuse = false;
    }
    TPixelPool Pool{TLargeBlockSource{TRecordingSource::Map, TRecordingSource::Unmap}};
};

// Steps: "+name:MiB" acquires a block of that many MiB (a fraction allowed),
// "-name" releases it, "=name:other" expects name to be the very block that
// other was, "*:MiB" prepares a block for a request of that many MiB,
// "?name:MiB" acquires one only from the kept blocks, "!name" expects that
// to have given none.
struct TPoolCase {
    const char* Name;
    std::vector<std::string> Steps;
    // The complete log after the last step, in order, before blocks that are still held are
    // released.
    std::vector<std::string> ExpectedLog;
    // The total over all spares, not the largest: spares of 8 and 6 count as 14. A prepared block
    // counts here only when it took a spare place.
    size_t ExpectedSpareMiB;
    size_t ExpectedPreparedMiB = 0;
    size_t SparesKept = 1;
};

// A case shows as its name in test lists and failures, not as raw bytes.
void PrintTo(const TPoolCase& poolCase, std::ostream* out) { *out << poolCase.Name; }

// A spare serves a request if it is large enough but not far too large: 8 serves 5 but not 3. When
// none serves, the spares that are too small go back before the new mapping. With spares of 4, 8
// and 40, a request for 10 gives back 4 and 8, maps 10 and leaves 40. A prepared block fills a
// free spare place if it is small enough to be a spare, and otherwise is held apart from the
// spares, so preparing 8 beside a single spare of 96 counts as prepared.
const std::vector<TPoolCase> kPoolCases = {
    {"SameSizeIsServedFromTheSpare", {"+a:4", "-a", "+b:4", "=b:a"}, {"map 4"}, 0},
    {"SomewhatSmallerIsServedFromTheSpare", {"+a:8", "-a", "+b:5", "=b:a"}, {"map 8"}, 0},
    {"MuchSmallerLeavesTheSpareAlone", {"+a:8", "-a", "+b:3"}, {"map 8", "map 4"}, 8},
    {"LargerGivesTheSpareBackBeforeMapping", {"+a:4", "-a", "+b:8"}, {"map 4", "unmap 4", "map 8"}, 0},
    {"ReleaseKeepsTheLargerOfTwo", {"+a:4", "+b:8", "-a", "-b"}, {"map 4", "map 8", "unmap 4"}, 8},
    {"ReleaseOfASmallerBlockGivesItBack", {"+a:8", "+b:4", "-a", "-b"}, {"map 8", "map 4", "unmap 4"}, 8},
    {"SmallBlocksAreNeverKept", {"+a:1", "-a", "+b:1.5", "-b"}, {}, 0},
    {"CapacityIsRoundedUpToWholeLargePages", {"+a:4.001", "-a"}, {"map 6"}, 6},
    {"ASpareIsHandedOutOnlyOnce", {"+a:4", "-a", "+b:4", "+c:4", "=b:a"}, {"map 4", "map 4"}, 0},
    {"ABlockOfTheLargestSpareIsKept", {"+a:96", "-a"}, {"map 96"}, 96},
    {"ABlockAboveTheLargestSpareGoesBackAtOnce", {"+a:96.001", "-a"}, {"map 98", "unmap 98"}, 0},
    {"ABlockAboveTheLargestSpareLeavesTheSpareAlone",
     {"+a:8", "+b:1000", "-a", "-b"},
     {"map 8", "map 1000", "unmap 1000"},
     8},
    // Several spares, as gazou-batch keeps two for each worker.
    {"APictureAndItsTurnedCopyComeBackFromTwoSpares",
     {"+a:8", "+b:8", "-a", "-b", "+c:8", "+d:8", "-c", "-d", "+e:8", "+f:8"},
     {"map 8", "map 8"},
     0,
     0,
     2},
    {"TheSmallestSpareThatServesIsHandedOut", {"+a:8", "+b:6", "-a", "-b", "+c:5", "=c:b"}, {"map 8", "map 6"}, 8, 0, 2},
    {"ARequestNoSpareServesGivesBackTheSmallerSparesBeforeMapping",
     {"+a:4", "+b:8", "+c:40", "-a", "-b", "-c", "+d:10"},
     {"map 4", "map 8", "map 40", "unmap 4", "unmap 8", "map 10"},
     40,
     0,
     3},
    {"WithEverySpareTakenTheSmallestGoesBack",
     {"+a:4", "+b:8", "+c:6", "-a", "-b", "-c"},
     {"map 4", "map 8", "map 6", "unmap 4"},
     14,
     0,
     2},
    {"NoSpareKeepsNothing", {"+a:4", "-a", "+b:4"}, {"map 4", "unmap 4", "map 4"}, 0, 0, 0},
    {"APreparedBlockTakesTheEmptySparePlace", {"*:8"}, {"map 8"}, 8},
    {"APreparedBlockTakesAFreeSparePlaceOfSeveral", {"+a:8", "-a", "*:20"}, {"map 8", "map 20"}, 28, 0, 2},
    {"APreparedBlockServesItsRequestWithoutMapping", {"*:8", "+a:7"}, {"map 8"}, 0},
    {"PreparingBesideASpareTakesAPlaceOfItsOwn",
     {"+a:96", "-a", "*:8", "+b:8", "+c:96", "=c:a"},
     {"map 96", "map 8"},
     0},
    {"NothingIsPreparedWhenAKeptBlockServes", {"+a:8", "-a", "*:6", "+b:5", "=b:a"}, {"map 8"}, 0},
    {"AResultAsLargeAsAn8KScreenIsPrepared", {"+a:96", "-a", "*:126.6"}, {"map 96", "map 128"}, 96, 128},
    {"NothingLargerIsPrepared", {"*:128.001"}, {}, 0},
    {"SmallBlocksAreNotPrepared", {"*:1.5"}, {}, 0},
    {"APreparedPictureLargerThanTheLargestSpareKeepsOutOfTheSparePlace", {"*:100"}, {"map 100"}, 0, 100},
    {"ANewPreparedBlockReplacesTheOldOne",
     {"+a:96", "-a", "*:8", "*:20"},
     {"map 96", "map 8", "map 20", "unmap 8"},
     96,
     20},
    {"ARequestThatNeitherServesGivesBothBackBeforeMapping",
     {"+a:96", "-a", "*:8", "+b:200"},
     {"map 96", "map 8", "unmap 96", "unmap 8", "map 200"},
     0},
    {"ARequestBetweenThemGivesOnlyTheSmallerBack",
     {"+a:96", "-a", "*:8", "+b:30"},
     {"map 96", "map 8", "unmap 8", "map 30"},
     96},
    {"AKeptOnlyRequestTakesThePreparedBlock", {"+a:96", "-a", "*:8", "?b:7"}, {"map 96", "map 8"}, 96},
    {"AKeptOnlyRequestTakesASpare", {"+a:8", "-a", "?b:8", "=b:a"}, {"map 8"}, 0},
    {"AKeptOnlyRequestThatNoBlockServesMapsAndGivesBackNothing",
     {"+a:96", "-a", "*:30", "?b:8", "!b"},
     {"map 96", "map 30"},
     96,
     30},
    {"AKeptOnlyRequestForASmallBlockGetsNone", {"+a:2", "-a", "?b:1.5", "!b"}, {"map 2"}, 2},
};

class PixelPoolCaseTest : public PixelPoolTest, public ::testing::WithParamInterface<TPoolCase> {};

TEST_P(PixelPoolCaseTest, KeepsItsSparesAndMapsOnlyWhatItMust) {
    std::map<std::string, TPixelBlock> blocks;
    // Addresses stay after a block is released, so a later step can ask whether the same block
    // came back. They are only compared, not read through.
    std::map<std::string, uint8_t*> addresses;
    Pool.KeepSpares(GetParam().SparesKept);
    for (const std::string& step : GetParam().Steps) {
        const std::string rest = step.substr(1);
        // Steps such as "-a" have no colon. find then gives npos, and the substr below takes the
        // whole rest as the name.
        const size_t colon = rest.find(':');
        const std::string name = rest.substr(0, colon);
        if (step[0] == '*') {
            Pool.Prepare(static_cast<size_t>(std::stod(rest.substr(colon + 1)) * kMiB));
        } else if (step[0] == '+') {
            // The fraction is cut to whole bytes: 4.001 MiB becomes 4195352 bytes, 1048 more than
            // 4 MiB, which is enough to need the next large page.
            const auto bytes = static_cast<size_t>(std::stod(rest.substr(colon + 1)) * kMiB);
            blocks[name] = Pool.Acquire(bytes);
            ASSERT_NE(blocks[name].Bytes, nullptr) << step;
            EXPECT_GE(blocks[name].Capacity, bytes) << step;
            addresses[name] = blocks[name].Bytes;
        } else if (step[0] == '?') {
            // Null is a valid answer here, so it is not asserted; a following "!" or "=" step
            // states what was expected.
            blocks[name] = Pool.AcquireKept(static_cast<size_t>(std::stod(rest.substr(colon + 1)) * kMiB));
            addresses[name] = blocks[name].Bytes;
        } else if (step[0] == '!') {
            EXPECT_EQ(addresses[name], nullptr) << step;
        } else if (step[0] == '-') {
            Pool.Release(blocks[name]);
            // Forgetting the block keeps the clean-up at the end from releasing it a second time.
            blocks.erase(name);
        } else {
            EXPECT_EQ(addresses[name], addresses[rest.substr(colon + 1)]) << step;
        }
    }
    // Checked before the remaining blocks are released, because those releases can add entries to
    // the log and change the spares.
    EXPECT_EQ(TRecordingSource::Log, GetParam().ExpectedLog);
    EXPECT_EQ(Pool.SpareCapacity(), GetParam().ExpectedSpareMiB * kMiB);
    EXPECT_EQ(Pool.PreparedCapacity(), GetParam().ExpectedPreparedMiB * kMiB);
    for (auto& [name, block] : blocks) Pool.Release(block);
}

// GoogleTest allows only letters, digits and underscores in these names, and they must be unique,
// so the case names are written without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, PixelPoolCaseTest, ::testing::ValuesIn(kPoolCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PixelPoolTest, TurnsOfALargePictureNeverHoldMoreThanTwoPictures) {
    const size_t pictureBytes = 96 * kMiB;
    TPixelBlock picture = Pool.Acquire(pictureBytes);
    for (int turn = 0; turn < 4; ++turn) {
        // The first turn maps a second block. After that the block released in one turn is the
        // spare that serves the next, so four turns need two mappings in all. 96 MiB is the
        // largest size still kept as a spare.
        const TPixelBlock turned = Pool.Acquire(pictureBytes);
        ASSERT_NE(turned.Bytes, nullptr);
        Pool.Release(picture);
        picture = turned;
    }
    EXPECT_EQ(TRecordingSource::PeakMapped, 2 * pictureBytes);
    EXPECT_EQ(TRecordingSource::Log, (std::vector<std::string>{"map 96", "map 96"}));
    Pool.Release(picture);
}

TEST_F(PixelPoolTest, TurnsOfAHugePictureHoldTwoWhileTurningAndOneAfter) {
    const size_t pictureBytes = 1000 * kMiB;
    TPixelBlock picture = Pool.Acquire(pictureBytes);
    for (int turn = 0; turn < 2; ++turn) {
        const TPixelBlock turned = Pool.Acquire(pictureBytes);
        ASSERT_NE(turned.Bytes, nullptr);
        Pool.Release(picture);
        picture = turned;
        // A block this large is above the spare limit and goes back on release, so one picture
        // remains mapped after each turn, and the next turn maps again.
        EXPECT_EQ(TRecordingSource::Mapped, pictureBytes) << "after turn " << turn + 1;
    }
    EXPECT_EQ(TRecordingSource::PeakMapped, 2 * pictureBytes);
    Pool.Release(picture);
    EXPECT_EQ(TRecordingSource::Mapped, 0u);
}

TEST_F(PixelPoolTest, OpeningALargerPictureBeforeTheOldOneIsGoneHoldsNoSpareBesideThem) {
    // A picture with a spare beside it; a larger one is decoded while the old one stays.
    TPixelBlock old = Pool.Acquire(40 * kMiB);
    // Acquired while old is still held, so it needs a block of its own, which then becomes the
    // spare.
    Pool.Release(Pool.Acquire(40 * kMiB));
    ASSERT_EQ(Pool.SpareCapacity(), 40 * kMiB);
    const TPixelBlock larger = Pool.Acquire(60 * kMiB);
    // The spare of 40 is too small for 60 and must go back before the mapping: 40 + 60 = 100.
    // Mapping first would have reached 140.
    EXPECT_EQ(TRecordingSource::PeakMapped, 100 * kMiB);
    Pool.Release(old);
    Pool.Release(larger);
    // The old 40 became the spare when released, then had to give way to the larger 60.
    EXPECT_EQ(Pool.SpareCapacity(), 60 * kMiB);
}

TEST_F(PixelPoolTest, KeepingFewerSparesGivesBackTheSmallestAtOnce) {
    Pool.KeepSpares(3);
    TPixelBlock blocks[] = {Pool.Acquire(4 * kMiB), Pool.Acquire(8 * kMiB), Pool.Acquire(6 * kMiB)};
    for (const TPixelBlock& block : blocks) Pool.Release(block);
    ASSERT_EQ(Pool.SpareCapacity(), 18 * kMiB);
    // One place is left for spares of 4, 8 and 6, so the pool gives back 4 and then 6 and keeps 8,
    // without waiting for the next release.
    Pool.KeepSpares(1);
    EXPECT_EQ(Pool.SpareCapacity(), 8 * kMiB);
    EXPECT_EQ(TRecordingSource::Log,
              (std::vector<std::string>{"map 4", "map 8", "map 6", "unmap 4", "unmap 6"}));
}

TEST_F(PixelPoolTest, RefusedMemoryGivesANullBlockThatReleaseIgnores) {
    TRecordingSource::Refuse = true;
    const TPixelBlock block = Pool.Acquire(8 * kMiB);
    EXPECT_EQ(block.Bytes, nullptr);
    // Callers may release whatever Acquire gave them without testing for null first.
    Pool.Release(block);
    EXPECT_EQ(Pool.SpareCapacity(), 0u);
    EXPECT_EQ(Pool.Acquire(0).Bytes, nullptr);
    EXPECT_EQ(Pool.Acquire(SIZE_MAX).Bytes, nullptr);
}

TEST_F(PixelPoolTest, DestroyingThePoolGivesTheKeptBlocksBack) {
    {
        // A pool of its own in an inner scope, so that it is destroyed before the log is read. The
        // block of 4 is its spare and the block of 20 its prepared one; both must go back.
        TPixelPool pool{TLargeBlockSource{TRecordingSource::Map, TRecordingSource::Unmap}};
        pool.Release(pool.Acquire(4 * kMiB));
        pool.Prepare(20 * kMiB);
    }
    EXPECT_EQ(TRecordingSource::Log, (std::vector<std::string>{"map 4", "map 20", "unmap 4", "unmap 20"}));
    EXPECT_EQ(TRecordingSource::Mapped, 0u);
}

TEST_F(PixelPoolTest, AStoppedPrepareGivesItsBlockBackAndKeepsNothing) {
    std::stop_source stop;
    // The stop is requested before Prepare begins. The log still shows a mapping, so the request
    // is honoured after the block is obtained, by giving it back.
    stop.request_stop();
    Pool.Prepare(8 * kMiB, stop.get_token());
    EXPECT_EQ(TRecordingSource::Log, (std::vector<std::string>{"map 8", "unmap 8"}));
    EXPECT_EQ(Pool.SpareCapacity() + Pool.PreparedCapacity(), 0u);
}

TEST_F(PixelPoolTest, RefusedMemoryIsNotPrepared) {
    TRecordingSource::Refuse = true;
    Pool.Prepare(8 * kMiB);
    EXPECT_EQ(Pool.SpareCapacity() + Pool.PreparedCapacity(), 0u);
}

TEST_F(PixelPoolTest, TheWarmerPreparesWhatIsWantedInTurn) {
    TMemoryWarmer warmer(Pool);
    // The order matters: 40 comes first and takes the empty spare place, so 8 is left to be the
    // prepared block.
    warmer.Want({40 * kMiB, 8 * kMiB});
    warmer.WaitUntilDone();
    EXPECT_EQ(Pool.SpareCapacity(), 40 * kMiB);
    EXPECT_EQ(Pool.PreparedCapacity(), 8 * kMiB);
    // What is kept already is not mapped again.
    warmer.Want({40 * kMiB, 8 * kMiB});
    warmer.WaitUntilDone();
    EXPECT_EQ(TRecordingSource::Log, (std::vector<std::string>{"map 40", "map 8"}));
}

// The window takes a prepared block for its result page as soon as the
// warmer says it is there: each call comes with the block already kept.
TEST_F(PixelPoolTest, TheWarmerSaysWhenEachWishIsPrepared) {
    // Declared before the warmer, so it is destroyed after it and the callback cannot outlive the
    // vector. It is read only once WaitUntilDone has returned.
    std::vector<size_t> keptAtEachCall;
    TMemoryWarmer warmer(Pool, [&] { keptAtEachCall.push_back(Pool.SpareCapacity() + Pool.PreparedCapacity()); });
    warmer.Want({40 * kMiB, 8 * kMiB});
    warmer.WaitUntilDone();
    // One call per wish, after its block is kept: 40 after the first, then 40 + 8 = 48.
    EXPECT_EQ(keptAtEachCall, (std::vector<size_t>{40 * kMiB, 48 * kMiB}));
}

struct TWorthCase {
    const char* Name;
    size_t PictureBytes;
    size_t ResultBytes;
    // In the order to be prepared, the picture's block before the result's.
    std::vector<size_t> Expected;
};

TEST(BlocksWorthPreparing, TheNextPictureWhenASpareWouldBeKeptAndTheResultUpToAScreen) {
    // The photo takes 96,000,000 bytes, about 91.6 MiB, just within the largest spare of 96 MiB.
    // The huge one takes 384,000,000 bytes and is far above it. The 8K result takes 132,710,400
    // bytes, about 126.6 MiB, too large for a spare but within what may be prepared.
    constexpr size_t kPhoto = 6000 * 4000 * 4;
    constexpr size_t kHugePhoto = 12000 * 8000 * 4;
    constexpr size_t kPageResult = 1916 * 1005 * 4;
    constexpr size_t k8KResult = 7680 * 4320 * 4;
    const std::vector<TWorthCase> cases = {
        {"no picture yet: the largest spare, for the first Open", 0, 0, {TPixelPool::kMaxSpare}},
        {"a photo and its result", kPhoto, kPageResult, {kPhoto, kPageResult}},
        {"a result as large as an 8K screen", kPhoto, k8KResult, {kPhoto, k8KResult}},
        {"no spare beside a huge picture", kHugePhoto, kPageResult, {kPageResult}},
        {"the largest spare exactly", TPixelPool::kMaxSpare, kPageResult, {TPixelPool::kMaxSpare, kPageResult}},
        {"a result above the largest prepared block", kPhoto, TPixelPool::kMaxPrepared + 1, {kPhoto}},
        {"small blocks come from malloc", TPixelPool::kLargeBlock - 1, TPixelPool::kLargeBlock - 1, {}},
    };
    for (const TWorthCase& testCase : cases) {
        EXPECT_EQ(BlocksWorthPreparing(testCase.PictureBytes, testCase.ResultBytes), testCase.Expected)
            << testCase.Name;
    }
}

// Through the buffer: a picture's memory, once released, becomes the next
// picture's of the same size, and pixels written before are not assumed.
TEST(PixelPoolBitmap, AReleasedPictureServesTheNextOfTheSameSize) {
    // Whatever earlier tests left as the spare is held aside, so the pool starts without one.
    TBitmap32 earlierSpare;
    // A pixel is four bytes, so a single row of spare / 4 pixels asks for exactly the spare's
    // capacity and takes it out of the pool until the test ends.
    if (const size_t spare = PixelPool().SpareCapacity())
        earlierSpare.SetSizeForOverwrite(static_cast<int32_t>(spare / 4), 1);
    ASSERT_EQ(PixelPool().SpareCapacity(), 0u);
    constexpr int32_t kSide = 1024;  // 4 MiB, a large block
    const uint8_t* first;
    {
        TBitmap32 picture;
        picture.SetSize(kSide, kSide, clWhite);
        // Only the address is kept. The picture is gone after this block, so the pointer may be
        // compared but not read through.
        first = picture.Bits;
    }
    ASSERT_GE(PixelPool().SpareCapacity(), size_t{kSide} * kSide * 4);
    TBitmap32 next;
    // One row fewer needs 4096 bytes less than 4 MiB, which the released block still serves.
    next.SetSize(kSide, kSide - 1, 0x123456);
    EXPECT_EQ(next.Bits, first);
    // The block held white pixels, 0xFF in these bytes, so the new values show that SetSize filled
    // the reused memory. The colour's high byte, 0x12, is stored first as blue, and its low byte,
    // 0x56, third as red.
    EXPECT_EQ(next.PixelPtr(kSide - 1, 0)[0], 0x12);
    EXPECT_EQ(next.PixelPtr(kSide - 1, 0)[2], 0x56);
}

}  // namespace
}  // namespace gazou
