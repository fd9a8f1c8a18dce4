// Pieces of the link inspector shared between its files (not for other components).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nuvrel::links::detail {

// A set of ASCII bytes, tested without a search.
class ByteSet {
 public:
  constexpr explicit ByteSet(std::string_view members) {
    for (char c : members) bits_[static_cast<unsigned char>(c) >> 6] |= std::uint64_t{1} << (c & 63);
  }
  constexpr bool has(char c) const {
    const auto b = static_cast<unsigned char>(c);
    return b < 128 && (bits_[b >> 6] >> (b & 63)) & 1;
  }

 private:
  std::uint64_t bits_[2] = {0, 0};
};

// Characters that end a link and may not appear in one.
bool IsStop(char32_t cp);

// Whether s (valid UTF-8) holds a stop character.
bool HoldsStop(std::string_view s);

// The display and ASCII forms of a host that is already lower case.
struct HostForms {
  std::string display;
  std::string ascii;
};
HostForms MakeHostForms(std::string_view host);

// Unicode simple lower-case mapping, character by character, of valid UTF-8.
std::string LowerCase(std::string_view s);

// The script group of a letter in the mixed-script test: Latin, Cyrillic, Greek, Armenian, Cherokee,
// Georgian, Hebrew, Arabic, Han, Hiragana, Katakana, Hangul, Thai, Devanagari are 0 to 13, any other
// script 14.
std::size_t ScriptGroup(char32_t cp);

// Some label of the host mixes letters of different script groups.
bool MixedScript(std::string_view host);

// The host is, or lies under, a known link shortener.
bool IsShortener(std::string_view host);

// The host is a numeric address: dotted IPv4, IPv6 without a zone, or a numeric form like 127.1.
bool IsNumericHost(std::string_view host);

// Whether a standard URL parser takes the link: valid escapes in user part, path and fragment, the
// characters a host and a user part may hold, a port of digits, and a host.
bool ParsesAsURL(std::string_view link);

}  // namespace nuvrel::links::detail
