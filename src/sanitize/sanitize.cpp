/*
 * Bounds, checks and cleans outside text by its kind. Render never refuses: it cuts and repairs,
 * while Write turns down a text that is over its cap or badly encoded, and can still fail after
 * cleaning. Both keep handles away from the cleaner and pass other kinds to clean, which trims
 * plain ASCII here and leaves the rest to detail::Clean. Line builds on Render, first with a
 * widened title cap, then with the caller's own.
 */
#include "sanitize/sanitize.hpp"

#include <algorithm>
#include <limits>

#include "sanitize/clean.hpp"
#include "sanitize/unicode.hpp"
#include "sanitize/utf8.hpp"

namespace nuvrel::sanitize {

const Error ErrTooLong = errors::New("sanitize: input exceeds length cap");
const Error ErrInvalidUTF8 = errors::New("sanitize: invalid UTF-8");
const Error ErrEmpty = errors::New("sanitize: empty after sanitizing");
const Error ErrInvalidHandle = errors::New("sanitize: handle must be 3-20 chars of a-z, 0-9, hyphen, underscore");
const Error ErrInvalidTag = errors::New("sanitize: invalid tag");

namespace {

// The longest prefix of at most cap bytes that does not end inside a character.
std::string_view truncRunes(std::string_view s, int cap) {
  // A negative cap counts as 0; cast as it stands, it would become a huge size and cut nothing.
  const std::size_t c = static_cast<std::size_t>(std::max(cap, 0));
  if (s.size() <= c) return s;
  std::size_t cut = c;
  // s[cut] is the first byte left out; if it continues a character, that character's start must go
  // too. With "aé" (3 bytes) and a cap of 2, cut falls to 1 and "a" is left. Three steps reach the
  // start of a four-byte character and bound the loss in text not yet checked as UTF-8.
  for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80; ++back) --cut;
  return s.substr(0, cut);
}

bool isHandleByte(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '_';
}

bool isTagByte(unsigned char b) { return (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-'; }

// Printable ASCII (and, in a body, tab and line feed) needs no cleaning beyond trimming: no pass
// would change anything else.
bool plainASCII(std::string_view s, bool body) {
  return std::all_of(s.begin(), s.end(), [body](char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return (b >= 0x20 && b < 0x7F) || (body && (b == '\t' || b == '\n'));
  });
}

std::string trimASCII(std::string_view s, bool start) {
  auto white = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  while (!s.empty() && white(s.back())) s.remove_suffix(1);
  while (start && !s.empty() && white(s.front())) s.remove_prefix(1);
  return std::string(s);
}

std::string clean(std::string_view s, Field kind, int maxCombining) {
  const detail::Mode mode = detail::ModeOf(kind);
  // Only the body mode keeps breaks, so a tab in a title fails this test and goes to Clean, which
  // turns "a\tb" into "a b".
  if (plainASCII(s, mode.breaks == detail::Mode::Breaks::keep)) return trimASCII(s, mode.trimStart);
  return detail::Clean(s, kind, maxCombining);
}

}  // namespace

int MaxBytes(Field kind, const Limits& limits) {
  switch (kind) {
    case Field::handle:
      return limits.HandleMax;
    case Field::title:
      return limits.TitleMax;
    case Field::tag:
      return limits.TagMax;
    case Field::blurb:
      return limits.BlurbMax;
    default:
      return limits.BodyMax;
  }
}

std::string Name(Field kind) {
  switch (kind) {
    case Field::handle:
      return "handle";
    case Field::title:
      return "title";
    case Field::tag:
      return "tag";
    case Field::blurb:
      return "blurb";
    case Field::body:
      return "body";
  }
  return "field(" + std::to_string(static_cast<int>(kind)) + ")";
}

std::string Render(std::string_view text, Field kind, const Limits& limits) {
  const int cap = MaxBytes(kind, limits);
  std::string_view cut = truncRunes(text, cap);
  if (kind == Field::handle) {
    std::string out(cut);
    for (char& c : out) {
      if (!isHandleByte(static_cast<unsigned char>(c))) c = '?';
    }
    return out;
  }
  std::string repaired;
  if (!utf8::Valid(cut)) {
    repaired = utf8::Repair(cut);
    // U+FFFD takes three bytes, so a repaired text can outgrow the cap and needs a second cut. The
    // view now points into repaired, which must outlive it.
    cut = truncRunes(repaired, cap);
  }
  return clean(cut, kind, limits.MaxCombining);
}

std::string Line(std::string_view text, int maxBytes) {
  maxBytes = std::max(maxBytes, 0);
  // Room for what cleaning takes out (escapes, controls) before the cap is applied to what is left;
  // beyond it the text is cut in any case.
  Limits wide = DefaultLimits();
  // A maxBytes of 100 gives 464; testing before multiplying keeps the product from overflowing
  // int.
  wide.TitleMax =
      maxBytes > (std::numeric_limits<int>::max() - 64) / 4 ? std::numeric_limits<int>::max() : maxBytes * 4 + 64;
  std::string whole = Render(text, Field::title, wide);
  const bool cut = text.size() > static_cast<size_t>(wide.TitleMax) || whole.size() > static_cast<size_t>(maxBytes);
  if (!cut) return whole;
  Limits capped = DefaultLimits();
  capped.TitleMax = maxBytes;
  // The ellipsis comes on top of the cap, so the result can be three bytes longer than maxBytes.
  return Render(whole, Field::title, capped) + "…";
}

Result<std::string> Write(std::string_view text, Field kind, const Limits& limits) {
  // Raw bytes are measured, so escapes that cleaning would remove still count here.
  if (text.size() > static_cast<std::size_t>(std::max(MaxBytes(kind, limits), 0))) return errors::Fail(ErrTooLong);
  if (!utf8::Valid(text)) return errors::Fail(ErrInvalidUTF8);
  if (kind == Field::handle) {
    const bool ok = text.size() >= static_cast<std::size_t>(std::max(limits.HandleMin, 0)) &&
                    std::all_of(text.begin(), text.end(), [](char c) { return isHandleByte(c); });
    if (!ok) return errors::Fail(ErrInvalidHandle);
    return std::string(text);
  }
  std::string out = clean(text, kind, limits.MaxCombining);
  if (kind == Field::tag) {
    // Must precede the isTagByte test, which takes no capitals: "Jazz-80" is returned as
    // "jazz-80".
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  // Has to come before out.front(), which needs a non-empty string.
  if (out.empty()) return errors::Fail(ErrEmpty);
  if (kind == Field::tag &&
      (out.front() == '-' || !std::all_of(out.begin(), out.end(), [](char c) { return isTagByte(c); }))) {
    return errors::Fail(ErrInvalidTag);
  }
  return out;
}

}  // namespace nuvrel::sanitize
