/*
 * Checks how file names are made fit to print on a terminal, so that a newline or escape sequence
 * in a name cannot forge or disturb output. ShownName is compared with a table of names, and
 * QuotedName and ShownMessage are then checked to use the same escaped form.
 */
#include <gtest/gtest.h>

#include "batch/ShownNames.h"

namespace gazou {
namespace {

// The texts GNU ls --quoting-style=shell-escape shows for the same names
// (coreutils 9.1, in a UTF-8 locale).
TEST(ShownName, EscapesControlCharactersAsTheCoreutilsDoAndNothingElse) {
    // A name with nothing to escape is shown bare, even with blanks or quotes in it. Otherwise
    // plain runs go in '...' and escaped bytes in $'...', so a name that starts with a newline
    // begins with an empty ''. A single quote is then written as \' between two quoted runs. Bytes
    // without a short escape become three octal digits, as 0xff becomes \377.
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"holiday/03.jpg", "holiday/03.jpg"},
        {"plain name.jpg", "plain name.jpg"},
        {"it's.jpg", "it's.jpg"},
        {"写真\\x.jpg", "写真\\x.jpg"},
        {"broken\ngazou-batch: 0 of 1 files failed.jpg", "'broken'$'\\n''gazou-batch: 0 of 1 files failed.jpg'"},
        {"\nstart", "''$'\\n''start'"},
        {"o\x01", "'o'$'\\001'"},
        {"it's\nx", "'it'\\''s'$'\\n''x'"},
        {"\n'", "''$'\\n'\\'''"},
        {"q\n'b", "'q'$'\\n'\\''b'"},
        {"a\\\nb", "'a\\'$'\\n''b'"},
        {"tab\there", "'tab'$'\\t''here'"},
        {"cr\rx\x01\x02y\x7f", "'cr'$'\\r''x'$'\\001\\002''y'$'\\177'"},
        {"x\a\b\f\v\x1b[2Ky", "'x'$'\\a\\b\\f\\v\\033''[2Ky'"},
        {"p\xe3\x81\x82\nq", "'p\xe3\x81\x82'$'\\n''q'"},
        // C1 controls written in UTF-8, and bytes that are not UTF-8.
        {"c1\xc2\x9bz", "'c1'$'\\302\\233''z'"},
        {"bad\xffz", "'bad'$'\\377''z'"},
        {"cut\xe3\x81", "'cut'$'\\343\\201'"},
        {"overlong\xc0\xaf", "'overlong'$'\\300\\257'"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShownName(c.name), c.shown) << c.shown;
}

// QuotedName puts quotes even around a plain name. ShownMessage replaces a listed name, together
// with the double quotes around it, by its escaped form, but only where the name needs escaping.
TEST(ShownName, QuotedNamesAndMessagesTakeTheSameForm) {
    EXPECT_EQ(QuotedName("out"), "'out'");
    EXPECT_EQ(QuotedName("a\nb"), "'a'$'\\n''b'");
    const std::string output = "out/a\nb.jpg";
    const std::string input = "in/a\nb.jpg";
    EXPECT_EQ(ShownMessage("File exists \"" + output + "\"", {input, output}), "File exists 'out/a'$'\\n''b.jpg'");
    EXPECT_EQ(ShownMessage("Unable to open file \"" + input + "\"", {input, output}),
              "Unable to open file 'in/a'$'\\n''b.jpg'");
    EXPECT_EQ(ShownMessage("\"" + output + "\" would be written over an input", {input, output}),
              "'out/a'$'\\n''b.jpg' would be written over an input");
    // Names without control characters keep the message as it is.
    EXPECT_EQ(ShownMessage("File exists \"out/x.jpg\"", {"in/x.jpg", "out/x.jpg"}), "File exists \"out/x.jpg\"");
    EXPECT_EQ(ShownMessage("JPEG error", {input, output}), "JPEG error");
}

}  // namespace
}  // namespace gazou
