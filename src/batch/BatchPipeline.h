#pragma once

#include <string>
#include <vector>

#include "batch/BatchOptions.h"
#include "batch/BatchPlan.h"
#include "processing/core/RowProtocol.h"

namespace gazou {

enum class TFileOutcome { Written, Stopped };

// Reads job.Input, makes its result and writes it as JPEG to job.Output,
// with the input's metadata as MetadataForPicture carries it over unless
// options.Strip, in one atomic step: a new file only, or with force replacing
// an existing one, but never one of inputs. A symbolic link of the output's
// name is never followed: without force it counts as an existing output, with
// force the link itself is replaced. A failure raises an exception carrying the
// window's message for it (TFileExistsError for an existing output without
// force); nothing is then written. A stop through onRow writes nothing.
TFileOutcome ProcessFile(const TBatchJob& job, const TBatchOptions& options, const std::vector<TFileId>& inputs,
                         const TRowHook& onRow);

}  // namespace gazou
