#include "sanitize/unicode.hpp"

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

namespace nuvrel::sanitize::unicode {
namespace {

bool dropAlways(char32_t cp, int8_t category) {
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
  return category == U_FORMAT_CHAR || category == U_UNASSIGNED;
}

ScriptTag scriptTag(char32_t cp) {
  UErrorCode err = U_ZERO_ERROR;
  switch (uscript_getScript(static_cast<UChar32>(cp), &err)) {
    case USCRIPT_ARABIC:
      return kArabic;
    case USCRIPT_DEVANAGARI:
      return kDevanagari;
    case USCRIPT_BENGALI:
      return kBengali;
    case USCRIPT_GURMUKHI:
      return kGurmukhi;
    case USCRIPT_GUJARATI:
      return kGujarati;
    case USCRIPT_ORIYA:
      return kOriya;
    case USCRIPT_TAMIL:
      return kTamil;
    case USCRIPT_TELUGU:
      return kTelugu;
    case USCRIPT_KANNADA:
      return kKannada;
    case USCRIPT_MALAYALAM:
      return kMalayalam;
    case USCRIPT_SINHALA:
      return kSinhala;
    case USCRIPT_MONGOLIAN:
      return kMongolian;
    default:
      return kNoScript;
  }
}

Props compute(char32_t cp) {
  const auto c = static_cast<UChar32>(cp);
  const int8_t category = u_charType(c);
  Props p = 0;
  if (dropAlways(cp, category)) p |= kDrop;
  if (category == U_NON_SPACING_MARK || category == U_COMBINING_SPACING_MARK || category == U_ENCLOSING_MARK) {
    p |= kMark;
  }
  if (cp >= 0xA9 && u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC)) p |= kPict;
  if (u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) p |= kWhite;
  if (category == U_FORMAT_CHAR) p |= kFormat;
  if (U_GET_GC_MASK(c) & U_GC_L_MASK) {
    p |= kLetter;
    p |= static_cast<Props>(scriptTag(cp) << kScriptShift);
  }
  return p;
}

// Planes 0 and 1 hold nearly all text and every emoji: their properties are kept in blocks of 256
// characters, each filled from ICU the first time a character of it is looked up; the planes above
// are asked of ICU each time.
constexpr char32_t kTabled = 0x20000;
constexpr unsigned kBlockBits = 8;
using Block = std::array<Props, 1u << kBlockBits>;

std::array<std::atomic<const Block*>, (kTabled >> kBlockBits)> blocks{};

const Block& block(unsigned index) {
  if (const Block* ready = blocks[index].load(std::memory_order_acquire)) return *ready;
  auto fresh = std::make_unique<Block>();
  for (char32_t i = 0; i < fresh->size(); ++i) (*fresh)[i] = compute((char32_t{index} << kBlockBits) | i);
  const Block* expected = nullptr;
  // Blocks live as long as the process; the loser of a race frees its own copy.
  if (blocks[index].compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel)) return *fresh.release();
  return *expected;
}

}  // namespace

Props Lookup(char32_t cp) {
  if (cp < kTabled) return block(cp >> kBlockBits)[cp & ((1u << kBlockBits) - 1)];
  if (cp > 0x10FFFF) return kDrop;
  return compute(cp);
}

std::string DataVersion() {
  UVersionInfo v;
  u_getUnicodeVersion(v);
  return std::to_string(v[0]) + "." + std::to_string(v[1]);
}

}  // namespace nuvrel::sanitize::unicode
