#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "processing/core/Effects.h"

namespace gazou {
namespace {

// The arguments of a roff request line such as `.BR copy " (the default), "`:
// blank-separated words, or double-quoted text with its blanks.
std::vector<std::string> RequestArguments(const std::string& line) {
    std::vector<std::string> arguments;
    std::istringstream rest(line.substr(line.find(' ') + 1));
    std::string argument;
    while (rest >> std::ws && rest.peek() != EOF) {
        if (rest.peek() == '"') {
            rest.get();
            std::getline(rest, argument, '"');
        } else {
            rest >> argument;
        }
        arguments.push_back(argument);
    }
    return arguments;
}

// The words set in bold in the man page's entry of option (such as
// "\-\-effect"), up to the next entry or section: the arguments of .B, every
// other argument of .BR from the first, and \fB...\fP within the text.
std::set<std::string> BoldWordsOfOption(const std::string& page, const std::string& option) {
    std::istringstream lines(page);
    std::string line;
    while (std::getline(lines, line) && line.rfind(".BI " + option + " ", 0) != 0) {
    }
    std::set<std::string> bold;
    while (std::getline(lines, line) && line.rfind(".TP", 0) != 0 && line.rfind(".SH", 0) != 0) {
        const bool alternating = line.rfind(".BR ", 0) == 0;
        if (alternating || line.rfind(".B ", 0) == 0) {
            const std::vector<std::string> arguments = RequestArguments(line);
            for (size_t i = 0; i < arguments.size(); i += alternating ? 2 : 1) bold.insert(arguments[i]);
            continue;
        }
        for (size_t start = line.find("\\fB"); start != std::string::npos; start = line.find("\\fB", start)) {
            start += 3;
            bold.insert(line.substr(start, line.find("\\f", start) - start));
        }
    }
    return bold;
}

TEST(ManPage, TheEffectOptionNamesEveryEffectOfTheTableAndNoOther) {
    std::ifstream file(GAZOU_SOURCE_DIR "/src/batch/gazou-batch.1");
    ASSERT_TRUE(file) << "the man page is missing";
    std::stringstream page;
    page << file.rdbuf();

    std::set<std::string> names;
    for (const TEffect& effect : Effects()) names.insert(effect.BatchName);
    EXPECT_EQ(BoldWordsOfOption(page.str(), "\\-\\-effect"), names);
}

TEST(ManPage, BoldWordsAreReadFromEachKindOfMarkup) {
    const std::string page =
        ".TP\n"
        ".BI \\-\\-effect \" NAME\"\n"
        ".BR copy \" (the default), \" monochrome \", \" negative\n"
        ".B rigid\n"
        "text \\fBvivid\\fP or \\fBgunya\\fR (twisting).\n"
        ".TP\n"
        ".B blur\n";
    EXPECT_EQ(BoldWordsOfOption(page, "\\-\\-effect"),
              (std::set<std::string>{"copy", "monochrome", "negative", "rigid", "vivid", "gunya"}));
    EXPECT_TRUE(BoldWordsOfOption(page, "\\-\\-frame").empty());
}

}  // namespace
}  // namespace gazou
