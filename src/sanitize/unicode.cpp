/*
 * Works out, for one code point, the packed property bits that the cleaning steps test. Lookup
 * takes the two lowest planes from blocks filled on first use and computes the rest each time;
 * either way facts reads the table entry and Pack turns it into flags. The block pointers are the
 * only state that changes; threads share them without a lock, and no setup call is needed.
 */
#include "sanitize/unicode.hpp"

#include <array>
#include <atomic>
#include <memory>
#include <string>

namespace nuvrel::sanitize::unicode {
namespace {

#include "sanitize/unicode_tables.inc"

// A table entry holds the category in bits 0-4, the pictographic and white-space facts in bits 5
// and 6, and the script from bit 7 up. The numbers are cast straight to Category and Script, so
// the enumerators must keep the values the tables use.
constexpr std::uint16_t kCategoryBits = 0x1F;
constexpr std::uint16_t kPictFact = 1 << 5;
constexpr std::uint16_t kWhiteFact = 1 << 6;
constexpr unsigned kScriptFactShift = 7;

std::uint16_t facts(char32_t cp) {
  if (cp > 0x10FFFF) return 0;
  return kFactBlocks[kFactBlockOf[cp >> kFactBlockBits]][cp & ((1u << kFactBlockBits) - 1)];
}

bool dropAlways(char32_t cp, Category category) {
  if (cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F)) return true;
  switch (cp) {
    case 0x034F:
    case 0x115F:
    case 0x1160:
    case 0x3164:
    case 0xFFA0:
    case 0x17B4:
    case 0x17B5:
    case 0xFFFC:
      return true;
    default:
      break;
  }
  // U+FE0E and U+FE0F stay outside this range because Resolve keeps or drops them by what stands
  // before them.
  if ((cp >= 0xFE00 && cp <= 0xFE0D) || (cp >= 0xE0100 && cp <= 0xE01EF)) return true;
  // Joiners and tag characters are judged in context later.
  if (cp == 0x200C || cp == 0x200D || (cp >= 0xE0020 && cp <= 0xE007F)) return false;
  switch (cp) {  // format characters that show as signs
    case 0x0600:
    case 0x0601:
    case 0x0602:
    case 0x0603:
    case 0x0604:
    case 0x0605:
    case 0x06DD:
    case 0x070F:
    case 0x0890:
    case 0x0891:
    case 0x08E2:
    case 0x110BD:
    case 0x110CD:
      return false;
    default:
      break;
  }
  // Cn means unassigned, so a character newer than the tables is dropped. The exceptions above
  // must return first, since they are format characters too.
  return category == Category::Cf || category == Category::Cn;
}

ScriptTag scriptTag(Script script) {
  switch (script) {
    case Script::arabic:
      return kArabic;
    case Script::devanagari:
      return kDevanagari;
    case Script::bengali:
      return kBengali;
    case Script::gurmukhi:
      return kGurmukhi;
    case Script::gujarati:
      return kGujarati;
    case Script::oriya:
      return kOriya;
    case Script::tamil:
      return kTamil;
    case Script::telugu:
      return kTelugu;
    case Script::kannada:
      return kKannada;
    case Script::malayalam:
      return kMalayalam;
    case Script::sinhala:
      return kSinhala;
    case Script::mongolian:
      return kMongolian;
    default:
      return kNoScript;
  }
}

Props compute(char32_t cp) {
  const std::uint16_t f = facts(cp);
  return Pack(cp, static_cast<Category>(f & kCategoryBits), (f & kPictFact) != 0, (f & kWhiteFact) != 0,
              static_cast<Script>(f >> kScriptFactShift));
}

// Planes 0 and 1 hold nearly all text and every emoji: their packed properties are kept in blocks of
// 256 characters, each filled the first time a character of it is looked up; the planes above are
// packed each time.
constexpr char32_t kTabled = 0x20000;
constexpr unsigned kBlockBits = 8;
using Block = std::array<Props, 1u << kBlockBits>;

// A null entry is a block not yet filled; once set, a pointer never changes, so references into a
// block stay valid.
std::array<std::atomic<const Block*>, (kTabled >> kBlockBits)> blocks{};

const Block& block(unsigned index) {
  if (const Block* ready = blocks[index].load(std::memory_order_acquire)) return *ready;
  auto fresh = std::make_unique<Block>();
  for (char32_t i = 0; i < fresh->size(); ++i) (*fresh)[i] = compute((char32_t{index} << kBlockBits) | i);
  const Block* expected = nullptr;
  // Blocks live as long as the process; the loser of a race frees its own copy.
  if (blocks[index].compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel)) return *fresh.release();
  // The failed exchange has put the winner's pointer in expected.
  return *expected;
}

}  // namespace

Props Pack(char32_t cp, Category category, bool pictographic, bool whiteSpace, Script script) {
  Props p = 0;
  if (dropAlways(cp, category)) p |= kDrop;
  if (category == Category::Mn || category == Category::Mc || category == Category::Me) p |= kMark;
  if (cp >= 0xA9 && pictographic) p |= kPict;
  if (whiteSpace) p |= kWhite;
  if (category == Category::Cf) p |= kFormat;
  // Relies on the letter categories standing together from Lu to Lo. A vowel sign such as U+093F
  // is a mark, so it gets no script tag.
  if (category >= Category::Lu && category <= Category::Lo) {
    p |= kLetter;
    p |= static_cast<Props>(scriptTag(script) << kScriptShift);
  }
  return p;
}

Category CategoryOf(char32_t cp) { return static_cast<Category>(facts(cp) & kCategoryBits); }
Script ScriptOf(char32_t cp) { return static_cast<Script>(facts(cp) >> kScriptFactShift); }
bool IsExtendedPictographic(char32_t cp) { return (facts(cp) & kPictFact) != 0; }

Props Lookup(char32_t cp) {
  // U+1F3F4, for example, is entry 0xF4 of block 0x1F3.
  if (cp < kTabled) return block(cp >> kBlockBits)[cp & ((1u << kBlockBits) - 1)];
  if (cp > 0x10FFFF) return kDrop;
  return compute(cp);
}

std::string DataVersion() { return kTablesVersion; }

}  // namespace nuvrel::sanitize::unicode
