/*
 * Checks, from a table of names, how the path of an output file is built from the input path, an
 * optional folder and a suffix.
 */
#include <gtest/gtest.h>

#include "batch/OutputNames.h"

namespace gazou {
namespace {

// Only a dot inside the last path component starts an extension: the ones in dir.d/photo and
// .hidden do not count. JPEG extensions keep their spelling and case, as in photo.Jpe.
TEST(OutputFileName, SuffixBeforeTheExtensionBesideTheInputOrInTheFolder) {
    const struct {
        const char* input;
        // Without a folder the output stays in the input's directory. A given folder replaces that
        // directory, so a/b/photo.jpg goes to out/photo.jpg, whether or not the folder ends in a
        // slash.
        std::optional<std::string> folder;
        const char* suffix;
        const char* expected;
    } cases[] = {
        {"photo.jpg", std::nullopt, "-neg", "photo-neg.jpg"},
        {"a/b/photo.jpg", std::nullopt, "-neg", "a/b/photo-neg.jpg"},
        {"/abs/photo.JPG", std::nullopt, "_x", "/abs/photo_x.JPG"},
        {"photo.jpeg", std::nullopt, "-v", "photo-v.jpeg"},
        {"photo.Jpe", std::nullopt, "-v", "photo-v.Jpe"},
        {"photo.jfif", std::nullopt, "-v", "photo-v.jfif"},
        // The output is JPEG whatever the input was called.
        {"scan.png", std::nullopt, "-v", "scan-v.jpg"},
        {"noextension", std::nullopt, "-v", "noextension-v.jpg"},
        {".hidden", std::nullopt, "-v", ".hidden-v.jpg"},
        {"my.holiday.jpg", std::nullopt, "-v", "my.holiday-v.jpg"},
        {"dir.d/photo", std::nullopt, "-v", "dir.d/photo-v.jpg"},
        {"a/b/photo.jpg", "out", "", "out/photo.jpg"},
        {"a/b/photo.jpg", "out/", "", "out/photo.jpg"},
        {"photo.jpg", "/tmp/out", "-r", "/tmp/out/photo-r.jpg"},
        {"scan.png", "out", "", "out/scan.jpg"},
        {"写真.jpg", "出力", "-鮮", "出力/写真-鮮.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputFileName(c.input, c.folder, c.suffix), c.expected)
            << c.input << " " << c.folder.value_or("(beside)") << " " << c.suffix;
}

}  // namespace
}  // namespace gazou
