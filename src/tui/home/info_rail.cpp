#include "tui/home/info_rail.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <optional>

#include "client/records_messages.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/clock_kept.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/press.hpp"
#include "tui/core/rail.hpp"
#include "tui/core/view.hpp"
#include "tui/core/view_memo.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/browse.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/subs.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/people/people.hpp"
#include "tui/radio/radio.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

int64_t dmUnread(const Model& m) { return m.unread ? m.unread->DMUnread : 0; }

std::vector<infoRow> plainRows(const lines& lines) {
  std::vector<infoRow> out;
  for (const auto& l : lines) out.push_back({l});
  return out;
}

// The first n rows when 0 <= n is below the count.
std::vector<infoRow> cutLines(std::vector<infoRow> rows, int n) {
  if (n >= 0 && n < static_cast<int>(rows.size())) rows.resize(static_cast<size_t>(n));
  return rows;
}

styledLine leftRight(int w, const std::vector<seg>& left, const std::vector<seg>& right, const Theme& th) {
  return row(w, false, left, right, th.Selected);
}

}  // namespace

std::vector<infoRow> infoHandleRows(const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  std::string h = cleanHandle(m.d.Handle);
  if (h.empty()) return {};
  std::vector<infoRow> out{{textLine(w, h, th.Dim), infoProfile}};
  std::vector<seg> badges;
  if (noticeUnseen(m)) badges.push_back(styled("notice", th.Warning));
  if (int64_t n = dmUnread(m); n > 0) {
    if (!badges.empty()) badges.push_back(plain("  "));
    badges.push_back(styled("mail " + std::to_string(n), th.Unread));
  }
  if (!badges.empty()) out.push_back({leftRight(w, badges, {}, th)});
  return out;
}

std::vector<infoRow> infoWho(const drawCtx& dc, int w, int limit) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const presenceState* p = m.presence ? &*m.presence : nullptr;
  bool loaded = p != nullptr && p->loaded;
  std::string title = "Who is on";
  if (loaded) title += " · " + std::to_string(p->count);
  tui::lines lines{textLine(w, title, th.Primary)};
  if (!loaded) {
    lines.push_back(loadingLine(w, th));
  } else if (p->rows.empty()) {
    lines.push_back(textLine(w, "Nobody.", th.Dim));
  }
  for (size_t i = 0; loaded && i < p->rows.size() && i < 5; ++i) {
    const whoRow& r = p->rows[i];
    // The agent's mark stays; the handle gives way to it.
    std::vector<seg> left{styled(r.Handle, th.Text)};
    if (r.Bot) left.insert(left.end(), {plain(" "), kept(styled("[AGENT]", th.BotBadge))});
    lines.push_back(leftRight(w, left, {}, th));
  }
  if (loaded && p->rows.size() > 5) {
    lines.push_back(textLine(w, "and " + std::to_string(p->rows.size() - 5) + " more", th.Dim));
  }
  return cutLines(plainRows(lines), limit);
}

std::vector<infoRow> infoActs(const drawCtx& dc, int w, int limit) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  tui::lines lines{textLine(w, "Active districts", th.Primary)};
  if (m.acts && m.acts->loaded) {
    for (const districtAct& a : m.acts->rows) {
      if (lines.size() > 6) break;
      if (a.Posts <= 0) continue;
      lines.push_back(leftRight(w, {styled(districtTitle(m, a.Slug), th.Text)},
                                {styled(" " + std::to_string(a.Posts), th.Dim)}, th));
    }
  } else {
    for (const districtRow& d : districtsByActivity(m.districts)) {
      if (lines.size() > 6) break;
      lines.push_back(leftRight(w, {styled(d.Title, th.Text)}, {styled(" " + dc.ageNow(d.Last), th.Dim)}, th));
    }
  }
  if (lines.size() == 1) lines.push_back(textLine(w, "None yet.", th.Dim));
  return cutLines(plainRows(lines), limit);
}

std::vector<infoRow> infoMail(const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  int64_t n = dmUnread(m);
  std::string text = n <= 0 ? "No unread messages." : plural(n, "unread message", "unread messages");
  return {{textLine(w, "Mail", th.Primary)}, {textLine(w, text, n <= 0 ? th.Dim : th.Unread)}};
}

std::vector<infoRow> infoInviteRow(const drawCtx& dc, int w) {
  const Model& m = dc.m;
  return {{textLine(w, inviteLeftText(m), modelTheme(m).Accent), infoInvites}};
}

std::vector<infoRow> infoNewThreadRow(const drawCtx& dc, int w) {
  const Model& m = dc.m;
  if (!nStartsThread(context(dc.m))) return {};
  return {{textLine(w, "New thread · n", modelTheme(m).Accent), infoNewThread}};
}

std::vector<infoRow> infoSubs(const drawCtx& dc, int w, int limit) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines items;
  auto zone = [&](const std::string& title) {
    items.push_back(leftRight(w, {styled(title, th.Text)}, {styled(" (zone)", th.Dim)}, th));
  };
  auto text = [&](const std::string& t) { items.push_back(textLine(w, t, th.Text)); };
  if (subsLoaded(m)) {
    const subState& s = *m.subs;
    for (const auto& z : s.zones) zone(titleOr(z.Title, z.Slug));
    for (const auto& d : s.districts) text(titleOr(d.Title, d.Slug));
    for (const auto& n : s.nuvrels) {
      std::string d = titleOr(n.DistrictTitle, n.District);
      text(n.Title.empty() ? d : d + " / " + n.Title);
    }
    for (const auto& b : s.subnuvrels) text("s/" + cleanTag(b.Slug));
  } else {
    for (const auto& z : m.zones) {
      if (z.Subscribed) zone(z.Title);
    }
    for (const auto& d : m.districts) {
      if (d.Subscribed) text(d.Title);
    }
  }
  styledLine title = textLine(w, "Subscribed", th.Primary);
  if (items.empty()) return cutLines(plainRows({title, textLine(w, "Nothing yet.", th.Dim)}), limit);
  int n = static_cast<int>(items.size());
  if (limit < 0 || limit >= n + 1) {
    items.insert(items.begin(), title);
    return plainRows(items);
  }
  if (limit < 2) return {};
  tui::lines lines{title};
  lines.insert(lines.end(), items.begin(), items.begin() + (limit - 2));
  lines.push_back(textLine(w, "+" + std::to_string(n - limit + 2) + " more", th.Dim));
  return plainRows(lines);
}

std::vector<infoRow> infoRadio(const drawCtx& dc, int w, bool compact, int cursor) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  std::vector<infoRow> out{{textLine(w, "Radio", th.Primary)}};
  const radioNow r = radioShown(m);
  const std::vector<radioRow>& list = radioStations(m);
  bool playing = !r.playing.empty();
  infoRow now;
  if (playing) {
    now = {leftRight(w, {styled("♪ ", th.Accent), styled(r.playing, th.Primary)}, {}, th), r.at >= 0 ? r.at : infoStopped};
  } else {
    std::string t = !r.known ? "Loading…" : list.empty() ? "No stations on this board" : "No channel selected";
    now = {textLine(w, t, th.Dim)};
  }
  infoRow titleLine{textLine(w, "   " + r.title, th.Dim)};
  if (compact || list.empty()) {
    out.push_back(now);
    if (!compact && playing && !r.title.empty()) out.push_back({textLine(w, "  " + r.title, th.Dim)});
    return out;
  }
  if (!playing) out.push_back(now);
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& st = list[i];
    int k = static_cast<int>(i);
    bool on = k == r.at;
    term::Style name = on ? th.Primary : !st.OK ? th.Dim : th.Text;
    std::vector<seg> left{plain(k == cursor ? ">" : " "), on ? styled("♪", th.Accent) : plain(" "), plain(" "),
                          styled(st.Name, name)};
    out.push_back({row(w, k == cursor, left, {}, th.Selected), k});
    if (on && !r.title.empty()) out.push_back(titleLine);
  }
  if (playing && r.at < 0) out.push_back(now);
  return out;
}

namespace {

// The rail's parts in the order drawn: the handle's rows, then the sections.
enum railPart : uint8_t { pHandle, pWho, pActs, pReplies, pMail, pInvite, pNewThread, pSubs, pRadio, pSponsor, kParts };
using partRows = std::vector<infoRow>;
using partCounts = std::array<int, kParts>;

int stationCursor(const Model& m) {
  const homePanes* hp = m.panes.get();
  return hp != nullptr && m.geo.homeWide && hp->foc == 2 ? hp->infoCur : -1;
}

// A part at full size, which a short rail only cuts (but for the subscriptions and the radio, drawn
// shorter in their own way): built once per rail, not once per shrink step, which would read the
// whole directory a dozen times.
partRows fullPart(const drawCtx& dc, int w, int cursor, size_t p) {
  switch (p) {
    case pHandle:
      return infoHandleRows(dc, w);
    case pWho:
      return infoWho(dc, w, -1);
    case pActs:
      return infoActs(dc, w, -1);
    case pReplies:
      return infoRepliesRows(dc, w);
    case pMail:
      return infoMail(dc, w);
    case pInvite:
      return infoInviteRow(dc, w);
    case pNewThread:
      return infoNewThreadRow(dc, w);
    case pSubs:
      return infoSubs(dc, w, -1);
    case pRadio:
      return infoRadio(dc, w, false, cursor);
    default:
      break;
  }
  partRows out;
  for (auto& [line, code] : infoSponsorCard(dc.m, w)) out.push_back({std::move(line), code});
  return out;
}

// How many rows of each part the rail shows; the subscriptions cut to a count with "+n more" and
// the radio in its compact form when even that is too tall.
struct railLayout {
  partCounts shown{};
  int subsLimit = 0;  // above 0: the subscriptions in that many rows
  bool compactRadio = false;
  bool operator==(const railLayout&) const = default;
};

// The rows parts take, with a blank row between two.
int heightOf(const partCounts& shown) {
  int h = 0;
  for (int n : shown) {
    if (n > 0) h += n + (h > 0 ? 1 : 0);
  }
  return h;
}

railLayout layoutFor(const partCounts& sizes, int h) {
  railLayout l{sizes};
  // The parts given up first, each down to a least count of rows; but for who is on, the active
  // districts and the subscriptions, a part shows whole or not at all.
  static constexpr std::pair<railPart, int> order[] = {{pSponsor, 0}, {pSubs, 0},     {pActs, 2}, {pWho, 2},
                                                       {pActs, 0},    {pWho, 0},      {pMail, 0}, {pReplies, 0},
                                                       {pInvite, 0},  {pNewThread, 0}};
  for (auto [p, least] : order) {
    const int excess = heightOf(l.shown) - h;
    if (excess <= 0) break;
    int& rows = l.shown[p];
    if (rows <= least) continue;
    int to = std::max(least, rows - excess);
    if ((p == pSubs && to == 1) || (p != pWho && p != pActs && p != pSubs)) to = 0;
    rows = to;
    if (p == pSubs) l.subsLimit = to;
  }
  l.compactRadio = heightOf(l.shown) > h;
  return l;
}

}  // namespace

// The rail as last drawn and the parts it was drawn from, each kept through a run of clock-only views
// (see clock_kept.hpp): such a view builds again only the parts whose clock frame or wall-clock moment
// came (the replies mark breathes a step every other frame) and puts their rows in place.
struct railMemo {
  int w = 0, h = 0, cursor = 0;
  std::array<clockKept<partRows>, kParts> full;
  clockKept<partRows> subs, radio;   // drawn shorter, as the layout says
  std::optional<railLayout> layout;  // none until drawn
  partCounts at{}, count{};          // each part's first row and rows drawn
  infoRail drawn;
};

namespace {

const partRows& drawnPart(const railMemo& k, size_t p) {
  if (p == pSubs && k.layout->subsLimit > 0) return k.subs.value;
  if (p == pRadio && k.layout->compactRadio) return k.radio.value;
  return k.full[p].value;
}

// The rows of each part the layout shows: its first ones.
partCounts drawnCounts(const railMemo& k) {
  partCounts n{};
  for (size_t p = 0; p < kParts; ++p) n[p] = std::min(k.layout->shown[p], static_cast<int>(drawnPart(k, p).size()));
  return n;
}

// Part p's rows into the drawn rail, at its place.
void put(railMemo& k, size_t p) {
  const partRows& rows = drawnPart(k, p);
  for (int i = 0, y = k.at[p]; i < k.count[p] && y < k.h; ++i, ++y) {
    k.drawn.lines[static_cast<size_t>(y)] = rows[static_cast<size_t>(i)].line;
    k.drawn.codes[static_cast<size_t>(y)] = rows[static_cast<size_t>(i)].station;
  }
}

void drawWhole(railMemo& k) {
  const auto h = static_cast<size_t>(std::max(0, k.h));
  k.drawn.lines.assign(h, styledLine());
  k.drawn.codes.assign(h, infoNone);
  k.count = drawnCounts(k);
  for (size_t p = 0, y = 0; p < kParts; ++p) {
    if (k.count[p] == 0) continue;
    y += y > 0 ? 1 : 0;
    k.at[p] = static_cast<int>(y);
    put(k, p);
    y += static_cast<size_t>(k.count[p]);
  }
}

// Brings k.drawn to what the model shows now, building only the parts that do not stand.
void drawRail(const drawCtx& dc, railMemo& k, int w, int h) {
  const int cursor = stationCursor(dc.m);
  if (k.w != w || k.h != h || k.cursor != cursor) k = railMemo{.w = w, .h = h, .cursor = cursor};
  std::bitset<kParts> moved;
  partCounts sizes{};
  for (size_t p = 0; p < kParts; ++p) {
    moved[p] = k.full[p].refresh(dc, [&] { return fullPart(dc, w, cursor, p); });
    sizes[p] = static_cast<int>(k.full[p].value.size());
  }
  const railLayout l = layoutFor(sizes, h);
  const bool sameLayout = k.layout == l;
  if (!sameLayout) {
    k.layout = l;
    k.subs.keep.drop();
    k.radio.keep.drop();
  }
  if (l.subsLimit > 0) moved[pSubs] = k.subs.refresh(dc, [&] { return infoSubs(dc, w, l.subsLimit); }) || moved[pSubs];
  if (l.compactRadio)
    moved[pRadio] = k.radio.refresh(dc, [&] { return infoRadio(dc, w, true, cursor); }) || moved[pRadio];
  if (!sameLayout || drawnCounts(k) != k.count) {
    drawWhole(k);
    return;
  }
  // Every part where it was: the rows of those built again go in their place.
  for (size_t p = 0; p < kParts; ++p) {
    if (moved[p]) put(k, p);
  }
}

}  // namespace

infoRail infoPane(const drawCtx& dc, int w, int h) {
  // Outside a view's build nothing is kept: every part is built afresh.
  if (dc.run() == 0) {
    railMemo fresh;
    drawRail(dc, fresh, w, h);
    return std::move(fresh.drawn);
  }
  Box<railMemo>& kept = dc.kept().rail;
  if (!kept) kept = Box<railMemo>::make();
  drawRail(dc, *kept, w, h);
  return kept->drawn;
}

bool infoVisible(const Model& m) {
  return !m.overlay && m.geo.railW >= 1 && m.geo.tier == Tier::Wide && !m.splash && !m.saver;
}

bool infoFocusable(const drawCtx& dc) {
  const geometry& g = dc.geo();
  if (!g.homeWide) return false;
  infoRail r = infoPane(dc, g.railW, g.bodyH);
  return std::ranges::any_of(r.codes, [](int c) { return c >= 0; });
}

term::Cmd clickInfo(Model& m, int y) {
  infoRail r = infoPane(drawCtx(m), m.geo.railW, m.geo.bodyH);
  if (y < 0 || y >= static_cast<int>(r.codes.size())) return {};
  int code = r.codes[static_cast<size_t>(y)];
  if (code >= 0) {
    if (m.panes && m.geo.homeWide) m.panes->infoCur = code;
    return radioToggle(m, code);
  }
  switch (code) {
    case infoStopped: return stopRadio(m);
    case infoInvites: return runGoto(m, "v");
    case infoReplies: return runGoto(m, "p");
    case infoProfile: return runGoto(m, "y");
    case infoNewThread: return press(m, "n");
    case infoSponsor: showSponsorWhy(m); return {};
    case infoSponsorLink: return clickSponsorLink(m);
    default: return {};
  }
}

}  // namespace nuvrel::tui
