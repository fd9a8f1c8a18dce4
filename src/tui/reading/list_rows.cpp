// How a thread list draws: the button line, the lines above the rows, the rows in one or two lines
// with their columns, and the foot lines.
#include <algorithm>
#include <array>
#include <cstdint>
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

// A column's text in w cells: whole, cut readably or left out, then padded to w.
std::string cell(std::string_view s, int w) { return padRight(readableTrim(s, w), w); }

// The columns of a one-line row that share their room, in the row's order from the title on. The
// counts are not among them: their blanks line the figures up.
enum rowCol : uint8_t { sTitle, sHot, sListing, sPlace, sDist, sNuvrel, sAuthor, sCount };

// What each column's text takes whole, and the room the layout gives it.
struct rowCols {
  std::array<int, sCount> need{}, room{};
};

// Room a column leaves blank goes to the columns whose text it would cut: the title first, then the
// others from left to right, each taking first from the columns nearest the title.
void shareBlanks(rowCols& s) {
  for (size_t taker = 0; taker < sCount; ++taker) {
    for (size_t giver = 0; giver < sCount && s.room[taker] < s.need[taker]; ++giver) {
      const int spare = s.room[giver] - s.need[giver];
      if (giver == taker || spare <= 0) continue;
      const int k = std::min(spare, s.need[taker] - s.room[taker]);
      s.room[giver] -= k;
      s.room[taker] += k;
    }
  }
}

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
  int cells = 0;  // the badges included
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
  out.cells = widthOf(out.name) + badges + widthOf(out.forPart);
  return out;
}

}  // namespace

std::vector<seg> authorCellFor(const std::string& name, bool bot, const std::string& ad, const std::string& forH, int w,
                               const Theme& th) {
  authorShown a = authorFit(name, bot, ad, forH, w);
  std::vector<seg> out{plain(std::move(a.name))};
  vecutil::Append(out, badgeSegs(bot, ad, th));
  if (!a.forPart.empty()) out.push_back(plain(std::move(a.forPart)));
  if (a.cells < w) out.push_back(plain(blank(w - a.cells)));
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

styledLine threadList::oneLineRow(const threadRow& r, const rowLook& look, std::vector<seg> left, const Theme& th) const {
  const int w = look.w;
  const listCols& c = look.c;
  std::array<std::string, sCount> text;  // the text columns' own
  text[sListing] = listingColumn(r.Listing);
  text[sPlace] = placeShort(r);
  text[sDist] = r.Subnuvrel.empty() ? (r.Nuvrel.empty() ? r.District : r.District + " / " + r.Nuvrel) : r.Subnuvrel;
  text[sNuvrel] = nuvrelCell(r);
  const std::array<bool, sCount> shown{true, kind == listHot, c.listingW > 0, c.placeW > 0, spans(), c.nuvrelW > 0, true};
  const std::array<int, sCount> fixed{0, 4, c.listingW, c.placeW, c.distW, c.nuvrelW, c.authorW};
  rowCols s;
  for (size_t k = sHot; k < sCount; ++k) {
    s.room[k] = shown[k] ? fixed[k] : 0;
    s.need[k] = shown[k] ? widthOf(text[k]) : 0;
  }
  s.need[sHot] = look.covered ? 4 : 0;
  s.need[sAuthor] = authorFit(r.Author, r.Bot, r.Ad, r.For, 1 << 20).cells;
  const std::string replies = padLeft(std::to_string(r.Replies), 3), age = padLeft(look.age, 4);
  std::vector<seg> lead;  // the title's own marks after it
  if (r.Unread > 0) vecutil::Append(lead, {plain(" "), styled(std::to_string(r.Unread) + " new", th.Unread)});
  if (kind == listMix) lead.push_back(styled(" " + Fit(r.Src, std::max(3, widthOf(r.Src))), th.Dim));
  // The blanks between the columns, and the counts.
  int taken = segsWidth(lead) + 1 + 1 + widthOf(replies) + 1 + widthOf(age);
  for (size_t k = sListing; k < sAuthor; ++k) taken += shown[k] ? 1 : 0;
  for (size_t k = sHot; k < sCount; ++k) taken += s.room[k];
  const titleFn title = titleSegs(r, th);
  s.need[sTitle] = segsWidth(adTitled(r.ThreadAd, 1 << 20, title, th));
  s.room[sTitle] = std::max(w - segsWidth(left) - taken, 0);
  shareBlanks(s);
  // A column cut readably may leave part of its room blank: the title takes that too while it is cut.
  for (size_t k = sListing; k < sCount && s.room[sTitle] < s.need[sTitle]; ++k) {
    if (s.room[k] >= s.need[k]) continue;
    const int drawn = k == sAuthor ? authorFit(r.Author, r.Bot, r.Ad, r.For, s.room[k]).cells
                                   : widthOf(readableTrim(text[k], s.room[k]));
    const int give = std::min(s.room[k] - drawn, s.need[sTitle] - s.room[sTitle]);
    s.room[k] -= give;
    s.room[sTitle] += give;
  }

  std::vector<seg> right = std::move(lead);
  if (shown[sHot]) right.push_back(look.covered ? styled(" [+]", th.Dim) : plain(blank(s.room[sHot])));
  if (shown[sListing]) {
    vecutil::Append(right, {plain(" "), styled(padLeft(readableTrim(text[sListing], s.room[sListing]), s.room[sListing]), th.Accent)});
  }
  if (shown[sPlace]) vecutil::Append(right, {plain(" "), styled(cell(text[sPlace], s.room[sPlace]), th.Dim)});
  right.push_back(plain(" "));
  if (shown[sDist]) vecutil::Append(right, {styled(cell(text[sDist], s.room[sDist]), th.Dim), plain(" ")});
  if (shown[sNuvrel]) vecutil::Append(right, {styled(cell(text[sNuvrel], s.room[sNuvrel]), th.Dim), plain(" ")});
  vecutil::Append(right, authorCellFor(r.Author, r.Bot, r.Ad, r.For, s.room[sAuthor], th));
  vecutil::Append(right, {plain(" "), plain(replies), plain(" "), styled(age, th.Dim)});
  vecutil::Append(left, adTitled(r.ThreadAd, w - segsWidth(left) - segsWidth(right), title, th));
  return row(w, look.sel && !look.blur, left, right, th.Selected);
}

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
  const bool sel = look.sel;
  std::vector<seg> left{plain(sel ? ">" : " "), r.Pinned ? styled("*", th.Pinned) : plain(" ")};
  if (std::string tag = feedbackTag(r.Feedback); !tag.empty()) left.push_back(styled(tag + " ", th.Dim));
  if (auto q = questionMark(r.Question, th)) {
    q->s += " ";
    left.push_back(std::move(*q));
  }
  if (w >= oneLineFrom()) return {oneLineRow(r, look, std::move(left), th)};
  const bool drawSel = sel && !look.blur;
  const bool covered = look.covered;
  const std::string listing = listingColumn(r.Listing);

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
