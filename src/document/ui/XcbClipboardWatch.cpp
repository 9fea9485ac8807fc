/*
 * Keeps the latest known answer to whether the clipboard offers a picture, so that asking for it
 * never waits. The constructor prepares XFixes, the atoms and the stop descriptor before it starts
 * the thread, which from then on uses the connection. That thread asks the current owner for its
 * formats, then sleeps until the owner changes; the destructor ends it through a flag and an
 * eventfd.
 */
#include "document/ui/XcbClipboardWatch.h"

#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xfixes.h>

#include <QStringList>

#include "document/ui/ClipboardPicture.h"
#include "document/ui/XcbSelection.h"

namespace gazou {
namespace {

// Silence leaves the offer Unknown, while a refusal or an oversized answer counts as NoPicture.
TClipboardOffer OfferIn(const TXcbConnection& connection, const TSelectionTransfer& answer) {
    switch (answer.Status) {
        case TSelectionTransfer::TStatus::NoAnswer:
            return TClipboardOffer::Unknown;
        case TSelectionTransfer::TStatus::Done:
            break;
        default:
            return TClipboardOffer::NoPicture;
    }
    QStringList formats;
    for (const TSelectionTarget& target : SelectionTargets(connection, answer)) formats << target.Name;
    return FirstPictureFormat(formats).isEmpty() ? TClipboardOffer::NoPicture : TClipboardOffer::Picture;
}

}  // namespace

TXcbClipboardWatch::TXcbClipboardWatch(std::chrono::milliseconds silence) : Silence(silence) {
    if (!Connection.Ok()) return;
    xcb_connection_t* const connection = Connection.Get();
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) return;
    // XFixes takes no other request before its version is agreed.
    const TXcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    if (!version) return;
    Clipboard = Connection.Atom("CLIPBOARD");
    Targets = Connection.Atom("TARGETS");
    StopFd = eventfd(0, EFD_CLOEXEC);
    if (StopFd < 0) return;
    // An owner can also vanish without a successor, when its window is destroyed or its client
    // closes, so those events are selected too.
    xcb_xfixes_select_selection_input(connection, Connection.Root(), Clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(connection);
    // The server assigns the base of the XFixes event numbers, so the thread is given the sum to
    // compare with.
    Thread = std::thread(&TXcbClipboardWatch::Run, this,
                         static_cast<uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY));
}

TXcbClipboardWatch::~TXcbClipboardWatch() {
    if (Thread.joinable()) {
        // Set before the write, so that a thread woken by the descriptor finds the flag when it
        // tests its loop condition.
        Stopping = true;
        const uint64_t one = 1;
        // An eventfd write of 8 bytes cannot fall short; it wakes every wait.
        [[maybe_unused]] const ssize_t written = write(StopFd, &one, sizeof one);
        Thread.join();
    }
    if (StopFd >= 0) close(StopFd);
}

// The offer is stored before the count rises, so whoever sees the new count sees this offer or a
// later one.
void TXcbClipboardWatch::Keep(TClipboardOffer offer) {
    Current = offer;
    ++AnswerCount;
}

void TXcbClipboardWatch::Run(uint8_t selectionNotify) {
    // The latest change of owner not yet asked about. The clipboard may have
    // an owner before we start watching, so the first question needs no event.
    struct {
        bool Pending = true;
        bool Owned = true;
        xcb_timestamp_t Time = XCB_CURRENT_TIME;
    } change;
    const auto noteChange = [&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7f) != selectionNotify) return;
        const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
        change.Pending = true;
        change.Owned = notify.owner != XCB_WINDOW_NONE;
        change.Time = notify.timestamp;
    };
    // ConvertSelection passes unrelated events to noteChange, so a change of owner during a
    // transfer sets Pending again.
    const TSelectionWait wait{Silence, StopFd, noteChange};
    while (!Stopping) {
        if (change.Pending) {
            // Cleared before asking, so that finding it set after the transfer means a newer
            // change.
            change.Pending = false;
            if (!change.Owned) {
                Keep(TClipboardOffer::NoPicture);
                continue;
            }
            const TSelectionTransfer answer = ConvertSelection(Connection, Clipboard, Targets, change.Time, wait);
            // A newer owner came meanwhile: only its answer counts.
            if (!Stopping && !change.Pending) Keep(OfferIn(Connection, answer));
            continue;
        }
        const TXcbEvent event = Connection.NextEvent(TSteadyClock::time_point::max(), StopFd);
        if (!event) return;
        noteChange(*event);
    }
}

}  // namespace gazou
