// fuzz-deps: nuvrel_themes
// fuzz-max-len: 5000
// Terminal colour answers from any bytes: never a crash, every reply names a kind and an index the
// grammar allows, and a payload reads alike bare and inside ESC ] ... BEL.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "themes/osc.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nuvrel::themes;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  auto replies = ParseOSC(in);
  for (const auto& r : replies) {
    bool ok = (r.Kind == 4 && r.Index >= 0 && r.Index <= 15) || ((r.Kind == 10 || r.Kind == 11) && r.Index == 0);
    if (!ok) std::abort();
  }
  bool framed = in.starts_with('\x1b') || in.starts_with("\xc2\x9d") || in.starts_with('\x9d') ||
                in.ends_with('\x07') || in.ends_with('\x9c') || in.ends_with("\x1b\\");
  if (!framed && ParseOSC("\x1b]" + std::string(in) + "\x07") != replies) std::abort();
  if (auto c = ParseXColor(in)) {
    // A colour read at 8 bits reads back the same written as two digits a channel.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", c->R, c->G, c->B);
    if (ParseXColor(hex) != c) std::abort();
  }
  return 0;
}
