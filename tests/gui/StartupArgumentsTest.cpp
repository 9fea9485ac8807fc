#include <gtest/gtest.h>

#include "app/StartupArguments.h"

namespace gazou::test {
namespace {

TEST(StartupArguments, ReadsTheFileAndTheOptions) {
    using enum TStartupCommand;
    const struct {
        std::vector<std::string> arguments;
        TStartupCommand command;
        std::optional<std::string> file;
        std::string error;
    } cases[] = {
        {{}, Run, std::nullopt, ""},
        {{"photo.jpg"}, Run, "photo.jpg", ""},
        {{"first.jpg", "second.jpg"}, Run, "first.jpg", ""},
        {{"--help"}, Help, std::nullopt, ""},
        {{"-h"}, Help, std::nullopt, ""},
        {{"--version"}, Version, std::nullopt, ""},
        // Asked for help, the rest is not looked at.
        {{"photo.jpg", "--bogus", "--version"}, Version, std::nullopt, ""},
        {{"--bogus", "photo.jpg"}, UsageError, std::nullopt, "unknown option '--bogus'"},
        {{"photo.jpg", "-x", "-y"}, UsageError, std::nullopt, "unknown option '-x'"},
        // After "--" every argument is a file, "-" always is one.
        {{"--", "--help"}, Run, "--help", ""},
        {{"--", "-x.jpg", "b.jpg"}, Run, "-x.jpg", ""},
        {{"-"}, Run, "-", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const TStartup startup = ParseStartupArguments(c.arguments);
        EXPECT_EQ(startup.Command, c.command);
        EXPECT_EQ(startup.File, c.file);
        EXPECT_EQ(startup.Error, c.error);
    }
}

}  // namespace
}  // namespace gazou::test
