// How the Social feed lays out and draws: two lines a row, three with the excerpt when the rows are
// roomy; the empty texts; the pane beside the list.
#include <algorithm>

#include "base/vecutil.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/density.hpp"
#include "tui/core/filter_text.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/draw/titles.hpp"
#include "tui/home/social.hpp"
#include "tui/people/people.hpp"

namespace nuvrel::tui {

std::vector<std::string> followList::emptyText(Model& m) const {
  if (!loaded) {
    if (loading) return {"Loading\u2026"};
    if (offline) return {"You are offline; this list is not available."};
    if (failed) return {"Could not load this list."};
  }
  if (rows.empty()) {
    if (followsSomeone(m)) return {"The people you follow have not posted yet."};
    return {"You are not following anyone yet.", "", "Follow people with f on a post or a profile."};
  }
  if (vis.empty() && !next.empty()) return {"Nothing matches the filter.", "", "Press L to load more."};
  if (vis.empty()) return {"Nothing matches the filter."};
  return {};
}

void followList::sync(Model& m, int w, int h) {
  bool roomy = threadGap(m) == 1;
  rowH = roomy && w >= 24 ? 3 : 2;
  if (editing || !filter.empty()) --h;
  gap = roomy ? 1 : 0;
  fit = std::max((h + gap) / (rowH + gap), 1);
  int n = static_cast<int>(vis.size());
  cursor = clamp(cursor, n);
  offset = windowFrom(offset, cursor, fit, n);
}

std::string followList::filterLine(Model& m, int w) const {
  return filterLineOf(m, w, filter, editing, !next.empty());
}

std::vector<std::string> followList::rowLines(Model& m, int w, bool sel, const actRow& r) const {
  const Theme& th = modelTheme(m);
  bool lit = sel && !blur;
  std::vector<seg> first{plain(sel ? "> " : "  "), plain(r.Actor)};
  vecutil::Append(first, badgeSegs(r.Bot, r.Ad, th));
  std::string what = r.Reply ? " replied" : " started a thread";
  first.push_back(styled(what + " \u00b7 " + age(r.Created, shownNow(m)), th.Dim));
  std::vector<std::string> out{row(w, lit, first, {}, th.Selected)};
  auto title = [&](int tw) { return titleSegsOf(r.Title, r.TitleHidden, r.TitleRule, false, tw, th); };
  std::vector<seg> second{plain("  ")};
  vecutil::Append(second, adTitled(r.ThreadAd, std::max(w - 2, 1), title, th));
  out.push_back(row(w, lit, second, {}, th.Selected));
  if (rowH == 3) out.push_back(row(w, lit, {plain("  "), styled(r.Excerpt, th.Dim)}, {}, th.Selected));
  return out;
}

lines followList::view(Model& m, int w, int h) {
  const Theme& th = modelTheme(m);
  h = std::max(h, 0);
  lines out;
  if (auto empty = emptyText(m); !empty.empty()) {
    for (const auto& text : empty) {
      if (text.empty()) {
        out.emplace_back();
        continue;
      }
      for (const auto& l : wrapStyled(text, std::max(w - 2, 1), th.Dim)) out.push_back("  " + l);
    }
  } else {
    int end = std::min(offset + fit, static_cast<int>(vis.size()));
    for (int i = offset; i < end; ++i) {
      if (i > offset) out.resize(out.size() + static_cast<size_t>(gap));
      vecutil::Append(out, rowLines(m, w, i == cursor, rows[static_cast<size_t>(vis[static_cast<size_t>(i)])]));
    }
  }
  if (editing || !filter.empty()) {
    out = fillLines(std::move(out), std::max(h - 1, 0));
    out.push_back(filterLine(m, w));
  }
  return fillLines(std::move(out), h);
}

lines followList::detail(Model& m, int w, int h) {
  const Theme& th = modelTheme(m);
  h = std::max(h, 0);
  const actRow* r = selected();
  if (r == nullptr) return fillLines(wrapStyled("Select an item and press enter to read the thread.", w, th.Dim), h);
  lines out;
  if (!r->ThreadAd.empty()) {
    out.push_back(row(w, false, {styled(r->ThreadAd, th.BotBadge), plain(" ")}, {}, th.Selected));
  }
  vecutil::Append(out, titleLines(r->Title, r->TitleHidden, r->TitleRule, w, th.Primary, th.Dim));
  std::vector<seg> who{plain(r->Actor)};
  vecutil::Append(who, badgeSegs(r->Bot, r->Ad, th));
  who.push_back(plain(r->Reply ? " replied" : " started this thread"));
  out.push_back(row(w, false, who, {}, th.Selected));
  std::string a = age(r->Created, shownNow(m));
  std::string when = a == "now" ? "just now" : a == "-" ? a : a + " ago";
  out.push_back(textLine(w, r->District + (r->Nuvrel.empty() ? "" : " / " + r->Nuvrel) + " \u00b7 " + when, th.Dim));
  if (!r->Excerpt.empty()) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled(r->Excerpt, w, th.Text));
  }
  out.emplace_back();
  vecutil::Append(
      out, wrapStyled("Press enter to read it, f to stop following " + cleanHandle(r->ActorKey) + ".", w, th.Dim));
  return fillLines(std::move(out), h);
}

std::optional<tui::listItems> followList::listItems(Model& m, int, int) {
  if (!emptyText(m).empty() || vis.empty()) return std::nullopt;
  return cursorItems(static_cast<int>(vis.size()), offset, fit, rowH, gap, cursor);
}

}  // namespace nuvrel::tui
