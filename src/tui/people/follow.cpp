#include "tui/people/follow.hpp"

#include <algorithm>
#include <utility>

#include "base/strutil.hpp"
#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/api.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/rail.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home.hpp"
#include "tui/people/mail.hpp"
#include "tui/people/profile.hpp"
#include "tui/people/people_lists.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// The raw handle the selection points at; "" for nobody.
std::string selectedPerson(Model& m) {
  if (!(m.focus == paneReader && m.reader) && socialOnTop(m)) {
    const actRow* a = socialSelected(m);
    return a ? a->ActorKey : std::string();
  }
  if (m.focus == paneReader && m.reader) {
    if (const convView* c = readerConv(*m.reader)) return c->withKey;
    auto [p, has] = selectedPost(*m.reader);
    return has ? p.AuthorKey() : std::string();
  }
  return listPerson(m);
}

}  // namespace

std::optional<listedPerson> peopleListPerson(Model& m) {
  screen& on = top(m);
  if (auto* mail = dynamic_cast<mailScreen*>(&on)) {
    if (const convRow* r = mail->selected()) return listedPerson{r->With, r->WithKey};
  } else if (auto* who = dynamic_cast<whoScreen*>(&on)) {
    if (const whoRow* r = who->selected(m)) return listedPerson{r->Handle, r->Key};
  } else if (auto* fol = dynamic_cast<followingScreen*>(&on)) {
    if (const followRow* r = fol->selected(m)) return listedPerson{r->Handle, r->Key};
  }
  return std::nullopt;
}

std::string listPerson(Model& m) {
  if (threadList* l = listOnTop(m)) {
    const threadRow* r = selectedRow(*l);
    return r ? r->AuthorKey : std::string();
  }
  auto p = peopleListPerson(m);
  return p ? p->key : std::string();
}

namespace {

// The fresh list through the cache layer, or straight from the service without one.
term::Cmd followingFetch(Model& m) {
  return layerOrAPICmd(
      m.d, [](const cache::Layer& l, const Context& c) { return l.RefreshFollowing(c); },
      [](client::API& a, const Context& c) { return a.Following(c); },
      [](std::vector<client::Followed> fs, bool offline, Error err) -> term::Msg {
        return followingMsg{.e = {.Value = std::move(fs), .Offline = offline}, .err = std::move(err), .fresh = true};
      });
}

// The saved list; no message when nothing is saved or there is no cache.
term::Cmd savedFollowing(Model& m) {
  if (!m.d.Layer || !m.d.Layer->Cache) return {};
  return [store = m.d.Layer->Cache]() -> term::Msg {
    auto e = store->Following();
    if (!e) return {};
    return followingMsg{.e = std::move(*e)};
  };
}

int64_t nowMs(Model& m) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now(m.d).time_since_epoch()).count();
}

}  // namespace

std::string lowerKey(std::string_view key) { return strutil::AsciiLower(strutil::TrimSpace(key)); }

void followState::install(std::vector<followRow> rs) {
  rows = std::move(rs);
  set.clear();
  for (const auto& r : rows) set.insert(lowerKey(r.Key));
  loaded = true;
  failed = false;
}

void followState::setFollow(const std::string& key, const std::string& shown, bool bot, bool follow, int64_t since) {
  std::string k = lowerKey(key);
  if (follow) {
    if (!set.insert(k).second) return;
    rows.push_back({.Handle = shown, .Key = key, .Bot = bot, .Since = since});
    return;
  }
  set.erase(k);
  auto it = std::ranges::find_if(rows, [&](const followRow& r) { return lowerKey(r.Key) == k; });
  if (it != rows.end()) rows.erase(it);
}

followState& follows(Model& m) {
  if (!m.fol) m.fol.emplace();
  return *m.fol;
}

const followState& follows(const Model& m) {
  static const followState none;
  return m.fol ? *m.fol : none;
}

bool isFollowing(const Model& m, const std::string& key) {
  const followState& f = follows(m);
  return f.loaded && f.set.contains(lowerKey(key));
}

bool isMe(const Model& m, std::string_view text) {
  std::string_view mine = strutil::TrimSpace(m.d.Handle);
  return !mine.empty() && strutil::EqualFold(mine, text);
}

bool followsSomeone(const Model& m) { return m.fol && m.fol->loaded && !m.fol->set.empty(); }

term::Cmd cmdFollowing(Model& m) { return join({savedFollowing(m), refreshFollowing(m)}); }

term::Cmd refreshFollowing(Model& m) {
  return refresh(m, "following", false, [&m](bool) -> term::Cmd {
    if (!m.d.API) return {};
    return followingFetch(m);
  });
}

term::Cmd onFollowing(Model& m, const followingMsg& msg) {
  followState& f = follows(m);
  if (msg.err) {
    if (msg.fresh && !f.loaded) f.failed = true;
    return {};
  }
  if (!msg.fresh) {
    if (f.loaded) return {};  // the fresh list came first
  } else {
    noteFresh(m, msg.e.Offline);
  }
  f.install(rowFollowed(msg.e.Value));
  return {};
}

term::Cmd toggleFollow(Model& m, const std::string& key) {
  std::string shown = cleanHandle(key);
  if (key.empty() || shown.empty()) {
    notice(m, "There is nobody selected to follow.");
    return {};
  }
  if (isMe(m, key)) {
    notice(m, "You cannot follow yourself.");
    return {};
  }
  if (!follows(m).loaded) {
    notice(m, "Still loading who you follow. Try again in a moment.");
    return refreshFollowing(m);
  }
  bool want = !isFollowing(m, key);
  bool bot = false;
  for (const auto& r : m.presence->rows) {
    if (strutil::EqualFold(r.Key, key)) bot = r.Bot;
  }
  auto write = [key, shown, bot, want](Model& mm) -> term::Cmd {
    follows(mm).setFollow(key, shown, bot, want, nowMs(mm));
    return [api = mm.d.API, c = ctx(mm.d), key, shown, want]() -> term::Msg {
      Status s = want ? api->Follow(c, key) : api->Unfollow(c, key);
      return followDoneMsg{.key = key, .shown = shown, .want = want, .err = s ? Error{} : s.error()};
    };
  };
  if (!m.d.API) return {};
  return gateWrite(m, "following", "", std::move(write), {});
}

term::Cmd onFollowDone(Model& m, const followDoneMsg& msg) {
  auto card = std::dynamic_pointer_cast<profileOverlay>(m.overlay.share());
  bool cardOpen = card && strutil::EqualFold(card->key, msg.key);
  if (cardOpen) card->following = card->p.Following = msg.err ? !msg.want : msg.want;
  if (msg.err) {
    follows(m).setFollow(msg.key, msg.shown, false, !msg.want, 0);
    failWrite(m, "following", (msg.want ? "follow " : "unfollow ") + msg.shown, msg.err);
    return refreshFollowing(m);
  }
  online(m);
  notice(m, msg.want ? "Following " + msg.shown + "." : "No longer following " + msg.shown + ".");
  std::vector<term::Cmd> asks{refreshFollowing(m), refreshWho(m)};
  if (cardOpen) asks.push_back(cmdProfile(m, card->key));
  // The Social feed lists what followed people write: the new first page replaces it.
  asks.push_back(refreshSocial(m));
  return join(std::move(asks));
}

std::optional<std::string> followTarget(Model& m) {
  if (m.focus == paneReader && m.reader && readerConv(*m.reader)) return std::nullopt;
  std::string who = selectedPerson(m);
  if (who.empty()) return std::nullopt;
  return who;
}

term::Cmd followKey(Model& m) {
  auto who = followTarget(m);
  if (!who) {
    notice(m, "There is nobody selected to follow.");
    return {};
  }
  return toggleFollow(m, *who);
}

}  // namespace nuvrel::tui
