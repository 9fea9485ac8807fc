#pragma once

#include <QByteArray>
#include <QString>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "bitmap/WorkProgress.h"
#include "document/ui/XcbConnection.h"

namespace gazou {

// What the owner of a selection gave when asked for one target.
struct TSelectionTransfer {
    enum class TStatus {
        Done,
        // The owner (or the server, when there is no owner) said it cannot.
        Refused,
        // The owner stayed silent for the whole silence limit at some step.
        NoAnswer,
        // The owner sent more than kMaxSelectionBytes.
        TooLarge,
    };
    TStatus Status = TStatus::NoAnswer;
    // The type the owner gave its data (for a list of targets, ATOM).
    xcb_atom_t Type = XCB_ATOM_NONE;
    QByteArray Bytes;
};

// The most a transfer may bring: the largest pixel memory of a picture, and
// room for a file header.
inline constexpr int64_t kMaxSelectionBytes = (int64_t{1} << 31) + (int64_t{1} << 20);

struct TSelectionWait {
    // How long the owner may stay silent at any step before we give up.
    std::chrono::milliseconds Silence{1000};
    // A descriptor that, once readable, ends every wait early; -1 for none.
    int StopFd = -1;
    // Gets the connection's events that have nothing to do with the transfer.
    std::function<void(const xcb_generic_event_t&)> OnOtherEvent;
    // Past this time every wait ends as if the owner were silent, however
    // often it still speaks: an owner that trickles its data cannot keep
    // the reader as long as it likes.
    TSteadyClock::time_point Deadline = TSteadyClock::time_point::max();
    // When given, hears at least every kStopCheck that the transfer goes on
    // (its amount unknown); when it says stop, the wait raises TWorkCancelled.
    TWorkProgress* Progress = nullptr;
};

inline constexpr std::chrono::milliseconds kStopCheck{50};

// Asks the owner of selection for its content as target and reads the
// answer, also when it comes in increments. time stamps the request;
// XCB_CURRENT_TIME asks the server for its time first. Each request gets a
// window of its own, so a late answer to an earlier request cannot be taken
// for this one.
TSelectionTransfer ConvertSelection(TXcbConnection& connection, xcb_atom_t selection, xcb_atom_t target,
                                    xcb_timestamp_t time, const TSelectionWait& wait);

// One format a selection's owner offers: its atom and the atom's name.
struct TSelectionTarget {
    xcb_atom_t Atom = XCB_ATOM_NONE;
    QString Name;
};

// The formats in the answer to TARGETS, in the owner's order; empty when the
// answer is not a list of atoms. At most kMaxSelectionTargets are looked at.
inline constexpr int kMaxSelectionTargets = 1024;
std::vector<TSelectionTarget> SelectionTargets(const TXcbConnection& connection, const TSelectionTransfer& answer);

}  // namespace gazou
