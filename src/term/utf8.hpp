// Small UTF-8 helpers shared by the decoder, the keys and the width functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace nuvrel::term {

void AppendUTF8(std::string& out, char32_t cp);

// The first code point of s and its length in bytes; (U+FFFD, 1) for an invalid or unfinished
// start and (0, 0) for an empty input. IncompleteUTF8 tells an unfinished start from an invalid one.
std::pair<char32_t, size_t> DecodeOneUTF8(std::string_view s);

// Whether s (shorter than a whole code point) can still become a valid code point.
bool IncompleteUTF8(std::string_view s);

// The bytes of a valid UTF-8 character from its lead byte.
inline size_t LeadLength(unsigned char b) { return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4; }

}  // namespace nuvrel::term
