// fuzz-deps: nuvrel_sanitize
// fuzz-max-len: 24576
// Render never crashes, never lets a terminal control, C1 control or direction override through,
// keeps to its cap, and is idempotent; Write agrees with Render on text it accepts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check.hpp"
#include "sanitize/sanitize.hpp"
#include "sanitize/utf8.hpp"

namespace {

using nuvrel::sanitize::Field;
namespace utf8 = nuvrel::sanitize::utf8;

// Tab and newline are settled first because both lie below 0x20 and the range test would refuse
// them in body text too.
bool forbidden(char32_t cp, bool body) {
  if (cp == '\t' || cp == '\n') return !body;
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto kind = static_cast<Field>(data[0] % 6);  // 5: a kind outside the named five
  nuvrel::sanitize::Limits lim = nuvrel::sanitize::DefaultLimits();
  // The high four bits choose a limit from -1 to 4, while the whole byte chooses the kind: 0x25 is
  // 37, so kind 1, and its high half 2 gives a limit of 1.
  lim.MaxCombining = (data[0] >> 4) % 6 - 1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::string out = nuvrel::sanitize::Render(text, kind, lim);
  check(out.size() <= static_cast<size_t>(nuvrel::sanitize::MaxBytes(kind, lim)), "longer than the cap");
  // Handles are held to a plain ASCII set, byte by byte, which already rules out what the code
  // point walk below looks for.
  if (kind == Field::handle) {
    for (char c : out) {
      const bool handleByte = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                              c == '_' || c == '?';
      check(handleByte, "handle byte");
    }
  } else {
    check(utf8::Valid(out), "valid UTF-8");
    // The kind outside the named five counts as body here, so tab and newline are allowed in its
    // output.
    const bool body = kind != Field::title && kind != Field::tag && kind != Field::blurb;
    for (size_t i = 0; i < out.size();) {
      const utf8::Decoded d = utf8::DecodeAt(out, i);
      check(!forbidden(d.cp, body), "control or direction character");
      i += d.len;
    }
  }
  // The second pass must use the same kind and limits, since other ones could rightly change the
  // text again.
  check(nuvrel::sanitize::Render(out, kind, lim) == out, "idempotent");

  // Write may refuse the text, and then there is nothing to compare; handles and tags are left out
  // of the comparison even when it accepts.
  const auto written = nuvrel::sanitize::Write(text, kind, lim);
  if (written && kind != Field::handle && kind != Field::tag) check(*written == out, "Write agrees with Render");
  return 0;
}
