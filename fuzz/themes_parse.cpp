// fuzz-deps: nuvrel_themes
// fuzz-max-len: 8192
// A theme file from any bytes: reading never crashes, a file that reads keeps every value within the
// format's bounds, and the description it gives builds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "themes/themes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nuvrel;
  auto got = themes::Parse("fuzz", std::string_view(reinterpret_cast<const char*>(data), size));
  if (!got) {
    if (!got.error().text().starts_with("not a theme file: ")) std::abort();
    return 0;
  }
  const auto& s = got->spec;
  auto stops = [](size_t n) { return n == 0 || (n >= 2 && n <= 6); };
  if (!stops(s.Gradient.size()) || !stops(s.Warm.size()) || s.Zones.size() > 16) std::abort();
  for (const auto& [role, value] : s.Roles) {
    if (tui::HouseRole(role).empty()) std::abort();
    bool colour =
        value.size() == 7 && value[0] == '#' && tui::ParseHex(value) && art::Hex(*tui::ParseHex(value)) == value;
    bool index =
        value.size() <= 2 && std::to_string(std::atoi(value.c_str())) == value && std::atoi(value.c_str()) <= 15;
    if (!colour && !index) std::abort();
  }
  for (const auto& w : got->warnings) {
    if (w.empty()) std::abort();
  }
  tui::Build(1, nullptr, s.Name, &s, nullptr);
  return 0;
}
