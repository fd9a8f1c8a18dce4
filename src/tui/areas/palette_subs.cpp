#include "tui/areas/palette_subs.hpp"

#include <algorithm>

#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/moderation/moderation.hpp"

namespace nuvrel::tui {

namespace {

bool slugChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

}  // namespace

std::optional<paletteCmd> typedSubnuvrel(std::string_view text) {
  if (text.starts_with("go to ")) text.remove_prefix(6);
  if (!text.starts_with("s/")) return std::nullopt;
  std::string_view slug = text.substr(2);
  if (slug.empty() || !std::ranges::all_of(slug, slugChar)) return std::nullopt;
  return paletteCmd{"go to s/" + std::string(slug), "Open the subnuvrel s/" + std::string(slug) + ".", 0, {},
                    [](Model& m) -> term::Cmd {
                      notice(m, "Not available yet.");  // the subnuvrel screens bring the go-to
                      return {};
                    }};
}

std::vector<paletteCmd> foundSubnuvrelCmds(Model&, std::string_view) { return {}; }


}  // namespace nuvrel::tui
