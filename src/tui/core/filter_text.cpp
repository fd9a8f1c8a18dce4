/*
 * Edits and draws the text of one-line filters. typeInFilter sorts a message into paste, backspace
 * or typed text and hands text to an adder, which caps it in bytes, cleans it and appends it only
 * if the whole piece fits. Lengths are counted in code points by skipping UTF-8 continuation
 * bytes, and the cutting functions look for the same bytes so that no character is split.
 */
#include "tui/core/filter_text.hpp"

#include <algorithm>

#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

size_t codePoints(std::string_view s) {
  return static_cast<size_t>(
      std::ranges::count_if(s, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string cutCodePoints(std::string_view s, size_t max) {
  if (codePoints(s) <= max) return std::string(s);
  size_t n = 0, at = 0;
  for (; at < s.size(); ++at) {
    // Stops at the lead byte of code point number max, leaving room for the ellipsis: "abcd" with
    // max 3 breaks at byte 2 and gives "ab…".
    if ((static_cast<unsigned char>(s[at]) & 0xC0) != 0x80 && n++ + 1 == max) break;
  }
  return std::string(s.substr(0, at)) + "\u2026";
}

std::string capInput(std::string_view text, int cap) {
  if (text.size() <= static_cast<size_t>(std::max(cap, 0))) return std::string(text);
  // The text is longer than the cap here, so text[pos] exists. If it is a continuation byte, the
  // cut steps back to the character's start: a two-byte character with cap 1 is left out entirely.
  size_t pos = static_cast<size_t>(std::max(cap, 0));
  while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
  return std::string(text.substr(0, pos));
}

void dropLastChar(std::string& s) {
  if (s.empty()) return;
  // Walks back to the lead byte, so a multi-byte character goes in one step.
  size_t at = s.size() - 1;
  while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  s.erase(at);
}

bool addFilterText(std::string& filter, std::string_view text, int capBytes, size_t maxChars) {
  // The bars keep blanks at the ends through the cleaning, which trims.
  std::string clean = cleanTitle("|" + capInput(text, capBytes) + "|");
  if (clean.starts_with('|')) clean.erase(0, 1);
  if (clean.ends_with('|')) clean.pop_back();
  // Checked before anything is appended, so a refused piece leaves the filter as it was: 58
  // characters plus 3 exceeds 60.
  if (codePoints(filter) + codePoints(clean) > maxChars) return false;
  filter += clean;
  return true;
}

void addListFilter(std::string& filter, std::string_view text) {
  addFilterText(filter, text, filterMaxBytes, filterMaxChars);
}

bool typeInFilter(std::string& filter, const term::Msg& msg, filterAdder add) {
  if (const auto* p = msg.as<term::PasteMsg>()) {
    // The paste counts as handled even if the adder drops it.
    add(filter, p->text);
    return true;
  }
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return false;
  if (keyName(*k) == "backspace") {
    if (filter.empty()) return false;
    dropLastChar(filter);
    return true;
  }
  if (k->text.empty()) return false;
  add(filter, k->text);
  return true;
}

styledLine filterLineOf(const Model& m, int w, std::string_view filter, bool editing, bool more) {
  const Theme& th = modelTheme(m);
  std::vector<seg> segs{styled("/", th.Accent), plain(std::string(filter))};
  if (editing) {
    segs.push_back(styled("_", th.Accent));
  } else {
    segs.push_back(styled(more ? "  esc clears  L load more" : "  esc clears", th.Dim));
  }
  return row(w, false, segs, {}, th.Selected);
}

std::vector<std::string> typingHints(std::string_view enter, std::string_view esc) {
  return {"enter " + std::string(enter), "esc " + std::string(esc)};
}

std::vector<std::string> filterTypingHints() { return typingHints("keep", "clear"); }

}  // namespace nuvrel::tui
