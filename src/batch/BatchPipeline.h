#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "batch/BatchOptions.h"
#include "batch/BatchPlan.h"
#include "processing/core/RowProtocol.h"

namespace gazou {

enum class TFileOutcome { Written, Skipped, Stopped };

// Whether job's output counts as done without any work: with
// options.SkipExisting, a regular file of the output's name, whatever it
// holds. A symbolic link is not followed, so a link, even to a regular file,
// is not a result: gazou-batch writes its results as plain files only.
bool OutputIsDone(const TBatchJob& job, const TBatchOptions& options);

// Reads job.Input, makes its result and writes it as JPEG to job.Output,
// with the input's metadata as MetadataForPicture carries it over unless
// options.Strip, in one atomic step: a new file only, or with force replacing
// an existing one, but never one of inputs. A symbolic link of the output's
// name is never followed: without force it counts as an existing output, with
// force the link itself is replaced. An output that OutputIsDone is Skipped
// without the input being opened, and so is one that another process makes
// while this one works on it (two machines that run one list); then the bytes
// made are dropped. A failure raises an exception carrying the window's
// message for it (TFileExistsError for an existing output without force, and
// for one that is not a regular file with SkipExisting); nothing is then
// written. A stop through onRow writes nothing. The file is encoded into
// encoded, whose memory a worker keeps from one file to the next; its content
// is undefined afterwards.
TFileOutcome ProcessFile(const TBatchJob& job, const TBatchOptions& options, const std::vector<TFileId>& inputs,
                         const TRowHook& onRow, std::vector<uint8_t>& encoded);

}  // namespace gazou
