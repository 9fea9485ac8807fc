/*
 * Turns the command line into one TStartup and supplies the help and version texts. The parser
 * returns at once for help or version, but only notes an unknown option and reads on, since a
 * later --help still wins.
 */
#include "app/StartupArguments.h"

namespace gazou {

TStartup ParseStartupArguments(const std::vector<std::string>& arguments) {
    TStartup startup;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            return {.Command = TStartupCommand::Help};
        } else if (!optionsEnded && argument == "--version") {
            return {.Command = TStartupCommand::Version};
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // Only the first unknown option is reported: "-x -y" names -x.
            if (startup.Command != TStartupCommand::UsageError)
                startup = {.Command = TStartupCommand::UsageError, .Error = "unknown option '" + argument + "'"};
        } else if (!startup.File) {
            startup.File = argument;
        }
    }
    // The assignment above drops a file read before the bad option; this drops one read after it,
    // as in "-x a.jpg".
    if (startup.Command == TStartupCommand::UsageError) startup.File.reset();
    return startup;
}

std::string StartupHelpText() {
    return "Usage: gazou [FILE]\n"
           "Opens FILE, a JPEG picture, in the picture window; given several files, the first.\n"
           "\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n"
           "\n"
           "gazou-batch processes many files from the command line.\n";
}

std::string StartupVersionText(const std::string& version) { return "gazou " + version + "\n"; }

}  // namespace gazou
