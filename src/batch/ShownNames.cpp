#include "batch/ShownNames.h"

#include <cstdint>
#include <vector>

namespace gazou {

namespace {

// The bytes of name cut into pieces: a character shown as it is, or a byte
// (or, for a C1 control, the bytes of one character) to escape.
struct TPiece {
    std::string_view Bytes;
    bool Escaped = false;
};

// Length of the UTF-8 character at the start of text and its code point;
// length 0 where the bytes are no valid UTF-8 (a stray continuation byte, an
// overlong form, a surrogate, a value past U+10FFFF or a cut-off sequence).
size_t CharacterAt(std::string_view text, uint32_t& codePoint) {
    const auto lead = static_cast<uint8_t>(text[0]);
    size_t length = 0;
    uint32_t least = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2, least = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, least = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, least = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = codePoint << 6 | (next & 0x3F);
    }
    if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

bool IsControl(uint32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

std::vector<TPiece> PiecesOf(std::string_view name) {
    std::vector<TPiece> pieces;
    while (!name.empty()) {
        uint32_t codePoint = 0;
        const size_t length = CharacterAt(name, codePoint);
        if (length == 0)
            pieces.push_back({name.substr(0, 1), true});
        else
            pieces.push_back({name.substr(0, length), IsControl(codePoint)});
        name.remove_prefix(length == 0 ? 1 : length);
    }
    return pieces;
}

std::string EscapeOf(uint8_t byte) {
    switch (byte) {
        case '\a': return "\\a";
        case '\b': return "\\b";
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\v': return "\\v";
        case '\f': return "\\f";
        case '\r': return "\\r";
        default: break;
    }
    return {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + (byte >> 3 & 7)),
            static_cast<char>('0' + (byte & 7))};
}

bool NeedsEscapes(const std::vector<TPiece>& pieces) {
    for (const TPiece& piece : pieces)
        if (piece.Escaped) return true;
    return false;
}

// The coreutils' form: within '...', each run of escaped bytes as '$'...'
// (closing the quotes, escapes in $'...') and back to '...' for the rest.
std::string EscapedForm(const std::vector<TPiece>& pieces) {
    std::string shown = "'";
    bool escaping = false;
    for (const TPiece& piece : pieces) {
        if (piece.Escaped) {
            if (!escaping) shown += "'$'";
            escaping = true;
            for (const char byte : piece.Bytes) shown += EscapeOf(static_cast<uint8_t>(byte));
        } else if (piece.Bytes == "'") {
            // Closes either kind of quotes, an escaped quote, and opens plain ones.
            shown += "'\\''";
            escaping = false;
        } else {
            if (escaping) shown += "''";
            escaping = false;
            shown += piece.Bytes;
        }
    }
    return shown + "'";
}

// text between two marks. Appended piece by piece: GCC 12 warns falsely
// (-Wrestrict) on the same concatenation written with operator+.
std::string Enclosed(std::string_view text, char mark) {
    std::string enclosed;
    enclosed.reserve(text.size() + 2);
    enclosed += mark;
    enclosed += text;
    enclosed += mark;
    return enclosed;
}

}  // namespace

std::string ShownName(std::string_view name) {
    const std::vector<TPiece> pieces = PiecesOf(name);
    return NeedsEscapes(pieces) ? EscapedForm(pieces) : std::string(name);
}

std::string QuotedName(std::string_view name) {
    const std::vector<TPiece> pieces = PiecesOf(name);
    return NeedsEscapes(pieces) ? EscapedForm(pieces) : Enclosed(name, '\'');
}

std::string ShownMessage(std::string message, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
        const std::string shown = ShownName(name);
        if (shown == name) continue;
        const std::string quoted = Enclosed(name, '"');
        for (size_t at = message.find(quoted); at != std::string::npos; at = message.find(quoted, at + shown.size()))
            message.replace(at, quoted.size(), shown);
    }
    return message;
}

}  // namespace gazou
