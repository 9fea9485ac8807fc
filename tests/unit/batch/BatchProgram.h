#pragma once

#include <string>
#include <vector>

namespace gazou::test {

// Runs the built gazou-batch with arguments, its standard error going to
// errorFile; its exit status, or -1 when it did not exit normally.
int RunBatchProgram(const std::vector<std::string>& arguments, const std::string& errorFile);

}  // namespace gazou::test
