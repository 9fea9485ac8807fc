#include <QByteArray>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "document/ui/ClipboardPicture.h"
#include "document/ui/XcbClipboardSource.h"
#include "fuzz/PictureOutcome.h"
#include "xcb/FakeSelectionOwner.h"

namespace {

using namespace std::chrono_literals;

// What a read gave: its error, or the picture's size and pixel hash.
fuzz::TPictureOutcome Outcome(const std::function<std::unique_ptr<gazou::TBitmap32>()>& read) {
    try {
        const std::unique_ptr<gazou::TBitmap32> picture = read();
        if (!picture) return {};
        if (picture->Empty()) std::abort();
        return fuzz::OutcomeOf(*picture);
    } catch (const gazou::TBitmapError& error) {
        fuzz::TPictureOutcome outcome;
        outcome.Error = error.what();
        if (outcome.Error.rfind("Picture too large: ", 0) != 0 && outcome.Error != gazou::kOutOfMemory) std::abort();
        return outcome;
    }
}

const char* const kFormats[] = {"image/png", "image/bmp", "image/jpeg"};

}  // namespace

// Paste's read of the X clipboard (on the display DISPLAY names) from an
// owner that hands its content over as the input says: the first byte picks
// the format offered, the second the size of the pieces of an incremental
// (INCR) transfer (1 to 2041 bytes), the third, when below 8, after how many
// pieces the owner falls silent (for 100 ms); the rest is the content. A read from an
// owner that goes on to the end gives what decoding the content itself
// gives, pixel for pixel, or the same error; one from an owner that falls
// silent gives that, or no answer. Anything else aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gazou;
    if (size < 3) return 0;
    static TXcbConnection reader;
    if (!reader.Ok()) std::abort();
    const QByteArray content(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(size - 3));
    const fuzz::TPictureOutcome direct = Outcome([&] { return ReadPictureBytes(content); });

    test::TOwnerScript script;
    script.Formats = {{QString::fromLatin1(kFormats[data[0] % std::size(kFormats)]), content}};
    script.PieceBytes = 1 + data[1] * 8;
    const bool fallsSilent = data[2] < 8;
    if (fallsSilent) script.PiecesBeforeStall = data[2];
    const test::TFakeSelectionOwner owner(script);
    TClipboardPictureRead::TOutcome answered = TClipboardPictureRead::TOutcome::NoPicture;
    const fuzz::TPictureOutcome read = Outcome([&] {
        // Only an owner that falls silent may be given up: a busy machine
        // cannot change the outcome.
        TClipboardPictureRead result = ReadXcbClipboardPicture(reader, fallsSilent ? 100ms : 60s);
        answered = result.Outcome;
        return std::move(result.Picture);
    });
    using enum TClipboardPictureRead::TOutcome;
    if (answered == NoAnswer) {
        if (fallsSilent) return 0;
        std::abort();
    }
    if (read.Error.empty() && answered != Picture) std::abort();
    if (!(read == direct)) std::abort();
    return 0;
}
