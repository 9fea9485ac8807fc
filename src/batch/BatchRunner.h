#pragma once

#include "batch/BatchOptions.h"
#include "batch/BatchPlan.h"
#include "batch/ConsoleReport.h"
#include "batch/StopRequests.h"

namespace gazou {

// Runs every job of plan on workers threads, one file per thread at a time,
// each effect row by row on its thread. A stop request lets the files in
// flight finish (or, at level Now, abandons them unwritten) and starts no
// other. All reporting happens on the calling thread. Returns the counts as
// they stood at the end, Seconds included.
TProgress RunBatch(const TBatchPlan& plan, const TBatchOptions& options, int workers, const TStopRequests& stop,
                   TConsoleReport& report);

}  // namespace gazou
