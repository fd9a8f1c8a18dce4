// fuzz-deps: nuvrel_term
// fuzz-max-len: 16384
// A view line made safe for the terminal: never wider than asked, measured as the width function
// measures the result, and nothing left in it that moves the cursor.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "check.hpp"
#include "term/width.hpp"

using namespace nuvrel::term;

namespace {

// A kept OSC 8 link, all of it: its parameters and address printable ASCII up to its one terminator
// (BEL or ST), so that no ESC or control character rides inside it to the terminal.
bool printableLink(std::string_view seq) {
  constexpr std::string_view open = "\x1b]8;";
  if (!seq.starts_with(open)) return false;
  std::string_view inside = seq.substr(open.size());
  if (inside.ends_with('\a')) {
    inside.remove_suffix(1);
  } else if (inside.ends_with("\x1b\\")) {
    inside.remove_suffix(2);
  } else {
    return false;
  }
  for (char c : inside) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int w = data[0] & 0x7f;
  WidthMode mode = (data[0] & 0x80) != 0 ? WidthMode::Grapheme : WidthMode::CodePoint;
  std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  SafeLine safe = MakeSafeLine(line, w, mode);
  if (safe.width > w || Width(safe.text, mode) != safe.width) std::abort();
  for (size_t i = 0; i < safe.text.size();) {
    size_t e = EscapeLength(std::string_view(safe.text).substr(i));
    if (e > 0) {
      std::string_view seq = std::string_view(safe.text).substr(i, e);
      bool sgr = seq.starts_with("\x1b[") && seq.back() == 'm' &&
                 seq.find_first_not_of("0123456789;:", 2) == seq.size() - 1;
      check(sgr || printableLink(seq), "a kept sequence is SGR or a link of printable ASCII");
      i += e;
      continue;
    }
    auto b = static_cast<unsigned char>(safe.text[i]);
    if (b < 0x20 || b == 0x7f) std::abort();
    if (b == 0xC2 && i + 1 < safe.text.size() && static_cast<unsigned char>(safe.text[i + 1]) < 0xA0) std::abort();
    ++i;
  }
  return 0;
}
