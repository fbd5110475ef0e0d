/*
 * Converts between Windows-1252 bytes and UTF-8 with one 32-entry table for bytes 0x80..0x9F;
 * every other byte is its own code point. Decoding validates each UTF-8 sequence, so the
 * conversion and the validity test share the same rules.
 */
#include "index/Cp1252.h"
#include <cstdint>

namespace {

// The characters of bytes 0x80 .. 0x9F; the rest of the code page is Latin-1.
const uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

uint32_t CharacterOf(unsigned char byte) {
    // For example, byte 0x80 gives U+20AC and byte 0xE9 gives U+00E9.
    return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : byte;
}

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next character of UTF-8 text at i, advancing i; false for a malformed sequence.
bool NextCharacter(const std::string& text, size_t& i, uint32_t& c) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int more = 0;
    uint32_t least = 0;
    if (lead < 0x80) {
        c = lead;
        ++i;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return false;
    }
    // Checks that the continuation bytes lie within the string; i is below the size here, so the
    // subtraction cannot wrap.
    if (text.size() - i - 1 < static_cast<size_t>(more)) return false;
    for (int k = 1; k <= more; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return false;
        c = (c << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, code points past U+10FFFF and surrogates. For example, E0 80 80
    // decodes to 0, below the least value of 0x800 for three bytes.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += 1 + more;
    return true;
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& text) {
    std::string out;
    // Reserves a quarter more, since bytes from 0x80 upward grow to two or three bytes.
    out.reserve(text.size() + text.size() / 4);
    for (char ch : text) AppendUtf8(out, CharacterOf(static_cast<unsigned char>(ch)));
    return out;
}

bool Utf8ToCp1252(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        uint32_t c = 0;
        if (!NextCharacter(text, i, c)) return false;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        int byte = -1;
        // Characters outside ASCII and Latin-1 are found by a linear search of the table; U+0080,
        // for instance, is not in it and fails.
        for (int k = 0; k < 32 && byte < 0; ++k)
            if (kHighControls[k] == c) byte = 0x80 + k;
        if (byte < 0) return false;
        out += static_cast<char>(byte);
    }
    return true;
}

bool IsValidUtf8(const std::string& text) {
    uint32_t c = 0;
    for (size_t i = 0; i < text.size();)
        if (!NextCharacter(text, i, c)) return false;
    return true;
}
