// Paste and the Edit menu over a clipboard that answers, stays silent or
// offers something that is no picture; the reading of clipboard bytes up to
// the pixel buffer's limit; the wait that keeps the window going.
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QTabWidget>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

#include "app/ui/Application.h"
#include "document/ui/BesideEventLoop.h"
#include "document/ui/ClipboardPicture.h"
#include "gui/FakeDialogs.h"
#include "unit/TestPictures.h"
#include "view/ui/Shape.h"

namespace gazou::test {
namespace {

using TOutcome = TClipboardPictureRead::TOutcome;

// A clipboard that answers as the test says and counts what it was asked.
struct TScriptedClipboardState {
    bool Offers = true;
    TClipboardPictureRead Answer;
    int OfferQuestions = 0;
    int Reads = 0;
};

class TScriptedClipboard final : public TClipboardSource {
public:
    explicit TScriptedClipboard(TScriptedClipboardState& state) : State(state) {}
    bool OffersPicture() override {
        ++State.OfferQuestions;
        return State.Offers;
    }
    TClipboardPictureRead ReadPicture() override {
        ++State.Reads;
        return State.Answer;
    }

private:
    TScriptedClipboardState& State;
};

QImage Opaque(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) throw std::runtime_error("the test picture could not be encoded");
    return bytes;
}

// The CRC of PNG chunks (ISO 3309), bit by bit.
uint32_t PngCrc(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims a picture of the given size; its one data chunk
// is empty, as readers look at the header up to the first one.
QByteArray PngHeaderClaiming(uint32_t width, uint32_t height) {
    const auto big32 = [](uint32_t value) {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (24 - 8 * i));
        return bytes;
    };
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray typed = QByteArray(type) + data;
        return big32(static_cast<uint32_t>(data.size())) + typed + big32(PngCrc(typed));
    };
    // 8 bits per channel, red, green, blue and alpha; no interlace.
    const QByteArray header = big32(width) + big32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", {}) + chunk("IEND", {});
}

struct PasteCase {
    const char* name;
    TClipboardPictureRead answer;
    // What the window then shows and holds.
    QStringList messages;
    bool newSource;
};

TEST(PasteOutcomes, EachAnswerOfTheClipboardEndsAsPasteSays) {
    const PasteCase cases[] = {
        {"silent owner", {TOutcome::NoAnswer, {}}, {QStringLiteral("クリップボードが応答しません")}, false},
        {"picture format without a picture", {TOutcome::Picture, {}}, {QStringLiteral("Picture.Graphic is Empty")}, false},
        {"no picture format", {TOutcome::NoPicture, {}}, {}, false},
        {"a picture", {TOutcome::Picture, Opaque(5, 3, QColor(10, 20, 30))}, {}, true},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWindowFixture fixture;
        TForm1Access& form = fixture.Form();
        TScriptedClipboardState clipboard{true, c.answer};
        form.Clipboard = std::make_unique<TScriptedClipboard>(clipboard);
        form.SrcBitmap = FlatPicture(8, 8, {1, 1, 1, 0});
        form.DstBitmap = FlatPicture(4, 4, {2, 2, 2, 0});
        form.ActionSelectAreaFree->Execute();
        form.CutOutRect = {0, 0, 1, 1};
        form.PageControl1->setCurrentWidget(form.TabSheetDst);

        fixture.PressKey(Qt::Key_V, Qt::ControlModifier);

        EXPECT_EQ(clipboard.Reads, 1);
        EXPECT_EQ(fixture.Dialogs().Messages, c.messages);
        EXPECT_EQ(form.CutOutRect, kWholePicture);
        if (c.newSource) {
            EXPECT_EQ(form.SrcBitmap->Width, 5);
            EXPECT_EQ(GetPixel(*form.SrcBitmap, 4, 2), (Pixel{30, 20, 10, 0}));
            EXPECT_TRUE(form.DstBitmap->Empty());
            EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetSrc);
        } else {
            EXPECT_TRUE(SamePixels(*form.SrcBitmap, *FlatPicture(8, 8, {1, 1, 1, 0})));
            EXPECT_TRUE(SamePixels(*form.DstBitmap, *FlatPicture(4, 4, {2, 2, 2, 0})));
            EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetDst);
        }
    }
}

TEST(PasteOutcomes, TheEditMenuAsksWhatIsOfferedAndNeverReads) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    TScriptedClipboardState clipboard;
    form.Clipboard = std::make_unique<TScriptedClipboard>(clipboard);
    for (const bool offers : {true, false, true}) {
        clipboard.Offers = offers;
        emit form.MenuItemEdit->aboutToShow();
        EXPECT_EQ(form.MenuItemPaste->Enabled(), offers);
    }
    EXPECT_EQ(clipboard.OfferQuestions, 3);
    EXPECT_EQ(clipboard.Reads, 0);
}

TEST(PasteOutcomes, APictureTooLargeIsReportedAndChangesNothing) {
    TWindowFixture fixture;
    TForm1Access& form = fixture.Form();
    auto* data = new QMimeData;  // the clipboard takes ownership
    data->setData(QStringLiteral("image/png"), PngHeaderClaiming(60000, 60000));
    QGuiApplication::clipboard()->setMimeData(data);
    form.SrcBitmap = FlatPicture(8, 8, {1, 1, 1, 0});
    form.ActionSelectAreaFree->Execute();
    form.CutOutRect = {0, 0, 1, 1};
    fixture.PressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fixture.Dialogs().ErrorReports, QStringList{ErrorReportText("Picture too large: 60000 x 60000 pixels")});
    EXPECT_TRUE(fixture.Dialogs().Messages.isEmpty());
    EXPECT_TRUE(SamePixels(*form.SrcBitmap, *FlatPicture(8, 8, {1, 1, 1, 0})));
    // An error ends Paste before its last step.
    EXPECT_EQ(form.CutOutRect, (TCutOutRect{0, 0, 1, 1}));
}

TEST(ClipboardFormats, TheFirstReadablePictureFormatInTheOwnersOrder) {
    const struct {
        QStringList offered;
        QString first;
    } cases[] = {
        {{"TARGETS", "TIMESTAMP", "UTF8_STRING", "text/plain"}, ""},
        {{"TARGETS", "text/plain", "image/png", "image/bmp"}, "image/png"},
        {{"image/bmp", "image/png"}, "image/bmp"},
        {{"image/x-no-such-kind", "image/jpeg"}, "image/jpeg"},
        {{"application/x-qt-image"}, "application/x-qt-image"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstPictureFormat(c.offered), c.first) << c.offered.join(' ').toStdString();
}

TEST(ClipboardBytes, PicturesUpToOurLimitAreReadAndLargerClaimsRefusedByTheirSize) {
    // 8192 x 8200 needs just over 256 MiB at 32 bits per pixel: past the
    // limit Qt's image readers keep of their own, well inside ours.
    const QImage large = ReadPictureBytes(Encoded(Opaque(8192, 8200, QColor(1, 2, 3)), "PNG"));
    ASSERT_EQ(large.size(), QSize(8192, 8200));
    EXPECT_EQ(large.pixelColor(8191, 8199), QColor(1, 2, 3));
    // A picture that just fits our limit is not refused for its size.
    EXPECT_TRUE(ReadPictureBytes(PngHeaderClaiming(23170, 23170)).isNull());

    const struct {
        uint32_t width, height;
        const char* message;
    } refused[] = {
        {60000, 60000, "Picture too large: 60000 x 60000 pixels"},
        {23171, 23171, "Picture too large: 23171 x 23171 pixels"},
        {536870912 / 1000, 1001, "Picture too large: 536870 x 1001 pixels"},
    };
    for (const auto& c : refused) {
        try {
            ReadPictureBytes(PngHeaderClaiming(c.width, c.height));
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const TBitmapError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    EXPECT_TRUE(ReadPictureBytes(QByteArray("not a picture")).isNull());
    EXPECT_TRUE(ReadPictureBytes(QByteArray()).isNull());
}

TEST(BesideEventLoop, TheEventLoopRunsWhileWorkWaitsAndWorksErrorsComeBack) {
    std::atomic<int> ticks{0};
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    bool done = false;
    // The work lasts until the event loop has delivered a timer event, which
    // it can only do while the work runs beside it; it gives up after a long
    // while, so that a loop that stands still fails instead of hanging.
    RunBesideEventLoop([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ticks == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        done = true;
    });
    EXPECT_TRUE(done);
    EXPECT_GT(ticks, 0) << "no timer event was delivered while the work ran";

    // Work that ends at once still ends the wait.
    RunBesideEventLoop([] {});
    EXPECT_THROW(RunBesideEventLoop([] { throw TBitmapError("from the worker"); }), TBitmapError);
}

}  // namespace
}  // namespace gazou::test
