// Punycode (RFC 3492) for the labels of international host names, with limits that keep hostile
// labels cheap. Both directions fail with ErrBadPunycode.
#pragma once

#include <string>
#include <string_view>

#include "base/errors.hpp"

namespace nuvrel::links {

extern const Error ErrBadPunycode;  // "links: bad punycode"

// The Unicode text (UTF-8) of an encoded label given without its "xn--" prefix.
Result<std::string> DecodeLabel(std::string_view encoded);

// The Punycode form (without "xn--") of a label given as UTF-8.
Result<std::string> EncodeLabel(std::string_view label);

}  // namespace nuvrel::links
