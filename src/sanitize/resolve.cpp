#include <array>

#include "sanitize/clean.hpp"
#include "sanitize/unicode.hpp"
#include "sanitize/utf8.hpp"

namespace nuvrel::sanitize::detail {
namespace {

using unicode::Props;

constexpr char32_t ZWNJ = 0x200C, ZWJ = 0x200D, BlackFlag = 0x1F3F4;

bool isJoiner(char32_t cp) { return cp == ZWNJ || cp == ZWJ; }
bool isPresentationSelector(char32_t cp) { return cp == 0xFE0E || cp == 0xFE0F; }
bool isMongolianSelector(char32_t cp) { return (cp >= 0x180B && cp <= 0x180D) || cp == 0x180F; }
bool isTagCharacter(char32_t cp) { return cp >= 0xE0020 && cp <= 0xE007F; }
bool isEmojiModifier(char32_t cp) { return cp >= 0x1F3FB && cp <= 0x1F3FF; }
bool isKeycapBase(char32_t cp) { return cp == '#' || cp == '*' || (cp >= '0' && cp <= '9'); }

// The tag sequences kept after a black flag: England, Scotland, Wales, each ended by the cancel tag.
const std::array<std::string, 3>& subdivisionFlags() {
  static const std::array<std::string, 3> flags = [] {
    std::array<std::string, 3> out;
    constexpr std::array<std::string_view, 3> names = {"gbeng", "gbsct", "gbwls"};
    for (std::size_t k = 0; k < names.size(); ++k) {
      for (char c : names[k]) utf8::Append(out[k], 0xE0000 + static_cast<char32_t>(c));
      utf8::Append(out[k], 0xE007F);
    }
    return out;
  }();
  return flags;
}

// Length of the subdivision sequence starting at in[i], or 0.
std::size_t subdivisionAt(std::string_view in, std::size_t i) {
  for (const auto& seq : subdivisionFlags()) {
    if (in.substr(i).starts_with(seq)) return seq.size();
  }
  return 0;
}

class Resolver {
 public:
  Resolver(std::string_view in, const Mode& mode, int maxCombining, std::string& out)
      : in_(in), mode_(mode), maxCombining_(maxCombining), emit_(in, out), leading_(mode.trimStart) {}

  bool run() {
    std::size_t i = 0;
    while (i < in_.size()) {
      const auto b = static_cast<unsigned char>(in_[i]);
      if (b < 0x80) {
        ascii(b);
        ++i;
        continue;
      }
      const utf8::Decoded d = utf8::DecodeAt(in_, i);
      i = character(d.cp, i, i + d.len);
    }
    return emit_.finish();
  }

 private:
  void ascii(unsigned char b) {
    if (b == '\t' || b == '\n') {
      lineStart();
    } else {
      keepBase(b, b == ' ' ? unicode::kWhite : Props{0});
    }
  }

  // Handles the character cp spanning [i, next); returns where to go on.
  std::size_t character(char32_t cp, std::size_t i, std::size_t next) {
    if (isJoiner(cp)) {
      if (joinerKept(cp, next)) {
        joined_ = true;
        afterPict_ = afterMongol_ = selectorAllowed_ = false;
      } else {
        emit_.drop(i, next);
      }
      return next;
    }
    if (isPresentationSelector(cp)) {
      keepIf(selectorAllowed_, i, next);
      selectorAllowed_ = false;
      return next;
    }
    if (isMongolianSelector(cp)) {
      keepIf(afterMongol_, i, next);
      afterMongol_ = false;
      return next;
    }
    if (isTagCharacter(cp)) {
      emit_.drop(i, next);
      return next;
    }
    const Props p = unicode::Lookup(cp);
    if (p & unicode::kMark) {
      if (keepIf(base_ && marks_ < maxCombining_, i, next)) ++marks_;
      afterPict_ = afterMongol_ = selectorAllowed_ = false;
      return next;
    }
    if (isEmojiModifier(cp)) {
      setBase(p);
      afterMongol_ = selectorAllowed_ = false;
      return next;
    }
    if (cp == BlackFlag) {
      const std::size_t seq = subdivisionAt(in_, next);
      setBase(p);
      afterMongol_ = false;
      afterPict_ = selectorAllowed_ = seq == 0;
      return next + seq;
    }
    keepBase(cp, p);
    return next;
  }

  // Keeps a selector or mark when allowed; a kept one ends a joined run.
  bool keepIf(bool allowed, std::size_t i, std::size_t next) {
    if (!allowed) {
      emit_.drop(i, next);
      return false;
    }
    joined_ = false;
    return true;
  }

  void setBase(Props p) {
    lastBase_ = p;
    marks_ = 0;
    joined_ = false;
    // While only white space has been kept, a kind trimmed at its start will lose it all: marks
    // must not attach to it, or each trim would expose one more stray mark for the next pass.
    if (leading_ && (p & unicode::kWhite)) {
      base_ = false;
    } else {
      base_ = true;
      leading_ = false;
    }
  }

  void keepBase(char32_t cp, Props p) {
    setBase(p);
    afterPict_ = (p & unicode::kPict) != 0;
    selectorAllowed_ = afterPict_ || isKeycapBase(cp);
    afterMongol_ = unicode::LetterScript(p) == unicode::kMongolian;
  }

  void lineStart() {
    lastBase_ = 0;
    base_ = false;
    marks_ = 0;
    joined_ = afterPict_ = afterMongol_ = selectorAllowed_ = false;
  }

  bool joinerKept(char32_t cp, std::size_t next) {
    if (cp == ZWJ && afterPict_ && next < in_.size() && static_cast<unsigned char>(in_[next]) >= 0x80 &&
        (unicode::Lookup(utf8::DecodeAt(in_, next).cp) & unicode::kPict)) {
      return true;
    }
    if (!mode_.joinerRule || joined_ || !base_) return false;
    const unicode::ScriptTag want = unicode::JoiningScript(lastBase_);
    if (want == unicode::kNoScript) return false;
    const char32_t after = afterJoiners(next);
    return after != 0 && unicode::JoiningScript(unicode::Lookup(after)) == want;
  }

  // The first character at or after i that is not a joiner (0 at the end of the text). A run of
  // joiners is walked once, however many of them ask.
  char32_t afterJoiners(std::size_t i) {
    if (i <= runEnd_) return runNext_;
    std::size_t j = i;
    char32_t found = 0;
    while (j < in_.size()) {
      const utf8::Decoded d = utf8::DecodeAt(in_, j);
      if (!isJoiner(d.cp)) {
        found = d.cp;
        break;
      }
      j += d.len;
    }
    runEnd_ = j;
    runNext_ = found;
    return found;
  }

  std::string_view in_;
  const Mode& mode_;
  int maxCombining_;
  Emitter emit_;

  bool base_ = false;
  int marks_ = 0;
  Props lastBase_ = 0;
  bool joined_ = false;
  bool afterPict_ = false;
  bool afterMongol_ = false;
  bool selectorAllowed_ = false;
  bool leading_;

  std::size_t runEnd_ = 0;  // afterJoiners' last answer: the run of joiners ending at runEnd_
  char32_t runNext_ = 0;
};

}  // namespace

bool Resolve(std::string_view in, const Mode& mode, int maxCombining, std::string& out) {
  return Resolver(in, mode, maxCombining, out).run();
}

}  // namespace nuvrel::sanitize::detail
