// Paste and the Edit menu over a clipboard that answers, stays silent or
// offers something that is no picture; the reading of clipboard bytes up to
// the pixel buffer's limit; the wait that keeps the window going.
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

#include "app/ui/Application.h"
#include "bitmap/JpegCodec.h"
#include "document/ui/ClipboardPicture.h"
#include "gui/FakeDialogs.h"
#include "unit/StoppingProgress.h"
#include "unit/TestPictures.h"
#include "view/ui/Shape.h"

namespace gazou::test {
namespace {

using TOutcome = TClipboardPictureRead::TOutcome;

// What a scripted clipboard answers: an outcome and, for a picture, a copy of it.
struct TScriptedAnswer {
    TOutcome Outcome = TOutcome::NoPicture;
    std::shared_ptr<const TBitmap32> Picture;
};

// A clipboard that answers as the test says and counts what it was asked.
struct TScriptedClipboardState {
    bool Offers = true;
    TScriptedAnswer Answer;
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
    TRead PrepareRead() override {
        ++State.Reads;
        return [answer = State.Answer](TWorkProgress&) {
            return TClipboardPictureRead{answer.Outcome, answer.Picture ? answer.Picture->Clone() : nullptr};
        };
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
    TScriptedAnswer answer;
    // What the window then shows and holds.
    QStringList messages;
    bool newSource;
};

TEST(PasteOutcomes, EachAnswerOfTheClipboardEndsAsPasteSays) {
    const PasteCase cases[] = {
        {"silent owner", {TOutcome::NoAnswer, {}}, {QStringLiteral("クリップボードが応答しません")}, false},
        {"picture format without a picture", {TOutcome::Picture, {}}, {QStringLiteral("Picture.Graphic is Empty")}, false},
        {"no picture format", {TOutcome::NoPicture, {}}, {}, false},
        {"a picture", {TOutcome::Picture, FlatPicture(5, 3, {30, 20, 10, 0})}, {}, true},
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
        // Kinds Qt reads but a picture program is never handed: passed over.
        {{"image/x-xbitmap", "image/vnd.microsoft.icon", "image/x-portable-bitmap", "image/gif", "image/x-icns"}, ""},
        {{"image/x-xbitmap", "image/vnd.microsoft.icon", "image/jpeg"}, "image/jpeg"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstPictureFormat(c.offered), c.first) << c.offered.join(' ').toStdString();
}

TEST(ClipboardBytes, PicturesUpToOurLimitAreReadAndLargerClaimsRefusedByTheirSize) {
    // 8192 x 8200 needs just over 256 MiB at 32 bits per pixel: past the
    // limit Qt's image readers keep of their own, well inside ours.
    const auto large = ReadPictureBytes(Encoded(Opaque(8192, 8200, QColor(1, 2, 3)), "PNG"));
    ASSERT_NE(large, nullptr);
    ASSERT_EQ(QSize(large->Width, large->Height), QSize(8192, 8200));
    EXPECT_EQ(GetPixel(*large, 8191, 8199), (Pixel{3, 2, 1, 0}));
    // A picture that just fits our limit is not refused for its size.
    EXPECT_EQ(ReadPictureBytes(PngHeaderClaiming(23170, 23170)), nullptr);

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
    EXPECT_EQ(ReadPictureBytes(QByteArray("not a picture")), nullptr);
    EXPECT_EQ(ReadPictureBytes(QByteArray()), nullptr);
}

// An XBM as text: Qt reads it as a 23170 x 23170 picture of 2 GiB from these few bytes.
const QByteArray kXbmBomb = "#define b_width 23170\n#define b_height 23170\nstatic char b_bits[] = {0x00};\n";

// An icon file whose one image is the PNG png, as Qt's icon reader takes it.
QByteArray IconWrapping(const QByteArray& png) {
    QByteArray icon("\0\0\1\0\1\0", 6);
    QByteArray entry(16, '\0');
    entry[4] = 1;   // planes
    entry[6] = 32;  // bits per pixel
    const auto size = static_cast<uint32_t>(png.size());
    const uint32_t offset = 6 + 16;
    for (int i = 0; i < 4; ++i) {
        entry[8 + i] = static_cast<char>(size >> (8 * i));
        entry[12 + i] = static_cast<char>(offset >> (8 * i));
    }
    return icon + entry + png;
}

std::unique_ptr<TBitmap32> DecodedJpeg(const std::vector<uint8_t>& bytes) {
    auto picture = std::make_unique<TBitmap32>();
    DecodeJpeg(bytes, *picture);
    return picture;
}

TEST(ClipboardBytes, OnlyPngBmpAndJpegAreReadWhateverTheyAreOfferedAs) {
    const QImage picture = Opaque(6, 4, QColor(40, 50, 60));
    const std::vector<uint8_t> jpeg = EncodeJpeg(*FlatPicture(6, 4, {60, 50, 40, 0}), 90);
    // The fourth byte: 0 where Qt decodes, as the conversion over black
    // leaves it; a JPEG's is the decoder's, as Open gives it.
    const struct {
        const char* name;
        QByteArray bytes;
        bool read;
        uint8_t fourth;
    } cases[] = {
        {"PNG", Encoded(picture, "PNG"), true, 0},
        {"BMP", Encoded(picture, "BMP"), true, 0},
        {"JPEG, by the program's own decoder",
         QByteArray(reinterpret_cast<const char*>(jpeg.data()), static_cast<qsizetype>(jpeg.size())), true,
         GetPixel(*DecodedJpeg(jpeg), 5, 3)[3]},
        {"XBM", kXbmBomb, false, 0},
        {"PNG in an icon", IconWrapping(Encoded(picture, "PNG")), false, 0},
        {"icon", Encoded(picture, "ICO"), false, 0},
        {"PPM", Encoded(picture, "PPM"), false, 0},
        {"XPM", Encoded(picture, "XPM"), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        const auto read = ReadPictureBytes(c.bytes);
        ASSERT_EQ(read != nullptr, c.read);
        if (!c.read) continue;
        EXPECT_EQ(read->Width, 6);
        EXPECT_EQ(read->Height, 4);
        // JPEG is lossy; the others keep the colour exactly.
        const Pixel pixel = GetPixel(*read, 5, 3);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(pixel[channel], (Pixel{60, 50, 40, 0})[channel], 3) << "channel " << channel;
        EXPECT_EQ(pixel[3], c.fourth);
    }
}

TEST(ClipboardBytes, ThePngChunkGuardHoldsForEveryPng) {
    // A text chunk that claims 2 GB in a few bytes, before the picture's data.
    QByteArray png = Encoded(Opaque(2, 2, Qt::red), "PNG");
    const QByteArray claim("\x7f\xff\xff\x00tEXt", 8);
    png.insert(8 + 25, claim);
    EXPECT_EQ(ReadPictureBytes(png), nullptr);
    // Wrapped in an icon it is not read at all; a BMP that says its pixels
    // are a PNG (compression 5) is refused by the BMP reader.
    EXPECT_EQ(ReadPictureBytes(IconWrapping(png)), nullptr);
    QByteArray bmp = Encoded(Opaque(2, 2, Qt::red), "BMP");
    bmp[30] = 5;
    bmp = bmp.left(54) + png;
    EXPECT_EQ(ReadPictureBytes(bmp), nullptr);
}

using test::TStoppingProgress;

TEST(ClipboardBytes, EveryKindReportsItsProgressAndStopsWhenTold) {
    const QImage picture = Opaque(300, 700, QColor(1, 2, 3));
    const std::vector<uint8_t> jpeg = EncodeJpeg(*FlatPicture(300, 700, {3, 2, 1, 0}), 90);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"PNG", Encoded(picture, "PNG")},
        {"BMP", Encoded(picture, "BMP")},
        {"JPEG", QByteArray(reinterpret_cast<const char*>(jpeg.data()), static_cast<qsizetype>(jpeg.size()))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStoppingProgress never(INT32_MAX);
        ASSERT_NE(ReadPictureBytes(c.bytes, &never), nullptr);
        ASSERT_GE(never.Reports.size(), 2u);
        // The last report is of the whole work done, and none passed it.
        EXPECT_EQ(never.Reports.back().first, never.Reports.back().second);
        for (const auto& [done, total] : never.Reports) EXPECT_LE(done, total);
        // Stopped at its first report, its second, and the one before the
        // whole: no picture, an exception.
        for (const int stopAt : {1, 2, static_cast<int>(never.Reports.size()) - 1}) {
            TStoppingProgress stopping(stopAt);
            EXPECT_THROW(ReadPictureBytes(c.bytes, &stopping), TWorkCancelled) << "stopped at report " << stopAt;
            EXPECT_EQ(static_cast<int>(stopping.Reports.size()), stopAt);
        }
    }
}

TEST(ClipboardPictures, ConversionOverBlackWorksAStripAtATimeOnEveryKindOfImage) {
    QImage indexed(3, 130, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 20, 30), qRgba(200, 100, 50, 0)});
    indexed.fill(0);
    indexed.setPixel(2, 129, 1);
    QImage mono(70, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    QImage deep(2, 66, QImage::Format_RGBA64);
    deep.fill(QColor(100, 200, 40, 128));
    const struct {
        const char* name;
        QImage image;
        QPoint at;
        Pixel expected;
    } cases[] = {
        {"indexed, first strip", indexed, {0, 0}, {30, 20, 10, 0}},
        {"indexed, transparent entry in the third strip", indexed, {2, 129}, {0, 0, 0, 0}},
        {"one bit per pixel", mono, {69, 1}, {255, 255, 255, 0}},
        {"16 bits per channel, half transparent", deep, {1, 65}, {20, 100, 50, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStoppingProgress progress(INT32_MAX);
        const auto picture = PictureOverBlack(c.image, &progress);
        ASSERT_EQ(QSize(picture->Width, picture->Height), c.image.size());
        const Pixel pixel = GetPixel(*picture, c.at.x(), c.at.y());
        for (int channel = 0; channel < 4; ++channel) EXPECT_NEAR(pixel[channel], c.expected[channel], 1);
        ASSERT_FALSE(progress.Reports.empty());
        EXPECT_EQ(progress.Reports.back(), (std::pair<int64_t, int64_t>{c.image.height(), c.image.height()}));
    }
}

}  // namespace
}  // namespace gazou::test
