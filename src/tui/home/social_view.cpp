// How the Social feed lays out and draws: two lines a row, three with the excerpt when the rows are
// roomy; the empty texts; the pane beside the list.
#include <algorithm>

#include "base/vecutil.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/density.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/filter_text.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/draw/titles.hpp"
#include "tui/home/social.hpp"
#include "tui/people/people.hpp"

namespace nuvrel::tui {

std::vector<std::string> followList::emptyText(const Model& m) const {
  if (std::string head = loadHead(*this, "Could not load this list."); !head.empty()) return {head};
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
  if (editing || !filter.empty()) --h;
  listNav::sync(shownCount(), roomy && w >= 24 ? 3 : 2, roomy ? 1 : 0, h);
}

styledLine followList::filterLine(const Model& m, int w) const {
  return filterLineOf(m, w, filter, editing, !next.empty());
}

lines followList::rowLines(const drawCtx& dc, int w, bool sel, const actRow& r) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  bool lit = sel && !blur;
  std::vector<seg> first{plain(sel ? "> " : "  "), plain(r.Actor)};
  vecutil::Append(first, badgeSegs(r.Bot, r.Ad, th));
  std::string what = r.Reply ? " replied" : " started a thread";
  vecutil::Append(first, {styled(what, th.Dim), styled(" \u00b7 ", th.Dim), styled(dc.ageNow(r.Created), th.Dim)});
  lines out{row(w, lit, first, {}, th.Selected)};
  auto title = [&](int tw) { return titleSegsOf(r.Title, r.TitleHidden, r.TitleRule, false, tw, th); };
  std::vector<seg> second{plain("  ")};
  vecutil::Append(second, adTitled(r.ThreadAd, std::max(w - 2, 1), title, th));
  out.push_back(row(w, lit, second, {}, th.Selected));
  if (rowH == 3) out.push_back(row(w, lit, {plain("  "), styled(r.Excerpt, th.Dim)}, {}, th.Selected));
  return out;
}

lines followList::view(const drawCtx& dc, int w, int h) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  h = std::max(h, 0);
  lines out;
  if (auto empty = emptyText(m); !empty.empty()) {
    out = headLines(empty, w, th, 2);
  } else {
    out = window(shownCount(), [&](int i, bool sel) { return rowLines(dc, w, sel, shown(i)); });
  }
  if (editing || !filter.empty()) {
    out = fillLines(std::move(out), std::max(h - 1, 0));
    out.push_back(filterLine(m, w));
  }
  return fillLines(std::move(out), h);
}

lines followList::detail(const drawCtx& dc, int w, int h) {
  const Model& m = dc.m;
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
  std::string when = agoText(dc.ageNow(r->Created));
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
  if (!emptyText(m).empty()) return std::nullopt;
  return items(shownCount());
}

}  // namespace nuvrel::tui
