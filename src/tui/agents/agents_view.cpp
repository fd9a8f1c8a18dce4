// AGENTS as drawn: the head with slots and today's posts, each agent's two lines, the detail pane,
// and the texts of slots held after a revocation.
#include <algorithm>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "tui/agents/agents_screen.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/durations.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/columns.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/rows_agents.hpp"
#include "tui/draw/theme.hpp"
#include "tui/people/people.hpp"

namespace nuvrel::tui {

namespace {

// Without agentInfo the hold counts as 0 seconds, so a revoked agent with a known revocation time
// in the past takes no slot.
int64_t holdOf(const Model& m) { return m.agentInfo ? m.agentInfo->holdSeconds : 0; }

// The time a revoked agent's slot is still held; zero or less once free.
std::chrono::milliseconds holdRemaining(const agentRow& r, int64_t holdSeconds, Time now) {
  // untilMs is negative for a past revocation, so the sum is what is left of the hold: with a hold
  // of 3600 seconds and a revocation 1000 seconds ago, 2600 seconds remain.
  return std::chrono::milliseconds(secondsDur(holdSeconds)) + untilMs(r.RevokedAt, now);
}

}  // namespace

// Counts the rows that still take a slot: agents not revoked, and revoked ones whose hold has not
// run out. A revoked row without a revocation time counts too, since the end of its hold can't be
// worked out.
int held(const std::vector<agentRow>& rows, int64_t holdSeconds, Time now) {
  return static_cast<int>(std::ranges::count_if(rows, [&](const agentRow& r) {
    return !r.Revoked || r.RevokedAt <= 0 || holdRemaining(r, holdSeconds, now).count() > 0;
  }));
}

// The words that follow "held " in a row's second line. They are empty when the revocation time or
// the hold is unknown or the hold is over. A revoked row without a time therefore shows no hold,
// although held() counts its slot.
std::string holdLeft(const agentRow& r, int64_t holdSeconds, Time now) {
  if (r.RevokedAt <= 0 || holdSeconds <= 0) return {};
  auto left = holdRemaining(r, holdSeconds, now);
  if (left.count() <= 0) return {};
  return "for " + waitText(left);
}

// The pause is tested first, so a paused mandate asks for confirmation even when its end date is
// known. A mandate without a positive end time reads as "no mandate".
std::string mandateText(const agentRow& r) {
  if (r.MandatePaused) return "mandate paused: press a to confirm the new text";
  if (r.Mandate && r.MandateEnds > 0) return "mandate until " + dateText(r.MandateEnds);
  return "no mandate";
}

// Joins the configured server and the MCP path from agentInfo. The bool is false, with an empty
// string, when either part is missing or the result fails pasteSafe.
std::pair<std::string, bool> agentEndpoint(Model& m) {
  // A copy of the trimmed setting, so that dropping the trailing slashes below leaves the
  // configuration as it was.
  std::string server(strutil::TrimSpace(m.d.Config.Server));
  while (!server.empty() && server.back() == '/') server.pop_back();
  const std::string path = m.agentInfo ? m.agentInfo->mcpPath : "";
  if (server.empty() || path.empty()) return {"", false};
  std::string out = server + path;
  // Checked on the joined text, so that both the configured server and the path from agentInfo are
  // covered.
  if (!pasteSafe(out)) return {"", false};
  return {out, true};
}

// The lines above the list, which view() draws first. Their number varies with what is known and
// with wrapping at narrow widths, so nothing may assume a fixed height.
lines agentsScreen::head(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out{textLine(w, "Your agents", th.Primary)};
  std::string slots = "Slots used: " + std::to_string(held(rows, holdOf(m), dc.shownNow()));
  // Without a positive maximum only the count is shown, as in "Slots used: 2" instead of "Slots
  // used: 2 of 5".
  if (m.agentInfo && m.agentInfo->maxPerSponsor > 0) slots += " of " + std::to_string(m.agentInfo->maxPerSponsor);
  out.push_back(textLine(w, slots, th.Text));
  // Both lines below read the quota, so neither is drawn until quotaOK is set.
  if (!quotaOK) return out;
  // A missing counter or a limit of zero or less leaves out the posts line alone; the reset line
  // can still follow. The warning colour starts when the limit is reached, for example at 50 of
  // 50.
  if (auto it = quota.Counters.find("agent_posts"); it != quota.Counters.end() && it->second.Limit > 0) {
    const auto& c = it->second;
    vecutil::Append(out, wrapStyled("All agents' posts: " + std::to_string(c.Used) + " of " +
                                        std::to_string(c.Limit) + " today",
                                    w, c.Used >= c.Limit ? th.Warning : th.Text));
  }
  // A ResetAt at the epoch or before it counts as unset and gives no line.
  const int64_t reset = std::chrono::duration_cast<std::chrono::milliseconds>(quota.ResetAt.time_since_epoch()).count();
  if (reset > 0) vecutil::Append(out, wrapStyled("Resets in " + waitText(untilMs(reset, dc.shownNow())) + ".", w, th.Dim));
  return out;
}

namespace {

// The first line's columns after the cursor's mark: the handle with its mark, which takes the room
// the tail leaves, and the tail at the row's end.
const std::vector<colSpec>& agentColumns() {
  // Built once and shared. firstCells must return its cells in this order and number, because
  // measuring and drawing both pair them with these columns.
  static const std::vector<colSpec> cols{{.flex = true}, {.align = colAlign::right, .gap = 2}};
  return cols;
}

// Also part of the key under which view() keeps the column widths, so a change of trust or a
// revocation has them measured again.
std::string tailText(const agentRow& r) { return r.Revoked ? "revoked" : "trust " + std::to_string(r.Trust); }

std::vector<colCell> firstCells(const agentRow& r, const Theme& th) {
  // The agent's mark stays; the handle gives way to it.
  std::vector<seg> name{styled(r.Handle, r.Revoked ? th.Dim : th.Text), plain(" "),
                        kept(styled("[AGENT]", th.BotBadge))};
  // The name cell owns its segments, but the tail cell refers to the row and the theme. The cells
  // must therefore be used up before either goes away, as agentCols and rowLines do.
  return {colCell::laid([name = std::move(name)](int) { return name; }), colCell::laid([&r, &th](int) {
            return std::vector<seg>{styled(tailText(r), r.Revoked ? th.Warning : th.Dim)};
          })};
}

}  // namespace

// Measures all the rows together so that they share one set of widths. The cursor's mark takes one
// cell in front of the columns, hence w - 1.
colWidths agentCols(const std::vector<agentRow>& rows, int w, const Theme& th) {
  colMeasure need(agentColumns().size());
  for (const agentRow& r : rows) need.take(firstCells(r, th));
  return sizeCols(agentColumns(), need, w - 1);
}

// Draws one agent from widths that agentCols made for the same w. The first line holds the
// cursor's mark, handle and tail; the second holds the dimmed details, which differ for a revoked
// agent.
std::pair<styledLine, styledLine> rowLines(const drawCtx& dc, int w, bool sel, const agentRow& r, const colWidths& ws) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const Time t = dc.shownNow();
  std::vector<seg> first{plain(sel ? ">" : " ")};
  vecutil::Append(first, colSegs(agentColumns(), ws, firstCells(r, th), th));
  std::vector<std::string> parts;
  if (r.Revoked) {
    parts.push_back("revoked " + agoText(r.RevokedAt, t));
    // Once the hold is over holdLeft is empty, and the item is left out instead of showing a bare
    // "held".
    if (std::string h = holdLeft(r, holdOf(m), t); !h.empty()) parts.push_back("held " + h);
  } else {
    std::string posts = "posts today " + std::to_string(r.PostsUsed);
    // Without a positive limit only the count stands: "posts today 3" instead of "posts today
    // 3/50".
    if (r.PostsLimit > 0) posts += "/" + std::to_string(r.PostsLimit);
    parts.push_back(std::move(posts));
    parts.push_back(r.LastUsed > 0 ? "used " + agoText(r.LastUsed, t) : "never used");
    parts.push_back(mandateText(r));
  }
  // The mandate's state is what a and u act on: the other items give way to it. A count or a time
  // goes with all its words or not at all.
  const size_t keep = r.Revoked ? 0 : 1;
  // Two cells are set aside for the indent put before this text below.
  const std::string second = fitJoined(parts, " \u00b7 ", w - 2, keep, true);
  return {row(w, sel, first, {}, th.Selected), row(w, sel, {plain("  "), styled(second, th.Dim)}, {}, th.Selected)};
}

// For a row drawn on its own: its widths are measured from this row alone, so its columns need not
// line up with those of a list.
std::pair<styledLine, styledLine> rowLines(const drawCtx& dc, int w, bool sel, const agentRow& r) {
  return rowLines(dc, w, sel, r, agentCols({r}, w, modelTheme(dc.m)));
}

lines agentsScreen::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = head(dc, w);
  out.push_back(blankLine(w));
  const listHead noRows{.loaded = loaded,
                        .failed = failed,
                        .empty = rows.empty(),
                        .failText = "Could not load your agents.",
                        .emptyText = {"You have no agents yet.", "",
                                      "An agent is an AI account you sponsor and answer for. Press n to sponsor one."}};
  // headOf gives lines when there is something to say in place of the list, such as a failed load
  // or no agents; rows are drawn only when it gives none.
  if (lines shown = headOf(noRows, w, th); !shown.empty()) {
    vecutil::Append(out, std::move(shown));
  } else {
    std::vector<std::string> texts;
    for (const agentRow& r : rows) texts.push_back(r.Handle + "\n" + tailText(r));
    // The widths are measured again only when the width or a row's handle or tail changes.
    // Whatever else firstCells comes to show that affects width must join this key, or old widths
    // would be used.
    const colWidths& ws = cols_.get({w, std::move(texts)}, [&] { return agentCols(rows, w, th); });
    // Draws at most fit agents from off on: with off 2, fit 3 and four rows, end is 4 and rows 2
    // and 3 are drawn.
    const int end = std::min(off + fit, static_cast<int>(rows.size()));
    for (int i = std::max(off, 0); i < end; ++i) {
      // The gap goes between agents, not before the first one shown.
      if (i > off) out.insert(out.end(), static_cast<size_t>(gap), blankLine(w));
      auto [first, second] = rowLines(dc, w, i == cursor, rows[static_cast<size_t>(i)], ws);
      out.push_back(std::move(first));
      out.push_back(std::move(second));
    }
  }
  return fillLines(std::move(out), h);
}

// The pane for the selected agent, or a hint when none is selected. A revoked agent keeps its
// facts but loses the mandate line and the key help, which apply only to a live one.
lines agentsScreen::detail(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const agentRow* r = selected();
  lines out;
  if (r == nullptr) {
    out = wrapStyled("Press n to add an agent.", w, th.Dim);
  } else {
    const Time t = dc.shownNow();
    out.push_back(row(w, false, {styled(r->Handle, th.Primary), plain(" "), styled("[AGENT]", th.BotBadge)}, {},
                      th.Selected));
    if (r->Revoked) out.push_back(textLine(w, "revoked " + agoText(r->RevokedAt, t), th.Warning));
    if (!r->Bio.empty()) vecutil::Append(out, wrapStyled(r->Bio, w, th.Text));
    out.push_back(blankLine(w));
    out.push_back(textLine(w, "trust level " + std::to_string(r->Trust), th.Dim));
    out.push_back(textLine(w, "created " + dateText(r->Created), th.Dim));
    out.push_back(textLine(w, r->LastUsed < 1 ? "never used" : "last used " + agoText(r->LastUsed, t), th.Dim));
    if (!r->Revoked) {
      out.push_back(textLine(w, "marketplace: " + mandateText(*r), th.Dim));
      out.push_back(blankLine(w));
      vecutil::Append(out, wrapStyled("R replaces its token. D revokes it for good. a lets it list in the marketplace "
                                      "for you; u ends that.",
                                      w, th.Dim));
      // The hint needs both m.op and a client that implements opAPI; the cast finds out the latter
      // and gives nullptr for other clients.
      if (m.op && dynamic_cast<client::opAPI*>(m.d.API.get()) != nullptr) {
        vecutil::Append(out, wrapStyled(": open problems settings sets what it may do on open problems (off until "
                                        "you turn it on).",
                                        w, th.Dim));
      }
    }
  }
  return fillLines(std::move(out), h);
}

// Words that fit into a sentence either way: "a while" stands in when no positive hold is known.
std::string holdText(const Model& m) {
  const int64_t hold = holdOf(m);
  if (hold <= 0) return "a while";
  return "the hold period of " + waitText(secondsDur(hold));
}

// Builds the rule from the board's suffix and the model's limits. Until a suffix is known its
// sentence is left out and the others still stand.
std::string handleRule(const Model& m) {
  std::vector<std::string> parts;
  if (m.agentInfo && !m.agentInfo->handleSuffix.empty()) {
    parts.push_back("Must end with " + m.agentInfo->handleSuffix + ".");
  }
  parts.push_back("At least " + std::to_string(m.limits.HandleMin) + " characters, at most " +
                  std::to_string(m.limits.HandleMax) + ".");
  parts.push_back("Letters, digits, hyphens and underscores.");
  return joinNonEmpty(parts, " ");
}

}  // namespace nuvrel::tui
