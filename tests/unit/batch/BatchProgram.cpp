/*
 * Starts the batch program as a separate process, waits for it and reduces how it ended to one
 * number.
 */
#include "unit/batch/BatchProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace gazou::test {

int RunBatchProgram(const std::vector<std::string>& arguments, const std::string& errorFile) {
    std::vector<char*> argv;
    std::string program = GAZOU_BATCH_PROGRAM;
    argv.push_back(program.data());
    // argv needs writable char pointers, so they point into these copies, which must outlive the
    // spawn and stay unresized.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    // Death by a signal gives -1, as a failed spawn does.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace gazou::test
