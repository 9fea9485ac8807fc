#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace gazou {

// Every use of Exiv2 happens inside one session. Exiv2 keeps process-wide
// state (its message handler, the XMP toolkit and its namespace registry)
// that it leaves to the program to guard, and gazou-batch rewrites metadata
// on several workers at once: sessions run one at a time. A session also
// counts the errors Exiv2 reports while it lasts. Exiv2 reports at error
// level what makes metadata unreadable as written: a directory, entry or value
// lying outside its block, a directory of more entries than any camera
// writes, directories that loop, a maker note whose header it cannot read.
// Its messages name the directory (Exiv2's group) where it found the fault:
// an error lies in a maker note when its message names a directory of a
// maker note and no other one. Warnings (an unknown tag type, say) are not
// counted, and nothing is printed.
class TExiv2Session {
public:
    TExiv2Session();
    TExiv2Session(const TExiv2Session&) = delete;
    TExiv2Session& operator=(const TExiv2Session&) = delete;
    ~TExiv2Session();

    // Errors reported since the session began, and those of them that lie in
    // a maker note.
    int Errors() const;
    int MakerNoteErrors() const;

private:
    std::unique_lock<std::mutex> Lock;
};

// Rewrites the body of a marker payload, what follows its header, in a
// session: the body as rewrite gives it back, with header in front. Empty
// when payload does not start with header, has no body or is longer than a
// marker carries; when rewrite gives back no body, or one too long for a
// marker; and when Exiv2 raises an error (running out of memory is raised on).
using TBodyRewrite = std::function<std::vector<uint8_t>(std::span<const uint8_t> body, const TExiv2Session&)>;
std::vector<uint8_t> RewritePayload(std::span<const uint8_t> payload, std::span<const uint8_t> header,
                                    const TBodyRewrite& rewrite);

}  // namespace gazou
