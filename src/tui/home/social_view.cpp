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
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/draw/titles.hpp"
#include "tui/home/social.hpp"
#include "tui/people/people.hpp"

namespace nuvrel::tui {

// A non-empty result takes the place of the rows: view draws it as headings and listItems then
// reports no items. The order of the tests matters. Whatever loadHead has to say comes first, then
// the case where no rows are loaded, and only then a filter that leaves vis empty. That last case
// offers L only while next is set, since otherwise there is no older page left to look through.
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
  // The filter line takes the bottom row of the pane, so the list gets one row less: 20 rows leave
  // 19, the same split that view makes when it draws.
  if (editing || !filter.empty()) --h;
  // The height asked for here has to agree with rowLines, which returns a third line only when
  // rowH is 3. Roomy rows narrower than 24 columns fall back to two lines but keep the gap of 1.
  listNav::sync(shownCount(), roomy && w >= 24 ? 3 : 2, roomy ? 1 : 0, h);
}

styledLine followList::filterLine(const Model& m, int w) const {
  return filterLineOf(m, w, filter, editing, !next.empty());
}

namespace {

// The row's first line. The badges and what was done stay whole; the handle gives way to them, cut
// readably, and the age goes before the handle's last readable part does.
std::vector<seg> actLine(const actRow& r, bool sel, int w, const std::string& age, const Theme& th) {
  const std::string what = r.Reply ? " replied" : " started a thread";
  const std::string when = " \u00b7 " + age;
  std::vector<seg> badges = badgeSegs(r.Bot, r.Ad, th);
  // Cells counted as spent before the handle gets any: two for the cursor mark, then the badges
  // and the words after the handle.
  const int fixed = 2 + segsWidth(badges) + widthOf(what);
  const int readable = std::min(widthOf(r.Actor), readableCells + 1);
  // The age is kept when the handle stays readable beside it, or when the handle would be too
  // short even without it, so dropping the age would gain nothing. With w 40, no badges, "
  // replied" and the age "3h", fixed is 10 and the age takes 5, which leaves 25 cells: a 20-cell
  // handle keeps its age.
  const bool aged = w - fixed - widthOf(when) >= readable || w - fixed < readable;
  std::string handle = readableTrim(r.Actor, w - fixed - (aged ? widthOf(when) : 0));
  if (handle.empty() && !badges.empty()) badges.erase(badges.begin());  // the blank before the badge
  std::vector<seg> out{plain(sel ? "> " : "  "), plain(std::move(handle))};
  vecutil::Append(out, std::move(badges));
  // Where the row holds them, the handle left them room: plain items keep the faint run one.
  out.push_back(w >= fixed ? styled(what, th.Dim) : whole(textLine(widthOf(what), what, th.Dim)));
  if (aged) vecutil::Append(out, {styled(" \u00b7 ", th.Dim), styled(age, th.Dim)});
  return out;
}

}  // namespace

lines followList::rowLines(const drawCtx& dc, int w, bool sel, const actRow& r) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  // While blur is set the row loses its highlight, but actLine still gets sel and draws the "> "
  // mark, so the place in the list stays visible.
  bool lit = sel && !blur;
  const std::vector<seg> first = actLine(r, sel, w, dc.ageNow(r.Created), th);
  lines out{row(w, lit, first, {}, th.Selected)};
  auto title = [&](int tw) { return titleSegsOf(r.Title, r.TitleHidden, r.TitleRule, false, tw, th); };
  std::vector<seg> second{plain("  ")};
  // Two cells go to the indent; the floor of 1 keeps the width positive in a very narrow pane.
  vecutil::Append(second, adTitled(r.ThreadAd, std::max(w - 2, 1), title, th));
  out.push_back(row(w, lit, second, {}, th.Selected));
  // The third line is added even when the excerpt is empty, because each row has to fill the
  // height the list was laid out with.
  if (rowH == 3) out.push_back(row(w, lit, {plain("  "), styled(r.Excerpt, th.Dim)}, {}, th.Selected));
  return out;
}

lines followList::view(const drawCtx& dc, int w, int h) const {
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
    // Padding to h - 1 first puts the filter line on the bottom row, however few rows or headings
    // stand above it.
    out = fillLines(std::move(out), std::max(h - 1, 0));
    out.push_back(filterLine(m, w));
  }
  return fillLines(std::move(out), h);
}

lines followList::detail(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  h = std::max(h, 0);
  const actRow* r = selected();
  // With no row selected, as in an empty or fully filtered list, the pane shows a hint, and
  // nothing below has to deal with a null row.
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

std::optional<tui::listItems> followList::listItems(const drawCtx& dc, int, int) const {
  const Model& m = dc.m;
  // While text stands in for the rows there is nothing to pick, so no item positions are given
  // out.
  if (!emptyText(m).empty()) return std::nullopt;
  return items(shownCount());
}

bool followList::pickItem(Model&, int i) { return moveTo(i); }

}  // namespace nuvrel::tui
