// The XML text inside a host's state block, checked before the framework's parser sees it. That
// parser trusts its input: it loops for ever on a processing instruction inside an element, reads
// past the end of its text after invalid UTF-8 or a character reference cut short, and follows a
// document type's entities. A session file can hold any bytes, so only text that our own writer
// could have produced in shape reaches it.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// The element in n bytes of state text (ending at the first zero byte, as the framework reads it),
// or null when the text is refused or does not parse.
// Refused: invalid or overlong UTF-8, a processing instruction anywhere but the
// opening declaration, a document type or any other "<!" that is neither a comment nor CDATA, an
// '&' that does not start a well-formed reference to a real character, and more tags, more
// references or more bytes than a state of ours could hold (nesting, and with it the parser's
// recursion, is bounded by the tag count; its time, which grows with the square of an attribute's
// references, by the other two).
std::unique_ptr<juce::XmlElement> parseStateXml700(const char* bytes, size_t n);

// Exposed for the tests: the byte-level checks alone (a zero byte is refused here).
bool isSafeStateXmlText700(const char* bytes, size_t n);
