#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/BatchOptions.h"

namespace gazou {

// Which file a name leads to, links followed: equal for two names of one file.
struct TFileId {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    friend bool operator==(const TFileId&, const TFileId&) = default;
};
std::optional<TFileId> FileIdOf(const std::string& path);

struct TBatchJob {
    std::string Input;
    std::string Output;
};

struct TBatchPlan {
    std::vector<TBatchJob> Jobs;
    std::vector<TFileId> InputFiles;  // of the inputs that exist
    std::string Error;                // one line; the plan is refused
};

// Names the output of every input and refuses, before anything is written, a
// plan that writes into something other than a folder, writes one file
// twice, or writes over an input (under its own name, through a symbolic
// link or as a hard link of it).
TBatchPlan PlanBatch(const TBatchOptions& options);

// True when path is one of files, links followed.
bool IsOneOf(const std::string& path, const std::vector<TFileId>& files);

}  // namespace gazou
