#include "batch/BatchRunner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "batch/BatchPipeline.h"
#include "batch/MemoryBudget.h"
#include "bitmap/BitmapError.h"
#include "bitmap/FileBytes.h"
#include "bitmap/PixelMemory.h"

namespace gazou {

namespace {

// How often the progress line is redrawn while nothing else happens.
constexpr std::chrono::milliseconds kRedrawInterval{250};

// The largest buffer of encoded bytes a worker keeps for its next file: that
// of a camera photo (a 24-megapixel one takes 6-12 MB) within the memory
// kWorkerBytes allows a worker besides its pictures; a larger one, of a
// larger picture, is given back after its file.
constexpr size_t kMostKeptEncoded = kWorkerBytes / 2;

// The pictures a worker holds at once at most: the decoded one beside its
// turned copy, its cut or fitted result or Gunya's working copy.
constexpr size_t kPicturesPerWorker = 2;

struct TEvent {
    enum class TKind { Started, Written, Skipped, Failed, Abandoned, WorkerDone } Kind;
    size_t Job = 0;
    std::string Message;
};

class TRun {
public:
    TRun(const TBatchPlan& plan, const TBatchOptions& options, const TStopRequests& stop, uint64_t memoryBudget,
         bool alone)
        : Plan(plan), Options(options), Stop(stop), Gate(memoryBudget), Alone(alone) {}

    void Work() {
        std::vector<uint8_t> encoded;
        while (Stop.Level() == TStopLevel::None) {
            const size_t job = NextJob.fetch_add(1);
            if (job >= Plan.Jobs.size()) break;
            // A finished output costs neither a look at the input's header
            // nor a place in the memory gate.
            if (OutputIsDone(Plan.Jobs[job], Options)) {
                Post({TEvent::TKind::Skipped, job, {}});
                continue;
            }
            const TMemoryGate::TPass pass =
                Gate.Enter(NeedOf(Plan.Jobs[job]), [this] { return Stop.Level() != TStopLevel::None; });
            if (!pass.Admitted()) break;
            Post({TEvent::TKind::Started, job, {}});
            Post(RunJob(job, encoded));
            if (encoded.capacity() > kMostKeptEncoded) std::vector<uint8_t>().swap(encoded);
        }
        Post({TEvent::TKind::WorkerDone, 0, {}});
    }

    // Waits for news, at most until the next redraw is due.
    std::deque<TEvent> Wait() {
        std::unique_lock lock(Lock);
        Changed.wait_for(lock, kRedrawInterval, [this] { return !Events.empty(); });
        return std::exchange(Events, {});
    }

private:
    // A lone worker always runs, so its files are not looked at twice. A file
    // whose header cannot be read fails at once when it is opened.
    uint64_t NeedOf(const TBatchJob& job) const {
        if (Alone) return 0;
        const std::optional<TJpegFrame> frame = ReadJpegFrame(job.Input);
        return frame ? MemoryNeed(*frame, Options.Steps) : kWorkerBytes;
    }

    TEvent RunJob(size_t job, std::vector<uint8_t>& encoded) {
        try {
            const TFileOutcome outcome = ProcessFile(
                Plan.Jobs[job], Options, Plan.InputFiles, [this](int32_t) { return Stop.Level() != TStopLevel::Now; },
                encoded);
            switch (outcome) {
                case TFileOutcome::Written: return {TEvent::TKind::Written, job, {}};
                case TFileOutcome::Skipped: return {TEvent::TKind::Skipped, job, {}};
                case TFileOutcome::Stopped: break;
            }
            return {TEvent::TKind::Abandoned, job, {}};
        } catch (const TFileExistsError& error) {
            // --force cannot go with --skip-existing, so it is named only where it may be given.
            return {TEvent::TKind::Failed, job,
                    std::string(error.what()) + (Options.SkipExisting ? "" : " (--force replaces it)")};
        } catch (const std::bad_alloc&) {
            return {TEvent::TKind::Failed, job, kOutOfMemory};
        } catch (const std::exception& error) {
            return {TEvent::TKind::Failed, job, error.what()};
        }
    }

    void Post(TEvent event) {
        {
            const std::lock_guard lock(Lock);
            Events.push_back(std::move(event));
        }
        Changed.notify_one();
    }

    const TBatchPlan& Plan;
    const TBatchOptions& Options;
    const TStopRequests& Stop;
    TMemoryGate Gate;
    const bool Alone;
    std::atomic<size_t> NextJob{0};
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<TEvent> Events;
};

}  // namespace

TProgress RunBatch(const TBatchPlan& plan, const TBatchOptions& options, int workers, uint64_t memoryBudget,
                   const TStopRequests& stop, TConsoleReport& report) {
    const auto start = std::chrono::steady_clock::now();
    TProgress progress;
    progress.Total = plan.Jobs.size();
    TRun run(plan, options, stop, memoryBudget, workers == 1);
    // Each worker's pictures then take the memory of its previous ones, and
    // no file after the first few waits for fresh pages to be cleared.
    PixelPool().KeepSpares(kPicturesPerWorker * static_cast<size_t>(std::max(workers, 1)));
    std::vector<std::jthread> threads;
    for (int i = 0; i < workers; ++i) {
        try {
            threads.emplace_back([&run] { run.Work(); });
        } catch (const std::system_error&) {
            // Fewer threads than asked for still do all the work.
            if (threads.empty()) throw;
            break;
        }
    }
    size_t running = threads.size();
    while (running > 0) {
        for (const TEvent& event : run.Wait()) {
            switch (event.Kind) {
                case TEvent::TKind::Started: progress.Current = plan.Jobs[event.Job].Input; break;
                case TEvent::TKind::Written: ++progress.Done; break;
                case TEvent::TKind::Skipped:
                    ++progress.Done;
                    ++progress.Skipped;
                    break;
                case TEvent::TKind::Failed:
                    ++progress.Done;
                    ++progress.Failed;
                    report.FileFailed(plan.Jobs[event.Job], event.Message);
                    break;
                case TEvent::TKind::Abandoned: break;
                case TEvent::TKind::WorkerDone: --running; break;
            }
        }
        progress.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (running > 0) report.Update(progress);
    }
    return progress;
}

}  // namespace gazou
