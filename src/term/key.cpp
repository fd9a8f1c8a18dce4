/*
 * Turns key presses into keystroke names and names back into presses, both through the same two
 * tables, so a changed row alters what is printed and what is accepted together. Parsing strips
 * modifier prefixes first, then tries the table, the function keys and a single character, in that
 * order. No state is kept between calls.
 */
#include "term/key.hpp"

#include <array>
#include <utility>

#include "term/utf8.hpp"

namespace nuvrel::term {

namespace {

constexpr std::array<std::pair<char32_t, std::string_view>, 16> kNamed{{
    {KeyUp, "up"},
    {KeyDown, "down"},
    {KeyRight, "right"},
    {KeyLeft, "left"},
    {KeyHome, "home"},
    {KeyEnd, "end"},
    {KeyPgUp, "pgup"},
    {KeyPgDown, "pgdown"},
    {KeyInsert, "insert"},
    {KeyDelete, "delete"},
    {KeyBegin, "begin"},
    {KeyEnter, "enter"},
    {KeyTab, "tab"},
    {KeyEscape, "esc"},
    {KeyBackspace, "backspace"},
    {KeySpace, "space"},
}};

// Row order is the order prefixes are printed in, but parsing takes them in any order:
// "shift+ctrl+a" comes back from Keystroke as "ctrl+shift+a".
constexpr std::array<std::pair<Mod, std::string_view>, 6> kMods{{
    {ModCtrl, "ctrl+"},
    {ModAlt, "alt+"},
    {ModShift, "shift+"},
    {ModMeta, "meta+"},
    {ModHyper, "hyper+"},
    {ModSuper, "super+"},
}};

}  // namespace

std::string KeyName(char32_t code) {
  // The table goes first: enter, tab, esc and backspace lie below KeyExtended and would otherwise
  // come out as raw control characters.
  for (const auto& [c, name] : kNamed) {
    if (c == code) return std::string(name);
  }
  if (code >= KeyF1 && code <= KeyF63) return "f" + std::to_string(code - KeyF1 + 1);
  if (code == 0 || code >= KeyExtended) return "";
  std::string out;
  AppendUTF8(out, code);
  return out;
}

std::string Key::Keystroke() const {
  std::string out;
  for (const auto& [bit, prefix] : kMods) {
    if (mod & bit) out += prefix;
  }
  out += KeyName(code);
  return out;
}

std::string Key::String() const {
  if (!text.empty() && text != " ") return text;
  return Keystroke();
}

std::optional<Key> ParseKeystroke(std::string_view name) {
  Key k;
  // A name that is one character is that character typed, whatever it is ("+" included).
  for (;;) {
    if (DecodeOneUTF8(name).second == name.size() && !name.empty()) break;
    bool found = false;
    for (const auto& [bit, prefix] : kMods) {
      if (name.starts_with(prefix) && name.size() > prefix.size()) {
        k.mod |= bit;
        name.remove_prefix(prefix.size());
        found = true;
        break;
      }
    }
    if (!found) break;
  }
  bool named = false;
  for (const auto& [c, n] : kNamed) {
    if (n == name) {
      k.code = c;
      named = true;
      break;
    }
  }
  if (!named && name.size() >= 2 && name[0] == 'f') {
    int n = 0;
    for (char ch : name.substr(1)) {
      // Testing n before each digit keeps it at 639 at most, so a long number cannot overflow.
      // "f12" goes 1, 12 and gives KeyF1 + 11.
      if (ch < '0' || ch > '9' || n > 63) return std::nullopt;
      n = n * 10 + (ch - '0');
    }
    if (n < 1 || n > 63) return std::nullopt;
    k.code = KeyF1 + static_cast<char32_t>(n - 1);
    named = true;
  }
  if (!named) {
    auto [cp, len] = DecodeOneUTF8(name);
    if (len == 0 || len != name.size() || cp < 0x20 || cp == 0x7f) return std::nullopt;
    k.code = cp;
  }
  // Space is in the table yet types text; shift is the one modifier that leaves the text in place.
  bool typesText = k.code == KeySpace || (!named && k.code < KeyExtended);
  if (typesText && (k.mod & (ModCtrl | ModAlt | ModMeta | ModHyper | ModSuper)) == 0) {
    AppendUTF8(k.text, k.code);
  }
  return k;
}

}  // namespace nuvrel::term
