#include "bitmap/Exiv2Session.h"

#include <exiv2/error.hpp>
#include <exiv2/tags.hpp>

#include <algorithm>
#include <cctype>
#include <new>
#include <string_view>
#include <utility>

#include "bitmap/JpegMarkers.h"

namespace gazou {

namespace {

std::mutex gExiv2;
// Guarded by gExiv2, like everything below.
bool gPrepared = false;
int gErrors = 0;
int gMakerNoteErrors = 0;
// Exiv2's groups (its names for directories) by name, and whether each is
// part of a maker note.
std::vector<std::pair<std::string, bool>> gGroups;

std::vector<std::pair<std::string, bool>> Groups() {
    std::vector<std::pair<std::string, bool>> groups;
    // The list ends with an entry that has no tag list.
    for (const Exiv2::GroupInfo* group = Exiv2::ExifTags::groupList(); group->tagList_ != nullptr; ++group)
        groups.emplace_back(group->groupName_, Exiv2::ExifTags::isMakerGroup(group->groupName_));
    return groups;
}

// True when message names at least one group, and only groups of maker notes.
bool NamesOnlyMakerNotes(std::string_view message) noexcept {
    const auto isNamePart = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    bool named = false;
    for (auto start = message.begin(); start != message.end();) {
        start = std::find_if(start, message.end(), isNamePart);
        const auto end = std::find_if_not(start, message.end(), isNamePart);
        const std::string_view word(start, end);
        const auto group =
            std::find_if(gGroups.begin(), gGroups.end(), [word](const auto& g) { return g.first == word; });
        if (group != gGroups.end()) {
            if (!group->second) return false;
            named = true;
        }
        start = end;
    }
    return named;
}

void CountErrors(int level, const char* message) noexcept {
    if (level < Exiv2::LogMsg::error) return;
    ++gErrors;
    if (NamesOnlyMakerNotes(message)) ++gMakerNoteErrors;
}

}  // namespace

TExiv2Session::TExiv2Session() : Lock(gExiv2) {
    if (!gPrepared) {
        gGroups = Groups();
        // Messages below error level are not even formatted.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::error);
        Exiv2::LogMsg::setHandler(CountErrors);
        gPrepared = true;
    }
    gErrors = 0;
    gMakerNoteErrors = 0;
}

TExiv2Session::~TExiv2Session() = default;

int TExiv2Session::Errors() const { return gErrors; }

int TExiv2Session::MakerNoteErrors() const { return gMakerNoteErrors; }

std::vector<uint8_t> RewritePayload(std::span<const uint8_t> payload, std::span<const uint8_t> header,
                                    const TBodyRewrite& rewrite) {
    if (payload.size() <= header.size() || payload.size() > kMaxMarkerPayload ||
        !std::equal(header.begin(), header.end(), payload.begin()))
        return {};
    std::vector<uint8_t> body;
    try {
        const TExiv2Session session;
        body = rewrite(payload.subspan(header.size()), session);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // Exiv2's own errors, and the standard ones its checks raise on bad data.
        return {};
    }
    if (body.empty() || body.size() > kMaxMarkerPayload - header.size()) return {};
    body.insert(body.begin(), header.begin(), header.end());
    return body;
}

}  // namespace gazou
