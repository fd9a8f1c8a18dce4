// How a thread list draws: the button line, the lines above the rows, the rows in one or two lines
// with their columns, and the foot lines.
#include <algorithm>
#include <tuple>

#include "base/vecutil.hpp"
#include "tui/agents/agents.hpp"
#include "tui/areas/areas.hpp"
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
#include "tui/home/home.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view kDot = " \u00b7 ";

std::string upperASCII(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

void prepend(std::vector<seg>& to, std::vector<seg> more) {
  to.insert(to.begin(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// A column's text cut to w cells and padded to w.
std::string cell(std::string_view s, int w) { return Fit(Trim(s, w), w); }

// Exactly h lines, each w cells: blank lines below, or the first h.
lines fillTo(lines out, int h, int w) {
  out.resize(static_cast<size_t>(std::max(h, 0)), blankLine(std::max(w, 0)));
  return out;
}

}  // namespace

// ---- width helpers ----

std::pair<int, int> oneLineCols(int w, bool spans, int nuvrelW, int extra) {
  int authorW = std::clamp((w - 6) / 4, 8, 18);
  int distW = spans ? std::clamp(w / 6, 12, 22) : 0;
  int fixed = extra + (spans ? 11 : 10) + (nuvrelW > 0 ? nuvrelW + 1 : 0);
  int room = 45 * w / 100 - fixed - 2;
  while (room < authorW + distW) {
    if (spans && distW > 12) {
      --distW;
    } else if (authorW > 12) {
      --authorW;
    } else {
      break;
    }
  }
  return {authorW, distW};
}

std::string placeShort(const threadRow& r) {
  const auto& t = r.PlaceTrail;
  if (t.empty()) return {};
  if (t.size() < 3) return t.back().Title;
  const placeCrumb& parent = t[t.size() - 2];
  std::string code = upperASCII(cleanTag(parent.Path.substr(parent.Path.rfind('/') + 1)));
  if (!code.empty() && code.size() <= 3) return t.back().Title + ", " + code;
  return t.back().Title + ", " + parent.Title;
}

std::string fitPlace(const std::string& s, const std::string& a, const std::string& b, int room) {
  std::string p = !a.empty() && !b.empty() ? a + " / " + b : (a.empty() ? b : a);
  if (!p.empty() && widthOf(s) + 3 + widthOf(p) <= room) return s + std::string(kDot) + p;
  // The district alone, or the nuvrel when there is none, whole or readably cut; else left out.
  std::string one = readableTrim(a.empty() ? b : a, room - widthOf(s) - 3);
  return one.empty() ? s : s + std::string(kDot) + one;
}

std::string forText(const std::string& handle) { return " for @" + handle; }
int forCells(const std::string& handle) { return widthOf(forText(handle)); }
std::string nuvrelCell(const threadRow& r) { return r.Subnuvrel.empty() ? r.Nuvrel : r.Subnuvrel; }

std::string metaHead(const std::vector<seg>& segs) {
  std::string out;
  for (const auto& s : segs) out += s.s;
  return out;
}

std::vector<seg> authorCell(const std::string& name, bool bot, const std::string& ad, int w, const Theme& th) {
  std::vector<seg> out{plain(name)};
  vecutil::Append(out, badgeSegs(bot, ad, th));
  int used = widthOf(name) + badgeCells(bot, ad);
  if (used < w) out.push_back(plain(blank(w - used)));
  return out;
}

std::vector<seg> authorCellFor(const std::string& name, bool bot, const std::string& ad, const std::string& forH, int w,
                               const Theme& th) {
  if (!bot || forH.empty()) return authorCell(name, bot, ad, w, th);
  std::vector<seg> out{plain(name)};
  vecutil::Append(out, badgeSegs(true, ad, th));
  int used = widthOf(name) + badgeCells(true, ad);
  if (w - used > 6) {
    std::string f = Trim(forText(forH), w - used);
    used += widthOf(f);
    out.push_back(plain(std::move(f)));
  }
  if (used < w) out.push_back(plain(blank(w - used)));
  return out;
}

// ---- columns of this list ----

bool threadList::placeRows(const Model& m) const {
  if (kind != listDistrict) return false;
  const districtRow* d = districtOf(m, slug);
  return d != nullptr && d->PlaceScoped;
}

int threadList::placeColW(const Model& m, int w) const { return placeRows(m) && w >= 36 ? std::min(w / 4, 16) : 0; }

int threadList::nuvrelColW(const drawCtx& dc, int w) const {
  if (kind != listDistrict) return 0;
  bool shown = false;
  if (nuvrelScoped()) {
    shown = std::ranges::any_of(rows, [](const threadRow& r) { return !r.Subnuvrel.empty(); });
  } else if (nuvrel.empty()) {
    shown = hasNuvrels(dc.m);
  }
  return shown ? std::clamp(w / 6, 6, 16) : 0;
}

int threadList::forColW(int w) const {
  if (w < 72) return 0;
  int widest = 0;
  for (const auto& r : rows) {
    if (r.Bot && !r.For.empty()) widest = std::max(widest, forCells(r.For));
  }
  return std::min(widest, w / 5);
}

int threadList::listingColW(int w) const {
  if (w < 60) return 0;
  int widest = 0;
  for (const auto& r : rows) {
    if (r.Listing) widest = std::max(widest, widthOf(listingColumn(r.Listing)));
  }
  return std::min(widest, 18);
}

listCols threadList::colsFor(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  listCols c;
  if (w < oneLineFrom()) return c;
  c.placeW = placeColW(m, w);
  c.nuvrelW = nuvrelColW(dc, w);
  c.forW = forColW(w);
  c.listingW = listingColW(w);
  int extra = (kind == listHot || kind == listMix ? 4 : 0) + (c.placeW > 0 ? c.placeW + 1 : 0);
  std::tie(c.authorW, c.distW) = oneLineCols(w, spans(), c.nuvrelW, extra);
  c.authorW += c.forW;
  return c;
}

// ---- rows ----

lines threadList::rowLines(const drawCtx& dc, int w, bool sel, const threadRow& r) const {
  return rowLines(dc.m, r, lookOf(dc, w, sel, r, colsFor(dc, w)));
}

rowLook threadList::lookOf(const drawCtx& dc, int w, bool sel, const threadRow& r, const listCols& c) const {
  const Model& m = dc.m;
  rowLook look;
  look.w = w;
  look.c = c;
  look.sel = sel;
  look.blur = blur;
  look.covered = kind == listHot && coversThreadIn(m, r.DistrictKey, r.NuvrelKey, r.SubnuvrelKey);
  look.placeRows = placeRows(m);
  look.age = dc.ageNow(r.Last);
  look.nuvrel = nuvrel;
  look.subnuvrel = subnuvrel;
  look.theme = &modelTheme(m);
  look.profile = term::DefaultProfile();
  look.mode = dc.mode;
  return look;
}

lines threadList::rowLines(const Model& m, const threadRow& r, const rowLook& look) const {
  const Theme& th = modelTheme(m);
  const int w = look.w;
  const listCols& c = look.c;
  const bool sel = look.sel;
  std::vector<seg> left{plain(sel ? ">" : " "), r.Pinned ? styled("*", th.Pinned) : plain(" ")};
  if (std::string tag = feedbackTag(r.Feedback); !tag.empty()) left.push_back(styled(tag + " ", th.Dim));
  if (auto q = questionMark(r.Question, th)) {
    q->s += " ";
    left.push_back(std::move(*q));
  }
  bool drawSel = sel && !look.blur;
  bool covered = look.covered;
  std::string listing = listingColumn(r.Listing);

  if (w >= oneLineFrom()) {
    std::vector<seg> right{plain(" ")};
    if (spans()) {
      std::string d = r.Subnuvrel.empty() ? (r.Nuvrel.empty() ? r.District : r.District + " / " + r.Nuvrel) : r.Subnuvrel;
      vecutil::Append(right, {styled(cell(d, c.distW), th.Dim), plain(" ")});
    }
    int nameW = c.authorW;
    if (r.Bot || !r.Ad.empty()) nameW = std::max(1, c.authorW - badgeCells(r.Bot, r.Ad));
    if (r.Bot && !r.For.empty()) nameW = std::max(1, c.authorW - badgeCells(true, r.Ad) - forCells(r.For));
    if (c.nuvrelW > 0) vecutil::Append(right, {styled(cell(nuvrelCell(r), c.nuvrelW), th.Dim), plain(" ")});
    if (c.placeW > 0) prepend(right, {plain(" "), styled(cell(placeShort(r), c.placeW), th.Dim)});
    vecutil::Append(right, authorCellFor(Trim(r.Author, nameW), r.Bot, r.Ad, r.For, c.authorW, th));
    vecutil::Append(right, {plain(" "), plain(padLeft(std::to_string(r.Replies), 3)), plain(" "),
                   styled(padLeft(look.age, 4), th.Dim)});
    if (c.listingW > 0) prepend(right, {plain(" "), styled(padLeft(Trim(listing, c.listingW), c.listingW), th.Accent)});
    if (kind == listHot) prepend(right, {covered ? styled(" [+]", th.Dim) : plain("    ")});
    if (kind == listMix) prepend(right, {styled(" " + Fit(r.Src, std::max(3, widthOf(r.Src))), th.Dim)});
    if (r.Unread > 0) prepend(right, {plain(" "), styled(std::to_string(r.Unread) + " new", th.Unread)});
    vecutil::Append(left, adTitled(r.ThreadAd, w - segsWidth(left) - segsWidth(right), titleSegs(r, th), th));
    return {row(w, drawSel, left, right, th.Selected)};
  }

  std::vector<seg> right;
  if (r.Unread > 0) right.push_back(styled(" " + std::to_string(r.Unread) + " new", th.Unread));
  if (covered) right.push_back(styled(" [+]", th.Dim));
  if (kind == listMix) right.push_back(styled(" " + r.Src, th.Dim));
  vecutil::Append(left, adTitled(r.ThreadAd, w - segsWidth(left) - segsWidth(right), titleSegs(r, th), th));
  styledLine first = row(w, drawSel, left, right, th.Selected);

  std::vector<seg> head{plain("  "), plain(r.Author)};
  vecutil::Append(head, badgeSegs(r.Bot, r.Ad, th));
  if (r.Bot && !r.For.empty()) head.push_back(plain(forText(r.For)));
  int room = w - widthOf(metaHead(head));
  // Beside a long name the counts go item by item, never cut down to a bare "…".
  std::string meta = fitJoined({listing, plural(r.Replies, "reply", "replies"), look.age}, kDot, room - 3);
  if (!meta.empty()) meta.insert(0, kDot);
  if (spans()) {
    if (!r.Subnuvrel.empty()) {
      meta = fitPlace(meta, "", r.Subnuvrel, room);
    } else if (!r.District.empty()) {
      meta = fitPlace(meta, r.District, r.Nuvrel, room);
    }
  } else if (look.subnuvrel.empty() && !r.Subnuvrel.empty()) {
    meta = fitPlace(meta, "", r.Subnuvrel, room);
  } else if (look.nuvrel.empty() && !r.Nuvrel.empty()) {
    meta = fitPlace(meta, "", r.Nuvrel, room);
  }
  if (std::string ps = placeShort(r); look.placeRows && !ps.empty()) {
    int left2 = w - widthOf(metaHead(head)) - widthOf(meta) - 3;
    if (left2 >= 6) meta += std::string(kDot) + Trim(ps, left2);
  }
  head.push_back(styled(meta, th.Dim));
  return {first, row(w, drawSel, head, {}, th.Selected)};
}

styledLine threadList::filterLine(const Model& m, int w) const {
  return filterLineOf(m, w, filter, editing, !next.empty());
}

// ---- the list area ----

lines threadList::view(const drawCtx& dc, int w, int h) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out;
  if (kind == listDistrict) {
    std::vector<seg> btn{styled("[ New thread ]", th.Accent)};
    if (std::string second = secondButton(m); !second.empty())
      vecutil::Append(btn, {plain("  "), styled(second, th.Accent)});
    out.push_back(row(w, false, btn, {}, th.Selected));
  }
  if (kind == listDistrict) vecutil::Append(out, brigadeListLines(slow, moved, w, th));
  if (std::vector<std::string> empty = emptyText(m); !empty.empty()) {
    vecutil::Append(out, headLines(empty, w, th, pane ? 2 : 0));
  } else {
    listCols c = colsFor(dc, w);
    drawnTheme_ = m.d.Theme;
    std::vector<drawnRow> drawn;
    auto draw = [&](int i, bool sel) {
      const threadRow& r = shown(i);
      rowLook look = lookOf(dc, w, sel, r, c);
      // Where the row stood in the last drawing when the list has not scrolled, else anywhere in it.
      size_t guess = drawn.size();
      auto same = [&](const drawnRow& d) { return !d.taken && d.from.ID == r.ID && d.look == look && d.from == r; };
      auto kept = guess < drawn_.size() && same(drawn_[guess]) ? drawn_.begin() + static_cast<ptrdiff_t>(guess)
                                                               : std::ranges::find_if(drawn_, same);
      if (kept != drawn_.end()) {
        drawn.push_back(std::move(*kept));
        kept->taken = true;
        drawn.back().taken = false;
      } else {
        drawn.push_back({r, look, rowLines(m, r, look)});
      }
      return drawn.back().lines;
    };
    vecutil::Append(out, window(shownCount(), draw, blankLine(w)));
    drawn_ = std::move(drawn);
  }
  if (int n = footLines(); n > 0) {
    out = fillTo(std::move(out), h - n, w);
    if (ls.active()) {
      // The keys that change the search are kept; the search's label gives way to them.
      out.push_back(row(w, false, {styled(ls.label(), th.Accent), plain("  "), kept(styled("(u status, $ price)", th.Accent))},
                        {}, th.Selected));
    }
    if (editing || !filter.empty()) out.push_back(filterLine(m, w));
  }
  return fillTo(std::move(out), h, w);
}

}  // namespace nuvrel::tui
