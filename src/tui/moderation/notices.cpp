// The rules and the member's notices as the moderation state keeps them, and the words other
// screens take from them.
#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/api.hpp"
#include "client/errors.hpp"
#include "tui/agents/agents.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/line.hpp"
#include "tui/moderation/screens.hpp"
#include "tui/moderation/state.hpp"
#include "tui/reading/reading.hpp"
#include "tui/setup/setup.hpp"

namespace nuvrel::tui {

namespace {

// Writers create the state on first use. The const readers below test m.mod instead and treat a
// missing state as no rules and no notices.
modState& modOf(Model& m) { return m.mod ? *m.mod : m.mod.emplace(); }

void markOffline(Model& m, bool offline) {
  if (offline) m.offline = true;
}

// The member watches the list: new notices are seen as they come.
bool noticesOnScreen(Model& m) {
  return dynamic_cast<noticesScreen*>(&top(m)) != nullptr && !m.overlay && !readerHasKeys(m);
}

}  // namespace

term::Cmd cmdRules(Model& m) {
  // Both routes below end in this one shape, so onRules need not know whether a cache was there.
  auto wrap = [](cache::Entry<client::RuleSet> e, Error err, bool fresh) -> term::Msg {
    return rulesMsg{.e = std::move(e), .err = std::move(err), .fresh = fresh};
  };
  if (auto layer = m.d.Layer) {
    // A layer may come without a store; then there is simply no saved copy to offer.
    return cachedThenFresh(
        [store = layer->Cache] { return store ? store->Rules() : std::nullopt; },
        [layer, c = ctx(m.d)] { return layer->RefreshRules(c); }, wrap);
  }
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d), wrap]() -> term::Msg {
    auto r = api->Rules(c);
    if (!r) return wrap({}, r.error(), true);
    return wrap(cache::Entry<client::RuleSet>{.Value = std::move(*r)}, Error{}, true);
  };
}

term::Cmd cmdNotices(Model& m) {
  auto layer = m.d.Layer;
  if (!layer || !layer->Cache) return refreshNotices(m);
  term::Cmd saved = [store = layer->Cache]() -> term::Msg {
    // The seen marks are sent even when no list is saved. The nothing flag then makes onNotices
    // take the marks and stop, rather than count an empty list as loaded.
    noticesMsg out{.seen = store->NoticesSeen(), .seenQ = store->QuestionNoticesSeen(), .hasSeen = true};
    if (auto e = store->Notices()) {
      out.list = std::move(e->Value);
    } else {
      out.nothing = true;
    }
    return out;
  };
  return term::Batch({std::move(saved), refreshNotices(m)});
}

term::Cmd refreshNoticesNow(Model& m) {
  return refresh(m, "notices", false, [&m](bool) -> term::Cmd {
    auto layer = m.d.Layer;
    if (!layer) {
      // Without a cache the board is asked straight.
      if (!m.d.API) return {};
      return [api = m.d.API, c = ctx(m.d)]() -> term::Msg {
        noticesMsg out{.fresh = true, .quiet = true};
        takeAnswer(api->Notices(c), out.list, out.err);
        return out;
      };
    }
    // Until the marks kept on disk are known, they come along: this answer may come before the saved
    // copy that brings them, and would show notices the member has seen as new until it did.
    return [layer, c = ctx(m.d), readSeen = !modOf(m).seenRead]() -> term::Msg {
      noticesMsg out{.fresh = true, .quiet = true};
      // Needed only until marks have been read once; after that those in memory are at least as
      // high.
      if (readSeen && layer->Cache) {
        out.seen = layer->Cache->NoticesSeen();
        out.seenQ = layer->Cache->QuestionNoticesSeen();
        out.hasSeen = true;
      }
      if (auto r = layer->RefreshNotices(c)) {
        out.list = std::move(r->Value);
        out.offline = r->Offline;
      } else {
        out.err = r.error();
      }
      return out;
    };
  });
}

void onRules(Model& m, const rulesMsg& msg) {
  modState& s = modOf(m);
  if (msg.err) {
    // Only a fresh failure with no rules loaded is reported. Otherwise the rules already held stay
    // in use.
    if (!msg.fresh || s.rulesLoaded) return;
    s.rulesFailed = true;
    fail(m, "load the rules", msg.err);
    return;
  }
  // The saved copy may arrive after the board's answer and must not replace it.
  if (!msg.fresh && s.rulesFresh) return;
  if (msg.fresh) {
    s.rulesFresh = true;
    markOffline(m, msg.e.Offline);
  }
  ruleList rl = rowRules(msg.e.Value);
  s.rules = std::move(rl.items);
  s.rulesDraft = rl.draft;
  s.offer.clear();
  // Entries without a positive ID stay in rules but are not offered: IDs 0, 3 and 5 leave 3 and 5
  // in offer.
  std::ranges::copy_if(s.rules, std::back_inserter(s.offer), [](const ruleItem& r) { return r.ID > 0; });
  s.rulesLoaded = true;
  s.rulesFailed = false;
}

void onMe(Model& m, const meMsg& msg) {
  modState& s = modOf(m);
  if (msg.err) {
    const auto* e = errors::as<client::APIError>(msg.err);
    // Only this status and code together mark the ban; other failures change nothing. A later
    // success does not clear it either, as that is left to reconcileRefusals.
    if (e != nullptr && e->Status == 403 && e->Code == "account_banned") setBanned(m);
    return;
  }
  s.roleLoaded = true;
  if (msg.me.Subnuvrels) noteSubnuvrelEligibility(m, *msg.me.Subnuvrels);
  noteMandatesToConfirm(m, msg.me.MandatesToConfirm);
  noteTermsAck(m, msg.me.TermsAcknowledged);
  // Every role but sysop is kept as empty.
  s.role = msg.me.Role == "sysop" ? msg.me.Role : "";
}

term::Cmd onNotices(Model& m, const noticesMsg& msg) {
  modState& s = modOf(m);
  if (msg.hasSeen) {
    // Marks only rise: with 12 held, a message bringing 9 leaves 12. This comes before the error
    // check, so a failed answer still delivers the marks it carries.
    s.seen = std::max(s.seen, msg.seen);
    s.seenQ = std::max(s.seenQ, msg.seenQ);
    s.seenRead = true;
  }
  // Notices are quiet: a failure is never reported.
  if (msg.err) {
    // Counts as failed only while no list was ever loaded.
    if (msg.fresh) s.noticesFailed = !s.noticesLoaded;
    return {};
  }
  if (msg.nothing) return {};
  if (!msg.fresh && s.noticesFresh) return {};
  if (msg.fresh) s.noticesFresh = true;
  s.notices = rowNotices(msg.list);
  s.noticesLoaded = true;
  s.noticesFailed = false;
  // Only the board's own answer may end a ban or suspension; a saved list can be older than the
  // refusal.
  if (msg.fresh) reconcileRefusals(m);
  return join({noticesOnScreen(m) ? markNoticesSeen(m) : term::Cmd{}, expandOwnHidden(m)});
}

void reconcileRefusals(Model& m) {
  modState& s = modOf(m);
  if (s.susp.until > 0) {
    // The remembered suspension gives way to a notice that is newer or reaches at least as far.
    // With top 20 and until 5000, notice 21 covers it, and so does 18 with until 5000, but 18 with
    // until 4000 does not.
    bool covered = std::ranges::any_of(s.notices, [&](const noticeRow& n) {
      return n.Kind == "suspend" && (n.ID > s.susp.top || n.Until >= s.susp.until);
    });
    if (covered || liftedAfter(m, s.susp.top)) s.susp = suspState{};
  }
  // Only an unban newer than the ban counts. With bannedTop 40, notice 35 belongs to an earlier
  // ban and 41 lifts this one.
  if (s.banned && std::ranges::any_of(s.notices, [&](const noticeRow& n) {
        return n.Kind == "unban" && n.ID > s.bannedTop;
      })) {
    s.banned = false;
  }
}

term::Cmd markNoticesSeen(Model& m) {
  modState& s = modOf(m);
  int64_t c = 0, d = 0;
  // The conditional picks the variable to raise, c for ordinary notices and d for question
  // notices. Ordinary 7 and 8 with question 9 give c 8 and d 9.
  for (const auto& n : s.notices) (isQuestionNotice(n.Kind) ? d : c) = std::max(isQuestionNotice(n.Kind) ? d : c, n.ID);
  if (s.seen >= c && s.seenQ >= d) return {};
  // Worked out before the marks rise; afterwards both would be false and nothing would be written.
  const bool plain = s.seen < c, question = s.seenQ < d;
  // Memory is raised at once, even without a cache; the disk follows in the command.
  s.seen = std::max(s.seen, c);
  s.seenQ = std::max(s.seenQ, d);
  auto layer = m.d.Layer;
  if (!layer || !layer->Cache) return {};
  return [store = layer->Cache, c, d, plain, question]() -> term::Msg {
    // A failed write only means the mark rises again next time.
    if (plain) (void)store->SetNoticesSeen(c);
    if (question) (void)store->SetQuestionNoticesSeen(d);
    return noticesSeenDoneMsg{};
  };
}

bool isQuestionNotice(std::string_view kind) { return kind == "question_combined" || kind == "question_revealed"; }

// Question notices are left out because they have a mark of their own. 0 means there is no
// ordinary notice.
int64_t topNotice(const Model& m) {
  int64_t top = 0;
  if (!m.mod) return top;
  for (const auto& n : m.mod->notices) {
    if (!isQuestionNotice(n.Kind)) top = std::max(top, n.ID);
  }
  return top;
}

void setBanned(Model& m) {
  modState& s = modOf(m);
  // A repeated refusal keeps the first bannedTop. Taking it anew could lift it to the ID of an
  // unban notice, which would then no longer count as newer.
  if (s.banned) return;
  s.bannedTop = topNotice(m);
  s.banned = true;
}

bool liftedAfter(const Model& m, int64_t id) {
  return m.mod && std::ranges::any_of(m.mod->notices, [id](const noticeRow& n) { return n.Kind == "unsuspend" && n.ID > id; });
}

bool noticeUnseen(const Model& m) {
  if (!m.mod) return false;
  return std::ranges::any_of(m.mod->notices, [&](const noticeRow& n) {
    // Each notice is held against its own mark: with seen 8 and seenQ 9, an ordinary notice 9 is
    // new and a question notice 9 is not.
    return n.ID > (isQuestionNotice(n.Kind) ? m.mod->seenQ : m.mod->seen);
  });
}

// Gives the newest hide or remove notice for the post. The pointer leads into the notice list and
// holds only until onNotices replaces it. Post 0 never matches.
const noticeRow* noticeForPost(const Model& m, int64_t postID) {
  if (!m.mod || postID == 0) return nullptr;
  const noticeRow* best = nullptr;
  for (const auto& n : m.mod->notices) {
    if (n.Post != postID || (n.Kind != "hide" && n.Kind != "remove")) continue;
    if (best == nullptr || n.ID > best->ID) best = &n;
  }
  return best;
}

bool appealOpen(const noticeRow& n) { return n.Appealable && n.Appeal.empty(); }

bool canShowHidden(const Model& m, const postRow& p) { return p.Expandable != 0 || noticeForPost(m, p.ID) != nullptr; }

std::string appealText(const noticeRow& n) { return appealText(n.Appeal, n.Appealable); }

std::string appealText(std::string_view appeal, bool appealable) {
  // A known state wins over appealable, so "pending" gives "appeal pending" either way. Any other
  // word is passed over, and appealable decides.
  if (appeal == "upheld" || appeal == "restored" || appeal == "decided" || appeal == "pending") {
    return "appeal " + std::string(appeal);
  }
  return appealable ? "can be appealed" : "";
}

// Points into the rule list, so it must not be kept past the next onRules.
const ruleItem* ruleByID(const Model& m, int64_t id) {
  if (!m.mod) return nullptr;
  auto it = std::ranges::find(m.mod->rules, id, &ruleItem::ID);
  return it == m.mod->rules.end() ? nullptr : &*it;
}

std::string ruleTitle(const Model& m, int64_t id) {
  const ruleItem* r = ruleByID(m, id);
  return r != nullptr ? r->Title : "";
}

// Rule 3 titled "Be kind" gives "rule 3: Be kind", an unknown rule 3 gives "rule 3", and ID 0
// gives "a rule".
std::string ruleLabel(const Model& m, int64_t id) {
  if (std::string t = ruleTitle(m, id); !t.empty()) return "rule " + std::to_string(id) + ": " + t;
  return id <= 0 ? "a rule" : "rule " + std::to_string(id);
}

std::string ruleLabelOr(const Model& m, int64_t id, std::string_view fallback) {
  std::string t = ruleTitle(m, id);
  // The fallback stands in for a missing title; when it is empty too, the number stands alone.
  if (t.empty()) t = fallback;
  return "rule " + std::to_string(id) + (t.empty() ? "" : ": " + t);
}

std::string utcText(int64_t ms) {
  if (ms <= 0) return "-";
  using namespace std::chrono;
  const sys_time<milliseconds> at{milliseconds{std::min<int64_t>(ms, 253402300799999)}};
  const auto day = floor<days>(at);
  const year_month_day ymd{day};
  // Seconds are cut off, not rounded: 90061000 ms, a day and 1:01:01, reads "1970-01-02 01:01
  // UTC".
  const hh_mm_ss hms{floor<minutes>(at - day)};
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02} UTC", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                     static_cast<unsigned>(ymd.day()), hms.hours().count(), hms.minutes().count());
}

std::string joinDot(const std::vector<std::string>& parts, int w) { return fitJoined(parts, " \u00b7 ", w); }

}  // namespace nuvrel::tui
