#include "document/ui/XcbClipboardSource.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

#include "document/ui/ClipboardPicture.h"
#include "document/ui/XcbSelection.h"

namespace gazou {

TClipboardPictureRead ReadXcbClipboardPicture(TXcbConnection& connection, std::chrono::milliseconds silence,
                                              TWorkProgress* progress, std::chrono::milliseconds whole) {
    using TOutcome = TClipboardPictureRead::TOutcome;
    using TStatus = TSelectionTransfer::TStatus;
    if (!connection.Ok()) return {};
    const xcb_atom_t clipboard = connection.Atom("CLIPBOARD");
    const TSelectionWait wait{silence, -1, nullptr, TSteadyClock::now() + whole, progress};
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
            return {TOutcome::Picture, ReadPictureBytes(picture.Bytes, progress)};
        default:
            // Offered but not given: a format without a picture in it.
            return {TOutcome::Picture, {}};
    }
}

std::unique_ptr<TXcbClipboardSource> TXcbClipboardSource::Start(std::chrono::milliseconds silence,
                                                                std::chrono::milliseconds whole) {
    std::unique_ptr<TXcbClipboardSource> source(new TXcbClipboardSource(silence, whole));
    if (!source->ReadConnection.Ok()) return nullptr;
    return source;
}

TXcbClipboardSource::TXcbClipboardSource(std::chrono::milliseconds silence, std::chrono::milliseconds whole)
    : Silence(silence), Whole(whole), Watch(silence) {}

bool TXcbClipboardSource::OffersPicture() {
    if (QGuiApplication::clipboard()->ownsClipboard()) return OwnCopy.OffersPicture();
    // An owner that never told may still have a picture: Paste will find out
    // and say so, where a greyed entry would say nothing.
    return Watch.Offer() != TClipboardOffer::NoPicture;
}

TClipboardSource::TRead TXcbClipboardSource::PrepareRead() {
    if (QGuiApplication::clipboard()->ownsClipboard()) return OwnCopy.PrepareRead();
    // The connection is used by one read at a time: Paste waits for its read to end.
    return [this](TWorkProgress& progress) { return ReadXcbClipboardPicture(ReadConnection, Silence, &progress, Whole); };
}

}  // namespace gazou
