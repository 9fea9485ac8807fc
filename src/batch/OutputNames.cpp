/*
 * Builds an output path from the input's path, the folder option and the suffix. Different inputs
 * can get the same path, as a.png and a.bmp both lead to a.jpg, so the result alone does not
 * promise a unique file.
 */
#include "batch/OutputNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "bitmap/FilePath.h"

namespace gazou {

namespace {

bool IsJpegExtension(std::string_view extension) {
    static constexpr std::array<std::string_view, 4> kJpeg = {".jpg", ".jpeg", ".jpe", ".jfif"};
    std::string lower(extension);
    // The character passes as unsigned because std::tolower is undefined for negative values other
    // than EOF, which bytes of non-ASCII names can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kJpeg.begin(), kJpeg.end(), lower) != kJpeg.end();
}

}  // namespace

std::string OutputFileName(const std::string& input, const std::optional<std::string>& folder,
                           const std::string& suffix) {
    const TPathParts parts = SplitPath(input);
    const std::string& name = parts.Name;
    // A dot that starts the name belongs to it (".hidden"), not to an extension.
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    // The extension keeps its case: with suffix "-s", "a.JPG" becomes "a-s.JPG" and "b.old.png"
    // becomes "b.old-s.jpg".
    const std::string extension = hasExtension && IsJpegExtension(name.substr(dot)) ? name.substr(dot) : ".jpg";

    std::string directory = parts.Folder;
    if (folder) {
        directory = *folder;
        if (!directory.ends_with('/')) directory += '/';
    }
    return directory + stem + suffix + extension;
}

}  // namespace gazou
