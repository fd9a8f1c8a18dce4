// Unicode character properties (Unicode 15.0, from our own tables made by scripts/gen-unicode-tables)
// packed into one lookup per character, for the sanitiser's hot path and the link inspector. Each part
// of the packed tables is built once, on first use, and is read-only afterwards; lookups are safe from
// any thread.
#pragma once

#include <cstdint>
#include <string>

namespace nuvrel::sanitize::unicode {

using Props = std::uint16_t;

inline constexpr Props kDrop = 1 << 0;    // always dropped by the sanitiser (controls, invisible formats, ...)
inline constexpr Props kMark = 1 << 1;    // general category M
inline constexpr Props kPict = 1 << 2;    // Extended_Pictographic (none below U+00A9)
inline constexpr Props kWhite = 1 << 3;   // White_Space
inline constexpr Props kFormat = 1 << 4;  // general category Cf
inline constexpr Props kLetter = 1 << 5;  // general category L
inline constexpr int kScriptShift = 8;    // the bits above hold a script tag of a letter (below)

// Script tags of letters: the joining scripts in the order the joiner rule tries them, then Mongolian.
enum ScriptTag : Props {
  kNoScript = 0,
  kArabic,
  kDevanagari,
  kBengali,
  kGurmukhi,
  kGujarati,
  kOriya,
  kTamil,
  kTelugu,
  kKannada,
  kMalayalam,
  kSinhala,
  kMongolian,
};

Props Lookup(char32_t cp);

// General categories, numbered as ICU numbers them.
enum class Category : std::uint8_t {
  Cn, Lu, Ll, Lt, Lm, Lo, Mn, Me, Mc, Nd, Nl, No, Zs, Zl, Zp, Cc,
  Cf, Co, Cs, Pd, Ps, Pe, Pc, Po, Sm, Sc, Sk, So, Pi, Pf,
};

// The scripts something here tells apart (the Script property, not Script_Extensions); every other
// script, Common, Inherited and Unknown among them, is `other`.
enum class Script : std::uint8_t {
  other, latin, cyrillic, greek, armenian, cherokee, georgian, hebrew, arabic, han, hiragana, katakana,
  hangul, thai, devanagari, bengali, gurmukhi, gujarati, oriya, tamil, telugu, kannada, malayalam,
  sinhala, mongolian,
};

// The facts the packed properties are made from (code points above U+10FFFF are unassigned).
Category CategoryOf(char32_t cp);
Script ScriptOf(char32_t cp);
bool IsExtendedPictographic(char32_t cp);

// How Lookup packs a character's facts (shown apart for the tests that check the facts).
Props Pack(char32_t cp, Category category, bool pictographic, bool whiteSpace, Script script);

inline ScriptTag LetterScript(Props p) { return static_cast<ScriptTag>(p >> kScriptShift); }
// The joining script of a character: one of kArabic..kSinhala for a letter of those scripts, else kNoScript.
inline ScriptTag JoiningScript(Props p) {
  const ScriptTag s = LetterScript(p);
  return s == kMongolian ? kNoScript : s;
}

inline bool IsWhiteSpace(char32_t cp) {
  if (cp < 0x80) return cp == ' ' || (cp >= 0x09 && cp <= 0x0D);
  return (Lookup(cp) & kWhite) != 0;
}

// The Unicode version the tables were made from, as "major.minor".
std::string DataVersion();

}  // namespace nuvrel::sanitize::unicode
