// Bytes from outside read as text: well-formed UTF-8 as it is, anything else with a replacement
// mark per unreadable byte and never a byte read beyond the end; and a user preset whose name was
// written in another encoding, which loads under a name with that mark.
#include "UserFolderFixture.h"

#include "state/Utf8Text700.h"

#include <string>

namespace
{
struct TextCase
{
    const char* what;
    std::string bytes;
    const char* utf8; // the text expected, as UTF-8
};

const TextCase kTexts[] = {
    {"plain", "Pad", "Pad"},
    {"every length of sequence", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9"},
    {"byte order mark skipped", "\xef\xbb\xbfPad", "Pad"},
    {"Latin-1 letter", "caf\xe9 au lait", "caf\xef\xbf\xbd au lait"},
    {"sequence cut short at the end", "ab\xe2\x82", "ab\xef\xbf\xbd\xef\xbf\xbd"},
    {"lead byte at the very end", "ab\xf0", "ab\xef\xbf\xbd"},
    {"overlong form of a quote", "\xc0\xa2x", "\xef\xbf\xbd\xef\xbf\xbdx"},
    {"encoded surrogate", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    {"a lead byte followed by a quote keeps the quote", "\"\xe2\"", "\"\xef\xbf\xbd\""},
    {"text ends at a zero byte", std::string("ab\0cd", 5), "ab"},
    {"UTF-16 with its byte order mark", std::string("\xff\xfeP\0a\0d\0", 8), "Pad"},
    {"nothing", "", ""},
};

TEST(TextFromBytes, ReadsUtf8AndMarksWhatItCannotRead)
{
    for (const auto& c : kTexts)
    {
        SCOPED_TRACE(c.what);
        // Copied to a buffer of exactly its size, so reading past the end is caught by the
        // address sanitizer.
        std::vector<char> exact(c.bytes.begin(), c.bytes.end());
        const auto text = textFromBytes700(exact.data(), exact.size());
        EXPECT_EQ(text, juce::String::fromUTF8(c.utf8));
        EXPECT_TRUE(isWellFormedUtf8_700(text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }
}

using ForeignText = UserFolderFixture;

TEST_F(ForeignText, APresetNamedInLatin1LoadsWithAMarkInItsName)
{
    folder.createDirectory();
    folder.getChildFile("Cafe.json").replaceWithData("{\"name\": \"Caf\xe9\", \"panel\": {\"vcf1_res\": 0.7}}", 44);
    proc->rescanUserPresets();
    const int i = indexOf(juce::String::fromUTF8("Caf\xef\xbf\xbd"));
    ASSERT_GE(i, 0) << "listed under its name, the unreadable letter marked";
    proc->loadPreset(i);
    EXPECT_NEAR(value("vcf1_res"), 0.7f, 1e-6f);
}
} // namespace
