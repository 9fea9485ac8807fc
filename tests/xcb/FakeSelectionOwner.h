#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "document/ui/XcbConnection.h"

namespace gazou::test {

// Holds a fake owner's answers back until the test lets them go, one by one:
// an owner that answers late, later than a reader's silence, by the test's
// say and not by the clock, whatever the machine's load.
class TAnswerGate {
public:
    // Lets that many more answers go.
    void Allow(int answers);
    // Waits until an answer may go and takes it; false when stop came first.
    bool Take(const std::atomic<bool>& stop);

private:
    std::mutex Mutex;
    std::condition_variable Allowed;
    int Left = 0;
};

// How a fake clipboard owner answers requests for its content.
struct TOwnerScript {
    // The formats it offers, in order, each with its content.
    std::vector<std::pair<QString, QByteArray>> Formats;
    // Never answers anything: a stopped or hung program.
    bool Silent = false;
    // When set, each answer waits for the gate to let it go.
    std::shared_ptr<TAnswerGate> Gate = nullptr;
    // Says no to every request for content (lists of formats are still given).
    bool RefusesContent = false;
    // Content longer than this goes in pieces of this size (INCR); 0 never.
    int PieceBytes = 0;
    // Stops answering after this many pieces of an incremental transfer; -1 never.
    int PiecesBeforeStall = -1;
    // Waits this long before each piece of an incremental transfer: an owner
    // that trickles its data, never silent for long.
    std::chrono::milliseconds PieceDelay{0};
};

// Another program that owns the X clipboard, on a connection and a thread of
// its own, answering as its script says until it is destroyed.
class TFakeSelectionOwner {
public:
    explicit TFakeSelectionOwner(TOwnerScript script);
    ~TFakeSelectionOwner();
    TFakeSelectionOwner(const TFakeSelectionOwner&) = delete;
    TFakeSelectionOwner& operator=(const TFakeSelectionOwner&) = delete;

    // Requests of any kind received so far, answered or not.
    int Requests() const { return Received.load(); }
    // Requests for content answered so far (lists of formats not counted).
    int ContentAnswers() const { return Answered.load(); }
    // Requests of any kind answered so far; an answer counts once the X
    // server has passed it on to the requestor.
    int Answers() const { return AllAnswered.load(); }
    // X errors its requests caused, such as writing to a requestor window
    // that has gone (a real xclip ends on the first one).
    int Errors() const { return ErrorCount.load(); }

private:
    // An incremental transfer under way: the next piece goes out when the
    // requestor has taken the last one (deleted the property).
    struct TIncremental {
        xcb_atom_t Property = XCB_ATOM_NONE;
        xcb_atom_t Type = XCB_ATOM_NONE;
        QByteArray Data;
        int Offset = 0;
        int Pieces = 0;
        bool Ended = false;
    };
    void Serve();
    // Writes a property and learns at once whether that was an error.
    void Write(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint8_t format, uint32_t count,
               const void* data);
    void Answer(const xcb_selection_request_event_t& request);
    void NextPiece(const xcb_property_notify_event_t& notify);

    const TOwnerScript Script;
    TXcbConnection Connection;
    xcb_window_t Window = XCB_WINDOW_NONE;
    xcb_atom_t Clipboard = XCB_ATOM_NONE;
    xcb_atom_t Targets = XCB_ATOM_NONE;
    xcb_atom_t Incremental = XCB_ATOM_NONE;
    std::map<xcb_atom_t, QByteArray> Content;
    std::vector<xcb_atom_t> Offered;
    // Incremental transfers under way, by requestor window.
    std::map<xcb_window_t, TIncremental> Transfers;
    int StopFd = -1;
    std::atomic<bool> Stopping{false};
    std::atomic<int> Received{0};
    std::atomic<int> Answered{0};
    std::atomic<int> AllAnswered{0};
    std::atomic<int> ErrorCount{0};
    std::thread Thread;
};

}  // namespace gazou::test
