/*
 * Reads the command line, plans the batch, runs it on a number of workers and turns the outcome
 * into an exit status. That status is 0 when nothing failed and the whole plan was done, 1 for a
 * failure, an unfinished run or an exception, and 2 for a usage error. Signals are caught only
 * once the plan stands, so Ctrl+C during planning still has the effect it had at program start.
 */
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "batch/AvailableMemory.h"
#include "batch/BatchOptions.h"
#include "batch/BatchPlan.h"
#include "batch/BatchRunner.h"
#include "batch/ConsoleReport.h"
#include "batch/MemoryBudget.h"
#include "batch/StopRequests.h"

namespace {

constexpr int kUsageError = 2;

int UsageError(const std::string& message) {
    std::fputs(("gazou-batch: " + message + " (see gazou-batch --help)\n").c_str(), stderr);
    return kUsageError;
}

// The processors this process may run on, which taskset and container limits narrow.
int ProcessorCount() {
    cpu_set_t set;
    // The call fails when the kernel's mask is larger than cpu_set_t; the count of online
    // processors then serves, and its -1 on error becomes 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return std::max(static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)), 1);
}

int Run(const gazou::TBatchOptions& options) {
    const gazou::TBatchPlan plan = gazou::PlanBatch(options);
    if (!plan.Error.empty()) return UsageError(plan.Error);
    const int available = options.Jobs > 0 ? options.Jobs : ProcessorCount();
    // With 16 processors and 3 planned jobs this gives 3 workers.
    const int workers = static_cast<int>(std::min<size_t>(static_cast<size_t>(available), plan.Jobs.size()));

    const gazou::TStopRequests stop;
    gazou::TConsoleReport report(stderr, ::isatty(STDERR_FILENO) == 1);
    const uint64_t budget = gazou::BatchMemoryBudget(gazou::AvailableMemory());
    const gazou::TProgress progress = gazou::RunBatch(plan, options, workers, budget, stop, report);
    const bool interrupted = stop.Signal() != 0;
    report.Finished(progress, interrupted);
    // Must follow the final report: the raised signal normally ends the process here, so the
    // return below is not reached.
    if (interrupted) stop.EndBySignal();
    return progress.Failed == 0 && progress.Done == progress.Total ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const gazou::TCommandLine line = gazou::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.Command) {
        case gazou::TCommand::Help: std::fputs(gazou::HelpText().c_str(), stdout); return 0;
        case gazou::TCommand::Version: std::puts("gazou-batch " GAZOU_VERSION); return 0;
        case gazou::TCommand::UsageError: return UsageError(line.Error);
        case gazou::TCommand::Run: break;
    }
    try {
        return Run(line.Options);
    } catch (const std::exception& error) {
        std::fputs(("gazou-batch: " + std::string(error.what()) + "\n").c_str(), stderr);
        return 1;
    }
}
