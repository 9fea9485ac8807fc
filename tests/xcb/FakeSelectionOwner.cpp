/*
 * Plays a clipboard owner on an X server, following a script that can make it silent, refusing,
 * slow or stalled. The constructor takes the selection on the calling thread and then starts a
 * thread that serves requests until the destructor wakes and joins it. Small content goes out in
 * one property; larger content is announced as INCR and sent piece by piece as the requestor
 * deletes the property. A gate, where the script has one, holds back each answer until it is
 * allowed.
 */
#include "xcb/FakeSelectionOwner.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace gazou::test {
namespace {

// The top bit only marks events sent by another client through SendEvent, so it is masked off
// before types are compared.
uint8_t EventType(const xcb_generic_event_t& event) { return event.response_type & 0x7f; }

}  // namespace

// Allowances add up, so answers may be allowed before the owner asks for them.
void TAnswerGate::Allow(int answers) {
    {
        const std::lock_guard lock(Mutex);
        Left += answers;
    }
    Allowed.notify_all();
}

// Blocks until an answer is allowed and uses it up; returns false if stop is set while none is
// left.
bool TAnswerGate::Take(const std::atomic<bool>& stop) {
    std::unique_lock lock(Mutex);
    // The owner's destructor sets stop without notifying: look at it often.
    while (Left == 0) {
        if (stop) return false;
        // The wait releases the mutex, so Allow can get in, and looks at stop again after at most
        // 10 ms.
        Allowed.wait_for(lock, std::chrono::milliseconds(10));
    }
    --Left;
    return true;
}

TFakeSelectionOwner::TFakeSelectionOwner(TOwnerScript script) : Script(std::move(script)) {
    if (!Connection.Ok()) throw std::runtime_error("the fake owner cannot reach the X server");
    xcb_connection_t* const c = Connection.Get();
    Clipboard = Connection.Atom("CLIPBOARD");
    Targets = Connection.Atom("TARGETS");
    Incremental = Connection.Atom("INCR");
    // TARGETS is itself listed among the targets on offer, ahead of the script's formats.
    Offered.push_back(Targets);
    for (const auto& [name, bytes] : Script.Formats) {
        const xcb_atom_t atom = Connection.Atom(name.toLatin1().constData());
        Offered.push_back(atom);
        Content[atom] = bytes;
    }
    Window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, Window, Connection.Root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    // Ownership is taken at a real server time, learnt from a property change.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, Window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    // Stays at the current time if no property change arrives before the deadline.
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    // Generous: a busy machine may take its time, and this only ends a failure.
    const auto deadline = TSteadyClock::now() + std::chrono::seconds(60);
    while (TXcbEvent event = Connection.NextEvent(deadline)) {
        if (EventType(*event) == XCB_PROPERTY_NOTIFY) {
            time = reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time;
            break;
        }
    }
    xcb_set_selection_owner(c, Window, Clipboard, time);
    // The server ignores a claim with an outdated time without reporting an error, so the owner is
    // asked for to see whether the claim took effect.
    const TXcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, Clipboard), nullptr));
    if (!owner || owner->owner != Window) throw std::runtime_error("the fake owner did not get the clipboard");
    // Must exist before the thread starts, because Serve waits on it.
    StopFd = eventfd(0, EFD_CLOEXEC);
    // Started last, when the window, atoms and content are complete, so the thread can read them
    // without a lock.
    Thread = std::thread(&TFakeSelectionOwner::Serve, this);
}

TFakeSelectionOwner::~TFakeSelectionOwner() {
    // Set before the wake-up, so that the thread finds it set once it runs again. The join must
    // come before the descriptor is closed and the window destroyed, as the thread may still be
    // using both.
    Stopping = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(StopFd, &one, sizeof one);
    Thread.join();
    close(StopFd);
    // Destroying the window gives the clipboard up.
    xcb_destroy_window(Connection.Get(), Window);
    xcb_flush(Connection.Get());
}

// Handles one event at a time, so a closed gate or a piece delay also holds up everything queued
// behind it. It ends on the stop flag, or when no event comes back.
void TFakeSelectionOwner::Serve() {
    while (!Stopping) {
        const TXcbEvent event = Connection.NextEvent(TSteadyClock::now() + std::chrono::hours(1), StopFd);
        if (!event) return;
        if (EventType(*event) == XCB_SELECTION_REQUEST) {
            // Counted on arrival, so it includes requests that are left unanswered or still wait
            // at the gate.
            ++Received;
            if (Script.Silent) continue;
            if (Script.Gate && !Script.Gate->Take(Stopping)) return;
            Answer(*reinterpret_cast<const xcb_selection_request_event_t*>(event.get()));
        } else if (EventType(*event) == XCB_PROPERTY_NOTIFY && !Script.Silent) {
            NextPiece(*reinterpret_cast<const xcb_property_notify_event_t*>(event.get()));
        }
    }
}

// Waits for the server's verdict, so a failed write, for instance to a window already gone, is
// counted here instead of turning up later among the events. The count is in units of the format:
// one 32-bit value has count 1, not 4.
void TFakeSelectionOwner::Write(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint8_t format,
                                uint32_t count, const void* data) {
    const TXcbReply<xcb_generic_error_t> error(xcb_request_check(
        Connection.Get(), xcb_change_property_checked(Connection.Get(), XCB_PROP_MODE_REPLACE, window, property, type,
                                                      format, count, data)));
    if (error) ++ErrorCount;
}

void TFakeSelectionOwner::Answer(const xcb_selection_request_event_t& request) {
    xcb_connection_t* const c = Connection.Get();
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    // None tells the requestor that the request is refused. It stays so for an unknown target or
    // refused content, and is replaced once a property has been written.
    notify.property = XCB_ATOM_NONE;
    const auto content = Content.find(request.target);
    if (request.target == Targets) {
        Write(request.requestor, request.property, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(Offered.size()),
              Offered.data());
        notify.property = request.property;
    } else if (content != Content.end() && !Script.RefusesContent) {
        const QByteArray& bytes = content->second;
        if (Script.PieceBytes > 0 && bytes.size() > Script.PieceBytes) {
            // The requestor's property changes tell when to send the next piece.
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            // Must precede the INCR announcement: the requestor may delete that property at once,
            // and the deletion would otherwise go unseen.
            xcb_change_window_attributes(c, request.requestor, XCB_CW_EVENT_MASK, &mask);
            const auto estimate = static_cast<uint32_t>(bytes.size());
            Write(request.requestor, request.property, Incremental, 32, 1, &estimate);
            // Keyed by the requestor's window, so a new transfer to the same window replaces the
            // earlier one. NextPiece runs on this same thread and cannot look for the entry before
            // it is stored.
            Transfers[request.requestor] = {request.property, request.target, bytes, 0, 0, false};
        } else {
            Write(request.requestor, request.property, request.target, 8, static_cast<uint32_t>(bytes.size()),
                  bytes.constData());
        }
        notify.property = request.property;
        // Counts content answers only, whereas AllAnswered below also takes in target lists and
        // refusals.
        ++Answered;
    }
    // SendEvent always carries 32 bytes; the notice itself is shorter.
    char padded[32] = {};
    std::memcpy(padded, &notify, sizeof notify);
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, padded);
    // A round trip: once its reply is here, the server has handled the
    // notice, and it sends the requestor's events out with that reply.
    const TXcbReply<xcb_get_input_focus_reply_t> handled(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    ++AllAnswered;
}

void TFakeSelectionOwner::NextPiece(const xcb_property_notify_event_t& notify) {
    const auto found = Transfers.find(notify.window);
    // Writing a piece raises a property change too, with the state for a new value. Only a
    // deletion means that the requestor has read the last piece.
    if (found == Transfers.end() || notify.state != XCB_PROPERTY_DELETE) return;
    TIncremental& transfer = found->second;
    // The requestor also deletes the final empty piece, and that must not set off another write.
    if (notify.atom != transfer.Property || transfer.Ended) return;
    // A negative limit never stalls. With 0 nothing follows the announcement, and with 2 the third
    // piece never comes.
    if (Script.PiecesBeforeStall >= 0 && transfer.Pieces >= Script.PiecesBeforeStall) return;
    std::this_thread::sleep_for(Script.PieceDelay);
    // For 250 bytes in pieces of 100 the lengths are 100, 100, 50 and then 0.
    const int length = std::min<int>(Script.PieceBytes, static_cast<int>(transfer.Data.size()) - transfer.Offset);
    // The empty piece after the last one ends the transfer.
    transfer.Ended = length == 0;
    Write(notify.window, transfer.Property, transfer.Type, 8, static_cast<uint32_t>(length),
          transfer.Data.constData() + transfer.Offset);
    transfer.Offset += length;
    ++transfer.Pieces;
    xcb_flush(Connection.Get());
}

}  // namespace gazou::test
