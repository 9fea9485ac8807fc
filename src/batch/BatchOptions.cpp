/*
 * Turns the program's arguments into a TCommandLine and builds the help text. TParser walks the
 * arguments once; each is an input, the "--" mark or an option, and an option's value passes from
 * ValueOf to TakeValue, which checks and stores it. The first error ends the walk and is the one
 * reported, and a request for help or the version ends it too. Rules that involve several options
 * are tested only after the walk, when the order in which they were given no longer matters.
 */
#include "batch/BatchOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <span>
#include <utility>

#include "batch/ShownNames.h"

namespace gazou {

namespace {

constexpr int kMostJobs = 1024;

// One row of a table from an option's text to its value. FindNamed and the list of names in an
// error message read the same table, so they cannot drift apart.
template <typename T>
struct TNamed {
    std::string_view Name;
    T Value;
};

// HelpText spells out these names and those of kTurns by hand, so a new entry needs a change there
// too.
constexpr std::array<TNamed<TSurround>, 3> kFrames{
    {{"none", TSurround::None}, {"dark", TSurround::Dark}, {"white", TSurround::White}}};
constexpr std::array<TNamed<TPictureTurn>, 3> kTurns{
    {{"right", TPictureTurn::Right}, {"left", TPictureTurn::Left}, {"half", TPictureTurn::Half}}};

// The match is exact, including case: "dark" is found, "Dark" is not.
template <typename T, size_t N>
std::optional<T> FindNamed(const std::array<TNamed<T>, N>& table, std::string_view name) {
    for (const TNamed<T>& entry : table)
        if (entry.Name == name) return entry.Value;
    return std::nullopt;
}

template <typename T, size_t N>
std::string NameList(const std::array<TNamed<T>, N>& table) {
    std::string list;
    for (const TNamed<T>& entry : table) list += (list.empty() ? "" : ", ") + std::string(entry.Name);
    return list;
}

// The effects of the Make menu go by the names of the effect table.
std::optional<TEffectTag> EffectNamed(std::string_view name) {
    for (const TEffect& effect : Effects())
        if (effect.BatchName == name) return effect.Tag;
    return std::nullopt;
}

// "copy, monochrome, ..." with separator between the names and lastSeparator before the last.
std::string EffectNames(std::string_view separator, std::string_view lastSeparator) {
    const std::span<const TEffect> effects = Effects();
    std::string list;
    for (size_t i = 0; i < effects.size(); ++i) {
        // The last name is tested by i + 1, so three names with ", " and " or " give "a, b or c".
        // A single name gets no separator.
        if (i > 0) list += i + 1 == effects.size() ? lastSeparator : separator;
        list += effects[i].BatchName;
    }
    return list;
}

std::optional<long double> ParseFraction(std::string_view text) {
    // A leading plus reads naturally in "-1,-1,+1,+1"; from_chars takes none.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long double value = 0;
    // from_chars ignores the locale, so the decimal sign is a point everywhere and the comma stays
    // free to separate the edges of a cut. The test on end below refuses trailing text such as
    // "0.5x".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    if (!(value >= -1.0L && value <= 1.0L)) return std::nullopt;  // also NaN
    return value;
}

// A usage error names the option and the text it got.
std::string Rejected(std::string_view option, std::string_view value, std::string_view expected) {
    return std::string(option) + ": " + QuotedName(value) + " is not " + std::string(expected);
}

// Good for one Run over one list. Next is the position of the first unread argument, and both Run
// and ValueOf advance it. Arguments is a reference, so the list must outlive the parser.
class TParser {
public:
    explicit TParser(const std::vector<std::string>& arguments) : Arguments(arguments) {}

    TCommandLine Run() {
        for (Next = 0; Next < Arguments.size() && Result.Error.empty();) {
            const std::string& argument = Arguments[Next++];
            // A lone "-" and an empty argument count as inputs. After "--" so does everything
            // else, which lets a file named "-x.jpg" be given.
            if (OptionsEnded || argument == "-" || argument.empty() || argument[0] != '-')
                Result.Options.Inputs.push_back(argument);
            else if (argument == "--")
                OptionsEnded = true;
            else if (argument.starts_with("--"))
                LongOption(argument);
            else
                ShortOption(argument);
            // Leaves before CheckComplete, so --help works without inputs or a place to write. An
            // error in an earlier argument has already ended the loop and wins over it.
            if (Result.Command != TCommand::Run) return Result;
        }
        if (Result.Error.empty()) CheckComplete();
        if (!Result.Error.empty()) Result.Command = TCommand::UsageError;
        return Result;
    }

private:
    const std::vector<std::string>& Arguments;
    size_t Next = 0;
    bool OptionsEnded = false;
    TCommandLine Result;

    // Keeps the first message. It returns void so that the void methods can report and leave in
    // one statement.
    void Fail(std::string message) {
        if (Result.Error.empty()) Result.Error = std::move(message);
    }

    // The value given after "=" or else the next argument.
    std::optional<std::string> ValueOf(const std::string& option, std::optional<std::string> attached) {
        // An empty attached value is still a value: "--suffix=" gives an empty suffix, whereas
        // "--suffix" as the last argument is an error.
        if (attached) return attached;
        // The next argument is taken even when it starts with a dash; otherwise "--cut -1,-1,0,0"
        // could not be written. It also means that "-o --force" names a folder "--force".
        if (Next < Arguments.size()) return Arguments[Next++];
        Fail("option " + QuotedName(option) + " needs a value");
        return std::nullopt;
    }

    void LongOption(const std::string& argument) {
        const size_t equals = argument.find('=');
        // Without "=" equals is npos and substr gives the whole argument. Only the first "="
        // splits, so "--suffix=a=b" has the value "a=b".
        const std::string name = argument.substr(0, equals);
        std::optional<std::string> attached;
        if (equals != std::string::npos) attached = argument.substr(equals + 1);

        if (name == "--help" || name == "--version" || name == "--force" || name == "--skip-existing" ||
            name == "--strip") {
            if (attached) return Fail("option " + QuotedName(name) + " takes no value");
            if (name == "--help") Result.Command = TCommand::Help;
            if (name == "--version") Result.Command = TCommand::Version;
            if (name == "--force") Result.Options.Force = true;
            if (name == "--skip-existing") Result.Options.SkipExisting = true;
            if (name == "--strip") Result.Options.Strip = true;
            return;
        }
        // Each name here needs its branch in TakeValue; without one the value would be read and
        // silently dropped.
        static constexpr std::array<std::string_view, 7> kValued = {"--effect", "--frame", "--turn",   "--cut",
                                                                    "--fit",    "--quality", "--suffix"};
        if (std::find(kValued.begin(), kValued.end(), name) == kValued.end())
            return Fail("unknown option " + QuotedName(name));
        if (const std::optional<std::string> value = ValueOf(name, attached)) TakeValue(name, *value);
    }

    void ShortOption(const std::string& argument) {
        const std::string name = argument.substr(0, 2);
        if (name == "-h") {
            // Short options are not combined, so "-help" is refused instead of being read as -h.
            if (argument.size() > 2) return Fail("unknown option " + QuotedName(argument));
            Result.Command = TCommand::Help;
            return;
        }
        if (name != "-o" && name != "-j") return Fail("unknown option " + QuotedName(name));
        std::optional<std::string> attached;
        // "-j4" attaches "4", while a bare "-j" leaves this empty and ValueOf takes the next
        // argument. "-j=4" attaches "=4", which is then rejected as no number.
        if (argument.size() > 2) attached = argument.substr(2);
        if (const std::optional<std::string> value = ValueOf(name, attached)) TakeValue(name, *value);
    }

    // Stores a checked value in the options. An option given twice simply overwrites, so the last
    // value counts.
    void TakeValue(const std::string& name, const std::string& value) {
        TBatchOptions& options = Result.Options;
        TPictureSteps& steps = options.Steps;
        if (name == "--effect") {
            const auto effect = EffectNamed(value);
            if (!effect) return Fail(Rejected(name, value, "one of " + EffectNames(", ", ", ")));
            steps.Effect = *effect;
        } else if (name == "--frame") {
            const auto frame = FindNamed(kFrames, value);
            if (!frame) return Fail(Rejected(name, value, "one of " + NameList(kFrames)));
            steps.Frame = *frame;
        } else if (name == "--turn") {
            const auto turn = FindNamed(kTurns, value);
            if (!turn) return Fail(Rejected(name, value, "one of " + NameList(kTurns)));
            steps.Turn = *turn;
        } else if (name == "--cut") {
            steps.Cut = ParseCut(value);
            if (!steps.Cut) return Fail(Rejected(name, value, "L,T,R,B: numbers from -1 to 1 with L < R and T < B"));
        } else if (name == "--fit") {
            steps.Fit = ParseFit(value);
            if (!steps.Fit) return Fail(Rejected(name, value, "WxH in whole pixels, such as 1920x1080"));
        } else if (name == "--quality") {
            const auto quality = ParseWholeNumber(value, 1, 100);
            if (!quality) return Fail(Rejected(name, value, "a whole number from 1 to 100"));
            options.Quality = *quality;
        } else if (name == "--suffix") {
            if (value.find('/') != std::string::npos) return Fail(Rejected(name, value, "a name part without '/'"));
            options.Suffix = value;
        } else if (name == "-o") {
            if (value.empty()) return Fail("option '-o' needs a folder");
            options.OutputFolder = value;
        } else if (name == "-j") {
            // The range starts at 1, so the 0 that stands for one job per processor comes only
            // from the default.
            const auto jobs = ParseWholeNumber(value, 1, kMostJobs);
            if (!jobs) return Fail(Rejected(name, value, "a whole number from 1 to " + std::to_string(kMostJobs)));
            options.Jobs = *jobs;
        }
    }

    // Each test returns at once, so their order decides which of several problems is reported.
    void CheckComplete() {
        const TBatchOptions& options = Result.Options;
        if (options.Force && options.SkipExisting)
            return Fail("--force replaces existing outputs, --skip-existing keeps them: give one of the two");
        if (options.Inputs.empty()) return Fail("no input files");
        if (!options.OutputFolder && !options.Suffix) return Fail("say where to write: -o OUTDIR or --suffix TEXT");
        // The test before has made sure that Suffix is set when there is no folder, so it can be
        // dereferenced here. With -o an empty suffix is allowed.
        if (!options.OutputFolder && options.Suffix->empty())
            return Fail("--suffix '' without -o would write over the inputs");
    }
};

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) { return TParser(arguments).Run(); }

std::optional<TCutOutRect> ParseCut(std::string_view text) {
    std::array<long double, 4> edges{};
    for (size_t i = 0; i < edges.size(); ++i) {
        const size_t comma = text.find(',');
        const bool last = i + 1 == edges.size();
        // The first three numbers must have a comma after them and the fourth must not. "0,0,1"
        // fails at the third number, "0,0,1,1,1" at the fourth.
        if (last != (comma == std::string_view::npos)) return std::nullopt;
        const std::optional<long double> edge = ParseFraction(text.substr(0, comma));
        if (!edge) return std::nullopt;
        edges[i] = *edge;
        if (!last) text.remove_prefix(comma + 1);
    }
    const TCutOutRect cut{edges[0], edges[1], edges[2], edges[3]};
    // Strictly less, so an area without width or height is refused: "0,0,0,1" has Left equal to
    // Right.
    if (!(cut.Left < cut.Right && cut.Top < cut.Bottom)) return std::nullopt;
    return cut;
}

std::optional<TSize> ParseFit(std::string_view text) {
    // "1920x1080" splits into 1920 and 1080. In "1x2x3" the second part is "2x3", which
    // ParseWholeNumber refuses.
    const size_t cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    const auto width = ParseWholeNumber(text.substr(0, cross), 1, INT32_MAX);
    const auto height = ParseWholeNumber(text.substr(cross + 1), 1, INT32_MAX);
    if (!width || !height) return std::nullopt;
    return TSize{*width, *height};
}

std::optional<int> ParseWholeNumber(std::string_view text, int lowest, int highest) {
    // Turns away the minus sign, which from_chars would accept. A number too large for int fails
    // through error below instead of wrapping, and leading zeros pass: "007" is 7.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

std::string HelpText() {
    // The default effect must be in the effect table, because the result of FindEffect is
    // dereferenced untested.
    const std::string defaultEffect = FindEffect(TPictureSteps().Effect)->BatchName;
    // Only the effect names and the default effect are filled in. The other defaults and ranges
    // are fixed text, to be kept in step with TBatchOptions and TakeValue.
    return R"(Usage: gazou-batch [options] INPUT.jpg... (-o OUTDIR | --suffix TEXT)
Runs one of gazou's effects on JPEG photos, each written as a new JPEG file.

  --effect NAME     )" + EffectNames(", ", " or ") + " (default " + defaultEffect + R"()
  --frame NAME      none, dark or white: the surround darkened or whitened (default none)
  --turn NAME       right, left or half: turn the picture before the effect
  --cut L,T,R,B     the part to process, as in the window's frame: -1 is the left
                    or top edge, +1 the right or bottom edge (default the whole picture)
  --fit WxH         make the result at the size the window would for a W x H result
                    page (default the full size of the cut part)
  --quality N       JPEG quality 1..100 (default 90)
  --strip           leave out the photo's metadata, which is otherwise copied:
                    its EXIF (with orientation 1 and no thumbnail), XMP and
                    ICC colour profile
  -j N              files processed at the same time (default one per processor)
  -o OUTDIR         write into OUTDIR, under the input's name
  --suffix TEXT     add TEXT to the name, before .jpg (with -o or beside the input)
  --force           replace existing output files (never an input)
  --skip-existing   keep output files that exist already and count them as
                    done, so that a rerun makes only the missing ones
  -h, --help        show this text
  --version         show the version

Exit status: 0 when every file was written (or skipped), 1 when any failed,
2 for a usage error.
)";
}

}  // namespace gazou
