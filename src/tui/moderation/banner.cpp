// The banner row of a suspension or ban, and the tick that takes a suspension's banner down on time.
#include <algorithm>
#include <chrono>

#include "term/width.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/durations.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/moderation/state.hpp"

namespace nuvrel::tui {

namespace {

// Leading blank included, so callers can append it directly; an end of 0 adds nothing.
std::string untilPart(int64_t end) { return end > 0 ? " until " + utcText(end) : ""; }

}  // namespace

// Picks the suspension that ends last, from the notices and from the state in susp. Notices that
// are over, restored on appeal or lifted later do not count. At time 4000, ends of 3000, 5000 and
// 9000 give 9000; for equal ends the first one found keeps its rule.
std::optional<suspension> currentSuspension(const Model& m) {
  if (!m.mod) return std::nullopt;
  const int64_t at = unixMsAt(now(m.d));
  suspension best;
  for (const auto& n : m.mod->notices) {
    if (n.Kind != "suspend" || n.Until <= at || n.Appeal == "restored" || n.Until <= best.end) continue;
    if (liftedAfter(m, n.ID)) continue;
    best = {n.Until, n.RuleID};
  }
  if (const suspState& s = m.mod->susp; s.until > at && s.until > best.end) best = {s.until, s.ruleID};
  if (best.end <= 0) return std::nullopt;
  return best;
}

std::string suspendedLine(int64_t end, int64_t rule) {
  std::string out = "Your account is suspended" + untilPart(end);
  if (rule > 0) out += " under rule " + std::to_string(rule);
  return out + ". You can read and appeal.";
}

// Tries the wordings from longest to shortest and takes the first that fits. The last is returned
// even when it is too wide, so the banner never vanishes for lack of room.
std::string suspendedBanner(int64_t end, int64_t rule, int width) {
  const std::string head = "Suspended" + untilPart(end);
  std::vector<std::string> options{suspendedLine(end, rule)};
  if (rule > 0) options.push_back(head + " (rule " + std::to_string(rule) + "). You can read and appeal.");
  options.push_back(head + ". Read and appeal.");
  options.push_back(head + ".");
  for (const auto& o : options) {
    if (term::Width(o) <= width) return o;
  }
  return options.back();
}

std::string modBannerLine(const drawCtx& dc) {
  const Model& m = dc.m;
  if (m.mod && m.mod->banned) return "This account has been banned.";
  auto s = currentSuspension(m);
  if (!s) return {};
  // The banner holds until the suspension found ends: every other one ends before it.
  dc.readsUntil({.wall = Time(std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(s->end)))});
  return suspendedBanner(s->end, s->rule, m.w);
}

// A ban gives 0 like no suspension at all, since it has no end to wait for.
int64_t bannerEnd(const Model& m) {
  if (m.mod && m.mod->banned) return 0;
  auto s = currentSuspension(m);
  return s ? s->end : 0;
}

// Can be called repeatedly: a new timer starts only when the end has changed. Raising the ID first
// makes a timer already running stale, as onBannerTimer compares IDs.
term::Cmd bannerWatch(Model& m) {
  if (!m.mod) return {};
  bannerTimer& t = m.mod->bannerT;
  if (t.quit) return {};
  const int64_t end = bannerEnd(m);
  if (end == t.until) return {};
  ++t.id;
  t.until = end;
  if (end == 0) return {};
  using namespace std::chrono;
  // A far end is approached in steps of at most a day. For one three days off the timer fires
  // after 24 hours, onBannerTimer clears until, and the next bannerWatch arms it again.
  const auto delay = std::clamp<milliseconds>(untilMs(end, now(m.d)), 1ms, hours(24));
  return tick(m, delay, [id = t.id](system_clock::time_point) -> term::Msg { return bannerTimerMsg{id}; });
}

term::Cmd onBannerTimer(Model& m, const bannerTimerMsg& msg) {
  if (!m.mod) return {};
  bannerTimer& t = m.mod->bannerT;
  if (t.quit || msg.id != t.id || t.until == 0) return {};
  t.until = 0;
  return refreshNotices(m);
}

// Creates the moderation state if there is none, so that the quit mark exists and later
// bannerWatch calls start nothing.
void stopBanner(Model& m) {
  bannerTimer& t = (m.mod ? *m.mod : m.mod.emplace()).bannerT;
  t.quit = true;
  ++t.id;
  t.until = 0;
}

}  // namespace nuvrel::tui
