// The terminal's own colours: the query for its 16 palette entries and the grammar of its OSC 4, 10
// and 11 answers, read at 8 bits a channel. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/color.hpp"
#include "term/messages.hpp"

namespace nuvrel::themes {

struct OSCReply {
  int Kind = 0;   // 4 a palette entry, 10 the foreground, 11 the background
  int Index = 0;  // 0..15 for kind 4, else 0
  art::RGB Color;
  friend bool operator==(const OSCReply&, const OSCReply&) = default;
};

// OSC 4 queries for entries 0 to 15, one piece of 134 bytes.
std::string QueryANSI();
// The replies of one answer, with or without its introducer and terminator; none when unusable.
std::vector<OSCReply> ParseOSC(std::string_view text);
// "rgb:r/g/b", "rgba:r/g/b/a" or "#" with 3 to 12 digits, at 8 bits a channel.
std::optional<art::RGB> ParseXColor(std::string_view text);
// A colour the terminal framework decoded, at its high bytes.
std::optional<art::RGB> FromColor(const std::optional<term::TermColor>& c);

}  // namespace nuvrel::themes
