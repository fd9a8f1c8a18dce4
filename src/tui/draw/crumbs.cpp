/*
 * Cleans breadcrumb labels and fits a trail into a number of cells, giving up the oldest crumbs
 * first and the last one latest. The fitting and the room estimates share one width sum, so they
 * agree on what separators and the lead cost.
 */
#include "tui/draw/crumbs.hpp"

#include <algorithm>

#include "sanitize/sanitize.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/fit.hpp"

namespace nuvrel::tui {

namespace {

int trailWidth(const std::vector<std::string>& texts, size_t from, bool lead) {
  int w = lead ? cw(kCrumbLead) : 0;
  for (size_t i = from; i < texts.size(); ++i) w += cw(texts[i]) + (i > from ? cw(kCrumbSep) : 0);
  return w;
}

}  // namespace

std::string crumbText(std::string_view text) {
  return oneLine(sanitize::Render(text, sanitize::Field::title, sanitize::DefaultLimits()));
}

std::string subnuvrelCrumb(std::string_view slug) {
  return "s/" + sanitize::Render(slug, sanitize::Field::tag, sanitize::DefaultLimits());
}

fittedCrumbs fitCrumbs(const std::vector<std::string>& texts, int room) {
  size_t n = texts.size();
  size_t k = 0;
  while (n >= 2 && k < n - 2 && trailWidth(texts, k, k > 0) > room) ++k;
  std::vector<std::string> kept(texts.begin() + static_cast<std::ptrdiff_t>(k), texts.end());
  // Measured afresh after each step, with the lead counted once k is above 0. If "…" and "›" take
  // one cell each, three 10-cell texts in room 20 drop the first (27 left), trim the second to 4
  // (21), then drop it too (14).
  auto over = [&] { return trailWidth(kept, 0, k > 0) - room; };
  if (int d = over(); d > 0 && kept.size() >= 2) {
    std::string& second = kept[kept.size() - 2];
    int sw = cw(second);
    if (sw > 4) second = Trim(second, std::max(4, sw - d));
  }
  if (over() > 0 && kept.size() >= 2) {
    kept = {kept.back()};
    k = n - 1;
  }
  if (int d = over(); d > 0 && !kept.empty()) {
    std::string& last = kept.back();
    // Cut to one cell a crumb is only its ellipsis: no trail says more than "… › …".
    if (cw(last) - d < 2) return {};
    last = Trim(last, cw(last) - d);
  }
  return {static_cast<int>(k), std::move(kept)};
}

int trailCells(const std::vector<std::string>& texts) { return trailWidth(texts, 0, false); }

// From three crumbs on the full width is needed, since fitCrumbs drops a leading crumb before it
// shortens one.
int crumbsRoomLeast(const std::vector<std::string>& texts) {
  if (texts.empty()) return 0;
  if (texts.size() == 1) return std::min(cw(texts[0]), 2);
  int full = trailWidth(texts, 0, false);
  // Only a trail of two is shortened before a crumb goes: its first text down to 4 cells.
  if (texts.size() == 2) return full - std::max(cw(texts[0]) - 4, 0);
  return full;
}

}  // namespace nuvrel::tui
