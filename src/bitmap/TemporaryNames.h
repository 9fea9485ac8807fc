#pragma once

#include <cstddef>
#include <ctime>
#include <random>
#include <string>
#include <string_view>

namespace gazou {

// Names for the temporary file that a save writes beside its target:
// ".NAME.gazou-XXXXXX", with six random letters or digits at the end. NAME is
// the target's own name, cut short at the start of a UTF-8 character where
// the whole would pass NAME_MAX (255 bytes), so that every target name that
// fits has temporary names that fit too.
class TTemporaryNames {
public:
    // folder is target's folder as the start of a path: "" or ending in "/".
    TTemporaryNames(const std::string& folder, std::string_view name);
    // A new name, with the folder before it, on every call.
    std::string Next();

private:
    std::string Prefix;
    std::mt19937 Random;
};

// Whether a name (without its folder) has the form of those names.
bool IsTemporaryName(std::string_view name);

// How long a temporary file must have been left unchanged before it counts
// as the remains of a killed save: a save that is still running writes its
// file within seconds of making it.
inline constexpr time_t kStaleSeconds = 10 * 60;

// Removes from folder the temporary files that a killed save or batch run
// left there: only entries that have a temporary name, are regular files (a
// link is not followed), belong to this process's user and whose content has
// not changed for kStaleSeconds before now. Anything else stays,
// and so does whatever cannot be looked at. Returns how many were removed.
size_t RemoveStaleTemporaries(const std::string& folder, time_t now);

// RemoveStaleTemporaries on folder ("" is the working folder) now, unless this
// process did so less than kStaleSeconds ago: a run that writes thousands of
// files into one folder reads that folder once, not once per file.
void RemoveStaleTemporariesUnlessDoneLately(const std::string& folder);

}  // namespace gazou
