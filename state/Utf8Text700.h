// Text from bytes that came from outside (a preset file, the settings file, a host's state): the
// one place where bytes are read as UTF-8. The framework's string trusts that its bytes are
// well-formed UTF-8; fed anything else it reads past a sequence cut short at the end and makes
// characters of overlong forms and surrogates.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// The length of the well-formed UTF-8 sequence that starts at p (1 to 4 bytes), or 0 when none
// does: a stray continuation byte, an overlong form, a surrogate, a code point beyond U+10FFFF,
// a sequence cut short by the end or by a byte that does not continue it, or a zero byte.
size_t utf8SequenceLength700(const unsigned char* p, const unsigned char* end);

// True when all n bytes are well-formed UTF-8 without a zero byte.
bool isWellFormedUtf8_700(const char* bytes, size_t n);

// The text in n bytes: a UTF-8 byte order mark at the start is skipped, text ends at a zero byte,
// and each byte that starts no well-formed sequence becomes U+FFFD, so a name written in another
// encoding still loads, with a mark where a character could not be read. A UTF-16 file with its
// byte order mark is read as UTF-16.
juce::String textFromBytes700(const void* bytes, size_t n);
