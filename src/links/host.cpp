/*
 * Examines a host label by label, building its display and ASCII forms and testing it for mixed
 * scripts, and as a whole for shorteners and numeric addresses. forEachLabel is the walk shared by
 * most of these, and the helpers keep no state beyond constant tables. The shortener and numeric
 * tests compare with lower-case text only, so the host must be lowered before it gets here.
 */
#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <limits>

#include <utf8proc.h>

#include "base/strutil.hpp"
#include "links/detail.hpp"
#include "links/punycode.hpp"
#include "sanitize/sanitize.hpp"
#include "sanitize/unicode.hpp"
#include "sanitize/utf8.hpp"

namespace nuvrel::links::detail {
namespace {

namespace utf8 = sanitize::utf8;

// Widely used public link-shortening services: a link through one hides where it leads.
constexpr std::array<std::string_view, 20> shortenerHosts = {
    "bit.ly",  "bit.do", "tinyurl.com", "t.co",  "goo.gl",  "ow.ly",  "is.gd", "v.gd",    "buff.ly", "rebrand.ly",
    "cutt.ly", "t.ly",   "shorturl.at", "rb.gy", "tiny.cc", "bl.ink", "s.id",  "lnkd.in", "dlvr.it", "trib.al",
};

bool isLetter(char32_t cp) { return (sanitize::unicode::Lookup(cp) & sanitize::unicode::kLetter) != 0; }

// The maximum value stands for "no letter seen yet", which ScriptGroup cannot return. Digits and
// hyphens are skipped, so "a1-b" is not mixed, while a Latin letter (0) next to a Cyrillic one (1)
// is. Scripts outside the list share group 14 and do not count as mixed with each other.
bool labelMixesScripts(std::string_view label) {
  std::size_t first = std::numeric_limits<std::size_t>::max();
  for (std::size_t i = 0; i < label.size();) {
    const utf8::Decoded d = utf8::DecodeAt(label, i);
    i += d.len;
    if (!isLetter(d.cp)) continue;
    const std::size_t group = ScriptGroup(d.cp);
    if (first == std::numeric_limits<std::size_t>::max()) {
      first = group;
    } else if (group != first) {
      return true;
    }
  }
  return false;
}

bool hasNonASCII(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool printableASCII(std::string_view s) {
  // Bytes from 0x80 up fail whether char is signed (negative) or unsigned (above 0x7F). An empty
  // string passes.
  return std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

// A decoded label is shown only when the sanitiser would leave it as it is: Punycode and percent
// escapes can spell controls, direction overrides and invisible characters, which must not reach
// the member's screen. Otherwise the member sees the ASCII form.
std::string safeLabel(std::string display, std::string_view ascii) {
  if (printableASCII(display)) return display;
  sanitize::Limits unlimited = sanitize::DefaultLimits();
  // Lifts the title length limit, so that a long label does not differ from its rendering merely
  // by being cut.
  unlimited.TitleMax = std::numeric_limits<int>::max();
  std::string shown = sanitize::Render(display, sanitize::Field::title, unlimited);
  if (shown == display) return display;
  if (printableASCII(ascii)) return std::string(ascii);
  // Reached when the ASCII form is not printable either, as when MakeHostForms could not encode
  // the label and left it as written.
  return shown;
}

// Empty labels are passed on too: "a..b" gives "a", "" and "b", and an empty host gives one empty
// label. The callback cannot stop the walk, so callers keep their result in a captured flag.
template <class F>
void forEachLabel(std::string_view host, F&& f) {
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    f(host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return;
    start = dot + 1;
  }
}

bool isIPv4(std::string_view s) {
  int parts = 0;
  std::size_t i = 0;
  while (true) {
    std::size_t digits = 0;
    int value = 0;
    // Stopping at four digits keeps value at 9999 or less, so it cannot overflow, and still lets
    // the test below see that there were too many.
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 4) {
      value = value * 10 + (s[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    if (++parts == 4) return i == s.size();
    if (i >= s.size() || s[i] != '.') return false;
    ++i;
  }
}

bool isIPv6(std::string_view s) {
  if (s.size() >= INET6_ADDRSTRLEN || s.find('%') != std::string_view::npos) return false;
  // inet_pton needs a zero-terminated string, which a view does not promise.
  const std::string text(s);
  unsigned char buf[16];
  return inet_pton(AF_INET6, text.c_str(), buf) == 1;
}

// Up to four dot-separated numbers, each decimal or "0x" and hex digits: the forms the system's
// address parser reads as an IPv4 address (0x7f.0.0.1 is 127.0.0.1).
bool isLooseIPv4(std::string_view s) {
  int parts = 0;
  bool ok = true;
  forEachLabel(s, [&](std::string_view part) {
    ++parts;
    // A bare "0x" is too short to count as hex, so its 'x' fails the decimal test.
    const bool hex = part.size() > 2 && part[0] == '0' && part[1] == 'x';
    const std::string_view digits = hex ? part.substr(2) : part;
    ok = ok && !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
           return (c >= '0' && c <= '9') || (hex && c >= 'a' && c <= 'f');
         });
  });
  return ok && parts <= 4;
}

}  // namespace

std::size_t ScriptGroup(char32_t cp) {
  using Script = sanitize::unicode::Script;
  // The position is the group number given in the header, so the order matters; a script not found
  // gives the end position, 14.
  static constexpr std::array<Script, 14> hostScripts = {
      Script::latin,    Script::cyrillic, Script::greek,  Script::armenian, Script::cherokee,
      Script::georgian, Script::hebrew,   Script::arabic, Script::han,      Script::hiragana,
      Script::katakana, Script::hangul,   Script::thai,   Script::devanagari,
  };
  const auto* hit = std::find(hostScripts.begin(), hostScripts.end(), sanitize::unicode::ScriptOf(cp));
  return static_cast<std::size_t>(hit - hostScripts.begin());  // hostScripts.size() for other
}

std::string LowerCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::DecodeAt(s, i);
    i += d.len;
    if (d.cp < 0x80) {
      out.push_back(static_cast<char>(d.cp >= 'A' && d.cp <= 'Z' ? d.cp - 'A' + 'a' : d.cp));
    } else {
      utf8::Append(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(d.cp))));
    }
  }
  return out;
}

HostForms MakeHostForms(std::string_view host) {
  HostForms forms;
  bool first = true;
  forEachLabel(host, [&](std::string_view label) {
    if (!first) {
      forms.display.push_back('.');
      forms.ascii.push_back('.');
    }
    first = false;
    std::string display(label);
    std::string ascii(label);
    // An "xn--" label keeps its ASCII form and gains a decoded display form: "xn--bcher-kva" shows
    // as "bücher". A non-ASCII label goes the other way, and is lowered before encoding so that
    // case variants share one ASCII form.
    if (strutil::StartsWithFold(label, "xn--")) {
      // A label that decodes to nothing names nothing: it shows as written.
      if (auto decoded = DecodeLabel(label.substr(4)); decoded && !decoded->empty()) display = std::move(*decoded);
    } else if (hasNonASCII(label)) {
      if (auto encoded = EncodeLabel(LowerCase(label))) ascii = "xn--" + *encoded;
    }
    forms.display += safeLabel(std::move(display), ascii);
    forms.ascii += ascii;
  });
  return forms;
}

bool MixedScript(std::string_view host) {
  bool mixed = false;
  forEachLabel(host, [&](std::string_view label) { mixed = mixed || labelMixesScripts(label); });
  return mixed;
}

bool IsShortener(std::string_view host) {
  return std::any_of(shortenerHosts.begin(), shortenerHosts.end(), [host](std::string_view s) {
    // The dot test keeps whole labels: "x.bit.ly" matches, but "habit.ly" does not, as 'a' stands
    // before "bit.ly". The size test comes first so that the index cannot wrap below zero.
    return host == s || (host.size() > s.size() && host.ends_with(s) && host[host.size() - s.size() - 1] == '.');
  });
}

bool IsNumericHost(std::string_view host) {
  while (!host.empty() && (host.front() == '[' || host.front() == ']')) host.remove_prefix(1);
  while (!host.empty() && (host.back() == '[' || host.back() == ']')) host.remove_suffix(1);
  if (isIPv4(host) || isIPv6(host) || isLooseIPv4(host)) return true;
  // Catches digit forms that the parsers above turn down, such as "1.2.3.4.5" with its five parts.
  return !host.empty() && host.front() >= '0' && host.front() <= '9' &&
         std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'x'; });
}

}  // namespace nuvrel::links::detail
