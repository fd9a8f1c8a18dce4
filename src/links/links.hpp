// Finding web links in text and judging them before the program shows, opens or copies one. Only
// http and https links with a host are accepted. Pure functions, safe from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "links/punycode.hpp"

namespace nuvrel::links {

// One link found in a text: bytes [Start, End) of the text, which are URL.
struct Span {
  std::size_t Start = 0;
  std::size_t End = 0;
  std::string URL;
};

// What Inspect found out about a link. URL is the link as given: like any outside text it passes the
// sanitiser before it is drawn. Host has already been made safe to show.
struct Info {
  std::string URL;
  std::string Scheme;         // "https" or "http"
  std::string Userinfo;       // everything before the last "@" of the authority, or empty
  std::size_t HostStart = 0;  // the host's bytes in URL (brackets of an IPv6 host included)
  std::size_t HostEnd = 0;
  std::string Host;          // display form: lower case, percent- and Punycode-decoded, no trailing "."
  std::string ASCIIHost;     // the ASCII form when it differs from Host, else empty
  bool Lookalike = false;    // letters outside ASCII, or Punycode
  bool MixedScript = false;  // a label mixes letters of different scripts
  bool Shortener = false;    // a known link shortener
  bool IP = false;           // a numeric address
  bool Long = false;         // longer than 200 bytes

  // Anything that should make the member look twice (Long and Plain are notes, not warnings).
  bool Warned() const;
  // Safe to hand to the terminal as a hyperlink: no warning, at most 2048 bytes, printable ASCII.
  bool Hyperlinkable() const;
  // Not encrypted.
  bool Plain() const;
};

// The links of a text, in order, not overlapping; only those Inspect accepts.
std::vector<Span> Find(std::string_view text);

// The distinct links of Find, in order of first appearance.
std::vector<std::string> URLs(std::string_view text);

// The link judged, or nothing when it is not an http or https link with a host.
std::optional<Info> Inspect(std::string_view link);

// Whether Inspect accepts the link: the platform's link opener refuses every other.
bool Openable(std::string_view link);

// Every refusal of ValidPhoto wraps this value; its own text is the message alone.
extern const Error ErrPhoto;  // "photo link"

// The stricter check for photo links of a listing or offer.
Status ValidPhoto(std::string_view link);

// The pieces of a photo field between runs of white space.
std::vector<std::string> SplitPhotos(std::string_view text);

}  // namespace nuvrel::links
