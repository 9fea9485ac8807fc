#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace gazou {

// Where a long piece of work (a decode, a turn, a conversion) tells how far it
// has come and learns whether to go on. The work calls Report from whatever
// thread it runs on, often enough that stopping is quick: at least every few
// milliseconds of work.
class TWorkProgress {
public:
    virtual ~TWorkProgress() = default;
    // done of total units are finished; total 0 when the amount of work is not
    // known. Returns false when the work is to stop: it then raises
    // TWorkCancelled and leaves what it was given as it was.
    virtual bool Report(int64_t done, int64_t total) = 0;
};

// Progress shared between the thread that works and the one that shows it
// and may cancel it.
class TSharedWorkProgress final : public TWorkProgress {
public:
    bool Report(int64_t done, int64_t total) override {
        Done.store(total > 0 ? static_cast<double>(std::min(done, total)) / static_cast<double>(total) : kUnknown,
                   std::memory_order_relaxed);
        return !Stop.load(std::memory_order_relaxed);
    }
    // Asks the work to stop at its next report.
    void Cancel() { Stop.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return Stop.load(std::memory_order_relaxed); }
    // The share of the work done as last reported; nothing while it is not known.
    std::optional<double> Fraction() const {
        const double done = Done.load(std::memory_order_relaxed);
        if (done < 0) return std::nullopt;
        return done;
    }

private:
    static constexpr double kUnknown = -1;
    std::atomic<double> Done{kUnknown};
    std::atomic<bool> Stop{false};
};

// Raised by work that stopped because its progress said so.
class TWorkCancelled : public std::runtime_error {
public:
    TWorkCancelled() : std::runtime_error("cancelled") {}
};

// Reports to progress, when there is one, and raises TWorkCancelled when it says stop.
inline void ReportOrStop(TWorkProgress* progress, int64_t done, int64_t total) {
    if (progress != nullptr && !progress->Report(done, total)) throw TWorkCancelled();
}

}  // namespace gazou
