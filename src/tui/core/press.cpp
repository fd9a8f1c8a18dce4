/*
 * Turns key names and footer hints into key presses and sends them through handleKey, the path a
 * typed key takes. hintKey cuts a hint down to a name, and keyFor makes a name into a key.
 */
#include "tui/core/press.hpp"

#include <algorithm>

#include "term/utf8.hpp"
#include "tui/core/keys.hpp"

namespace nuvrel::tui {

term::Key keyFor(std::string_view name) {
  if (auto k = term::ParseKeystroke(name)) return *k;
  term::Key k;
  k.text = std::string(name);
  // The code is the first character only, while text keeps the whole name.
  if (!name.empty()) k.code = term::DecodeOneUTF8(name).first;
  return k;
}

std::optional<std::string> hintKey(std::string_view hint) {
  std::string_view key = hint.substr(0, hint.find(' '));
  key = key.substr(0, key.find('/'));
  if (key.empty()) return std::nullopt;
  if (key == "←") return "left";
  if (key == "→") return "right";
  static constexpr std::string_view kNamed[] = {"end", "esc", "tab", "home", "pgup", "enter", "space", "shift+tab"};
  if (std::find(std::begin(kNamed), std::end(kNamed), key) != std::end(kNamed)) return std::string(key);
  // Both spellings give one name: "pgdn/pgup page" is cut to "pgdn" and becomes "pgdown".
  if (key == "pgdn" || key == "pgdown") return "pgdown";
  if (key.size() == 6 && key.starts_with("ctrl+") && key[5] >= 'a' && key[5] <= 'z') return std::string(key);
  // One printable ASCII byte; arrows such as "↑↓" take several bytes and fall through to none.
  if (key.size() == 1 && key[0] >= ' ' && key[0] <= '~') return std::string(key);
  return std::nullopt;
}

term::Cmd press(Model& m, std::string_view name) { return handleKey(m, keyFor(name)); }

}  // namespace nuvrel::tui
