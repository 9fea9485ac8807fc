// The X clipboard read on our own connection, against fake owners on a real
// X server (the test runs on its own Xvfb): pictures whole and in pieces,
// owners that never answer or stall halfway, refuse, or offer no picture; and
// the watch that keeps what the owner offers, also across changes of owner.
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "document/ui/XcbClipboardSource.h"
#include "xcb/FakeSelectionOwner.h"

namespace gazou {

// Names in test failures.
std::ostream& operator<<(std::ostream& out, TClipboardOffer offer) {
    switch (offer) {
        case TClipboardOffer::Unknown: return out << "Unknown";
        case TClipboardOffer::Picture: return out << "Picture";
        case TClipboardOffer::NoPicture: return out << "NoPicture";
    }
    return out << static_cast<int>(offer);
}
std::ostream& operator<<(std::ostream& out, TClipboardPictureRead::TOutcome outcome) {
    switch (outcome) {
        case TClipboardPictureRead::TOutcome::NoPicture: return out << "NoPicture";
        case TClipboardPictureRead::TOutcome::Picture: return out << "Picture";
        case TClipboardPictureRead::TOutcome::NoAnswer: return out << "NoAnswer";
    }
    return out << static_cast<int>(outcome);
}

namespace test {
namespace {

using namespace std::chrono_literals;
using TOutcome = TClipboardPictureRead::TOutcome;

// The silence after which a read or the watch gives up on an owner. Short
// where an owner must be given up: only owners that never answer in time
// (silent, stalled or held back by a gate) meet it, so the machine's speed
// cannot change the outcome.
constexpr std::chrono::milliseconds kSilence{300};
// Where every owner answers at once, which on a busy machine may still take
// a while; a read ends as soon as the answer is in.
constexpr std::chrono::milliseconds kPatience{60'000};

QImage Noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, 0xFF000000u | (state >> 8));
        }
    return image;
}

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("the test picture could not be encoded");
    return bytes;
}

struct TTimedRead {
    TClipboardPictureRead Read;
    std::chrono::milliseconds Took;
};

TTimedRead TimedRead(TXcbConnection& connection) {
    const auto start = TSteadyClock::now();
    TClipboardPictureRead read = ReadXcbClipboardPicture(connection, kSilence);
    return {std::move(read), std::chrono::duration_cast<std::chrono::milliseconds>(TSteadyClock::now() - start)};
}

// Whether picture holds image's colours, pixel for pixel.
bool SameColours(const TBitmap32& picture, const QImage& image) {
    if (picture.Width != image.width() || picture.Height != image.height()) return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const uint8_t* pixel = picture.PixelPtr(x, y);
            if (qRgb(pixel[2], pixel[1], pixel[0]) != (image.pixel(x, y) | 0xFF000000u)) return false;
        }
    return true;
}

TEST(XcbClipboardRead, PicturesComeWholeOrInPiecesAndDecodeToThePicture) {
    TXcbConnection connection;
    const QImage small = Noise(40, 30);
    const QImage large = Noise(700, 500);  // about 1 MB of PNG: many pieces
    const struct {
        const char* name;
        QImage picture;
        int pieceBytes;
    } cases[] = {
        {"whole", small, 0},
        {"in pieces", large, 64 * 1024},
        {"in pieces of one byte", small, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOwnerScript script;
        script.Formats = {{"UTF8_STRING", "text"}, {"image/png", Png(c.picture)}, {"image/bmp", "unused"}};
        script.PieceBytes = c.pieceBytes;
        const TFakeSelectionOwner owner(script);
        const TClipboardPictureRead read = ReadXcbClipboardPicture(connection, kPatience);
        ASSERT_EQ(read.Outcome, TOutcome::Picture);
        ASSERT_NE(read.Picture, nullptr);
        EXPECT_TRUE(SameColours(*read.Picture, c.picture));
        EXPECT_EQ(owner.ContentAnswers(), 1);
    }
}

// Waits, generously, until condition holds; false when it never does.
template <class Condition>
bool Eventually(Condition condition) {
    const auto deadline = TSteadyClock::now() + 60s;
    while (!condition()) {
        if (TSteadyClock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(XcbClipboardRead, AnOwnerThatStopsAnsweringIsGivenUpAfterTheSilence) {
    const QByteArray picture = Png(Noise(300, 300));
    const struct {
        const char* name;
        bool silent;
        int piecesBeforeStall;
        bool heldBack;
    } cases[] = {
        {"silent from the start", true, -1, false},
        {"stalls halfway through the pieces", false, 3, false},
        {"holds its answer back past the silence", false, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TXcbConnection connection;
        TOwnerScript script;
        script.Formats = {{"image/png", picture}};
        script.Silent = c.silent;
        script.PieceBytes = 4096;
        script.PiecesBeforeStall = c.piecesBeforeStall;
        if (c.heldBack) script.Gate = std::make_shared<TAnswerGate>();
        const TFakeSelectionOwner owner(script);
        const TTimedRead timed = TimedRead(connection);
        EXPECT_EQ(timed.Read.Outcome, TOutcome::NoAnswer);
        EXPECT_EQ(timed.Read.Picture, nullptr);
        EXPECT_GE(timed.Took, kSilence);
    }
}

TEST(XcbClipboardRead, AnOwnerThatTricklesItsDataIsGivenUpAtTheDeadline) {
    // Far from done when the whole read's time is up, and never silent for
    // as long as the read's patience, however late a busy machine runs the
    // owner's thread: only the deadline can end the read.
    TXcbConnection connection;
    TOwnerScript script;
    script.Formats = {{"image/png", Png(Noise(300, 300))}};
    script.PieceBytes = 64;
    script.PieceDelay = kSilence / 3;
    const TFakeSelectionOwner owner(script);
    constexpr std::chrono::milliseconds kWhole{3 * kSilence};
    const auto start = TSteadyClock::now();
    const TClipboardPictureRead read = ReadXcbClipboardPicture(connection, kPatience, nullptr, kWhole);
    EXPECT_EQ(read.Outcome, TOutcome::NoAnswer);
    EXPECT_GE(TSteadyClock::now() - start, kWhole);
}

// Progress that says stop once stop is set, counting its reports.
class TStopSwitch final : public TWorkProgress {
public:
    bool Report(int64_t, int64_t) override {
        ++Reports;
        return !Stop;
    }
    std::atomic<bool> Stop = false;
    std::atomic<int> Reports = 0;
};

TEST(XcbClipboardRead, AReadStopsWhenItsProgressSaysSoWhileTheOwnerIsSilent) {
    TXcbConnection connection;
    TOwnerScript script;
    script.Formats = {{"image/png", Png(Noise(5, 5))}};
    script.Silent = true;
    const TFakeSelectionOwner owner(script);
    TStopSwitch progress;
    std::thread stopper([&] {
        // Stopped once the read is under way, long before the owner's silence ends.
        Eventually([&] { return progress.Reports > 2; });
        progress.Stop = true;
    });
    EXPECT_THROW(ReadXcbClipboardPicture(connection, std::chrono::hours(1), &progress), TWorkCancelled);
    stopper.join();
}

TEST(XcbClipboardRead, AnOwnerThatAnswersLateFindsTheWindowItWasGiven) {
    TXcbConnection connection;
    TOwnerScript script;
    script.Formats = {{"image/png", Png(Noise(5, 5))}};
    const auto gate = std::make_shared<TAnswerGate>();
    script.Gate = gate;
    const TFakeSelectionOwner late(script);
    EXPECT_EQ(ReadXcbClipboardPicture(connection, kSilence).Outcome, TOutcome::NoAnswer);
    EXPECT_EQ(connection.AbandonedRequestWindows(), 1u);
    gate->Allow(1);
    ASSERT_TRUE(Eventually([&] { return late.Answers() == 1; }));
    EXPECT_EQ(late.Errors(), 0) << "the owner wrote to a window that had gone";
    // The next read takes the late answer and closes that window; its own
    // request, late again, leaves one window waiting.
    EXPECT_EQ(ReadXcbClipboardPicture(connection, kSilence).Outcome, TOutcome::NoAnswer);
    EXPECT_EQ(connection.AbandonedRequestWindows(), 1u);
}

TEST(XcbClipboardRead, NoPictureOfferedOrGivenEndsWithoutOne) {
    TXcbConnection connection;
    const struct {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> formats;
        bool refusesContent;
        TOutcome outcome;
    } cases[] = {
        {"text only", {{"UTF8_STRING", "hello"}, {"text/plain", "hello"}}, false, TOutcome::NoPicture},
        {"nothing at all", {}, false, TOutcome::NoPicture},
        {"a picture format holding no picture", {{"image/png", "not a png"}}, false, TOutcome::Picture},
        {"a picture format offered, then refused", {{"image/png", Png(Noise(4, 4))}}, true, TOutcome::Picture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOwnerScript script;
        script.Formats = c.formats;
        script.RefusesContent = c.refusesContent;
        const TFakeSelectionOwner owner(script);
        const TClipboardPictureRead read = ReadXcbClipboardPicture(connection, kPatience);
        EXPECT_EQ(read.Outcome, c.outcome);
        EXPECT_EQ(read.Picture, nullptr);
    }
    // Once the last owner has gone, the clipboard is empty.
    EXPECT_EQ(ReadXcbClipboardPicture(connection, kPatience).Outcome, TOutcome::NoPicture);
}

// Waits, generously, until the watch has kept more than `after` answers; the
// answer it keeps then.
std::optional<TClipboardOffer> NextOffer(const TXcbClipboardWatch& watch, uint64_t after) {
    if (!Eventually([&] { return watch.Answers() > after; })) return std::nullopt;
    return watch.Offer();
}

TEST(XcbClipboardWatch, KeepsWhatEachNewOwnerOffersAndNeverAsksTwice) {
    TXcbClipboardWatch watch(kPatience);
    ASSERT_TRUE(watch.Running());
    uint64_t answers = 0;
    // An empty clipboard at the start.
    EXPECT_EQ(NextOffer(watch, answers), TClipboardOffer::NoPicture);
    answers = watch.Answers();

    {
        const TFakeSelectionOwner picture(TOwnerScript{{{"TIMESTAMP", ""}, {"image/png", Png(Noise(2, 2))}}});
        EXPECT_EQ(NextOffer(watch, answers), TClipboardOffer::Picture);
        answers = watch.Answers();
        {
            TOwnerScript text;
            text.Formats = {{"UTF8_STRING", "x"}};
            const TFakeSelectionOwner next(text);
            EXPECT_EQ(NextOffer(watch, answers), TClipboardOffer::NoPicture);
            answers = watch.Answers();
        }
        // The owner left; the clipboard is empty.
        EXPECT_EQ(NextOffer(watch, answers), TClipboardOffer::NoPicture);
        EXPECT_EQ(picture.ContentAnswers(), 0) << "the watch asked for content, not for the list of formats";
    }
}

TEST(XcbClipboardWatch, AnOwnerThatNeverAnswersLeavesTheOfferUnknown) {
    TXcbClipboardWatch watch(kSilence);
    ASSERT_TRUE(watch.Running());
    // The empty clipboard's answer, whatever it came to within the silence.
    ASSERT_TRUE(NextOffer(watch, 0).has_value());
    const uint64_t answers = watch.Answers();
    TOwnerScript stuck;
    stuck.Formats = {{"image/png", "unused"}};
    stuck.Silent = true;
    const TFakeSelectionOwner silent(stuck);
    EXPECT_EQ(NextOffer(watch, answers), TClipboardOffer::Unknown);
}

TEST(XcbClipboardWatch, ALateAnswerOfAnEarlierOwnerDoesNotCount) {
    // The watch waits this silence out once, for the first owner; the second
    // owner's answer, passed through three threads, must come within it.
    constexpr std::chrono::milliseconds kOnce{10'000};
    TXcbClipboardWatch watch(kOnce);
    ASSERT_TRUE(watch.Running());
    ASSERT_TRUE(NextOffer(watch, 0).has_value());
    uint64_t answers = watch.Answers();
    // The first owner (a picture) answers too late: only once the watch has
    // given up on it and waits for the next owner, which answers after it.
    TOwnerScript slow;
    slow.Formats = {{"image/png", "unused"}};
    const auto lateGate = std::make_shared<TAnswerGate>();
    slow.Gate = lateGate;
    const TFakeSelectionOwner late(slow);
    EXPECT_EQ(NextOffer(watch, answers), TClipboardOffer::Unknown);
    answers = watch.Answers();
    TOwnerScript text;
    text.Formats = {{"UTF8_STRING", "x"}};
    const auto nextGate = std::make_shared<TAnswerGate>();
    text.Gate = nextGate;
    const TFakeSelectionOwner next(text);
    ASSERT_TRUE(Eventually([&] { return next.Requests() == 1; }));
    lateGate->Allow(1);
    ASSERT_TRUE(Eventually([&] { return late.Answers() == 1; }));
    nextGate->Allow(1);
    EXPECT_EQ(NextOffer(watch, answers), TClipboardOffer::NoPicture);
    answers = watch.Answers();
    EXPECT_EQ(watch.Offer(), TClipboardOffer::NoPicture);
    EXPECT_EQ(watch.Answers(), answers);
    EXPECT_EQ(late.Errors(), 0) << "the owner wrote to a window that had gone";
}

}  // namespace
}  // namespace test
}  // namespace gazou

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
