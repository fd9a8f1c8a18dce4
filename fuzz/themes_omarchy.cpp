// fuzz-deps: nuvrel_themes
// fuzz-max-len: 8192
// The four Omarchy colour-file readers from any bytes (the first byte picks the reader): never a
// crash, a usable set is complete, and its description has every role.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "themes/omarchy.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nuvrel::themes;
  if (size == 0) return 0;
  static constexpr std::string_view files[] = {"colors.toml", "alacritty.toml", "ghostty.conf", "kitty.conf"};
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  auto [set, ok] = ParseOmarchyFile(files[data[0] % 4], text);
  if (!ok) return 0;
  if (set.Have != 0xffff || !set.BG || !set.FG) std::abort();
  auto spec = FromColorSet("omarchy", set);
  if (spec.Roles.size() != 17 || !spec.Background || spec.Zones.size() != 5) std::abort();
  return 0;
}
