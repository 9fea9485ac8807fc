#include "bitmap/Exiv2Session.h"

#include <exiv2/error.hpp>

#include <algorithm>
#include <new>

#include "bitmap/JpegMarkers.h"

namespace gazou {

namespace {

std::mutex gExiv2;
// Guarded by gExiv2, like everything below.
int gErrors = 0;
bool gPrepared = false;

void CountErrors(int level, const char*) {
    if (level >= Exiv2::LogMsg::error) ++gErrors;
}

}  // namespace

TExiv2Session::TExiv2Session() : Lock(gExiv2) {
    if (!gPrepared) {
        // Messages below error level are not even formatted.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::error);
        Exiv2::LogMsg::setHandler(CountErrors);
        gPrepared = true;
    }
    gErrors = 0;
}

TExiv2Session::~TExiv2Session() = default;

int TExiv2Session::ErrorsReported() const { return gErrors; }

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
