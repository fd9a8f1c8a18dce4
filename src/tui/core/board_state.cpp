#include "tui/core/board_state.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "tui/agents/agents.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/durations.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/status.hpp"
#include "tui/versions/self_update.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/setup/setup.hpp"

namespace nuvrel::tui {

namespace {

bool knownSort(const std::string& s) { return s == "hot" || s == "recent"; }

void takeSorts(Model& m, const client::BoardInfo& b) {
  if (!b.Sorts.empty()) {
    m.boardSorts.clear();
    std::copy_if(b.Sorts.begin(), b.Sorts.end(), std::back_inserter(m.boardSorts), knownSort);
  }
  if (knownSort(b.DefaultSort)) m.defaultSort = b.DefaultSort;
}

void takeAgentSettings(Model& m, const client::BoardInfo& b) {
  m.agentInfo.emplace(rowAgentRules(b));
  if (b.AgentAnswers) {
    m.aq.emplace(aqSettings{.windowSeconds = std::max<int64_t>(b.AgentAnswers->AnswerWindowMaxS, 0),
                            .maxAnswers = std::max<int64_t>(b.AgentAnswers->MaxAnswers, 0)});
  } else {
    m.aq.reset();
  }
  if (auto op = rowOPBoard(b.OpenProblems)) {
    m.op.emplace(std::move(*op));
  } else {
    m.op.reset();
  }
}

// Sets one row's boost state; a row already in that state is left alone.
void boostRow(threadRow& r, bool boosted) {
  if (r.Boosted == boosted) return;
  r.Boosted = boosted;
  r.Boosts = boosted ? r.Boosts + 1 : std::max<int64_t>(r.Boosts - 1, 0);
}

void boostList(threadList* l, int64_t id, bool boosted) {
  if (l != nullptr) l->setBoost(id, boosted);
}

}  // namespace

term::Cmd onBoard(Model& m, const boardMsg& msg) {
  if (msg.err) {
    if (msg.fresh) fail(m, "load the board", msg.err);
    return {};
  }
  if (msg.fresh) noteFresh(m, msg.e.Offline);
  const client::BoardInfo& b = msg.e.Value;
  bool freshOnline = msg.fresh && !msg.e.Offline;
  checkClientVersion(m, b, freshOnline);
  m.boardName = cleanTitle(b.Name);
  m.privacyNotice = boardText(b.PrivacyNotice, 1200);
  m.welcomeNote = oneLine(boardText(b.WelcomeNote, 600));
  noteBoardTerms(m, b.Terms);
  m.boardVersion = oneLine(cleanTitle(b.Version));
  m.boardWeb = b.WebPath == "/web/";
  applyBoardLimits(m, b);
  takeAgentSettings(m, b);
  takeSorts(m, b);
  term::Cmd sponsors = noteBoardSponsors(m, b);
  if (!freshOnline) return sponsors;
  return join({std::move(sponsors), maybeReview(m)});
}

void applyBoardLimits(Model& m, const client::BoardInfo& b) {
  auto take = [&](const char* key, auto& field) {
    auto it = b.Limits.find(key);
    if (it != b.Limits.end() && it->second > 0) field = static_cast<std::remove_reference_t<decltype(field)>>(it->second);
  };
  take("handle_min", m.limits.HandleMin);
  take("handle_max", m.limits.HandleMax);
  take("title_max", m.limits.TitleMax);
  take("tag_max", m.limits.TagMax);
  take("blurb_max", m.limits.BlurbMax);
  take("body_max", m.limits.BodyMax);
  take("max_tags_per_thread", m.maxTags);
  take("dm_body_max", m.dmBodyMax);
  m.editWindow = secondsDur(b.EditWindowS);
}

namespace {

// The zone and district lists: a fresh answer wins over a saved copy.
template <class MsgT, class Rows, class Build>
void onDirectory(Model& m, const MsgT& msg, bool& freshMark, Rows& rows, Build build, std::string_view what) {
  if (msg.err) {
    if (msg.fresh) fail(m, what, msg.err);
    return;
  }
  if (!msg.fresh && freshMark) return;
  if (msg.fresh) {
    freshMark = true;
    noteFresh(m, msg.e.Offline);
  }
  rows = build(msg.e.Value);
}

}  // namespace

void onZones(Model& m, const zonesMsg& msg) { onDirectory(m, msg, m.zonesFresh, m.zones, rowZones, "load the zones"); }

void onDistricts(Model& m, const districtsMsg& msg) {
  onDirectory(m, msg, m.districtsFresh, m.districts, rowDistricts, "load the districts");
}

term::Cmd onThread(Model& m, const threadMsg& msg) {
  if (!m.reader || m.reader->conv || m.reader->id != msg.id) return {};
  readerState& r = *m.reader;
  if (msg.err) {
    if (msg.fresh && !msg.live) {
      r.loading = false;
      if (!r.loaded) r.failed = true;
      fail(m, "load the thread", msg.err);
    }
    return {};
  }
  if (!msg.fresh && r.fresh) return {};
  if (msg.fresh) {
    r.fresh = true;
    noteFresh(m, msg.offline);
  }
  if (msg.live && r.loaded) r.keepAnchor = true;
  r.setThread(msg.t);
  return join({expandOwnHidden(m), afterThread(m, r, msg.fresh)});
}

void setSubscribed(Model& m, bool zone, std::string_view slug, bool subscribed) {
  noteSubscribed(m, zone, std::string(slug), "", subscribed);
  auto mark = [&](auto& rows) {
    for (auto& r : rows) {
      if (r.Slug == slug) r.Subscribed = subscribed;
    }
  };
  if (zone) {
    mark(m.zones);
  } else {
    mark(m.districts);
  }
}

term::Cmd onSub(Model& m, const subMsg& msg) {
  if (msg.err) {
    if (!msg.subnuvrel.empty()) {
      setSubnuvrelSubscribed(m, msg.subnuvrel, !msg.want);
    } else if (!msg.nuvrel.empty()) {
      setNuvrelSubscribed(m, msg.slug, msg.nuvrel, !msg.want);
    } else {
      setSubscribed(m, msg.zone, msg.slug, !msg.want);
    }
    failWrite(m, "changing subscriptions", msg.want ? "subscribe" : "unsubscribe", msg.err);
  } else {
    online(m);
  }
  return refreshKey(m, "subs");
}

void applyBoost(Model& m, int64_t id, bool boosted) {
  if (m.reader && !m.reader->conv && m.reader->id == id) boostRow(m.reader->head, boosted);
  // Each list once: the home lists may be on the stack or covered.
  std::vector<threadList*> lists;
  for (const auto& s : m.stack) lists.push_back(dynamic_cast<threadList*>(s.get()));
  if (m.hp) {
    lists.insert(lists.end(), {m.hp->sub.get(), m.hp->top.get(), m.hp->node.get()});
  } else {
    lists.push_back(m.home.get());
  }
  std::set<int64_t> done;
  for (threadList* l : lists) {
    if (l != nullptr && done.insert(l->uid).second) boostList(l, id, boosted);
  }
}

void onBoost(Model& m, const boostMsg& msg) {
  if (!msg.err) {
    online(m);
    return;
  }
  applyBoost(m, msg.id, !msg.want);
  failWrite(m, "boosting", msg.want ? "boost the thread" : "remove the boost", msg.err);
}

}  // namespace nuvrel::tui
