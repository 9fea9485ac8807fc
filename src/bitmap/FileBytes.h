#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/FileDescriptor.h"
#include "bitmap/FileError.h"

namespace gazou {

// A regular file open for plain blocking reads, and its size when it was opened.
struct TOpenFile {
    TFileDescriptor File;
    int64_t Size = 0;
};

// Opens a regular file for reading (a symbolic link to one is followed).
// Anything else (a folder, a named pipe, a device such as /dev/zero) is
// refused at once, without waiting or reading: TFileError "Unable to open
// file "NAME"", as for a file that cannot be opened for reading.
TOpenFile OpenRegularFile(const std::string& fileName);

// Makes fileName hold exactly bytes, all or nothing: the bytes go to a new file
// in the same folder, which replaces fileName in one rename once every byte is
// on disk. Where the file system allows, that new file has no name until it is
// complete, so a process killed while saving leaves neither a changed file nor
// a temporary one (see FileReplaceRoutes.h). A symbolic link is followed, so
// the file it points to is replaced. The new file gets the permissions of the
// file it replaces, or those of a newly created file. On failure the temporary
// file is removed, an existing fileName is left as it was and TFileError is
// raised: "Unable to create file "NAME"" when the file cannot be made or put in
// place, or when fileName (or the file a link leads to) exists and is not a
// regular file; "Unable to write file "NAME"" when writing fails.
void ReplaceFileAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes);

// As ReplaceFileAtomically, but a symbolic link of that name, also a dangling
// one, is itself replaced by the new file and never followed: a link planted
// in a folder that others can write to cannot lead the write anywhere else.
// Anything else that is not a regular file is refused as there.
void ReplaceEntryAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes);

// As ReplaceFileAtomically, but never replaces anything: the complete new file
// takes the name in one step that fails when the name exists, as anything (a
// symbolic link is not followed, a dangling one counts). Then the temporary
// file is removed and TFileExistsError is raised: "File exists "NAME"".
void CreateFileAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes);

}  // namespace gazou
