// How REPLIES lays out and draws: two lines a row beside the reader column, three (with the thread
// title) without it; the empty texts; the pane beside the list.
#include <algorithm>

#include "base/vecutil.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/density.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/theme.hpp"
#include "tui/draw/titles.hpp"
#include "tui/reading/replies.hpp"

namespace nuvrel::tui {

std::string repliesScreen::emptyText() const {
  // The load state is asked first, so a list that is empty because its load failed is not
  // described as having no replies. A non-empty result also tells view and listItems that there
  // are no rows to show.
  if (std::string head = loadHead(*this, "Could not load your replies."); !head.empty()) return head;
  if (rows.empty()) return "No replies yet. When someone replies to a post of yours, it shows up here.";
  return {};
}

void repliesScreen::sync(Model& m, int, int h) {
  // rowLines adds the thread title as a third line when rowH is 3, so the height given here and
  // the number of lines drawn there must stay in step. The choice is made anew at each sync, as
  // the reader column can come and go.
  listNav::sync(shownCount(), m.geo.readerW > 0 ? 2 : 3, threadGap(m), h);
}

lines repliesScreen::rowLines(const drawCtx& dc, int w, bool sel, const repRow& r) const {
  const Theme& th = dc.th;
  std::string when = dc.ageNow(r.Created);
  std::vector<seg> left{plain(sel ? "> " : "  ")};
  if (r.Hidden) {
    left.push_back(styled("A reply, hidden" + hiddenRuleText(r.HideRule), th.Dim));
  } else {
    left.push_back(plain(r.Author));
    vecutil::Append(left, badgeSegs(r.Bot, r.Ad, th));
    left.push_back(styled(" replied", th.Dim));
  }
  // These two pieces must stay last: the check below finds " replied" as the third piece from the
  // end, and another piece added here would make it erase the wrong one.
  vecutil::Append(left, {styled(" \u00b7 ", th.Dim), styled(when, th.Dim)});
  std::vector<seg> right;
  if (isNew(r)) right = {plain(" "), styled("new", th.Unread)};
  // The word "replied" gives way before the age does.
  if (!r.Hidden && segsWidth(left) + segsWidth(right) > w) left.erase(left.end() - 3);
  lines out{row(w, sel, left, right, th.Selected)};
  // For a hidden reply the excerpt is replaced, not dimmed, so its words do not reach the screen.
  out.push_back(row(w, sel, {plain("  "), styled(r.Hidden ? "Hidden by the moderators" : r.Excerpt, th.Dim)}, {},
                    th.Selected));
  if (rowH == 3) {
    auto title = [&](int tw) { return titleSegsOf(r.Title, r.TitleHidden, r.TitleRule, false, tw, th); };
    std::vector<seg> third{plain("  ")};
    // The indent takes two cells, so a width of 80 leaves 78 for the title; the floor of 1 keeps a
    // very narrow list from asking for zero or fewer.
    vecutil::Append(third, adTitled(r.ThreadAd, std::max(w - 2, 1), title, th));
    out.push_back(row(w, sel, third, {}, th.Selected));
  }
  return out;
}

lines repliesScreen::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out;
  if (std::string empty = emptyText(); !empty.empty()) {
    out = headLines({empty}, w, th, 2);
  } else {
    out = window(shownCount(), [&](int i, bool sel) { return rowLines(dc, w, sel, shown(i)); });
  }
  return fillLines(std::move(out), h);
}

lines repliesScreen::detail(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  // A negative height is raised to 0 before it is used to fill the pane.
  h = std::max(h, 0);
  const repRow* r = selected();
  if (r == nullptr) return fillLines(wrapStyled("Select a reply and press enter to read it in its thread.", w, th.Dim), h);
  lines out;
  if (!r->ThreadAd.empty()) out.push_back(row(w, false, {styled(r->ThreadAd, th.BotBadge), plain(" ")}, {}, th.Selected));
  vecutil::Append(out, titleLines(r->Title, r->TitleHidden, r->TitleRule, w, th.Primary, th.Dim));
  // The second name is joined on only when there is one, so no loose slash is left behind the
  // district.
  out.push_back(textLine(w, r->District + (r->Nuvrel.empty() ? "" : " / " + r->Nuvrel), th.Dim));
  out.emplace_back();
  if (r->Hidden) {
    vecutil::Append(out, wrapStyled("A reply here was hidden" + hiddenRuleText(r->HideRule) + ".", w, th.Text));
  } else {
    std::vector<seg> who{plain(r->Author)};
    vecutil::Append(who, badgeSegs(r->Bot, r->Ad, th));
    who.push_back(plain(" replied"));
    out.push_back(row(w, false, who, {}, th.Selected));
  }
  std::string when = agoText(dc.ageNow(r->Created));
  // A ToPost of 128 reads "to your post #128"; 0 or less means no post is named, and the text
  // speaks of the thread instead.
  std::string to = r->ToPost > 0 ? "to your post #" + std::to_string(r->ToPost) : "in your thread";
  out.push_back(textLine(w, to + " \u00b7 " + when, th.Dim));
  // Hidden is checked again here because a hidden reply may still carry an excerpt.
  if (!r->Excerpt.empty() && !r->Hidden) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled(r->Excerpt, w, th.Text));
  }
  out.emplace_back();
  vecutil::Append(out, wrapStyled("Press enter to read it in the thread.", w, th.Dim));
  return fillLines(std::move(out), h);
}

std::optional<tui::listItems> repliesScreen::listItems(const drawCtx&, int, int) const {
  // While a text stands in place of the rows there is nothing to pick, which nullopt reports.
  if (!emptyText().empty()) return std::nullopt;
  return items(shownCount());
}

bool repliesScreen::pickItem(Model&, int i) { return moveTo(i); }

}  // namespace nuvrel::tui
