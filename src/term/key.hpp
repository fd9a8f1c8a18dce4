// Key presses: the text a key types, its code, modifiers and its keystroke name ("ctrl+c",
// "shift+tab", "space"), the names the key-binding table uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nuvrel::term {

// Modifier bits, as the terminal reports them (xterm parameter minus one).
enum Mod : uint16_t {
  ModShift = 1,
  ModAlt = 2,
  ModCtrl = 4,
  ModMeta = 8,
  ModHyper = 16,
  ModSuper = 32,
};

// Codes of keys that type no character; they lie above the Unicode range. Keys that are
// characters (enter, tab, esc, backspace, space, letters) use their character code.
inline constexpr char32_t KeyExtended = 0x110000;
enum KeyCode : char32_t {
  KeyUp = KeyExtended + 1,
  KeyDown,
  KeyRight,
  KeyLeft,
  KeyHome,
  KeyEnd,
  KeyPgUp,
  KeyPgDown,
  KeyInsert,
  KeyDelete,
  KeyBegin,
  KeyF1,  // KeyF1 + n - 1 is F<n>, up to F63
  KeyF63 = KeyF1 + 62,
};
inline constexpr char32_t KeyEnter = '\r';
inline constexpr char32_t KeyTab = '\t';
inline constexpr char32_t KeyEscape = 0x1b;
inline constexpr char32_t KeyBackspace = 0x7f;
inline constexpr char32_t KeySpace = ' ';

struct Key {
  std::string text;          // what the key types; empty for named keys and whenever ctrl or alt is held
  char32_t code = 0;         // the key: a character or a KeyCode
  char32_t shiftedCode = 0;  // the character with shift applied, when the terminal says
  char32_t baseCode = 0;     // the key on a US layout, when the terminal says
  uint16_t mod = 0;          // Mod bits
  bool isRepeat = false;

  // The keystroke name: modifiers ("ctrl+", "alt+", "shift+", "meta+", "hyper+", "super+")
  // before the key's name ("enter", "esc", "pgdown", "space", "f5", or the character).
  std::string Keystroke() const;
  // The text when it is neither empty nor a single blank, else the keystroke name.
  std::string String() const;

  friend bool operator==(const Key&, const Key&) = default;
};

struct KeyPressMsg : Key {};
struct KeyReleaseMsg : Key {};

// The name of a key code alone ("up", "f5", "a"), no modifiers.
std::string KeyName(char32_t code);

// The key press a keystroke name stands for ("ctrl+c", "shift+tab", "G", "space", "é"), with the
// text a terminal would send with it; nullopt for a name that is no key. Lets a program make up
// presses and replay them through its own key path.
std::optional<Key> ParseKeystroke(std::string_view name);

}  // namespace nuvrel::term
