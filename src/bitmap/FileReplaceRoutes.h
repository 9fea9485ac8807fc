#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gazou {

// The ways ReplaceFileAtomically and CreateFileAtomically puts new bytes in place of target (a
// path that is not a symbolic link), each all or nothing: target keeps its
// old bytes until one rename replaces it. The new file gets the permissions
// of the regular file it replaces, or those of a newly created file. Errors
// raise TFileError naming shownName: "Unable to create file "NAME"" when
// the file cannot be made or put in place, "Unable to write file "NAME""
// when writing fails.

// Writes into a file without a name (O_TMPFILE) in target's folder, which
// gets a name only when every byte is on disk: a process killed while it
// writes leaves nothing behind. A new target is that name itself; an existing
// one is replaced by a rename right after the name is made. Returns false,
// having changed nothing, where the file system or kernel cannot make such
// files or give them a name.
bool ReplaceThroughUnnamedFile(const std::string& target, const std::string& shownName,
                               const std::vector<uint8_t>& bytes);

// Writes into a new file beside target, named as TTemporaryNames says, and
// renames it over target; the file is removed again on any failure that the
// process lives through. A process killed meanwhile leaves it behind, so
// this route first clears the folder of such remains of earlier saves
// (RemoveStaleTemporariesUnlessDoneLately).
void ReplaceThroughNamedFile(const std::string& target, const std::string& shownName,
                             const std::vector<uint8_t>& bytes);

// How a create route ended. Whatever held the name (a file, a folder, a
// symbolic link, also a dangling one) is left as it was.
enum class TCreateOutcome { Created, NameTaken, Unsupported };

// As ReplaceThroughUnnamedFile, but the finished file takes target's name only
// where nothing holds it. Unsupported, having made nothing, where the file
// system or kernel cannot make or name such files.
TCreateOutcome CreateThroughUnnamedFile(const std::string& target, const std::string& shownName,
                                        const std::vector<uint8_t>& bytes);

// As ReplaceThroughNamedFile, but the rename never replaces (a hard link
// under the free name where the file system has no such rename); the
// temporary name is removed whatever the outcome. Never Unsupported.
TCreateOutcome CreateThroughNamedFile(const std::string& target, const std::string& shownName,
                                      const std::vector<uint8_t>& bytes);

}  // namespace gazou
