/*
 * Converts between Windows-1251 bytes and UTF-8 one character at a time. Decoding maps each byte
 * to a code point with CodeOf and writes it out with AppendUtf8. Encoding reads one UTF-8
 * sequence, rebuilds its code point and maps it back with ByteOf. Bytes below 0x80 and the block
 * from 0xC0 up are computed directly, so only 0x80..0xBF go through kHigh, and both directions
 * share that one table.
 */
#include "platform/win32/CodePage.h"

#include <cstdint>

namespace win32
{
namespace
{
// 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr char16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

char32_t CodeOf(unsigned char b)
{
    if (b < 0x80) return b;
    if (b >= 0xC0) return 0x0410 + (b - 0xC0);
    return kHigh[b - 0x80];
}

// Writes one to three bytes, which covers every code point CodeOf can return, since each lies
// below U+10000.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char ByteOf(char32_t c)
{
    if (c < 0x80) return static_cast<char>(c);
    if (c >= 0x0410 && c <= 0x044F) return static_cast<char>(0xC0 + (c - 0x0410));
    // A linear search of the 64 entries; the U+FFFD entry is skipped, so the replacement character
    // turns into '?' rather than back into its byte.
    for (int i = 0; i < 64; ++i)
        if (kHigh[i] == c && c != 0xFFFD) return static_cast<char>(0x80 + i);
    return '?';
}
} // namespace

std::string Cp1251ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes)
        AppendUtf8(out, CodeOf(b));
    return out;
}

std::string Utf8ToCp1251(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // The count of continuation bytes comes from the lead byte: 0xD0 gives 1 and 0xE2 gives 2,
        // while a stray continuation byte or a lead of 0xF8 and above gives -1.
        const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        char32_t c = extra <= 0 ? b : (b & (0x3F >> extra));
        // A sequence cut off by the end of the text fails here, so only its lead byte becomes '?'
        // and scanning resumes at the next byte.
        bool ok = extra >= 0 && i + extra < text.size();
        for (int k = 1; ok && k <= extra; ++k)
        {
            const unsigned char cb = static_cast<unsigned char>(text[i + k]);
            ok = (cb & 0xC0) == 0x80;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok)
        {
            out += '?';
            ++i;
            continue;
        }
        // A four-byte sequence decodes to a code point above U+FFFF, which ByteOf cannot find, so
        // it yields '?'.
        out += ByteOf(c);
        i += extra + 1;
    }
    return out;
}
} // namespace win32
