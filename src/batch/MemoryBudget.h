#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "batch/BatchOptions.h"
#include "bitmap/JpegCodec.h"

namespace gazou {

// What one worker holds besides its pictures, whatever their size: the
// codecs' row buffers, its thread's stack and heap.
inline constexpr uint64_t kWorkerBytes = uint64_t{32} << 20;

// The most memory that making and writing the result of a picture of frame's
// size takes at any moment, steps after step, with kWorkerBytes: the decode
// (the pixels, and every coefficient for a file of several scans), a quarter
// turn (the picture twice), the cut or fit (the picture and the result), and
// the result beside the effect's working copy or the encoded file (each of
// which takes at most the result's bytes again). The picture may stand
// either way up as its EXIF tag says; the larger need counts.
uint64_t MemoryNeed(const TJpegFrame& frame, const TPictureSteps& steps);

// The memory a run's files may hold together, of available bytes: a quarter.
// A batch run is background work beside the desktop and its programs, and the
// pictures it meets may be tiny files that each claim gigabytes: a quarter
// leaves the machine the rest, and keeps a run of such files to one at a time
// wherever one of them takes more than an eighth of what is free (a 2 GiB
// picture on a machine with up to 16 GiB free), while ordinary photos, a few
// hundred megabytes each, still run side by side.
uint64_t BatchMemoryBudget(uint64_t available);

// Whether a file that needs need bytes may start while running files have
// reserved bytes, within budget. With none running it always may, so that a
// picture that needs more than the budget still gets its turn.
bool MayStart(uint64_t need, uint64_t reserved, size_t running, uint64_t budget);

// Lets workers start their files as MayStart allows, in the order they ask.
// Safe to use from several threads.
class TMemoryGate {
public:
    explicit TMemoryGate(uint64_t budget) : Budget(budget) {}

    // A file's place in the gate: its reservation from Enter to its end.
    class TPass {
    public:
        ~TPass();
        TPass(TPass&& other) noexcept : Gate(std::exchange(other.Gate, nullptr)), Need(other.Need) {}
        TPass(const TPass&) = delete;
        TPass& operator=(const TPass&) = delete;
        TPass& operator=(TPass&&) = delete;
        bool Admitted() const { return Gate != nullptr; }

    private:
        friend class TMemoryGate;
        TPass(TMemoryGate* gate, uint64_t need) : Gate(gate), Need(need) {}
        TMemoryGate* Gate;
        uint64_t Need;
    };

    // Waits until need may be held beside the files already in, after those
    // that asked earlier, and reserves it; a pass that is not Admitted, having
    // reserved nothing, once stopped() says so first (it is asked every 100 ms).
    TPass Enter(uint64_t need, const std::function<bool()>& stopped);

private:
    void Leave(uint64_t need);

    const uint64_t Budget;
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<uint64_t> Waiting;  // tickets, in the order of asking
    uint64_t NextTicket = 0;
    uint64_t Reserved = 0;
    size_t Running = 0;
};

}  // namespace gazou
