/*
 * Checks and repairs UTF-8 text. utf8SequenceLength700 judges one character at a time and is the
 * rule shared by the other two: isWellFormedUtf8_700 gives up at the first refusal, while
 * textFromBytes700 puts a replacement character there and goes on.
 */
#include "state/Utf8Text700.h"

#include <limits>
#include <string>

size_t utf8SequenceLength700(const unsigned char* p, const unsigned char* end)
{
    if (p >= end)
        return 0;
    const unsigned c = *p;
    if (c == 0)
        return 0;
    if (c < 0x80)
        return 1;
    // The lead byte sets the length, its payload bits and the least code that needs that length.
    // E2 82 AC starts with 2, grows to 0x82 and ends as 0x20AC, so 3 is returned.
    size_t extra;
    unsigned code, least;
    if (c >= 0xc2 && c <= 0xdf) { extra = 1; code = c & 0x1f; least = 0x80; }
    else if (c >= 0xe0 && c <= 0xef) { extra = 2; code = c & 0x0f; least = 0x800; }
    else if (c >= 0xf0 && c <= 0xf4) { extra = 3; code = c & 0x07; least = 0x10000; }
    else return 0; // a stray continuation byte, an overlong lead or a lead beyond U+10FFFF
    // The distance counts the lead byte too; this must precede the loop, which reads up to
    // p[extra].
    if (static_cast<size_t>(end - p) <= extra)
        return 0;
    for (size_t k = 1; k <= extra; ++k)
    {
        if ((p[k] & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (p[k] & 0x3f);
    }
    // E0 80 AF decodes to 0x2F, below 0x800, so it is refused as overlong.
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return extra + 1;
}

bool isWellFormedUtf8_700(const char* bytes, size_t n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = p + n;
    while (p < end)
    {
        const auto len = utf8SequenceLength700(p, end);
        if (len == 0)
            return false;
        p += len;
    }
    return true;
}

juce::String textFromBytes700(const void* bytes, size_t n)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    if (p == nullptr || n == 0)
        return {};
    const bool utf16 = n >= 2 && ((p[0] == 0xff && p[1] == 0xfe) || (p[0] == 0xfe && p[1] == 0xff));
    if (utf16 && n <= static_cast<size_t>(std::numeric_limits<int>::max()))
        return juce::String::createStringFromData(bytes, static_cast<int>(n));

    const auto* end = p + n;
    if (n >= 3 && p[0] == 0xef && p[1] == 0xbb && p[2] == 0xbf)
        p += 3;
    std::string clean;
    clean.reserve(static_cast<size_t>(end - p));
    while (p < end && *p != 0)
    {
        const auto len = utf8SequenceLength700(p, end);
        // Only one byte is skipped, so reading resumes at the next valid lead: E2 82 41 gives two
        // replacement characters and then "A".
        if (len == 0)
        {
            clean += "\xef\xbf\xbd"; // U+FFFD, the replacement character
            ++p;
            continue;
        }
        clean.append(reinterpret_cast<const char*>(p), len);
        p += len;
    }
    return juce::String::fromUTF8(clean.data(), static_cast<int>(clean.size()));
}
