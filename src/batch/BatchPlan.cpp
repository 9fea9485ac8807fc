/*
 * Pairs each input with its output and refuses the run if a result would land on an input or on
 * another result. PlanBatch first collects the identities of the inputs, then derives and tests
 * the outputs one by one. Existing files are compared by device and inode, so different spellings
 * of a path match. The first problem sets Error and ends planning, with Jobs possibly half filled.
 */
#include "batch/BatchPlan.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <utility>

#include "batch/OutputNames.h"
#include "batch/ShownNames.h"
#include "bitmap/FilePath.h"

namespace gazou {

namespace {

// Two outputs are one file when their folders are one folder and their names
// are equal; a folder that does not exist stands for itself by its text.
std::pair<std::string, std::string> PlaceOf(const std::string& output) {
    const TPathParts parts = SplitPath(output);
    const std::string folder = parts.Folder.empty() ? "." : parts.Folder;
    const std::optional<TFileId> id = FileIdOf(folder);
    // The "?" keeps a missing folder whose name looks like "8:12" apart from a real device and
    // inode pair.
    const std::string folderKey = id ? std::to_string(id->Device) + ":" + std::to_string(id->Inode) : "?" + folder;
    return {folderKey, parts.Name};
}

}  // namespace

// stat follows symbolic links, so a link has the identity of its target, and a dangling link has
// none.
std::optional<TFileId> FileIdOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return TFileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

bool IsOneOf(const std::string& path, const std::vector<TFileId>& files) {
    const std::optional<TFileId> id = FileIdOf(path);
    return id && std::find(files.begin(), files.end(), *id) != files.end();
}

TBatchPlan PlanBatch(const TBatchOptions& options) {
    TBatchPlan plan;
    if (options.OutputFolder) {
        struct stat info {};
        if (::stat(options.OutputFolder->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            plan.Error = "-o: " + QuotedName(*options.OutputFolder) + " is not a folder";
            return plan;
        }
    }
    std::vector<std::pair<TFileId, const std::string*>> inputFiles;
    // Runs over all inputs before any output is tested, since the first output may hit the last
    // input. An input that cannot be found is left out here but still gets a job below.
    for (const std::string& input : options.Inputs)
        if (const std::optional<TFileId> id = FileIdOf(input)) {
            plan.InputFiles.push_back(*id);
            inputFiles.emplace_back(*id, &input);
        }

    std::map<std::pair<std::string, std::string>, const std::string*> writtenBy;
    for (const std::string& input : options.Inputs) {
        TBatchJob job{input, OutputFileName(input, options.OutputFolder, options.Suffix.value_or(""))};
        if (const std::optional<TFileId> id = FileIdOf(job.Output)) {
            const auto overwritten = std::find_if(inputFiles.begin(), inputFiles.end(),
                                                  [&](const auto& file) { return file.first == *id; });
            if (overwritten != inputFiles.end()) {
                plan.Error = QuotedName(job.Output) + " would be written over the input " + QuotedName(*overwritten->second);
                return plan;
            }
        }
        // emplace keeps an entry that is already there, so on a clash place->second is the earlier
        // input, named in the message.
        const auto [place, fresh] = writtenBy.emplace(PlaceOf(job.Output), &input);
        if (!fresh) {
            plan.Error = QuotedName(*place->second) + " and " + QuotedName(input) + " would both be written to " +
                         QuotedName(job.Output);
            return plan;
        }
        plan.Jobs.push_back(std::move(job));
    }
    return plan;
}

}  // namespace gazou
