// Our character tables must answer as ICU (the same Unicode version) does, for every code point.
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "links/detail.hpp"
#include "sanitize/unicode.hpp"
#include "sanitize/utf8.hpp"

namespace nuvrel::sanitize::unicode {
namespace {

// In the order of Script; anything else is Script::other.
constexpr std::array<UScriptCode, 25> icuScripts = {
    USCRIPT_INVALID_CODE, USCRIPT_LATIN,    USCRIPT_CYRILLIC, USCRIPT_GREEK,     USCRIPT_ARMENIAN,
    USCRIPT_CHEROKEE,     USCRIPT_GEORGIAN, USCRIPT_HEBREW,   USCRIPT_ARABIC,    USCRIPT_HAN,
    USCRIPT_HIRAGANA,     USCRIPT_KATAKANA, USCRIPT_HANGUL,   USCRIPT_THAI,      USCRIPT_DEVANAGARI,
    USCRIPT_BENGALI,      USCRIPT_GURMUKHI, USCRIPT_GUJARATI, USCRIPT_ORIYA,     USCRIPT_TAMIL,
    USCRIPT_TELUGU,       USCRIPT_KANNADA,  USCRIPT_MALAYALAM, USCRIPT_SINHALA,  USCRIPT_MONGOLIAN,
};

// The mixed-script test's groups as it first asked ICU for them.
constexpr std::array<UScriptCode, 14> icuHostScripts = {
    USCRIPT_LATIN,    USCRIPT_CYRILLIC, USCRIPT_GREEK,  USCRIPT_ARMENIAN, USCRIPT_CHEROKEE,
    USCRIPT_GEORGIAN, USCRIPT_HEBREW,   USCRIPT_ARABIC, USCRIPT_HAN,      USCRIPT_HIRAGANA,
    USCRIPT_KATAKANA, USCRIPT_HANGUL,   USCRIPT_THAI,   USCRIPT_DEVANAGARI,
};

// Finds a script's position by linear search, because that position is what our tables are
// expected to give. USCRIPT_GREEK is 3 in icuScripts and 2 in icuHostScripts. The caller chooses
// the answer for an unlisted script: 0 for Script::other, or the list's size for a host script
// group.
template <class A>
std::size_t indexIn(const A& list, UScriptCode s, std::size_t missing) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == s) return i;
  }
  return missing;
}

std::string utf8Of(char32_t cp) {
  std::string s;
  utf8::Append(s, cp);
  return s;
}

// Mismatches of one kind, with the first few code points for the failure message.
struct Misses {
  Misses(const char* what) : what(what) {}  // NOLINT(google-explicit-constructor): a table of names
  const char* what;
  std::vector<char32_t> first;
  long count = 0;
  // Records a mismatch without failing, so one run covers the whole code space. The count goes up
  // before it is compared, so mismatches 1 to 8 are kept and later ones are only counted.
  void check(bool same, char32_t cp) {
    if (same) return;
    if (++count <= 8) first.push_back(cp);
  }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Misses.
void PrintTo(const Misses& m, std::ostream* os) {
  *os << m.what << ": " << m.count << " code points differ, first";
  // std::hex stays set on the stream, which is why the decimal count is written before this loop.
  for (char32_t cp : m.first) *os << " U+" << std::hex << std::uppercase << static_cast<unsigned>(cp);
}

TEST(CharacterData, SameUnicodeVersionAsICU) {
  UVersionInfo v;
  u_getUnicodeVersion(v);
  // Only major and minor are compared. The array elements are small unsigned integers, and
  // to_string turns them into digits where streaming them would print characters.
  EXPECT_EQ(DataVersion(), std::to_string(v[0]) + "." + std::to_string(v[1]));
}

TEST(CharacterData, EveryCodePointAnswersAsICU) {
  std::array<Misses, 7> misses{{{"category"}, {"Extended_Pictographic"}, {"White_Space"}, {"script"},
                                {"packed properties"}, {"host script group"}, {"lower case"}}};
  // The names bind by position, so they must keep the order of the labels above.
  auto& [category, pict, white, script, packed, group, lower] = misses;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    const auto c = static_cast<UChar32>(cp);
    UErrorCode err = U_ZERO_ERROR;
    const UScriptCode icuScript = uscript_getScript(c, &err);
    ASSERT_TRUE(U_SUCCESS(err));
    // The cast holds only while Category numbers its values as ICU's UCharCategory does.
    const auto icuCategory = static_cast<Category>(u_charType(c));
    const bool icuPict = u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC);
    const bool icuWhite = u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
    const auto icuOurScript = static_cast<Script>(indexIn(icuScripts, icuScript, 0));

    category.check(CategoryOf(cp) == icuCategory, cp);
    pict.check(IsExtendedPictographic(cp) == icuPict, cp);
    white.check(IsWhiteSpace(cp) == icuWhite, cp);
    script.check(ScriptOf(cp) == icuOurScript, cp);
    // Packs ICU's answers with our own Pack and compares the whole stored value, so a wrong bit
    // shows even where the single accessors agree.
    packed.check(Lookup(cp) == Pack(cp, icuCategory, icuPict, icuWhite, icuOurScript), cp);
    // A script outside the 14 host groups must give 14, the list's size, since 0 already means
    // Latin.
    group.check(links::detail::ScriptGroup(cp) == indexIn(icuHostScripts, icuScript, icuHostScripts.size()), cp);
    if (cp < 0xD800 || cp > 0xDFFF) {  // a surrogate is no UTF-8
      lower.check(links::detail::LowerCase(utf8Of(cp)) == utf8Of(static_cast<char32_t>(u_tolower(c))), cp);
    }
  }
  for (const Misses& m : misses) EXPECT_EQ(m.count, 0) << testing::PrintToString(m);
}

}  // namespace
}  // namespace nuvrel::sanitize::unicode
