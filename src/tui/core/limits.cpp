/*
 * Words the service's limit refusals as sentences and shows the member's daily counters in an
 * overlay. A failed write goes through writeFailText, which tries the more specific wordings first
 * and takes an empty string to mean that a helper has nothing to say. For the overlay, newLimits
 * pairs an empty limitsOverlay with the command from cmdLimits; the limitsMsg that command returns
 * fills the overlay in update, and view draws the result through counterRows. Both halves share
 * waitText and clockUTC for times.
 */
#include "tui/core/limits.hpp"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "client/errors.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/durations.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/sentence.hpp"
#include "tui/draw/span.hpp"

namespace nuvrel::tui {

namespace {

using std::chrono::ceil;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

struct nouns {
  const char* one;
  const char* many;
};
// agent_posts has no entry because usedText words it before looking here.
const std::map<std::string, nouns, std::less<>>& limitNouns() {
  static const std::map<std::string, nouns, std::less<>> t = {
      {"posts", {"post", "posts"}},       {"threads", {"new thread", "new threads"}},
      {"dms", {"message", "messages"}},   {"boosts", {"boost", "boosts"}},
      {"subnuvrels", {"new subnuvrel", "new subnuvrels"}}, {"mutes", {"mute change", "mute changes"}},
      {"invites", {"invite", "invites"}}, {"agents", {"new agent", "new agents"}},
      {"reports", {"report", "reports"}}, {"reads", {"read", "reads"}},
  };
  return t;
}

// A vector, not a map, because its order is the order of the rows on screen.
const std::vector<std::pair<std::string, std::string>>& counterTitles() {
  static const std::vector<std::pair<std::string, std::string>> t = {
      {"posts", "Posts"},           {"threads", "New threads"},    {"dms", "Messages"},
      {"boosts", "Boosts"},         {"mutes", "Mute changes"},     {"subnuvrels", "New subnuvrels"},
      {"invites", "Invites"},       {"agents", "Agents sponsored"}, {"reports", "Reports"},
      {"agent_posts", "Agent posts (shared)"}, {"reads", "Reads"},
  };
  return t;
}

// "<lead><wait>." until ResetAt; else, when allowed, until RetryAfter; else the midnight sentence.
std::string resetClause(const client::APIError& e, Time now, std::string_view lead, bool retryAfter,
                        std::string_view midnight) {
  // An exact reset time wins over a relative wait. quota_exceeded allows RetryAfter as the second
  // choice; pacing passes false and goes straight to the midnight sentence.
  if (e.ResetAt > 0) return fmt::format("{}{}.", lead, waitText(untilMs(e.ResetAt, now)));
  if (retryAfter && e.RetryAfter.count() > 0) return fmt::format("{}{}.", lead, waitText(e.RetryAfter));
  return std::string(midnight);
}

// The instant RetryAt is preferred to the length RetryAfter, and "a moment" stands when neither is
// given. With just a RetryAfter of 90 seconds the sentence ends "You can post again in 2m."
std::string slowMode(const client::APIError& e, Time now) {
  std::string wait = "a moment";
  if (e.RetryAt > 0) {
    wait = waitText(untilMs(e.RetryAt, now));
  } else if (e.RetryAfter.count() > 0) {
    wait = waitText(e.RetryAfter);
  }
  std::string every = e.IntervalSeconds > 0 ? ": one post every " + spanText(e.IntervalSeconds) : "";
  return fmt::format("Slow mode is on here{}. You can post again in {}.", every, wait);
}

std::string resetLine(const client::QuotaView& q, Time now) {
  int64_t at = clampMs(q.ResetAt.time_since_epoch().count());
  auto d = untilMs(at, now);
  std::string out = "Counters reset in " + waitText(d);
  // The clock time is added for a reset still ahead and at most 366 days off, the same bound past
  // which waitText says "more than a year". With 2h 30m left until midnight the line reads
  // "Counters reset in 2h 30m, at 00:00 UTC."
  if (d.count() > 0 && d <= std::chrono::days(366)) out += ", at " + clockUTC(at) + " UTC";
  return out + ".";
}

lines counterLines(const client::QuotaView& q, int w, const Theme& th) {
  lines out;
  auto rows = counterRows(q);
  if (rows.empty()) {
    vecutil::Append(out, wrapStyled("No limits apply to your account.", w, th.Dim));
    return out;
  }
  for (const auto& [title, c] : rows) {
    // Reaching the limit is enough for the warning colour: 10 of 10 has it, 9 of 10 does not.
    const term::Style& st = c.Used >= c.Limit ? th.Warning : th.Text;
    out.push_back(row(w, false, {plain("  "), styled(title, st)},
                      {plain(" "), styled(fmt::format("{} of {} used", c.Used, c.Limit), st), plain(" ")}, th.Selected));
  }
  return out;
}

}  // namespace

// Taking off the floored day leaves the time within that day: 90000000 ms is 25 hours, so one day
// goes and "01:00" is left. Seconds are cut, not rounded.
std::string clockUTC(int64_t ms) {
  auto t = std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(clampMs(ms)));
  auto day = std::chrono::floor<std::chrono::days>(t);
  std::chrono::hh_mm_ss hms(std::chrono::duration_cast<seconds>(t - day));
  return fmt::format("{:02}:{:02}", hms.hours().count(), hms.minutes().count());
}

// Rounds up at each unit so the text does not promise too short a wait, and compares after
// rounding so "60s" and "60m" cannot appear. 59.2 seconds become 60 and read "1m"; 61 seconds read
// "2m"; 59 minutes and 1 second read "1h".
std::string waitText(std::chrono::nanoseconds d) {
  if (d.count() <= 0) return "a moment";
  if (d > std::chrono::days(366)) return "more than a year";
  auto s = ceil<seconds>(d);
  if (s < minutes(1)) return fmt::format("{}s", s.count());
  auto m = ceil<minutes>(s);
  if (m < hours(1)) return fmt::format("{}m", m.count());
  auto h = m.count() / 60, r = m.count() % 60;
  return r == 0 ? fmt::format("{}h", h) : fmt::format("{}h {}m", h, r);
}

// A limit of 0 or less means the number is not known and is left out of the sentence. "threads"
// with 3 gives "You have used today's 3 new threads.", with 1 the singular; a counter without
// nouns gets the general sentence.
std::string usedText(std::string_view counter, int64_t limit) {
  if (counter == "agent_posts") {
    if (limit > 0) return fmt::format("Your agents have used their shared {} posts for today.", limit);
    return "Your agents have used their shared posts for today.";
  }
  auto it = limitNouns().find(counter);
  if (it == limitNouns().end()) return "You have reached today's limit.";
  if (limit > 0) return fmt::format("You have used today's {} {}.", limit, limit == 1 ? it->second.one : it->second.many);
  return fmt::format("You have used today's {}.", it->second.many);
}

// Missing details fall back to loose words: no day count, or 7, gives "week", and no limit gives
// "a few". A reply refusal with limit 2 and 3 days reads "can reply twice a day in a thread for
// their first 3 days there."
std::string pacingLine(const client::APIError& e, Time now) {
  std::string period = e.NewcomerDays > 0 && e.NewcomerDays != 7 ? fmt::format("{} days", e.NewcomerDays) : "week";
  std::string count = e.Limit > 0 ? std::to_string(e.Limit) : "a few";
  std::string retry = resetClause(e, now, "Try again in ", false, "Try again after midnight UTC.");
  if (e.Pacing == "threads") {
    return fmt::format("Newcomers to a nuvrel can start {} {} a day there for their first {}. {}", count,
                       e.Limit == 1 ? "thread" : "threads", period, retry);
  }
  std::string times = e.Limit == 1 ? "once" : e.Limit == 2 ? "twice" : count + " times";
  return fmt::format("Newcomers to a nuvrel can reply {} a day in a thread for their first {} there. {}", times, period,
                     retry);
}

// Needs an API error with status 429 and one of the codes below; for anything else the empty
// result sends writeFailText on to the error's own words.
std::string limitLine(Model& m, const Error& err) {
  const auto* e = errors::as<client::APIError>(err);
  if (!e || e->Status != 429) return {};
  Time t = now(m.d);
  if (e->Code == "slow_mode") return slowMode(*e, t);
  if (e->Code == "rate_limited") return "Too many requests. Try again in " + waitText(e->RetryAfter) + ".";
  if (e->Code == "quota_exceeded") {
    return usedText(e->Counter, e->Limit) + " " + resetClause(*e, t, "Resets in ", true, "Resets at midnight UTC.");
  }
  if (e->Code == "newcomer_pacing") return pacingLine(*e, t);
  return {};
}

std::string writeFailText(Model& m, const Error& err) {
  if (auto s = refusalLine(m, err); !s.empty()) return s;
  if (auto s = limitLine(m, err); !s.empty()) return s;
  return sentence(errText(err));
}

// The screen's sentences are matched by code alone, whatever the status, and so win over the
// moderation and limit wordings too. The first match in the span counts.
std::string writeFailText(Model& m, const Error& err, codeSentences words) {
  if (const auto* e = errors::as<client::APIError>(err)) {
    for (const auto& [code, text] : words) {
      if (e->Code == code) return std::string(text);
    }
  }
  return writeFailText(m, err);
}

// Two passes: the first walks the titles to get their order, the second adds counters the service
// sent that have no title here.
std::vector<std::pair<std::string, client::Counter>> counterRows(const client::QuotaView& q) {
  std::vector<std::pair<std::string, client::Counter>> out;
  for (const auto& [name, title] : counterTitles()) {
    if (auto it = q.Counters.find(name); it != q.Counters.end() && it->second.Limit > 0) out.emplace_back(title, it->second);
  }
  for (const auto& [name, c] : q.Counters) {  // a std::map: already by name
    // Keeps a titled counter from being listed a second time under its raw name.
    bool known = std::ranges::any_of(counterTitles(), [&](const auto& t) { return t.first == name; });
    if (!known && c.Limit > 0) out.emplace_back(cleanTag(name), c);
  }
  return out;
}

// The command captures the API handle and the context rather than the model, so it does not depend
// on the model when it runs. Without an API there is no command, and an overlay waiting for it
// stays on its loading line.
term::Cmd cmdLimits(Model& m) {
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d)]() -> term::Msg {
    auto r = api->Quota(c);
    if (!r) return limitsMsg{{}, r.error()};
    return limitsMsg{std::move(*r), {}};
  };
}

// The overlay is not put on the model here; the caller has to do that and run the command as well.
std::pair<std::shared_ptr<limitsOverlay>, term::Cmd> newLimits(Model& m) {
  return {std::make_shared<limitsOverlay>(), cmdLimits(m)};
}

term::Cmd limitsOverlay::update(Model& m, const term::Msg& msg) {
  if (const auto* r = msg.as<limitsMsg>()) {
    if (r->err) {
      // A failure leaves q and loaded as they were, but view shows the error ahead of them until a
      // later load clears it.
      err = couldNot("load your limits", r->err);
    } else {
      q = r->q;
      loaded = true;
      err.clear();
    }
    return {};
  }
  if (const auto* k = msg.as<term::KeyPressMsg>()) {
    auto name = keyName(*k);
    // Closes just itself: if another overlay has taken its place, that one stays. handleKey holds
    // a share during the call, so the reset does not destroy this object while it runs.
    if ((name == "q" || name == "esc" || name == "enter") && m.overlay.get() == this) m.overlay.reset();
  }
  return {};
}

// As wide as a form at most: on a wide screen a count far from its title is no longer read with it.
int limitsOverlay::drawnWidth(int width) const { return formWidth(width); }

lines limitsOverlay::view(const drawCtx& dc, int width, int h) const {
  const Model& m = dc.m;
  const int w = drawnWidth(width);
  const Theme& th = modelTheme(m);
  lines out{textLine(w, "Your limits today", th.Primary), {}};
  auto add = [&](const lines& more) { out.insert(out.end(), more.begin(), more.end()); };
  if (!err.empty()) {
    add(wrapStyled(err, w, th.Error));
  } else if (!loaded) {
    out.push_back(loadingLine(w, th));
  } else {
    add(counterLines(q, w, th));
    out.emplace_back();
    // An unset reset time is at the epoch, and the line is then left out.
    if (q.ResetAt.time_since_epoch().count() > 0) add(wrapStyled(resetLine(q, dc.shownNow()), w, th.Dim));
    add(wrapStyled("Limits count what you write. Reading is not limited.", w, th.Dim));
  }
  // Returns exactly h lines: blank ones fill a tall pane, and a short pane loses the bottom lines.
  // A negative height counts as 0, as resize needs a size.
  out.resize(static_cast<size_t>(std::max(h, 0)));
  return out;
}

}  // namespace nuvrel::tui
