// fuzz-deps: nuvrel_links nuvrel_sanitize
// fuzz-max-len: 8192
// Find and Inspect never crash; spans lie in order inside the text and say what they cover; every
// host shown to the member is free of controls and direction characters and is left alone by the
// sanitiser; Punycode decodes what it encodes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "check.hpp"
#include "links/links.hpp"
#include "links/punycode.hpp"
#include "sanitize/sanitize.hpp"
#include "sanitize/utf8.hpp"

namespace {

namespace utf8 = nuvrel::sanitize::utf8;

// Takes an Info from either route in the entry point, a span found by Find or the whole input
// given to Inspect, so its rules must hold for both.
void checkInfo(const nuvrel::links::Info& info) {
  check(info.Scheme == "http" || info.Scheme == "https", "scheme");
  check(info.HostStart <= info.HostEnd && info.HostEnd <= info.URL.size(), "host bounds");
  check(!info.Host.empty() && utf8::Valid(info.Host), "host text");
  // Validity is checked before this walk, and each step moves on by the decoded length, so a
  // multi-byte character is tested once as a code point and its continuation bytes are not
  // mistaken for C1 controls.
  for (size_t i = 0; i < info.Host.size();) {
    const utf8::Decoded d = utf8::DecodeAt(info.Host, i);
    const char32_t cp = d.cp;
    check(!(cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
            (cp >= 0x2066 && cp <= 0x2069) || cp == 0x061C),
          "host holds a control or direction character");
    i += d.len;
  }
  // The title cap is raised to the largest int so that a long host is not cut; a difference then
  // comes from the sanitiser changing characters, not from length.
  nuvrel::sanitize::Limits unlimited = nuvrel::sanitize::DefaultLimits();
  unlimited.TitleMax = std::numeric_limits<int>::max();
  check(nuvrel::sanitize::Render(info.Host, nuvrel::sanitize::Field::title, unlimited) == info.Host,
        "host is what the sanitiser shows");
  if (info.Hyperlinkable()) {
    // Bytes from 0x80 up fail whether char is signed or not: as negative values they miss the
    // lower bound, as positive ones the upper.
    for (char c : info.URL) check(c > 0x20 && c < 0x7F, "hyperlink is printable ASCII");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  size_t last = 0;
  for (const auto& span : nuvrel::links::Find(text)) {
    // A span may start right where the previous one ended, but may not overlap it or be empty.
    check(span.Start >= last && span.Start < span.End && span.End <= text.size(), "span order and bounds");
    check(text.substr(span.Start, span.End - span.Start) == span.URL, "span text");
    const auto info = nuvrel::links::Inspect(span.URL);
    check(info.has_value(), "found links are accepted");
    checkInfo(*info);
    last = span.End;
  }
  if (const auto info = nuvrel::links::Inspect(text)) checkInfo(*info);
  (void)nuvrel::links::ValidPhoto(text);
  (void)nuvrel::links::SplitPhotos(text);

  // The round trip compares decoded text, not the input with its re-encoding, so a label spelt
  // otherwise than EncodeLabel writes it still passes. Longer inputs skip this step.
  if (size < 300) {
    if (const auto decoded = nuvrel::links::DecodeLabel(text)) {
      const auto again = nuvrel::links::EncodeLabel(*decoded);
      check(again.has_value(), "a decoded label encodes");
      const auto round = nuvrel::links::DecodeLabel(*again);
      check(round.has_value() && *round == *decoded, "Punycode round trip");
    }
  }
  return 0;
}
