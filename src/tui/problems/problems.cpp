#include "tui/problems/problems.hpp"

#include <algorithm>

#include "client/records.hpp"
#include "sanitize/sanitize.hpp"

namespace nuvrel::tui {

std::optional<opSettings> rowOPBoard(const std::optional<client::BoardOpenProblems>& b) {
  if (!b || b->Zone.empty() || b->Areas.empty()) return std::nullopt;
  opSettings s{.zone = b->Zone,
               .title = sanitize::Render(b->ZoneTitle, sanitize::Field::title, sanitize::DefaultLimits())};
  if (s.title.empty()) s.title = "OPEN PROBLEMS";
  s.areas.assign(b->Areas.begin(), b->Areas.begin() + std::min<size_t>(b->Areas.size(), 32));
  return s;
}

term::Cmd afterThread(Model&, readerState&, bool) { return {}; }

}  // namespace nuvrel::tui
