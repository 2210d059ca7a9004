#include "state/StateXml700.h"

#include "state/Utf8Text700.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// Our blocks hold 232 tags (header, root, 229 parameters, closing root).
constexpr int kMaxXmlTags = 1024;
// The framework's parser grows an attribute's text by appending each run between two references
// to a string that is copied whole each time, so its cost grows with the square of the text: an
// 8 MB cable list froze the host. A state of ours, every input cabled, every controller learned
// and a long preset name of characters to escape, is under 40 kB with under 1,500 references.
constexpr size_t kMaxXmlBytes = 256 * 1024;
constexpr int kMaxXmlReferences = 16384;

bool startsWith(const char* p, const char* end, const char* word)
{
    const auto len = std::strlen(word);
    return static_cast<size_t>(end - p) >= len && std::memcmp(p, word, len) == 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c)
{
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A reference after '&': one of the five named ones or a numeric one naming a real character
// (not zero, not a surrogate, at most U+10FFFF). Returns its length without the '&', or 0.
size_t referenceLength(const char* p, const char* end)
{
    for (const char* named : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        if (startsWith(p, end, named))
            return std::strlen(named);
    if (p == end || *p != '#')
        return 0;
    const char* q = p + 1;
    const bool hex = q != end && (*q == 'x' || *q == 'X');
    if (hex)
        ++q;
    long code = 0;
    int digits = 0;
    for (; q != end && *q != ';'; ++q, ++digits)
    {
        const int d = hex ? hexValue(*q) : (isDigit(*q) ? *q - '0' : -1);
        if (d < 0 || digits >= 7)
            return 0;
        code = code * (hex ? 16 : 10) + d;
    }
    if (q == end || digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return static_cast<size_t>(q + 1 - p);
}
} // namespace

bool isSafeStateXmlText700(const char* bytes, size_t n)
{
    if (n > kMaxXmlBytes || !isWellFormedUtf8_700(bytes, n))
        return false;
    const char* p = bytes;
    const char* end = bytes + n;
    while (p != end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        ++p;
    const char* declaration = startsWith(p, end, "<?xml") ? p : nullptr;

    int tags = 0, references = 0;
    for (; p != end; ++p)
    {
        if (*p == '&')
        {
            const auto len = referenceLength(p + 1, end);
            if (len == 0 || ++references > kMaxXmlReferences)
                return false;
            p += len;
        }
        else if (*p == '<')
        {
            if (++tags > kMaxXmlTags)
                return false;
            if (p + 1 != end && p[1] == '?')
            {
                if (p != declaration)
                    return false;
                const char* mark = "?>";
                if (std::search(p + 2, end, mark, mark + 2) == end)
                    return false;
            }
            else if (p + 1 != end && p[1] == '!' && !startsWith(p, end, "<!--") && !startsWith(p, end, "<![CDATA["))
                return false;
        }
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parseStateXml700(const char* bytes, size_t n)
{
    n = static_cast<size_t>(std::find(bytes, bytes + n, '\0') - bytes); // as the framework's own reader
    if (n == 0 || n > static_cast<size_t>(std::numeric_limits<int>::max()) || !isSafeStateXmlText700(bytes, n))
        return {};
    return juce::parseXML(juce::String::fromUTF8(bytes, static_cast<int>(n)));
}
