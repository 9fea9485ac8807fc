#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "bitmap/WorkProgress.h"

namespace gazou::test {

// Progress that stops the work at its stopAt-th report and keeps what it heard.
class TStoppingProgress final : public TWorkProgress {
public:
    explicit TStoppingProgress(size_t stopAt) : StopAt(stopAt) {}
    bool Report(int64_t done, int64_t total) override {
        Reports.emplace_back(done, total);
        return Reports.size() < StopAt;
    }
    const size_t StopAt;
    std::vector<std::pair<int64_t, int64_t>> Reports;
};

}  // namespace gazou::test
