#include "document/ui/XcbSelection.h"

#include <algorithm>
#include <cstring>

namespace gazou {
namespace {

// How much one GetProperty reply carries, in 32-bit units: 4 MiB.
constexpr uint32_t kPieceLongs = uint32_t{1} << 20;

struct TPropertyRead {
    // False when the property was not there (any more).
    bool Exists = false;
    bool TooLarge = false;
    xcb_atom_t Type = XCB_ATOM_NONE;
    int64_t Length = 0;
};

// Appends the whole value of property to into and deletes the property, in
// replies of bounded size; stops where into would pass kMaxSelectionBytes.
TPropertyRead TakeProperty(const TXcbConnection& connection, xcb_window_t window, xcb_atom_t property,
                           QByteArray& into) {
    TPropertyRead read;
    uint32_t offset = 0;
    for (;;) {
        // With delete set, the server deletes the property along with its last piece.
        const TXcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection.Get(),
            xcb_get_property(connection.Get(), 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, offset, kPieceLongs),
            nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE) return read;
        read.Exists = true;
        read.Type = reply->type;
        const int length = xcb_get_property_value_length(reply.get());
        if (into.size() + length > kMaxSelectionBytes) {
            xcb_delete_property(connection.Get(), window, property);
            read.TooLarge = true;
            return read;
        }
        into.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        read.Length += length;
        if (reply->bytes_after == 0) return read;
        offset += static_cast<uint32_t>(length) / 4;
    }
}

// Waits for the event that matches, giving the others to wait.OnOtherEvent;
// null when none comes within the silence limit or before the deadline, or
// when the stop descriptor becomes readable.
template <class Matches>
TXcbEvent WaitFor(TXcbConnection& connection, const TSelectionWait& wait, Matches matches) {
    const auto end = std::min(TSteadyClock::now() + wait.Silence, wait.Deadline);
    for (;;) {
        ReportOrStop(wait.Progress, 0, 0);
        const auto until = wait.Progress ? std::min(end, TSteadyClock::now() + kStopCheck) : end;
        TXcbEvent event = connection.NextEvent(until, wait.StopFd);
        if (!event) {
            // Woken before its time: stopped, or the connection is gone.
            if (until == end || TSteadyClock::now() < until) return nullptr;
            continue;
        }
        if (matches(*event)) return event;
        if (wait.OnOtherEvent) wait.OnOtherEvent(*event);
    }
}

uint8_t EventType(const xcb_generic_event_t& event) { return event.response_type & 0x7f; }

// A change of property on window into state.
auto PropertyChanged(xcb_window_t window, xcb_atom_t property, uint8_t state) {
    return [=](const xcb_generic_event_t& event) {
        if (EventType(event) != XCB_PROPERTY_NOTIFY) return false;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        return notify.window == window && notify.atom == property && notify.state == state;
    };
}

// The server's time, learnt from the notice of an empty change to a property.
xcb_timestamp_t ServerTime(TXcbConnection& connection, xcb_window_t window, xcb_atom_t property,
                           const TSelectionWait& wait) {
    xcb_change_property(connection.Get(), XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_STRING, 8, 0, nullptr);
    const TXcbEvent event = WaitFor(connection, wait, PropertyChanged(window, property, XCB_PROPERTY_NEW_VALUE));
    if (!event) return XCB_CURRENT_TIME;
    const xcb_timestamp_t time = reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time;
    xcb_delete_property(connection.Get(), window, property);
    return time;
}

}  // namespace

TSelectionTransfer ConvertSelection(TXcbConnection& connection, xcb_atom_t selection, xcb_atom_t target,
                                    xcb_timestamp_t time, const TSelectionWait& wait) {
    // The request window is closed once the answer is in, and abandoned to
    // the owner's late answer otherwise.
    struct TRequestWindow {
        TXcbConnection& Connection;
        const xcb_window_t Id;
        bool Answered = false;
        ~TRequestWindow() {
            if (Answered)
                Connection.CloseRequestWindow(Id);
            else
                Connection.AbandonRequestWindow(Id);
        }
    } window{connection, connection.NewRequestWindow()};

    using TStatus = TSelectionTransfer::TStatus;
    const xcb_atom_t property = connection.Atom("GAZOU_SELECTION");
    const xcb_atom_t incremental = connection.Atom("INCR");
    if (time == XCB_CURRENT_TIME) time = ServerTime(connection, window.Id, property, wait);

    xcb_convert_selection(connection.Get(), window.Id, selection, target, property, time);
    const TXcbEvent answer = WaitFor(connection, wait, [&](const xcb_generic_event_t& event) {
        return EventType(event) == XCB_SELECTION_NOTIFY &&
               reinterpret_cast<const xcb_selection_notify_event_t&>(event).requestor == window.Id;
    });
    TSelectionTransfer transfer;
    if (!answer) return transfer;
    transfer.Status = TStatus::Refused;
    window.Answered = true;
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(answer.get())->property == XCB_ATOM_NONE)
        return transfer;
    const TPropertyRead whole = TakeProperty(connection, window.Id, property, transfer.Bytes);
    if (!whole.Exists) return transfer;
    transfer.Type = whole.Type;
    transfer.Status = whole.TooLarge ? TStatus::TooLarge : TStatus::Done;
    if (whole.TooLarge || whole.Type != incremental) return transfer;

    // Incremental: taking the property (it holds a size estimate) asked for
    // the first piece; each piece is taken the same way, and an empty one
    // ends. Until then the owner may still write to the window.
    window.Answered = false;
    transfer.Bytes.clear();
    for (;;) {
        if (!WaitFor(connection, wait, PropertyChanged(window.Id, property, XCB_PROPERTY_NEW_VALUE))) {
            transfer.Status = TStatus::NoAnswer;
            return transfer;
        }
        const TPropertyRead piece = TakeProperty(connection, window.Id, property, transfer.Bytes);
        // The notice of a value already taken, such as the size estimate's.
        if (!piece.Exists) continue;
        transfer.Type = piece.Type;
        if (piece.TooLarge) {
            transfer.Status = TStatus::TooLarge;
            return transfer;
        }
        if (piece.Length == 0) {
            window.Answered = true;
            return transfer;
        }
    }
}

std::vector<TSelectionTarget> SelectionTargets(const TXcbConnection& connection, const TSelectionTransfer& answer) {
    std::vector<TSelectionTarget> targets;
    if (answer.Status != TSelectionTransfer::TStatus::Done || answer.Type != XCB_ATOM_ATOM) return targets;
    const size_t count =
        std::min(static_cast<size_t>(answer.Bytes.size()) / sizeof(xcb_atom_t), size_t{kMaxSelectionTargets});
    std::vector<xcb_get_atom_name_cookie_t> names(count);
    targets.resize(count);
    // All names are asked for before the first answer is read: one round trip.
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(&targets[i].Atom, answer.Bytes.constData() + i * sizeof(xcb_atom_t), sizeof(xcb_atom_t));
        names[i] = xcb_get_atom_name(connection.Get(), targets[i].Atom);
    }
    for (size_t i = 0; i < count; ++i) {
        const TXcbReply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(connection.Get(), names[i], nullptr));
        if (reply)
            targets[i].Name = QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                                  xcb_get_atom_name_name_length(reply.get()));
    }
    return targets;
}

}  // namespace gazou
