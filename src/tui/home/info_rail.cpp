#include "tui/home/info_rail.hpp"

#include "client/records_messages.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/reading/reply_attn.hpp"

namespace nuvrel::tui {

namespace {

int64_t dmUnread(const Model& m) { return m.unread ? m.unread->DMUnread : 0; }

std::vector<infoRow> handleRows(Model& m, int w, const Theme& th) {
  std::string h = cleanHandle(m.d.Handle);
  if (h.empty()) return {};
  std::vector<infoRow> out{{textLine(w, h, th.Dim), infoProfile}};
  if (int64_t n = dmUnread(m); n > 0) out.push_back({textLine(w, "mail " + std::to_string(n), th.Unread)});
  return out;
}

std::vector<infoRow> mailRows(Model& m, int w, const Theme& th) {
  int64_t n = dmUnread(m);
  std::string text = n <= 0 ? "No unread messages." : plural(n, "unread message", "unread messages");
  return {{textLine(w, "Mail", th.Primary)}, {textLine(w, text, n <= 0 ? th.Dim : th.Unread)}};
}

std::vector<infoRow> newThreadRows(Model& m, int w, const Theme& th) {
  if (!nStartsThread(context(m))) return {};
  return {{textLine(w, "New thread · n", th.Accent), infoNewThread}};
}

}  // namespace

infoRail infoPane(Model& m, int w, int h) {
  const Theme& th = modelTheme(m);
  std::vector<infoRow> rows = handleRows(m, w, th);
  for (auto section : {infoRepliesRows(m, w), mailRows(m, w, th), newThreadRows(m, w, th)}) {
    if (section.empty()) continue;
    if (!rows.empty()) rows.push_back({});
    rows.insert(rows.end(), section.begin(), section.end());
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

}  // namespace nuvrel::tui
