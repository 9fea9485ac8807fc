/*
 * Corrects the orientation and size that a photo's XMP packet states, for an upright picture made
 * from it: the packet is decoded, the properties found in it are overwritten, and it is encoded
 * again only if there were any.
 */
#include "bitmap/XmpRewrite.h"

#include <exiv2/xmp_exiv2.hpp>

#include <string>

#include "bitmap/Exiv2Session.h"
#include "bitmap/JpegMarkers.h"

namespace gazou {

namespace {

// True when data states the property key, which then says value.
bool SetWhereStated(Exiv2::XmpData& data, const char* key, int32_t value) {
    const auto found = data.findKey(Exiv2::XmpKey(key));
    // A property the packet lacks is not added.
    if (found == data.end()) return false;
    found->setValue(std::to_string(value));
    return true;
}

std::vector<uint8_t> RewritePacket(std::span<const uint8_t> packet, int32_t width, int32_t height,
                                   const TExiv2Session& session) {
    Exiv2::XmpData data;
    // An error counted by the session drops the packet even when decode itself returns 0.
    if (Exiv2::XmpParser::decode(data, std::string(packet.begin(), packet.end())) != 0 ||
        session.Errors() > 0)
        return {};
    bool stated = SetWhereStated(data, "Xmp.tiff.Orientation", 1);
    // The call stands left of || so that it still runs once stated is true; the other way round,
    // later properties would keep their old values.
    for (const char* key : {"Xmp.exif.PixelXDimension", "Xmp.tiff.ImageWidth"})
        stated = SetWhereStated(data, key, width) || stated;
    for (const char* key : {"Xmp.exif.PixelYDimension", "Xmp.tiff.ImageLength"})
        stated = SetWhereStated(data, key, height) || stated;
    if (!stated) return {packet.begin(), packet.end()};

    std::string rewritten;
    if (Exiv2::XmpParser::encode(rewritten, data) != 0 || session.Errors() > 0) return {};
    return {rewritten.begin(), rewritten.end()};
}

}  // namespace

std::vector<uint8_t> XmpForPicture(std::span<const uint8_t> xmp, int32_t width, int32_t height) {
    return RewritePayload(xmp, kXmpHeader, [&](std::span<const uint8_t> packet, const TExiv2Session& session) {
        return RewritePacket(packet, width, height, session);
    });
}

}  // namespace gazou
