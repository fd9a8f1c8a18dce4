/*
 * Loads the member's conversations and keeps the held MAIL screen up to date. Opening the screen
 * asks for the saved copy and a fresh first page together; both come back as mailMsg through
 * update to onMail, which sorts out failures, next pages, fresh pages and saved copies by the
 * message's flags. Live reloads take the same path but stay quiet on failure. Unread counts are
 * masked against this device's read marks before rows go in, and moving near the end of the list
 * asks for the next page.
 */
#include "tui/people/mail.hpp"

#include <algorithm>
#include <typeindex>
#include <utility>

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/api.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/crumbs.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/readstate.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/people/conversation.hpp"
#include "tui/people/people_lists.hpp"
#include "tui/reading/reading.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

constexpr const char* mailLetter = "m";

// The saved first page; no message when nothing is saved or there is no cache.
term::Cmd savedMail(Model& m) {
  if (!m.d.Layer || !m.d.Layer->Cache) return {};
  return [store = m.d.Layer->Cache]() -> term::Msg {
    auto e = store->Conversations();
    if (!e) return {};
    // fresh stays false here, which is how onMail tells a saved copy from a fetched page.
    return mailMsg{.page = std::move(e->Value)};
  };
}

// The index of the row with the id, if held.
std::optional<int> indexOf(const std::vector<convRow>& rows, int64_t id) {
  // Zero counts as no conversation and matches no row.
  if (id == 0) return std::nullopt;
  auto it = std::ranges::find(rows, id, &convRow::ID);
  if (it == rows.end()) return std::nullopt;
  return static_cast<int>(it - rows.begin());
}

// The reader's conversation header follows the row's party, as the list now names it.
void renameOpenConv(Model& m, const std::vector<convRow>& rows) {
  convView* c = m.reader ? readerConv(*m.reader) : nullptr;
  if (c == nullptr) return;
  auto i = indexOf(rows, m.reader.ability()->paneID());
  if (!i) return;
  const convRow& r = rows[static_cast<size_t>(*i)];
  c->with = r.With;
  c->withKey = r.WithKey;
  c->bot = r.Bot;
}

}  // namespace

// ---- the held screen ----

std::shared_ptr<mailScreen> mailOf(Model& m) { return heldOrNew<mailScreen>(m, mailLetter); }

mailScreen* heldMail(Model& m) { return dynamic_cast<mailScreen*>(gotoHeld(m, mailLetter)); }

screen* mailOnStack(Model& m) {
  mailScreen* s = heldMail(m);
  // A held screen may be off the stack, so the stack is searched for this very object by address.
  return s != nullptr && stackFind(m, [s](screen& on) { return &on == s; }) != nullptr ? s : nullptr;
}

term::Cmd goMail(Model& m) { return goTo(m, mailOf(m)); }

void registerMail() {
  registerGotoScreen(mailLetter, [](Model& m) -> std::shared_ptr<screen> { return mailOf(m); });
  registerContext(typeid(mailScreen), ctxMail);
}

term::Cmd mailFetch(Model& m, bool quiet, bool replace) {
  auto wrap = [quiet, replace](client::ConversationPage p, bool offline, Error err) -> term::Msg {
    // fresh is set even when the page came from the cache because the service was unreachable;
    // offline carries that difference.
    return mailMsg{.page = std::move(p), .offline = offline, .err = std::move(err), .fresh = true, .quiet = quiet, .replace = replace};
  };
  return layerOrAPICmd(
      m.d, [](const cache::Layer& l, const Context& c) { return l.RefreshConversations(c); },
      [](client::API& a, const Context& c) { return a.Conversations(c, "", 0); }, std::move(wrap));
}

term::Cmd refreshMail(Model& m, bool replace) {
  return refresh(m, "mail", replace, [&m](bool rep) -> term::Cmd {
    const mailScreen* s = heldMail(m);
    // Nothing is reloaded before a first load, which is left to cmdMail.
    if (s == nullptr || !s->loaded) return {};
    return mailFetch(m, true, rep);
  });
}

term::Cmd cmdMail(Model& m) {
  // The two answers may come in either order: onMail drops the saved copy once a fresh page has
  // been taken.
  return join({savedMail(m), refresh(m, "mail", false, [&m](bool replace) { return mailFetch(m, false, replace); })});
}

void maskReadConvs(const Model& m, std::vector<convRow>& rows) {
  for (auto& r : rows) {
    int64_t mark = heldMark(m, {"dm", r.ID});
    // Only a mark at or past the last message clears the count. With a mark of 40, a last message
    // of 38 shows none unread, while 41 keeps the count as sent, since it is not known here how
    // many are new.
    if (mark > 0 && r.LastMsg <= mark) r.Unread = 0;
  }
}

void clearConvUnread(Model& m, int64_t id) {
  mailScreen* s = heldMail(m);
  if (s == nullptr) return;
  for (auto& r : s->rows) {
    if (r.ID == id) r.Unread = 0;
  }
}

// ---- screen operations ----

term::Cmd mailScreen::init(Model& m) {
  // A saved copy arriving now must not cover the rows already on view.
  if (loaded) fresh = true;
  // A next page answered while Mail was off the stack never arrived here.
  loadingMore = false;
  return cmdMail(m);
}

term::Cmd mailScreen::liveVisible(Model& m, bool replace) {
  return heldMail(m) == this ? refreshMail(m, replace) : term::Cmd{};
}

term::Cmd mailScreen::update(Model& m, const term::Msg& msg) {
  if (const auto* mm = msg.as<mailMsg>()) onMail(m, *mm);
  return {};
}

void mailScreen::onMail(Model& m, const mailMsg& msg) {
  if (msg.err) {
    if (msg.fresh && !msg.quiet) {
      // The failure text takes the screen only when nothing was ever loaded; otherwise the rows
      // stay and just the report is made.
      failed = !loaded;
      fail(m, "load your messages", msg.err);
    }
    // Released on failure too, or no further page could be asked for.
    if (msg.more) loadingMore = false;
    return;
  }
  std::vector<convRow> rs = rowConvs(msg.page.Conversations);
  maskReadConvs(m, rs);
  if (msg.more) {
    loadingMore = false;
    online(m);
    // The base is named because this class has its own appendRows with one parameter, which hides
    // it. This one also stores the cursor for the page after.
    pagedRows::appendRows(std::move(rs), msg.page.NextCursor);
    return;
  }
  if (msg.fresh) {
    fresh = true;
    noteFresh(m, msg.offline);
  } else if (fresh) {
    // A saved copy that arrives after a fresh page would put older rows over newer ones.
    return;
  }
  setRows(std::move(rs), msg.page.NextCursor, msg.replace);
  // Has to follow setRows, since it reads the names from the merged rows.
  renameOpenConv(m, rows);
}

term::Cmd mailScreen::maybeMore(Model& m) {
  if (!canLoadMore() || !nearEnd() || !m.d.API) return {};
  // Set before the request goes out, so further key presses near the end do not ask for the same
  // page again.
  loadingMore = true;
  return apiValueCmd<mailMsg, &mailMsg::page>(
      m.d, [cursor = next](client::API& a, const Context& c) { return a.Conversations(c, cursor, 0); },
      {.fresh = true, .more = true});
}

term::Cmd mailScreen::key(Model& m, keyID id, const term::Key&) {
  // Both a movement and a key that opens nothing end in maybeMore, which does nothing unless the
  // cursor is near the end.
  if (listNav::move(id, shownCount())) return maybeMore(m);
  switch (id) {
    case keyOpen:
      if (const convRow* r = selected()) return openConv(m, *r);
      break;
    case keyBack: return pop(m);
    case keyNew: openDMComposer(m); break;
    case keyPrice: return openNegotiations(m);
    default: break;
  }
  return maybeMore(m);
}

std::vector<std::string> mailScreen::hints(Model& m) {
  auto out = hsc(ctxMail, {keyBack, keyOpen, keyQuit, keyDown, keyNew, keyMute, keyProfile});
  if (selected() == nullptr) dropHints(out, ctxMail, {keyOpen, keyMute, keyProfile});
  if (negotiator(m) != nullptr) out.push_back(hintFor(keyPrice, ctxMail));
  for (auto& h : hs({keyGo, keyHelp})) out.push_back(std::move(h));
  return out;
}

}  // namespace nuvrel::tui
