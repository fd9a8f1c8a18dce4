#include <array>
#include <unordered_set>

#include "base/strutil.hpp"
#include "links/detail.hpp"
#include "links/links.hpp"
#include "sanitize/utf8.hpp"

namespace nuvrel::links {
namespace {

// A candidate this long is skipped without inspection: no link it could trim to is acceptable.
constexpr std::size_t kMaxCandidate = 2113;

bool isASCIIAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The next link start at or after pos that does not continue a word; npos when there is none.
std::size_t indexScheme(std::string_view text, std::size_t pos) {
  for (std::size_t i = pos; i < text.size(); ++i) {
    if (text[i] != 'h' && text[i] != 'H') continue;
    if (i > 0 && isASCIIAlnum(text[i - 1])) continue;
    const std::string_view rest = text.substr(i);
    if (strutil::StartsWithFold(rest, "https://") || strutil::StartsWithFold(rest, "http://")) return i;
  }
  return std::string_view::npos;
}

// Where the candidate starting at start ends: its first stop character (an invalid byte counts as
// U+FFFD, which is one), or the end of the text.
std::size_t candidateEnd(std::string_view text, std::size_t start) {
  std::size_t i = start;
  while (i < text.size()) {
    const sanitize::utf8::Decoded d = sanitize::utf8::DecodeAt(text, i);
    if (detail::IsStop(d.cp)) break;
    i += d.len;
  }
  return i;
}

// Drops trailing punctuation and closing brackets that have no partner inside the link.
std::string_view trimTrailing(std::string_view c) {
  static constexpr std::string_view openers = "([{", closers = ")]}";
  std::array<int, 3> opens{}, closes{};
  static constexpr detail::ByteSet brackets("()[]{}");
  for (char ch : c) {
    if (!brackets.has(ch)) continue;
    if (const auto k = openers.find(ch); k != std::string_view::npos) ++opens[k];
    if (const auto k = closers.find(ch); k != std::string_view::npos) ++closes[k];
  }
  while (!c.empty()) {
    const char last = c.back();
    static constexpr detail::ByteSet punctuation(".,:;!?'*");
    if (punctuation.has(last)) {
      c.remove_suffix(1);
      continue;
    }
    const auto k = closers.find(last);
    if (k == std::string_view::npos || opens[k] >= closes[k]) break;
    c.remove_suffix(1);
    --closes[k];
  }
  return c;
}

}  // namespace

std::vector<Span> Find(std::string_view text) {
  std::vector<Span> spans;
  std::size_t pos = 0;
  while (true) {
    const std::size_t start = indexScheme(text, pos);
    if (start == std::string_view::npos) break;
    const std::size_t end = candidateEnd(text, start);
    if (end - start < kMaxCandidate) {
      const std::string_view link = trimTrailing(text.substr(start, end - start));
      if (Openable(link)) spans.push_back({start, start + link.size(), std::string(link)});
    }
    pos = end;
  }
  return spans;
}

std::vector<std::string> URLs(std::string_view text) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (Span& span : Find(text)) {
    if (seen.insert(span.URL).second) out.push_back(std::move(span.URL));
  }
  return out;
}

}  // namespace nuvrel::links
