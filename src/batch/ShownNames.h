#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace gazou {

// File names as gazou-batch prints them, so that no name can pass for a line
// of the report or steer the terminal. A name with a control character (C0,
// DEL, or C1 written in UTF-8) or a byte that is not UTF-8, and only such a
// name, is shown as GNU ls and the coreutils show it: in single quotes, each
// run of those bytes in $'...' with \a \b \t \n \v \f \r or a three-digit
// octal escape, a single quote as '\''. So "a\nb" is shown as 'a'$'\n''b',
// and a shell that is handed that text gets the name back. Other names are
// shown as they are.
std::string ShownName(std::string_view name);

// A name in a usage error, in single quotes: 'name', or ShownName's form.
std::string QuotedName(std::string_view name);

// message with every "NAME" (a name of names in double quotes, as the file
// errors give it) that ShownName escapes replaced by that shown form.
std::string ShownMessage(std::string message, std::initializer_list<std::string_view> names);

}  // namespace gazou
