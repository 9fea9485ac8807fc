#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gazou {

enum class TStartupCommand { Run, Help, Version, UsageError };

struct TStartup {
    TStartupCommand Command = TStartupCommand::Run;
    std::optional<std::string> File{};  // the file to open, for Run
    std::string Error{};                // one line, for UsageError
};

// Reads the arguments after the program's name: --help or --version before
// "--" wins over everything else; otherwise an argument that starts with "-"
// before "--" (other than "-" itself) is an unknown option; the first of the
// other arguments is the file to open, and any further ones are left alone.
TStartup ParseStartupArguments(const std::vector<std::string>& arguments);

// The texts of --help and --version, each ending in a newline.
std::string StartupHelpText();
std::string StartupVersionText(const std::string& version);

}  // namespace gazou
