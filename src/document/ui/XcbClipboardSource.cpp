#include "document/ui/XcbClipboardSource.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

#include "document/ui/BesideEventLoop.h"
#include "document/ui/BusyCursor.h"
#include "document/ui/ClipboardPicture.h"
#include "document/ui/XcbSelection.h"

namespace gazou {

TClipboardPictureRead ReadXcbClipboardPicture(TXcbConnection& connection, std::chrono::milliseconds silence) {
    using TOutcome = TClipboardPictureRead::TOutcome;
    using TStatus = TSelectionTransfer::TStatus;
    if (!connection.Ok()) return {};
    const xcb_atom_t clipboard = connection.Atom("CLIPBOARD");
    const TSelectionWait wait{silence, -1, nullptr};
    const TSelectionTransfer offered =
        ConvertSelection(connection, clipboard, connection.Atom("TARGETS"), XCB_CURRENT_TIME, wait);
    if (offered.Status == TStatus::NoAnswer) return {TOutcome::NoAnswer, {}};
    const std::vector<TSelectionTarget> targets = SelectionTargets(connection, offered);
    QStringList formats;
    for (const TSelectionTarget& target : targets) formats << target.Name;
    const QString format = FirstPictureFormat(formats);
    if (format.isEmpty()) return {};
    const auto chosen = static_cast<size_t>(formats.indexOf(format));

    const TSelectionTransfer picture =
        ConvertSelection(connection, clipboard, targets[chosen].Atom, XCB_CURRENT_TIME, wait);
    switch (picture.Status) {
        case TStatus::NoAnswer:
            return {TOutcome::NoAnswer, {}};
        case TStatus::Done:
            return {TOutcome::Picture, ReadPictureBytes(picture.Bytes)};
        default:
            // Offered but not given: a format without a picture in it.
            return {TOutcome::Picture, {}};
    }
}

std::unique_ptr<TXcbClipboardSource> TXcbClipboardSource::Start(std::chrono::milliseconds silence) {
    std::unique_ptr<TXcbClipboardSource> source(new TXcbClipboardSource(silence));
    if (!source->ReadConnection.Ok()) return nullptr;
    return source;
}

TXcbClipboardSource::TXcbClipboardSource(std::chrono::milliseconds silence) : Silence(silence), Watch(silence) {}

bool TXcbClipboardSource::OffersPicture() {
    if (QGuiApplication::clipboard()->ownsClipboard()) return OwnCopy.OffersPicture();
    // An owner that never told may still have a picture: Paste will find out
    // and say so, where a greyed entry would say nothing.
    return Watch.Offer() != TClipboardOffer::NoPicture;
}

TClipboardPictureRead TXcbClipboardSource::ReadPicture() {
    if (QGuiApplication::clipboard()->ownsClipboard()) return OwnCopy.ReadPicture();
    // Input waits meanwhile; the hourglass says why.
    const TBusyCursor busy;
    TClipboardPictureRead read;
    RunBesideEventLoop([&] { read = ReadXcbClipboardPicture(ReadConnection, Silence); });
    return read;
}

}  // namespace gazou
