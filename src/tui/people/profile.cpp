/*
 * Shows one person's card in the overlay slot and carries out its keys and clicks. Opening puts up
 * a card without a profile and starts two loads, the saved copy and the fresh one; their answers
 * come back through update, which matches them to the card by key before install takes them. The
 * card keeps its own following flag and follower count, which toggle moves along with the follow
 * store. view records the rows where it drew the account actions and click reads that record, so a
 * click depends on the last drawing.
 */
#include "tui/people/profile.hpp"

#include <algorithm>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/errors.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/people/follow.hpp"
#include "tui/people/invites.hpp"
#include "tui/reading/reading.hpp"
#include "tui/setup/setup.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

// These two texts are also the click targets: view draws them from the first column and click
// measures their width.
constexpr std::string_view devicesAction = "Devices · d";
constexpr std::string_view signOutAction = "Sign out · o";
constexpr std::string_view kNoSuchPerson = "There is no such person.";

// The sign-out confirmation over this card; only with a service client to ask.
term::Cmd signOutFrom(Model& m, const profileOverlay& card) {
  // The confirmation needs shared ownership of the card to return to it, and the overlay slot can
  // give that. The comparison refuses when the slot is empty or holds another overlay.
  auto self = std::dynamic_pointer_cast<profileOverlay>(m.overlay.share());
  if (!m.d.API || self.get() != &card) return {};
  openSignOut(m, std::move(self));
  return {};
}

// The link-device confirmation over this card, which it comes back to when cancelled.
term::Cmd linkFrom(Model& m, const profileOverlay& card) {
  auto self = std::dynamic_pointer_cast<profileOverlay>(m.overlay.share());
  if (self.get() != &card) return {};
  openLinkConfirm(m, std::move(self));
  return {};
}

term::Cmd savedProfile(Model& m, const std::string& key) {
  if (!m.d.Layer || !m.d.Layer->Cache) return {};
  // The command runs later, so it takes its own copies of the key and the store handle and does
  // not hold the Model.
  return [store = m.d.Layer->Cache, key]() -> term::Msg {
    auto e = store->Profile(key);
    if (!e) return {};
    // fresh stays false, which lets install drop this answer when the service's came first.
    return profileMsg{.key = key, .p = std::move(e->Value)};
  };
}

term::Cmd freshProfile(Model& m, const std::string& key) {
  return layerOrAPICmd(
      m.d, [key](const cache::Layer& l, const Context& c) { return l.RefreshProfile(c, key); },
      [key](client::API& a, const Context& c) { return a.Profile(c, key); },
      [key](client::Profile p, bool offline, Error err) -> term::Msg {
        // Errors carry fresh too, but install looks at err first, so a failed load does not mark
        // the card fresh.
        return profileMsg{.key = key, .p = std::move(p), .offline = offline, .err = std::move(err), .fresh = true};
      });
}

}  // namespace

std::shared_ptr<profileOverlay> newProfileOverlay(std::string key, bool me) {
  auto p = std::make_shared<profileOverlay>();
  // Has to come before the move below, which empties key.
  p->shown = cleanHandle(key);
  p->key = std::move(key);
  p->me = me;
  return p;
}

std::vector<std::string> profileOverlay::hints() const {
  if (me) return {"f following", "l link device", "d devices", "o sign out", "esc close"};
  if (nobody()) return {"esc close"};
  return {following ? "f unfollow" : "f follow", "m message", "x mute",
          loaded && p.Blocked ? "b unblock" : "b block", "esc close"};
}

void profileOverlay::install(Model& m, const profileMsg& msg) {
  if (msg.err) {
    // A 404 is recorded even over a loaded card, but that card stays up and usable, since view and
    // nobody() both look at loaded. Other failures show only while nothing is loaded.
    if (client::AsAPIError(msg.err) != nullptr && client::AsAPIError(msg.err)->Status == 404) {
      err = kNoSuchPerson;
      unknown = true;
    } else if (!loaded) {
      err = couldNot("load this profile", msg.err);
    }
    return;
  }
  if (!msg.fresh && fresh) return;  // the service's answer came first
  if (msg.fresh) {
    fresh = true;
    noteFresh(m, msg.offline);
  }
  p = rowProfile(msg.p);
  loaded = true;
  // After a 404 the saved copy can still arrive, as the error left fresh unset; the card then
  // shows it and its actions work again.
  unknown = false;
  err.clear();
  // A loaded follow store wins over the profile's own flag, because it also holds what the member
  // has just toggled.
  following = follows(m).loaded ? isFollowing(m, key) : p.Following;
  p.Following = following;
}

term::Cmd profileOverlay::update(Model& m, const term::Msg& msg) {
  if (const auto* pm = msg.as<profileMsg>()) {
    // An answer for another person, such as one asked for by a card since replaced, is dropped.
    if (strutil::EqualFold(pm->key, key)) install(m, *pm);
    return {};
  }
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return {};
  return onKey(m, keyName(*k));
}

term::Cmd profileOverlay::onKey(Model& m, const std::string& name) {
  if (name == "esc" || name == "enter" || name == "p" || name == "q") {
    m.overlay.reset();
    return {};
  }
  if (me) {
    if (name == "f") {
      // The slot may hold the last reference to this card, so nothing after the reset may touch
      // its members.
      m.overlay.reset();
      return openGotoScreen(m, "f");
    }
    if (name == "l") return linkFrom(m, *this);
    if (name == "d") return goDevices(m);
    if (name == "o") return signOutFrom(m, *this);
  } else if (nobody() && (name == "f" || name == "m" || name == "x" || name == "b")) {
    notice(m, std::string(kNoSuchPerson));
    return {};
  } else if (name == "f") {
    return toggle(m);
  }
  // The member's own card gets here too, as its branch has no m, x or b; the isMe checks below
  // turn those down with a notice.
  if (name == "m") {
    if (isMe(m, key)) {
      notice(m, "You cannot write to yourself.");
      return {};
    }
    openDMComposer(m, key);
    return {};
  }
  if (name == "x" || name == "b") {
    if (isMe(m, key)) {
      notice(m, name == "x" ? "You cannot mute yourself." : "You cannot block yourself.");
      return {};
    }
    // Before the profile loads there is no handle yet, so the key stands in for it.
    const std::string shown = p.Handle.empty() ? key : p.Handle;
    askPersonMute(m, shown, key, name == "b", loaded && p.Blocked);
    return {};
  }
  return {};
}

term::Cmd profileOverlay::toggle(Model& m) {
  followState& store = follows(m);
  // Without a loaded store there is no before and after to compare, so the card's own flag and
  // count stay as they are.
  if (!store.loaded) return toggleFollow(m, key);
  bool before = isFollowing(m, key);
  term::Cmd cmd = toggleFollow(m, key);
  bool after = isFollowing(m, key);
  if (after != before) {
    following = p.Following = after;
    // Moves only when the toggle showed in the store at once: 12 followers become 13 or 11, and 0
    // stays 0 on unfollowing.
    p.Followers = std::max<int64_t>(p.Followers + (after ? 1 : -1), 0);
  }
  return cmd;
}

lines profileOverlay::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  auto& d = last.in(dc);
  // Cleared first because the card returns early while nothing is loaded, and rows from an earlier
  // drawing would still take clicks.
  d.devY = d.outY = -1;
  std::vector<seg> head{styled(loaded && !p.Handle.empty() ? p.Handle : shown, th.Primary)};
  if (loaded) vecutil::Append(head, badgeSegs(p.Bot, p.Ad, th));
  if (isMe(m, key)) head.push_back(styled(" (you)", th.Dim));
  lines out{row(w, false, head, {}, th.Selected)};
  if (!loaded) {
    out.emplace_back();
    if (!err.empty()) {
      vecutil::Append(out, wrapStyled(err, w, th.Error));
    } else {
      out.push_back(loadingLine(w, th));
    }
    return fillLines(std::move(out), h);
  }
  out.push_back(textLine(w, "Member since " + dateText(p.Created), th.Dim));
  out.push_back(textLine(
      w, fitJoined({plural(p.Followers, "follower", "followers"), std::to_string(p.FollowingCnt) + " following"},
                   " \u00b7 ", w),
      th.Text));
  if (p.Blocked) vecutil::Append(out, wrapStyled("You have blocked them. Press b to unblock.", w, th.Warning));
  if (isMe(m, key)) {
    vecutil::Append(out, wrapStyled("Press f to see who you follow.", w, th.Dim));
    if (me) {
      // The size before the push is the row's index. With a one-line hint and no block notice,
      // devices lands on row 4 and sign out on row 5.
      d.devY = static_cast<int>(out.size());
      out.push_back(row(w, false,
                        {styled(std::string(devicesAction), th.Accent),
                         styled("  the computers signed in to your account", th.Dim)},
                        {}, th.Selected));
      d.outY = static_cast<int>(out.size());
      out.push_back(row(w, false,
                        {styled(std::string(signOutAction), th.Accent),
                         styled("  of this device, and delete its key here", th.Dim)},
                        {}, th.Selected));
    }
  } else if (following) {
    vecutil::Append(out, wrapStyled("You follow them. Press f to stop.", w, th.Accent));
  } else {
    vecutil::Append(out, wrapStyled("You do not follow them. Press f to follow.", w, th.Dim));
  }
  if (p.Bot && !p.Sponsor.empty()) out.push_back(textLine(w, "Sponsored by " + p.Sponsor, th.Text));
  if (p.Revoked) out.push_back(textLine(w, "revoked", th.Warning));
  if (!p.Helped.empty()) vecutil::Append(out, wrapStyled(p.Helped, w, th.Text));
  out.emplace_back();
  if (p.Bio.empty()) {
    out.push_back(textLine(w, "No bio.", th.Dim));
  } else {
    vecutil::Append(out, wrapStyled(p.Bio, w, th.Text));
  }
  // A short card cuts the actions: a click follows the rows actually drawn.
  if (h >= 0 && d.devY >= h) d.devY = -1;
  // With h = 5, sign out on row 5 is cut off and stops taking clicks, while devices on row 4 keeps
  // its own.
  if (h >= 0 && d.outY >= h) d.outY = -1;
  return fillLines(std::move(out), h);
}

term::Cmd profileOverlay::click(Model& m, int x, int y, int, int) {
  if (!me) return {};
  // Only the action's words respond, not the explanation after them. Row 0 is the name, so a drawn
  // action is above 0 and -1 fails the test.
  if (last->devY > 0 && y == last->devY && x < widthOf(devicesAction)) return goDevices(m);
  if (last->outY > 0 && y == last->outY && x < widthOf(signOutAction)) return signOutFrom(m, *this);
  return {};
}

term::Cmd openProfileOf(Model& m, const std::string& key) {
  // The card goes into the slot before its loads start, so their answers have a card to reach.
  m.overlay = newProfileOverlay(key, isMe(m, key));
  return cmdProfile(m, key);
}

term::Cmd cmdProfile(Model& m, const std::string& key) { return join({savedProfile(m, key), freshProfile(m, key)}); }

std::pair<std::string, bool> profileTarget(Model& m) {
  std::string key;
  if (m.focus == paneReader && m.reader) {
    // A conversation counts before a post. A hidden, deleted or muted post gives nobody, and the
    // search does not go on to the list behind the reader.
    if (const convView* c = readerConv(*m.reader)) {
      key = c->withKey;
    } else if (auto [p, has] = selectedPost(*m.reader); has && !p.Hidden && !p.Deleted && p.Muted == postMute::none) {
      key = p.AuthorKey();
    }
  } else if (auto agent = agentsPerson(m)) {
    key = *agent;
  } else if (auto* inv = dynamic_cast<invitesScreen*>(&top(m))) {
    const inviteRow* r = inv->selected(m);
    // An invite not yet redeemed has no person to show.
    if (r != nullptr && r->Redeemed) key = r->ByKey;
  } else {
    key = listPerson(m);
  }
  return {key, !key.empty()};
}

term::Cmd openProfile(Model& m) {
  auto [key, found] = profileTarget(m);
  if (!found) {
    notice(m, "There is nobody selected to show a profile for.");
    return {};
  }
  return openProfileOf(m, key);
}

}  // namespace nuvrel::tui
