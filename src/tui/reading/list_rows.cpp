// How a thread list draws: the button line, the lines above the rows, the rows in one or two lines
// with their columns, and the foot lines.
#include <algorithm>
#include <cstdint>
#include <tuple>

#include "base/vecutil.hpp"
#include "tui/agents/agents.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/filter_text.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/columns.hpp"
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

// The columns of a one-line row (of a two-line row's first line, up to the Mix source) after the
// marks, in the row's order.
enum rowCol : uint8_t {
  cTitle,
  cUnread,
  cSource,
  cHot,
  cListing,
  cPlace,
  cDist,
  cNuvrel,
  cAuthor,
  cReplies,
  cAge,
  cCount
};

// The district column's text: the district and its nuvrel, or the subnuvrel alone.
std::string distText(const threadRow& r) {
  if (!r.Subnuvrel.empty()) return r.Subnuvrel;
  return r.Nuvrel.empty() ? r.District : r.District + " / " + r.Nuvrel;
}

std::string unreadText(const threadRow& r) { return r.Unread > 0 ? std::to_string(r.Unread) + " new" : ""; }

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

namespace {

// What an author cell of w cells shows besides its badges: the name, and the for text of an agent
// acting for someone. Where both do not fit, the name is cut readably to leave the for text whole;
// where the name cannot keep a readable part beside it, the for text gives way instead.
struct authorShown {
  std::string name, forPart;
};

authorShown authorFit(const std::string& name, bool bot, const std::string& ad, const std::string& forH, int w) {
  const int badges = badgeCells(bot, ad);
  const std::string f = bot && !forH.empty() ? forText(forH) : "";
  authorShown out;
  if (const int room = w - badges - widthOf(f); !f.empty() && room >= std::min(widthOf(name), readableCells + 1)) {
    out.name = readableTrim(name, room);
    out.forPart = f;
  } else {
    out.name = readableTrim(name, w - badges);
    if (const int left = w - badges - widthOf(out.name); !f.empty() && left > 6) out.forPart = readableTrim(f, left);
  }
  return out;
}

// The author cell's pieces in at most w cells, not padded.
std::vector<seg> authorSegs(const std::string& name, bool bot, const std::string& ad, const std::string& forH, int w,
                            const Theme& th) {
  authorShown a = authorFit(name, bot, ad, forH, w);
  std::vector<seg> out{plain(std::move(a.name))};
  vecutil::Append(out, badgeSegs(bot, ad, th));
  if (!a.forPart.empty()) out.push_back(plain(std::move(a.forPart)));
  return out;
}

}  // namespace

std::vector<seg> authorCellFor(const std::string& name, bool bot, const std::string& ad, const std::string& forH, int w,
                               const Theme& th) {
  std::vector<seg> out = authorSegs(name, bot, ad, forH, w, th);
  if (const int cells = segsWidth(out); cells < w) out.push_back(plain(blank(w - cells)));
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

namespace {

// The one-line row's columns after the marks, within the bounds of the list's width rules at w cells.
std::vector<colSpec> rowColumns(const listCols& c, int w) {
  std::vector<colSpec> s(cCount);
  s[cTitle] = {.flex = true, .least = w / 4};
  s[cUnread] = {.align = colAlign::right, .role = &Theme::Unread};
  s[cSource] = {.least = 3, .role = &Theme::Dim};
  s[cHot].role = &Theme::Dim;
  // Where the title lacks room, the district gives up cells first (the listing, and the place and the
  // nuvrel of a district's list, with it), then the author, neither below 12.
  s[cListing] = {.most = c.listingW, .least = 8, .yields = 1, .align = colAlign::right, .role = &Theme::Accent};
  s[cPlace] = {.most = c.placeW, .least = 8, .yields = 1, .role = &Theme::Dim};
  s[cDist] = {.most = c.distW, .least = 12, .yields = 1, .role = &Theme::Dim};
  s[cNuvrel] = {.most = c.nuvrelW, .least = 6, .yields = 1, .role = &Theme::Dim};
  s[cAuthor] = {.most = c.authorW, .least = std::min(12, c.authorW), .yields = 2};
  s[cReplies] = {.least = 3, .align = colAlign::right};
  s[cAge] = {.least = 4, .align = colAlign::right, .role = &Theme::Dim};
  return s;
}

}  // namespace

std::vector<colCell> threadList::cellsOf(const threadRow& r, int w, const listCols& c, const rowLook* look,
                                        const Theme& th) const {
  std::vector<colCell> cells(cCount);
  cells[cTitle] = colCell::laid([&r, &th, title = titleSegs(r, th)](int room) {
    // The feedback tag, the question mark and the sponsor label lead the title.
    std::vector<seg> out;
    if (std::string tag = feedbackTag(r.Feedback); !tag.empty()) out.push_back(styled(tag + " ", th.Dim));
    if (auto q = questionMark(r.Question, th)) {
      q->s += " ";
      out.push_back(std::move(*q));
    }
    vecutil::Append(out, adTitled(r.ThreadAd, room - segsWidth(out), title, th));
    return out;
  });
  cells[cUnread] = unreadText(r);
  if (kind == listMix) cells[cSource] = r.Src;
  if (look != nullptr && look->covered) cells[cHot] = "[+]";
  // Below oneLineFrom the columns are the first line's: the title with its marks and the counts of new posts.
  if (w < oneLineFrom()) return cells;
  if (c.listingW > 0) cells[cListing] = listingColumn(r.Listing);
  if (c.placeW > 0) cells[cPlace] = placeShort(r);
  if (spans()) cells[cDist] = distText(r);
  if (c.nuvrelW > 0) cells[cNuvrel] = nuvrelCell(r);
  cells[cAuthor] = colCell::laid([&r, &th](int room) { return authorSegs(r.Author, r.Bot, r.Ad, r.For, room, th); });
  cells[cReplies] = std::to_string(r.Replies);
  if (look != nullptr) cells[cAge] = look->age;
  return cells;
}

colWidths threadList::sizeRows(const Model& m, const listCols& c, int w, const threadRow* also) const {
  const Theme& th = modelTheme(m);
  colMeasure need(cCount);
  auto measure = [&](const threadRow& r) {
    need.take(cellsOf(r, w, c, nullptr, th));
    // A covered row's mark: while one shows, every row of a Hot list keeps its cells.
    if (kind == listHot && coversThreadIn(m, r.DistrictKey, r.NuvrelKey, r.SubnuvrelKey)) need.take(cHot, 3);
  };
  for (const threadRow& r : rows) measure(r);
  if (also != nullptr) measure(*also);
  if (w >= oneLineFrom()) need.take(cAge, ageCells);
  return sizeCols(rowColumns(c, w), need, w - 2);
}

// ---- rows ----

styledLine threadList::firstLine(const threadRow& r, const rowLook& look, const Theme& th) const {
  std::vector<seg> line{plain(look.sel ? ">" : " "), r.Pinned ? styled("*", th.Pinned) : plain(" ")};
  vecutil::Append(line, colSegs(rowColumns(look.c, look.w), look.cw, cellsOf(r, look.w, look.c, &look, th), th));
  return row(look.w, look.sel && !look.blur, line, {}, th.Selected);
}

lines threadList::rowLines(const drawCtx& dc, int w, bool sel, const threadRow& r) const {
  const listCols c = colsFor(dc, w);
  const bool held = std::ranges::any_of(rows, [&](const threadRow& x) { return x.ID == r.ID; });
  return rowLines(dc.m, r, lookOf(dc, w, sel, r, c, sizeRows(dc.m, c, w, held ? nullptr : &r)));
}

rowLook threadList::lookOf(const drawCtx& dc, int w, bool sel, const threadRow& r, const listCols& c,
                          const colWidths& cw) const {
  const Model& m = dc.m;
  rowLook look;
  look.w = w;
  look.c = c;
  look.cw = cw;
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
  const bool sel = look.sel;
  styledLine first = firstLine(r, look, th);
  if (w >= oneLineFrom()) return {first};
  const bool drawSel = sel && !look.blur;
  const std::string listing = listingColumn(r.Listing);

  std::vector<seg> head{plain("  "), plain(r.Author)};
  vecutil::Append(head, badgeSegs(r.Bot, r.Ad, th));
  if (r.Bot && !r.For.empty()) head.push_back(plain(forText(r.For)));
  int room = w - widthOf(metaHead(head));
  // Beside a long name the counts go item by item, never cut down to a bare "…".
  std::string meta = fitJoined({listing, plural(r.Replies, "reply", "replies"), look.age}, kDot, room - 3, 0, true);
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
    const int left2 = w - widthOf(metaHead(head)) - widthOf(meta) - 3;
    if (std::string cut = left2 >= 6 ? readableTrim(ps, left2) : ""; !cut.empty()) meta += std::string(kDot) + cut;
  }
  head.push_back(styled(meta, th.Dim));
  return {first, row(w, drawSel, head, {}, th.Selected)};
}

styledLine threadList::filterLine(const Model& m, int w) const {
  return filterLineOf(m, w, filter, editing, !next.empty());
}

// ---- the list area ----

std::vector<std::string> threadList::searchLines(int w) const {
  if (!ls.active()) return {};
  static constexpr std::string_view keys = "(u status, $ price)";
  std::vector<std::string> out = WrapLines(ls.label(), w);
  if (!out.empty() && cw(out.back()) + 2 + cw(keys) <= w) {
    out.back() += "  " + std::string(keys);
  } else {
    vecutil::Append(out, WrapLines(keys, w));
  }
  return out;
}

lines threadList::view(const drawCtx& dc, int w, int h) const {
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
    const listCols c = colsFor(dc, w);
    const int64_t cover = kind == listHot ? m.coverGen : 0;
    const colWidths& cw = cols_.get({revision(), w, c, cover}, [&] { return sizeRows(m, c, w, nullptr); });
    auto& d = last.in(dc);
    d.drawnTheme_ = m.d.Theme;
    std::vector<drawnRow> drawn;
    auto draw = [&](int i, bool sel) {
      const threadRow& r = shown(i);
      rowLook look = lookOf(dc, w, sel, r, c, cw);
      // Where the row stood in the last drawing when the list has not scrolled, else anywhere in it.
      size_t guess = drawn.size();
      auto same = [&](const drawnRow& e) { return !e.taken && e.from.ID == r.ID && e.look == look && e.from == r; };
      auto kept = guess < d.drawn_.size() && same(d.drawn_[guess]) ? d.drawn_.begin() + static_cast<ptrdiff_t>(guess)
                                                                   : std::ranges::find_if(d.drawn_, same);
      if (kept != d.drawn_.end()) {
        drawn.push_back(std::move(*kept));
        kept->taken = true;
        drawn.back().taken = false;
      } else {
        drawn.push_back({r, look, rowLines(m, r, look)});
      }
      return drawn.back().lines;
    };
    vecutil::Append(out, window(shownCount(), draw, blankLine(w)));
    d.drawn_ = std::move(drawn);
  }
  if (int n = footLines(w); n > 0) {
    out = fillTo(std::move(out), h - n, w);
    for (const auto& l : searchLines(w)) out.push_back(textLine(w, l, th.Accent));
    if (editing || !filter.empty()) out.push_back(filterLine(m, w));
  }
  return fillTo(std::move(out), h, w);
}

}  // namespace nuvrel::tui
