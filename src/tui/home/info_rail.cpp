#include "tui/home/info_rail.hpp"

#include <algorithm>
#include <array>

#include "client/records_messages.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/press.hpp"
#include "tui/core/rail.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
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

std::vector<infoRow> plainRows(const std::vector<std::string>& lines) {
  std::vector<infoRow> out;
  for (const auto& l : lines) out.push_back({l});
  return out;
}

// The first n rows when 0 <= n is below the count.
std::vector<infoRow> cutLines(std::vector<infoRow> rows, int n) {
  if (n >= 0 && n < static_cast<int>(rows.size())) rows.resize(static_cast<size_t>(n));
  return rows;
}

std::string leftRight(int w, const std::vector<seg>& left, const std::vector<seg>& right, const Theme& th) {
  return row(w, false, left, right, th.Selected);
}

}  // namespace

std::vector<infoRow> infoHandleRows(Model& m, int w) {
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

std::vector<infoRow> infoWho(Model& m, int w, int limit) {
  const Theme& th = modelTheme(m);
  const presenceState* p = m.presence ? &*m.presence : nullptr;
  bool loaded = p != nullptr && p->loaded;
  std::string title = "Who is on";
  if (loaded) title += " · " + std::to_string(p->count);
  std::vector<std::string> lines{textLine(w, title, th.Primary)};
  if (!loaded) {
    lines.push_back(textLine(w, "Loading…", th.Dim));
  } else if (p->rows.empty()) {
    lines.push_back(textLine(w, "Nobody.", th.Dim));
  }
  for (size_t i = 0; loaded && i < p->rows.size() && i < 5; ++i) {
    const whoRow& r = p->rows[i];
    std::vector<seg> left{styled(Trim(r.Handle, std::max(1, r.Bot ? w - 9 : w - 1)), th.Text)};
    if (r.Bot) left.insert(left.end(), {plain(" "), styled("[AGENT]", th.BotBadge)});
    lines.push_back(leftRight(w, left, {}, th));
  }
  if (loaded && p->rows.size() > 5) {
    lines.push_back(textLine(w, "and " + std::to_string(p->rows.size() - 5) + " more", th.Dim));
  }
  return cutLines(plainRows(lines), limit);
}

std::vector<infoRow> infoActs(Model& m, int w, int limit) {
  const Theme& th = modelTheme(m);
  std::vector<std::string> lines{textLine(w, "Active districts", th.Primary)};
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
      lines.push_back(leftRight(w, {styled(d.Title, th.Text)}, {styled(" " + ageNow(m.d, d.Last), th.Dim)}, th));
    }
  }
  if (lines.size() == 1) lines.push_back(textLine(w, "None yet.", th.Dim));
  return cutLines(plainRows(lines), limit);
}

std::vector<infoRow> infoMail(Model& m, int w) {
  const Theme& th = modelTheme(m);
  int64_t n = dmUnread(m);
  std::string text = n <= 0 ? "No unread messages." : plural(n, "unread message", "unread messages");
  return {{textLine(w, "Mail", th.Primary)}, {textLine(w, text, n <= 0 ? th.Dim : th.Unread)}};
}

std::vector<infoRow> infoInviteRow(Model& m, int w) {
  return {{textLine(w, inviteLeftText(m), modelTheme(m).Accent), infoInvites}};
}

std::vector<infoRow> infoNewThreadRow(Model& m, int w) {
  if (!nStartsThread(context(m))) return {};
  return {{textLine(w, "New thread · n", modelTheme(m).Accent), infoNewThread}};
}

std::vector<infoRow> infoSubs(Model& m, int w, int limit) {
  const Theme& th = modelTheme(m);
  std::vector<std::string> items;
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
  std::string title = textLine(w, "Subscribed", th.Primary);
  if (items.empty()) return cutLines(plainRows({title, textLine(w, "Nothing yet.", th.Dim)}), limit);
  int n = static_cast<int>(items.size());
  if (limit < 0 || limit >= n + 1) {
    items.insert(items.begin(), title);
    return plainRows(items);
  }
  if (limit < 2) return {};
  std::vector<std::string> lines{title};
  lines.insert(lines.end(), items.begin(), items.begin() + (limit - 2));
  lines.push_back(textLine(w, "+" + std::to_string(n - limit + 2) + " more", th.Dim));
  return plainRows(lines);
}

std::vector<infoRow> infoRadio(Model& m, int w, bool compact, int cursor) {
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

constexpr int kSections = 9;
using limitsT = std::array<int, kSections>;

struct build {
  std::vector<infoRow> head;
  std::array<std::vector<infoRow>, kSections> sec;
  int height() const {
    int h = static_cast<int>(head.size());
    bool before = h > 0;
    for (const auto& s : sec) {
      if (s.empty()) continue;
      h += static_cast<int>(s.size()) + (before ? 1 : 0);
      before = true;
    }
    return h;
  }
};

int stationCursor(Model& m) {
  homePanes* hp = m.hp.get();
  return hp != nullptr && m.geo.homeWide && hp->foc == 2 ? hp->infoCur : -1;
}

// Every section at full size, built once per rail: a shrink step only cuts them again. Building
// them afresh for each step would read the whole directory a dozen times per call.
build fullRail(Model& m, int w, int cursor) {
  build b;
  b.head = infoHandleRows(m, w);
  b.sec[0] = infoWho(m, w, -1);
  b.sec[1] = infoActs(m, w, -1);
  b.sec[2] = infoRepliesRows(m, w);
  b.sec[3] = infoMail(m, w);
  b.sec[4] = infoInviteRow(m, w);
  b.sec[5] = infoNewThreadRow(m, w);
  b.sec[6] = infoSubs(m, w, -1);
  b.sec[7] = infoRadio(m, w, false, cursor);
  for (auto& [line, code] : infoSponsorCard(m, w)) b.sec[8].push_back({line, code});
  return b;
}

build limited(Model& m, int w, const build& full, const limitsT& lim) {
  build b = full;
  for (int i : {0, 1}) b.sec[static_cast<size_t>(i)] = cutLines(full.sec[static_cast<size_t>(i)], lim[static_cast<size_t>(i)]);
  for (int i : {2, 3, 4, 5, 8}) {
    if (lim[static_cast<size_t>(i)] == 0) b.sec[static_cast<size_t>(i)].clear();
  }
  if (lim[6] >= 0) b.sec[6] = infoSubs(m, w, lim[6]);
  return b;
}

}  // namespace

infoRail infoPane(Model& m, int w, int h) {
  limitsT lim;
  lim.fill(-1);
  int cursor = stationCursor(m);
  const build full = fullRail(m, w, cursor);
  build b = full;
  static constexpr std::pair<int, int> order[] = {{8, 0}, {6, 0}, {1, 2}, {0, 2}, {1, 0},
                                                  {0, 0}, {3, 0}, {2, 0}, {4, 0}, {5, 0}};
  for (auto [s, min] : order) {
    if (b.height() <= h) break;
    int lines = static_cast<int>(b.sec[static_cast<size_t>(s)].size());
    if (lines <= min) continue;
    int to = std::max(min, lines - (b.height() - h));
    if (s == 6 && to == 1) to = 0;
    if (s == 2 || s == 3 || s == 4 || s == 5 || s == 8) to = 0;
    lim[static_cast<size_t>(s)] = to;
    b = limited(m, w, full, lim);
  }
  if (b.height() > h) b.sec[7] = infoRadio(m, w, true, cursor);
  std::vector<infoRow> rows = b.head;
  for (const auto& s : b.sec) {
    if (s.empty()) continue;
    if (!rows.empty()) rows.push_back({});
    rows.insert(rows.end(), s.begin(), s.end());
  }
  infoRail out;
  for (int i = 0; i < h; ++i) {
    bool have = i < static_cast<int>(rows.size());
    out.lines.push_back(have ? rows[static_cast<size_t>(i)].line : std::string());
    out.codes.push_back(have ? rows[static_cast<size_t>(i)].station : infoNone);
  }
  return out;
}

bool infoVisible(Model& m) {
  return !m.overlay && m.geo.railW >= 1 && m.geo.tier == Tier::Wide && !m.splash && !m.saver;
}

bool infoFocusable(Model& m) {
  if (!m.geo.homeWide) return false;
  infoRail r = infoPane(m, m.geo.railW, m.geo.bodyH);
  return std::ranges::any_of(r.codes, [](int c) { return c >= 0; });
}

term::Cmd clickInfo(Model& m, int y) {
  infoRail r = infoPane(m, m.geo.railW, m.geo.bodyH);
  if (y < 0 || y >= static_cast<int>(r.codes.size())) return {};
  int code = r.codes[static_cast<size_t>(y)];
  if (code >= 0) {
    if (m.hp && m.geo.homeWide) m.hp->infoCur = code;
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
