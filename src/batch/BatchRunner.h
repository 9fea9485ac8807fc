#pragma once

#include <cstdint>

#include "batch/BatchOptions.h"
#include "batch/BatchPlan.h"
#include "batch/ConsoleReport.h"
#include "batch/StopRequests.h"

namespace gazou {

// Runs every job of plan on at most workers threads, one file per thread at
// a time, each effect row by row on its thread. A file starts only when the
// memory it needs (MemoryNeed, from its header) fits beside what the files in
// flight need, within memoryBudget bytes; files start in their order, and
// one with none beside it always does. A stop request lets the files in
// flight finish (or, at level Now, abandons them unwritten) and starts no
// other. All reporting happens on the calling thread. Returns the counts as
// they stood at the end, Seconds included. The pixel pool is set to keep a
// spare for each picture a worker holds at once, so that each worker's next
// pictures reuse the memory of its last.
TProgress RunBatch(const TBatchPlan& plan, const TBatchOptions& options, int workers, uint64_t memoryBudget,
                   const TStopRequests& stop, TConsoleReport& report);

}  // namespace gazou
