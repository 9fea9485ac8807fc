/*
 * Tests the command line of the batch program from argument lists to parsed options or a one-line
 * error, along with the value parsers and the help text. Valid lists go through Parsed, which
 * expects a run and hands back the options; refused ones call ParseCommandLine directly and
 * compare the command and the exact message. Nothing here opens the named files, so names such as
 * "a.jpg" are just text. Many lists carry an output choice and an input that the test is not
 * about, because a list without them is a usage error.
 */
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "batch/BatchOptions.h"

namespace gazou {
namespace {

using TArguments = std::vector<std::string>;

// Brackets keep empty arguments and spaces visible in failure messages: {"-o", ""} becomes
// "[-o][]".
std::string Joined(const TArguments& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += "[" + argument + "]";
    return text;
}

// Uses EXPECT because a function that returns a value cannot use ASSERT. After a failure the
// options are still returned, so the caller's own checks may fail as well; the message here has
// the cause.
TBatchOptions Parsed(const TArguments& arguments) {
    const TCommandLine line = ParseCommandLine(arguments);
    EXPECT_EQ(line.Command, TCommand::Run) << Joined(arguments) << ": " << line.Error;
    return line.Options;
}

TEST(BatchCommandLine, DefaultsAreTheWindowsCopyAtFullSize) {
    const TBatchOptions options = Parsed({"a.jpg", "-o", "out"});
    EXPECT_EQ(options.Steps.Effect, etNoEffect);
    EXPECT_EQ(options.Steps.Frame, TSurround::None);
    EXPECT_EQ(options.Steps.Turn, TPictureTurn::None);
    EXPECT_FALSE(options.Steps.Cut);
    EXPECT_FALSE(options.Steps.Fit);
    EXPECT_EQ(options.Quality, 90);
    // Zero means that no count was given: it cannot be asked for, as "-j0" is refused below.
    EXPECT_EQ(options.Jobs, 0);
    EXPECT_FALSE(options.Force);
    EXPECT_FALSE(options.SkipExisting);
    EXPECT_FALSE(options.Strip);
    EXPECT_EQ(options.OutputFolder, "out");
    // No suffix differs from an empty one, which is why the field is optional.
    EXPECT_FALSE(options.Suffix);
    EXPECT_EQ(options.Inputs, TArguments{"a.jpg"});
}

TEST(BatchCommandLine, EveryOptionInBothSpellings) {
    // The same request three times: values as separate arguments, values attached with "=" or
    // directly to a short option, and options mixed in between the inputs. All three must give
    // equal options, with the inputs in their given order.
    const TArguments spellings[] = {
        {"--effect", "gunya", "--frame", "white", "--turn", "left", "--cut", "-0.5,-1,+1,0.25", "--fit", "640x480",
         "--quality", "75", "-j", "3", "--force", "--strip", "-o", "out", "--suffix", "-t", "a.jpg", "b.jpg"},
        {"--effect=gunya", "--frame=white", "--turn=left", "--cut=-0.5,-1,+1,0.25", "--fit=640x480",
         "--quality=75", "-j3", "--force", "--strip", "-oout", "--suffix=-t", "a.jpg", "b.jpg"},
        {"a.jpg", "--effect=gunya", "b.jpg", "--frame=white", "--turn=left", "--cut=-0.5,-1,+1,0.25",
         "--fit=640x480", "--quality=75", "-j3", "--strip", "--force", "-oout", "--suffix=-t"},
    };
    for (const TArguments& arguments : spellings) {
        SCOPED_TRACE(Joined(arguments));
        const TBatchOptions options = Parsed(arguments);
        EXPECT_EQ(options.Steps.Effect, etGunya);
        EXPECT_EQ(options.Steps.Frame, TSurround::White);
        EXPECT_EQ(options.Steps.Turn, TPictureTurn::Left);
        // Half and quarter are exact in binary, so equality is a fair test here; the leading "+"
        // of the third edge is accepted.
        EXPECT_EQ(options.Steps.Cut, (TCutOutRect{-0.5L, -1.0L, 1.0L, 0.25L}));
        EXPECT_EQ(options.Steps.Fit, (TSize{640, 480}));
        EXPECT_EQ(options.Quality, 75);
        EXPECT_EQ(options.Jobs, 3);
        EXPECT_TRUE(options.Force);
        EXPECT_TRUE(options.Strip);
        EXPECT_EQ(options.OutputFolder, "out");
        EXPECT_EQ(options.Suffix, "-t");
        EXPECT_EQ(options.Inputs, (TArguments{"a.jpg", "b.jpg"}));
    }
}

TEST(BatchCommandLine, NamesOfEffectsFramesAndTurns) {
    // Every effect of the Make menu by its own name, which no other effect shares.
    std::set<std::string> names;
    // Going through the table tests a newly added effect as well, without a change here.
    for (const TEffect& effect : Effects()) {
        // A null name would be undefined when made into a string on the next lines, so the test
        // stops first.
        ASSERT_NE(effect.BatchName, nullptr);
        // insert reports false for a name already in the set, which is how a duplicate shows.
        EXPECT_TRUE(names.insert(effect.BatchName).second) << effect.BatchName;
        EXPECT_EQ(Parsed({"--effect", effect.BatchName, "--suffix=x", "a"}).Steps.Effect, effect.Tag)
            << effect.BatchName;
    }
    const struct {
        const char* frame;
        TSurround expected;
    } frames[] = {{"none", TSurround::None}, {"dark", TSurround::Dark}, {"white", TSurround::White}};
    for (const auto& c : frames)
        EXPECT_EQ(Parsed({"--frame", c.frame, "--suffix=x", "a"}).Steps.Frame, c.expected) << c.frame;
    const struct {
        const char* turn;
        TPictureTurn expected;
    } turns[] = {{"right", TPictureTurn::Right}, {"left", TPictureTurn::Left}, {"half", TPictureTurn::Half}};
    for (const auto& c : turns)
        EXPECT_EQ(Parsed({"--turn", c.turn, "--suffix=x", "a"}).Steps.Turn, c.expected) << c.turn;
}

TEST(BatchCommandLine, InputsThatLookLikeOptions) {
    // After "--" everything is an input; a lone "-" is always one; a value
    // taken as the next argument may start with "-".
    EXPECT_EQ(Parsed({"-o", "out", "--", "--effect", "-j"}).Inputs, (TArguments{"--effect", "-j"}));
    EXPECT_EQ(Parsed({"-o", "out", "-"}).Inputs, TArguments{"-"});
    // The argument after an option that needs a value is taken whatever it looks like, so "-x" is
    // a suffix here, though alone it would be an unknown option.
    EXPECT_EQ(Parsed({"--suffix", "-x", "a"}).Suffix, "-x");
    EXPECT_EQ(Parsed({"--cut", "-1,-1,0,0", "--suffix", "-x", "a"}).Steps.Cut, (TCutOutRect{-1, -1, 0, 0}));
}

TEST(BatchCommandLine, SkipExistingIsAFlagThatForceContradicts) {
    EXPECT_TRUE(Parsed({"--skip-existing", "-o", "out", "a.jpg"}).SkipExisting);
    EXPECT_TRUE(Parsed({"-o", "out", "a.jpg", "--skip-existing"}).SkipExisting);
    const std::string conflict = "--force replaces existing outputs, --skip-existing keeps them: give one of the two";
    // The conflict is found in either order and with other arguments between. The last list has
    // neither inputs nor a place to write, so it also shows that the conflict is reported ahead of
    // those errors.
    for (const TArguments& arguments : {TArguments{"--force", "--skip-existing", "-o", "out", "a.jpg"},
                                        TArguments{"--skip-existing", "-o", "out", "a.jpg", "--force"},
                                        TArguments{"--skip-existing", "--force"}}) {
        const TCommandLine line = ParseCommandLine(arguments);
        EXPECT_EQ(line.Command, TCommand::UsageError) << Joined(arguments);
        EXPECT_EQ(line.Error, conflict) << Joined(arguments);
    }
    EXPECT_EQ(ParseCommandLine({"--skip-existing=yes", "-o", "out", "a"}).Error,
              "option '--skip-existing' takes no value");
}

TEST(BatchCommandLine, LaterValuesWin) {
    // Repeating an option is no error: the second effect replaces the first, and "-j2" replaces
    // "-j1".
    const TBatchOptions options = Parsed({"--effect=rigid", "--effect=vivid", "-j1", "-j2", "--suffix=a", "x"});
    EXPECT_EQ(options.Steps.Effect, etVivid);
    EXPECT_EQ(options.Jobs, 2);
}

// Arguments are judged from left to right, and the first help, version or error decides. So an
// unknown option after "--help" goes unnoticed, the same option before it is an error, and
// "--version --help" shows the version.
TEST(BatchCommandLine, HelpAndVersionWinOverWhatFollows) {
    const struct {
        TArguments arguments;
        TCommand expected;
    } cases[] = {
        {{"--help"}, TCommand::Help},
        {{"-h"}, TCommand::Help},
        {{"--version"}, TCommand::Version},
        {{"a.jpg", "--help", "--no-such-option"}, TCommand::Help},
        {{"--version", "--help"}, TCommand::Version},
        {{"--no-such-option", "--help"}, TCommand::UsageError},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCommandLine(c.arguments).Command, c.expected) << Joined(c.arguments);
}

// Messages are compared in full, so a change of wording in the parser needs the same change here.
// Each list is meant to have one fault, or to show which is named first: an empty list lacks both
// inputs and an output, and the inputs are reported. "-help" is refused whole, not read as "-h"
// with something attached, though "-j3" is split that way.
TEST(BatchCommandLine, UsageErrorsSayWhatIsWrongInOneLine) {
    const struct {
        TArguments arguments;
        std::string error;
    } cases[] = {
        {{}, "no input files"},
        {{"-o", "out"}, "no input files"},
        {{"a.jpg"}, "say where to write: -o OUTDIR or --suffix TEXT"},
        {{"--suffix=", "a.jpg"}, "--suffix '' without -o would write over the inputs"},
        {{"--suffix", "x/y", "a.jpg"}, "--suffix: 'x/y' is not a name part without '/'"},
        {{"-o", "", "a.jpg"}, "option '-o' needs a folder"},
        {{"--efect=rigid", "-o", "out", "a"}, "unknown option '--efect'"},
        {{"-x", "-o", "out", "a"}, "unknown option '-x'"},
        {{"-help"}, "unknown option '-help'"},
        {{"--force=yes", "-o", "out", "a"}, "option '--force' takes no value"},
        {{"--strip=exif", "-o", "out", "a"}, "option '--strip' takes no value"},
        {{"-o", "out", "a", "--effect"}, "option '--effect' needs a value"},
        {{"-o", "out", "a", "-j"}, "option '-j' needs a value"},
        {{"--frame=grey", "-o", "out", "a"}, "--frame: 'grey' is not one of none, dark, white"},
        {{"--turn=90", "-o", "out", "a"}, "--turn: '90' is not one of right, left, half"},
        {{"--cut=0,0,1", "-o", "out", "a"},
         "--cut: '0,0,1' is not L,T,R,B: numbers from -1 to 1 with L < R and T < B"},
        {{"--fit=640", "-o", "out", "a"}, "--fit: '640' is not WxH in whole pixels, such as 1920x1080"},
        {{"--quality=0", "-o", "out", "a"}, "--quality: '0' is not a whole number from 1 to 100"},
        {{"--quality=101", "-o", "out", "a"}, "--quality: '101' is not a whole number from 1 to 100"},
        {{"-j0", "-o", "out", "a"}, "-j: '0' is not a whole number from 1 to 1024"},
        {{"-j", "many", "-o", "out", "a"}, "-j: 'many' is not a whole number from 1 to 1024"},
    };
    for (const auto& c : cases) {
        const TCommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.Command, TCommand::UsageError) << Joined(c.arguments);
        EXPECT_EQ(line.Error, c.error) << Joined(c.arguments);
    }
}

// A cut has exactly four numbers from -1 to 1, with left below right and top below bottom; equal
// edges are refused as they enclose nothing. Signs, exponents and a bare leading point are
// accepted, so "1e-1" is 0.1. Spaces, a doubled sign, hexadecimal, nan and infinity are refused,
// although common C number readers take some of these.
TEST(BatchValues, CutTakesFourEdgesInsideThePictureInOrder) {
    const struct {
        const char* text;
        std::optional<TCutOutRect> expected;
    } cases[] = {
        {"-1,-1,1,1", TCutOutRect{-1, -1, 1, 1}},
        {"-1,-1,+1,+1", TCutOutRect{-1, -1, 1, 1}},
        {"-0.5,-0.25,0.75,1", TCutOutRect{-0.5L, -0.25L, 0.75L, 1}},
        {"0,0,1e-1,.5", TCutOutRect{0, 0, 0.1L, 0.5L}},
        {"0,0,1,1,", std::nullopt},
        {"0,0,1", std::nullopt},
        {"0,0,,1", std::nullopt},
        {"0,0,1,1.5", std::nullopt},
        {"-1.01,0,1,1", std::nullopt},
        {"0.5,0,0.5,1", std::nullopt},   // no width
        {"0.5,0,0.25,1", std::nullopt},  // inside out
        {"0,0.5,1,0.5", std::nullopt},
        {"0, 0,1,1", std::nullopt},
        {"nan,0,1,1", std::nullopt},
        {"0,0,inf,1", std::nullopt},
        {"++0,0,1,1", std::nullopt},
        {"0x1,0,1,1", std::nullopt},
    };
    // Comparing optionals covers both outcomes at once: a refused text equals nullopt, an accepted
    // one must equal the rectangle.
    for (const auto& c : cases) EXPECT_EQ(ParseCut(c.text), c.expected) << c.text;
}

TEST(BatchValues, CutEdgesAreReadAtExtendedPrecision) {
    // 0.1 in long double, not 0.1 in double widened: the cut maps to pixels
    // in extended precision, as the window's frame does.
    EXPECT_EQ(ParseCut("-0.1,-1,0.1,1")->Right, 0.1L);
}

TEST(BatchValues, FitAndWholeNumbers) {
    EXPECT_EQ(ParseFit("1920x1080"), (TSize{1920, 1080}));
    EXPECT_EQ(ParseFit("1x1"), (TSize{1, 1}));
    // Both sides must be plain positive whole numbers around one small "x". "0x10" is refused as a
    // width of zero, not read as a hexadecimal number.
    for (const char* text : {"0x10", "10x0", "10X10", "10x", "x10", "-5x10", "10x10x10", "1e3x10", " 10x10"})
        EXPECT_FALSE(ParseFit(text)) << text;

    EXPECT_EQ(ParseWholeNumber("7", 1, 100), 7);
    EXPECT_EQ(ParseWholeNumber("100", 1, 100), 100);
    // The whole text must be digits: "07x" fails for its tail and "+7" for its sign. The twenty
    // nines exceed 64 bits and must give no value, where a wrapped result could fall inside the
    // range.
    for (const char* text : {"", "+7", "-7", "7.0", "07x", " 7", "99999999999999999999"})
        EXPECT_FALSE(ParseWholeNumber(text, 1, 100)) << text;
}

TEST(BatchHelp, NamesEveryOptionTheParserTakes) {
    const std::string help = HelpText();
    // The short options are searched with their value's name, since two characters such as "-o"
    // could also turn up inside other text. The list is kept by hand, so a new option has to be
    // added here to be covered.
    for (const char* option : {"--effect", "--frame", "--turn", "--cut", "--fit", "--quality", "-j N", "-o OUTDIR",
                               "--suffix", "--force", "--skip-existing", "--strip", "--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// Both texts name every effect of the Make menu in its order: the usage
// error with commas, the help with "or" before the last.
TEST(BatchHelp, EffectListsFollowTheEffectTable) {
    std::string commas;
    std::string alternatives;
    const std::span<const TEffect> effects = Effects();
    // Builds the two expected lists side by side. Three effects a, b and c give "a, b, c" and "a,
    // b or c"; the first has no separator in front, so a single effect would stand alone in both.
    for (size_t i = 0; i < effects.size(); ++i) {
        commas += std::string(i > 0 ? ", " : "") + effects[i].BatchName;
        alternatives += std::string(i == 0 ? "" : i + 1 < effects.size() ? ", " : " or ") + effects[i].BatchName;
    }
    // The name must be one that no effect has, or the line would parse and give no error.
    EXPECT_EQ(ParseCommandLine({"--effect=blur", "-o", "out", "a"}).Error, "--effect: 'blur' is not one of " + commas);
    const std::string help = HelpText();
    // The search text starts and ends with a line break, so the whole help line has to match: an
    // effect that is missing, added or out of order fails. The full help is printed on failure, as
    // the search alone would not show the difference.
    EXPECT_NE(help.find("\n  --effect NAME     " + alternatives + " (default copy)\n"), std::string::npos) << help;
}

}  // namespace
}  // namespace gazou
