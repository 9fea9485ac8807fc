#pragma once

#include <cstdio>
#include <string>

#include "batch/BatchPlan.h"
#include "batch/ProgressLine.h"

namespace gazou {

// What a run tells the user on stderr. Failures and an interruption are
// always reported; the progress line and the closing summary only on a
// terminal, where the line is redrawn in place. File names are shown as
// ShownName shows them.
class TConsoleReport {
public:
    TConsoleReport(std::FILE* stream, bool terminal);

    void Update(const TProgress& progress);
    // message may name the job's input and output as the file errors do.
    void FileFailed(const TBatchJob& job, const std::string& message);
    void Finished(const TProgress& progress, bool interrupted);

private:
    void ClearLine();
    size_t Columns() const;

    std::FILE* Stream;
    bool Terminal;
    bool LineShown = false;
};

}  // namespace gazou
