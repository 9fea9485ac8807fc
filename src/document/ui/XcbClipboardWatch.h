#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "document/ui/XcbConnection.h"

namespace gazou {

// Whether the clipboard offers a picture format, as its owner last told.
enum class TClipboardOffer {
    // Not known: the owner did not answer, or nobody could ask.
    Unknown,
    Picture,
    NoPicture,
};

// Follows the X clipboard on a thread of its own: each time it changes hands
// (XFixes tells), the new owner is asked for its formats, and the answer is
// kept for Offer(), which never waits.
class TXcbClipboardWatch {
public:
    explicit TXcbClipboardWatch(std::chrono::milliseconds silence);
    ~TXcbClipboardWatch();
    TXcbClipboardWatch(const TXcbClipboardWatch&) = delete;
    TXcbClipboardWatch& operator=(const TXcbClipboardWatch&) = delete;

    // False when there is no X server or it lacks XFixes; Offer() then stays Unknown.
    bool Running() const { return Thread.joinable(); }
    TClipboardOffer Offer() const { return Current.load(); }
    // How many answers have been kept so far; tests wait on it.
    uint64_t Answers() const { return AnswerCount.load(); }

private:
    void Run(uint8_t selectionNotify);
    void Keep(TClipboardOffer offer);

    const std::chrono::milliseconds Silence;
    TXcbConnection Connection;
    xcb_atom_t Clipboard = XCB_ATOM_NONE;
    xcb_atom_t Targets = XCB_ATOM_NONE;
    int StopFd = -1;
    std::atomic<bool> Stopping{false};
    std::atomic<TClipboardOffer> Current{TClipboardOffer::Unknown};
    std::atomic<uint64_t> AnswerCount{0};
    std::thread Thread;
};

}  // namespace gazou
