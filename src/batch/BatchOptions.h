#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap/Rect.h"
#include "result/PictureSteps.h"

namespace gazou {

struct TBatchOptions {
    TPictureSteps Steps;
    int Quality = 90;
    bool Strip = false;  // leave the photos' metadata out of the results
    int Jobs = 0;  // 0: one per processor
    bool Force = false;
    bool SkipExisting = false;  // an output that exists counts as done
    std::optional<std::string> OutputFolder;
    std::optional<std::string> Suffix;
    std::vector<std::string> Inputs;
};

enum class TCommand { Run, Help, Version, UsageError };

struct TCommandLine {
    TCommand Command = TCommand::Run;
    TBatchOptions Options;
    std::string Error;  // one line, for UsageError
};

// Reads the arguments after the program's name. Long options take their
// value as "--name=value" or as the next argument, -o and -j attached
// ("-j4") or as the next argument; "--" ends the options. The first --help
// or --version wins over what follows it.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The value parsers; nullopt for text they do not accept.
// "L,T,R,B": four numbers from -1 to +1 with L < R and T < B.
std::optional<TCutOutRect> ParseCut(std::string_view text);
// "WxH": whole numbers from 1.
std::optional<TSize> ParseFit(std::string_view text);
// Decimal digits only, within lowest ... highest.
std::optional<int> ParseWholeNumber(std::string_view text, int lowest, int highest);

// The text of --help.
std::string HelpText();

}  // namespace gazou
