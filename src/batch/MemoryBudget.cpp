/*
 * Estimates a file's peak memory and makes workers wait until that much fits the budget.
 * MemoryNeed gives the figure, Enter queues a ticket and reserves the bytes, and the returned pass
 * gives them back through Leave when it is destroyed. Lock guards the queue, the reserved bytes
 * and the running count.
 */
#include "batch/MemoryBudget.h"

#include <algorithm>
#include <chrono>

#include "processing/core/OutputSize.h"
#include "view/core/CutOutRect.h"

namespace gazou {

namespace {

constexpr std::chrono::milliseconds kStopPoll{100};

uint64_t PixelBytes(int64_t width, int64_t height) { return static_cast<uint64_t>(width * height * 4); }

uint64_t NeedAsStanding(int32_t width, int32_t height, uint64_t codecBytes, const TPictureSteps& steps) {
    const uint64_t picture = PixelBytes(width, height);
    const bool quarterTurn = steps.Turn == TPictureTurn::Right || steps.Turn == TPictureTurn::Left;
    if (quarterTurn) std::swap(width, height);
    const TRect whole{0, 0, width, height};
    const TRect source = steps.Cut ? CutOutToSourceRect(*steps.Cut, width, height) : whole;
    const TSize size = steps.Fit ? OutputSize(steps.Fit->Width, steps.Fit->Height, source)
                                 : TSize{source.Width(), source.Height()};
    const uint64_t result = PixelBytes(std::max(size.Width, 0), std::max(size.Height, 0));
    const bool kept = source == whole && size == TSize{width, height};
    // The steps follow one another, so the largest counts, not the sum. A 6000 x 4000 picture
    // takes 96 MB; with an unturned 3000 x 2000 result of 24 MB, the third term gives 120 MB.
    return std::max({picture + codecBytes, quarterTurn ? 2 * picture : picture, kept ? picture : picture + result,
                     2 * result});
}

}  // namespace

uint64_t MemoryNeed(const TJpegFrame& frame, const TPictureSteps& steps) {
    const auto codec = static_cast<uint64_t>(frame.CodecBytes);
    return kWorkerBytes + std::max(NeedAsStanding(frame.Width, frame.Height, codec, steps),
                                   NeedAsStanding(frame.Height, frame.Width, codec, steps));
}

uint64_t BatchMemoryBudget(uint64_t available) { return available / 4; }

bool MayStart(uint64_t need, uint64_t reserved, size_t running, uint64_t budget) {
    // A lone oversized file can reserve more than the budget, so reserved is compared first;
    // otherwise the unsigned subtraction would wrap to a huge allowance.
    return running == 0 || (reserved <= budget && need <= budget - reserved);
}

TMemoryGate::TPass::~TPass() {
    if (Gate != nullptr) Gate->Leave(Need);
}

TMemoryGate::TPass TMemoryGate::Enter(uint64_t need, const std::function<bool()>& stopped) {
    std::unique_lock lock(Lock);
    const uint64_t ticket = NextTicket++;
    Waiting.push_back(ticket);
    bool admitted = false;
    while (!admitted) {
        if (stopped()) break;
        // Only the front ticket may enter, so small files cannot keep overtaking a large one that
        // waits for room.
        admitted = Waiting.front() == ticket && MayStart(need, Reserved, Running, Budget);
        // A stop request does not signal Changed, so the wait is bounded to let stopped() be asked
        // again.
        if (!admitted) Changed.wait_for(lock, kStopPoll);
    }
    // A stopped waiter may stand anywhere in the queue; its ticket, if left, would reach the front
    // and block all later ones.
    Waiting.erase(std::find(Waiting.begin(), Waiting.end(), ticket));
    if (admitted) {
        Reserved += need;
        ++Running;
    }
    // The next in line may fit beside this one, or be first now.
    Changed.notify_all();
    return admitted ? TPass(this, need) : TPass(nullptr, 0);
}

void TMemoryGate::Leave(uint64_t need) {
    {
        const std::lock_guard lock(Lock);
        Reserved -= need;
        --Running;
    }
    Changed.notify_all();
}

}  // namespace gazou
