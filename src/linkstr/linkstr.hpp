// Link strings: one line that carries everything a new device needs to join an account,
// "nuvrel-link:<handle>@<server>/<code>". Pure functions, safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/errors.hpp"

namespace nuvrel::linkstr {

// The text is no link string at all (no "nuvrel-link:" prefix); callers compare by identity.
extern const Error ErrNotLinkString;  // "not a link string"

struct Link {
  std::string Handle;  // as written
  std::string Server;  // full canonical base address, no trailing "/"
  std::string Code;    // normalised: four groups of four joined by "-"
};

// Trimmed, at least 12 bytes and starting with "nuvrel-link:" in any letter case.
bool IsLinkString(std::string_view s);
Result<Link> Parse(std::string_view s);
// The link string for the parts, or "" when any part is not valid.
std::string Format(std::string_view handle, std::string_view server, std::string_view code);
// 16 base32 characters, alone or grouped 4-4-4-4, any letter case.
std::optional<std::string> NormalizeCode(std::string_view s);
// The address a phone opens to reach the web client with the link filled in, or "".
std::string WebURL(std::string_view web, std::string_view link);
// A link string from what a web page launched the program with: a whole link string or
// "<handle>/<code>" for the given server.
std::string FromWeb(std::string_view value, std::string_view server);

bool loopback(std::string_view hostport);
bool validHandle(std::string_view s);
bool validPort(std::string_view s);

}  // namespace nuvrel::linkstr
