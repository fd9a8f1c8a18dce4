#include "tui/draw/cut.hpp"

namespace nuvrel::tui {

std::string cutBytes(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);
  size_t cut = max;
  // Back off continuation bytes, then drop a lead byte whose character does not fit whole.
  size_t lead = cut;
  while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead > 0) {
    const auto c = static_cast<unsigned char>(text[lead - 1]);
    const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (lead - 1 + need > cut) cut = lead - 1;
  }
  return std::string(text.substr(0, cut)) + "\u2026";
}

}  // namespace nuvrel::tui
