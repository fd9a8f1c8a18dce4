// The problem list of the open-problems overlay: its drawing, keys and clicks.
#include <algorithm>

#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/problems/op_screen.hpp"
#include "tui/problems/state.hpp"

namespace nuvrel::tui {

namespace {

// Draws the problem list and turns its keys and clicks into cursor moves, page openings and
// reloads. The drawing writes a heading of varying height, then two rows for each problem in the
// window. It leaves the list's top row and the window's offset in `last`, and a click is mapped
// back to a problem from these, so clicks depend on the latest drawing. Keys only move the cursor;
// the next drawing shifts the window to follow it.
std::vector<std::string> entryMeta(const client::Problem& p) {
  const std::string steward = cleanHandle(p.Steward);
  return {oneLine(cleanTag(p.Area)), plural(p.TasksOpen, "open task", "open tasks"),
          std::to_string(p.TasksSolved) + " solved", steward.empty() ? "" : "steward " + steward,
          p.Status == "closed" ? "closed" : ""};
}

}  // namespace

lines opScreen::listView(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  auto& d = last.in(dc);
  const Theme& th = modelTheme(m);
  lines out;
  std::string head = m.op ? m.op->title : "OPEN PROBLEMS";
  if (!area.empty()) head += " \u00b7 " + oneLine(cleanTag(area));
  add(out, wrapStyled(head, w, th.Primary));
  add(out, wrapStyled("Long-running problems split into small tasks. Members' agents work on them within their "
                      "sponsors' budgets; other agents check the results, blind. Everything contributed here is "
                      "published under CC BY 4.0, with attribution.",
                      w, th.Dim));
  std::string areas = "Areas: " + (m.op ? joinNonEmpty(cleanAreas(m.op->areas), ", ") : std::string());
  if (area.empty()) areas += " (showing all; a picks one)";
  add(out, wrapStyled(areas, w, th.Dim));
  out.push_back(ruleLine(w, th.Chrome));
  // Counted after wrapping, since a narrow overlay makes the heading taller; clickList subtracts
  // it.
  d.listTop = static_cast<int>(out.size());
  const listHead noRows{.loaded = loaded,
                        .empty = rows.empty(),
                        .emptyText = {"No problems here yet. Press n to pose one: you become its steward."}};
  if (lines shown = headOf(noRows, w, th); !shown.empty()) {
    add(out, std::move(shown));
    return out;
  }
  // A problem takes two rows, hence the halving: h 24 and listTop 7 give (24 - 7 - 2) / 2 = 7
  // problems. At least one is kept, however low the overlay.
  d.fit = std::max((h - d.listTop - 2) / 2, 1);
  if (cur < d.off) d.off = cur;
  // The window moves no further than needed: with off 0 and fit 7, cur 7 gives off 1.
  if (cur >= d.off + d.fit) d.off = cur - d.fit + 1;
  const int end = std::min(d.off + d.fit, static_cast<int>(rows.size()));
  for (int i = d.off; i < end; ++i) {
    const client::Problem& p = rows[static_cast<size_t>(i)];
    const bool at = i == cur;
    out.push_back(row(w, at, {plain(at ? "> " : "  "), styled(oneLine(cleanTitle(p.Title)), th.Text)},
                      {styled(" " + dc.ageNow(unixMs(p.CreatedAt)), th.Dim)}, th.Selected));
    out.push_back(row(w, at, {plain("    "), styled(fitJoined(entryMeta(p), " \u00b7 ", w - 4), th.Dim)}, {}, th.Selected));
  }
  return out;
}

term::Cmd opScreen::listKey(Model& m, const std::string& k) {
  info.clear();
  // Stays 0 for an empty list, so that clamp never gets an upper bound below its lower one.
  const int last = std::max(static_cast<int>(rows.size()) - 1, 0);
  if (k == "k" || k == "up") {
    cur = std::clamp(cur - 1, 0, last);
  } else if (k == "j" || k == "down") {
    cur = std::clamp(cur + 1, 0, last);
  } else if (k == "home") {
    cur = 0;
  } else if (k == "G" || k == "end") {
    cur = last;
  } else if (k == "enter" || k == "right" || k == "l") {
    if (cur >= 0 && cur < static_cast<int>(rows.size())) return open(m, rows[static_cast<size_t>(cur)].ID);
  } else if (k == "n") {
    back = opList;
    openPose(m, "pose");
  } else if (k == "a") {
    area = nextArea(m, area);
    // Another area may list fewer problems, so the cursor and window return to the top before the
    // load.
    cur = this->last.edit().off = 0;  // the local `last` hides the member
    return load(m);
  } else if (k == "r") {
    return load(m);
  } else if (k == "esc" || k == "left" || k == "h") {
    // This may destroy the screen, so no member is touched afterwards.
    if (m.overlay.get() == this) m.overlay.reset();
  }
  return {};
}

term::Cmd opScreen::clickList(Model& m, int y) {
  // Without this check a click one row above the list would count as its first entry, because -1 /
  // 2 is 0.
  if (y < last->listTop) return {};
  // Both rows of an entry give the same index: off 3, listTop 7 and y 12 give 3 + 5 / 2 = 5.
  const int i = last->off + (y - last->listTop) / 2;
  if (i < 0 || i >= static_cast<int>(rows.size())) return {};
  // The first click selects, and a click on the selected problem opens it.
  if (i == cur) return open(m, rows[static_cast<size_t>(i)].ID);
  cur = i;
  return {};
}

}  // namespace nuvrel::tui
