// The staff console's state: its loads and their folds, the tabs, the handle field and the keys.
#include "tui/staff/console.hpp"

#include <algorithm>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "client/errors.hpp"
#include "term/messages.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/filter_text.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"
#include "tui/staff/sysop_form.hpp"

namespace nuvrel::tui {

namespace {

// An error that did not come from the API, such as a lost connection, yields no APIError and so is
// not taken for a 404.
bool notFound(const Error& err) {
  const client::APIError* e = client::AsAPIError(err);
  return e != nullptr && e->Status == 404;
}

// A service without that queue answers 404: an empty tab, not a failure.
bool noSuchQueue(const Error& err) { return notFound(err) && !sysopOnly(err); }

}  // namespace

sysopScreen* heldConsole(Model& m) { return dynamic_cast<sysopScreen*>(gotoHeld(m, "s")); }

term::Cmd cmdSysopQueue(Model& m) {
  return apiValueCmd<sysopQueueMsg, &sysopQueueMsg::list>(
      m.d, [](client::API& a, const Context& c) { return a.SysopQueue(c); });
}
term::Cmd cmdSysopAppeals(Model& m) {
  return apiValueCmd<sysopAppealsMsg, &sysopAppealsMsg::list>(
      m.d, [](client::API& a, const Context& c) { return a.SysopAppeals(c, false); });
}
term::Cmd cmdSysopPosting(Model& m) {
  return apiValueCmd<sysopPostingMsg, &sysopPostingMsg::on>(
      m.d, [](client::API& a, const Context& c) { return a.SysopAgentsPosting(c); });
}
term::Cmd cmdSysopAfter(Model& m) {
  return apiValueCmd<sysopAfterMsg, &sysopAfterMsg::list>(
      m.d, [](client::API& a, const Context& c) { return a.SysopAfterReviews(c, false); });
}
term::Cmd cmdSysopSubs(Model& m) {
  return apiValueCmd<sysopSubsMsg, &sysopSubsMsg::q>(
      m.d, [](client::API& a, const Context& c) { return a.SysopSubnuvrelQueue(c, ""); });
}
term::Cmd cmdSysopUser(Model& m, std::string handle) {
  // The handle travels in the message as its key, so foldUser can tell which lookup an answer
  // belongs to.
  return apiValueCmd<sysopUserMsg, &sysopUserMsg::p>(
      m.d, [handle](client::API& a, const Context& c) { return a.Profile(c, handle); }, sysopUserMsg{.key = handle});
}
term::Cmd cmdSysopReview(Model& m, int64_t id) {
  // The id is set in the message up front; foldReview compares it with the open item before it
  // looks at the error or the detail.
  return apiValueCmd<sysopReviewMsg, &sysopReviewMsg::d>(
      m.d, [id](client::API& a, const Context& c) { return a.SysopReview(c, id); }, sysopReviewMsg{.id = id});
}
term::Cmd cmdSysopThread(Model& m, int64_t thread, int64_t review) {
  return apiValueCmd<sysopThreadMsg, &sysopThreadMsg::t>(
      m.d, [thread](client::API& a, const Context& c) { return a.Thread(c, thread); },
      sysopThreadMsg{.review = review});
}

std::vector<subQueueRow> rowSubQueue(const std::vector<client::SubnuvrelQueueItem>& items) {
  std::vector<subQueueRow> out;
  for (const auto& it : items) {
    // The test is on the cleaned slug, so one that is not empty as sent may still be skipped. The
    // result can then be shorter than items, and a row's index is no index into items.
    if (cleanTag(it.Subnuvrel.Slug).empty()) continue;
    out.push_back({.Row = rowSubnuvrel(it.Subnuvrel),
                   .State = cleanTag(it.State),
                   .Creator = cleanHandle(it.Creator),
                   .Review = cleanTag(it.Review),
                   .Queued = unixMs(it.QueuedAt),
                   .Screen = cleanTag(it.Screen),
                   .Reason = oneLine(cleanTitle(it.ScreenReason))});
  }
  return out;
}

std::string reviewTarget(const reviewRow& r) {
  return r.DM ? "message #" + std::to_string(r.MS) : "post #" + std::to_string(r.Post);
}

// The title is looked up on each call, so the same row may show its key first and the title once
// the board's rules are known.
std::string reviewRule(const Model& m, const reviewRow& r) {
  const std::string id = "rule " + std::to_string(r.RuleID);
  if (const std::string t = ruleTitle(m, r.RuleID); !t.empty()) return id + ": " + t;
  if (!r.RuleKey.empty()) return id + ": " + r.RuleKey;
  return id;
}

std::string sysopScreen::location(Model&) {
  return "Sysop \u00b7 " + strutil::AsciiLower(std::string(consoleTabs()[tab].name));
}

int sysopScreen::wheelStep(Model&) { return item ? 3 : consoleTabs()[tab].wheel; }

std::optional<tui::listItems> sysopScreen::listItems(Model& m, int, int) {
  const int n = rows();
  // With an item open, the list can be picked from only while the item is drawn beside it.
  if (n == 0 || (item && !itemBeside(drawCtx(m)))) return std::nullopt;
  tui::listItems it = navs[tab].items(n);
  it.top = 1;  // below the tab bar
  return it;
}

// The editor is made once, so a later init keeps the typed handle and leaves editing as it was.
// The loads go out again each time, for the tabs that have one.
term::Cmd sysopScreen::init(Model& m) {
  if (!handleEd) {
    handleEd = newEditor(edHandle, 0);
    editing = true;
  }
  std::vector<term::Cmd> loads;
  for (const consoleTab& t : consoleTabs()) {
    if (t.load) loads.push_back(t.load(m));
  }
  return term::Batch(std::move(loads));
}

term::Cmd sysopScreen::setTab(Model& m, int delta) {
  // The second modulo is there because % keeps the sign in C++: from tab 0 with delta -1, -1 % 6
  // is -1, plus 6 is 5, the last tab; from tab 5 with delta 1, 6 % 6 gives 0.
  tab = static_cast<sysopTab>(((tab + delta) % sysopTabCount + sysopTabCount) % sysopTabCount);
  // Coming back to the users tab puts the cursor in the handle field only when no account is
  // shown; otherwise the keys act on that account until editing starts again.
  editing = tab == tabUsers && !user;
  const consoleTab& t = consoleTabs()[tab];
  return t.load ? t.load(m) : term::Cmd{};
}

std::string sysopScreen::afterWaiting() const {
  if (afterPending <= 0) return {};
  if (afterPending == 1) return "1 moderation-agent action waits for after-review (tab to AFTER-REVIEW).";
  return std::to_string(afterPending) + " moderation-agent actions wait for after-review (tab to AFTER-REVIEW).";
}

term::Cmd failSysop(Model& m, std::string_view what, const Error& err) {
  if (sysopOnly(err)) return sysopRefused(m, err);
  fail(m, what, err);
  return {};
}

// Folds each answer into the field it belongs to. A failed list load returns before its rows and
// loaded flag are touched, so rows from an earlier answer stay on view, and a first load that
// fails leaves the tab not loaded.
term::Cmd sysopScreen::update(Model& m, const term::Msg& msg) {
  if (const auto* a = msg.as<sysopQueueMsg>()) {
    if (a->err) return failSysop(m, "load the queue", a->err);
    online(m);
    queue = rowReviews(a->list);
    queueLoaded = true;
    return {};
  }
  if (const auto* a = msg.as<sysopAppealsMsg>()) {
    if (a->err) return failSysop(m, "load the appeals", a->err);
    appeals = rowSysopAppeals(a->list);
    appealsLoaded = true;
    return {};
  }
  if (const auto* a = msg.as<sysopPostingMsg>()) {
    if (a->err) return failSysop(m, "load the agent posting switch", a->err);
    posting = a->on;
    postingLoaded = true;
    return {};
  }
  if (const auto* a = msg.as<sysopAfterMsg>()) {
    if (a->err && !noSuchQueue(a->err)) return failSysop(m, "load the after-review list", a->err);
    // Past the check above, an error can only mean that the service lacks this queue. The tab then
    // counts as loaded with no rows and nothing pending.
    after = a->err ? std::vector<afterRow>{} : rowAfterReviews(a->list.Items);
    afterPending = a->err ? 0 : a->list.Pending;
    afterLoaded = true;
    return {};
  }
  if (const auto* a = msg.as<sysopSubsMsg>()) {
    if (a->err && !noSuchQueue(a->err)) return failSysop(m, "load the subnuvrel queue", a->err);
    subs = a->err ? std::vector<subQueueRow>{} : rowSubQueue(a->q.Items);
    subsLoaded = true;
    return {};
  }
  if (const auto* a = msg.as<sysopUserMsg>()) return foldUser(m, *a);
  if (const auto* a = msg.as<sysopReviewMsg>()) return foldReview(m, *a);
  if (const auto* a = msg.as<sysopThreadMsg>()) return foldThread(*a);
  return {};
}

// An answer counts when its key matches the handle field, ignoring case, or the account already
// shown. A lookup of "ann" that returns after the field was changed to "bob", with no account on
// view, is dropped.
term::Cmd sysopScreen::foldUser(Model& m, const sysopUserMsg& msg) {
  if (!user && !userLoading) return {};
  userLoading = false;
  const std::string field = handleEd ? std::string(strutil::TrimSpace(handleEd->text())) : std::string{};
  if (!strutil::EqualFold(msg.key, field) && !(user && strutil::EqualFold(msg.key, user->key))) return {};
  if (msg.err) {
    // The account goes before any error text is set, so old details never stand next to a failed
    // lookup.
    user.reset();
    if (notFound(msg.err)) {
      userErr = "There is no such person.";
      return {};
    }
    if (sysopOnly(msg.err)) return sysopRefused(m, msg.err);
    userErr = sysopErrLine(m, msg.err);
    return {};
  }
  user = sysopUser{.key = msg.key, .shown = cleanHandle(msg.key), .p = rowProfile(msg.p)};
  userErr.clear();
  return {};
}

term::Cmd sysopScreen::foldReview(Model& m, const sysopReviewMsg& msg) {
  // The kind is checked as well as the id, since an appeal or an after-review item may carry the
  // same number as a review.
  if (!item || !item->isReview() || item->id != msg.id) return {};
  item->loading = false;
  // The kept lines are keyed by the item's id and rule label, which can both stay the same when
  // new detail arrives. Without the drop the old lines could go on being shown.
  item->page.drop();
  if (msg.err) {
    if (sysopOnly(msg.err)) return sysopRefused(m, msg.err);
    item->err = sysopErrLine(m, msg.err);
    return {};
  }
  item->review = rowReviewDetail(msg.d);
  item->err.clear();
  item->ctx.clear();
  item->ctxDone = false;
  const reviewView& r = *item->review;
  // Context exists only for a reported post in a thread, and it takes a second load that
  // foldThread completes. For a reported message, ctxDone is set at once so that nothing waits for
  // it.
  if (r.ThreadID > 0 && r.Post) return cmdSysopThread(m, r.ThreadID, item->id);
  item->ctxDone = true;
  return {};
}

// Takes the thread only while the review that asked for it is still open and has its detail. A
// failed load still sets ctxDone and leaves ctx empty, so the review stays usable without its
// surroundings and no error is reported.
term::Cmd sysopScreen::foldThread(const sysopThreadMsg& msg) {
  if (!item || !item->isReview() || item->id != msg.review || !item->review) return {};
  item->ctxDone = true;
  item->page.drop();
  if (msg.err) return {};
  if (item->review->Post) item->ctx = threadContext(item->review->Post->ID, msg.t);
  return {};
}

// The kind is part of the reference because ids of different kinds may be equal. aft is tested
// before appeal, and an item with neither is a review, as in isReview.
sysopItemRef sysopItem::ref() const {
  using enum sysopItemRef::kindT;
  return {.kind = aft ? afterItem : appeal ? appealItem : reviewItem, .id = id};
}

// With no decided item, or a different one open, the open item stays and only the lists are asked
// for again. The subnuvrel queue is not among them.
term::Cmd sysopScreen::reloadAfterDecision(Model& m, const std::optional<sysopItemRef>& decided) {
  if (decided && opened(*decided)) item.reset();
  return term::Batch({cmdSysopQueue(m), cmdSysopAppeals(m), cmdSysopPosting(m), cmdSysopAfter(m),
                      refreshModLogIfOpen(m)});
}

// The detail already held stays in place until foldReview replaces it; only the loading flag
// changes here.
term::Cmd sysopScreen::reloadReview(Model& m) {
  if (!item || !item->isReview()) return {};
  item->loading = true;
  return cmdSysopReview(m, item->id);
}

int sysopScreen::rows() const {
  const consoleTab& t = consoleTabs()[tab];
  return t.count ? t.count(*this) : 0;
}

// On an empty list, or a tab that is no list, rows() is 0 and no cursor passes, so this also
// guards indexing by the cursor.
bool sysopScreen::onRow() const { return navs[tab].cursor < rows(); }

// The order decides who gets a key. Tab closes the open item and changes tab even while one is
// open; then an open item takes everything else, back included, so back leaves the console only
// from a list.
term::Cmd sysopScreen::key(Model& m, keyID id, const term::Key& k) {
  if (id == keyTab) {
    item.reset();
    return setTab(m, keyName(k) == "shift+tab" ? -1 : 1);
  }
  if (item) return itemKey(m, id);
  if (id == keyBack) return pop(m);
  const consoleTab& t = consoleTabs()[tab];
  if (t.count && navs[tab].move(id, rows())) return {};
  // press is called without a test, unlike load and count, so each entry of consoleTabs() has to
  // set it.
  return t.press(*this, m, id);
}

term::Cmd sysopScreen::typed(Model& m, const term::Msg& msg) {
  if (!handleEd) return {};
  if (const auto* p = msg.as<term::PasteMsg>()) {
    // The limit is copied from the model before each insertion, not once when the editor is made,
    // so a change in the board's limits reaches an existing field.
    handleEd->max = m.limits.HandleMax;
    if (!p->text.empty()) handleEd->insert(p->text);
    return {};
  }
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return {};
  const std::string s = keyName(*k);
  // Esc only leaves the field; the typed text stays, and later keys go to key() instead.
  if (s == "esc") {
    editing = false;
    return {};
  }
  if (s == "tab") return setTab(m, 1);
  if (s == "shift+tab") return setTab(m, -1);
  if (s == "enter") {
    const std::string handle(strutil::TrimSpace(handleEd->text()));
    // A blank field sends nothing and keeps the focus where it is.
    if (handle.empty()) return {};
    editing = false;
    // userLoading has to be set together with the reset of user: foldUser ignores an answer when
    // there is neither an account nor a lookup under way.
    userLoading = true;
    user.reset();
    userErr.clear();
    return cmdSysopUser(m, handle);
  }
  handleEd->max = m.limits.HandleMax;
  // The field gets the window's width less 3 columns and never fewer than 2: 80 gives 77, while 4
  // gives 2 instead of 1.
  handleEd->key(*k, std::max(m.w - 3, 2));
  return {};
}

std::vector<std::string> sysopScreen::hints(Model&) {
  if (textFocus()) {
    // A letter goes into the handle field: only the keys it does not take are offered.
    std::vector<std::string> out = typingHints("look up", "stop typing");
    vecutil::Append(out, hsc(ctxSysop, {keyTab}));
    return out;
  }
  std::vector<std::string> out = hsc(ctxSysop, {keyBack});
  if (item) {
    out.emplace_back("\u2191\u2193 scroll");
    // Acting is offered only once the item holds something to act on; a review that is still on
    // its first load has none of the three.
    if (item->review || item->ap || item->aft) vecutil::Append(out, hsc(ctxSysop, {keyAct}));
    vecutil::Append(out, hs({keyGo, keyHelp}));
    return out;
  }
  vecutil::Append(out, hsc(ctxSysop, {keyQuit, keyDown, keyTab}));
  consoleTabs()[tab].hints(*this, out);
  vecutil::Append(out, hs({keyGo, keyHelp}));
  // Any part above may have added an empty hint; those are taken out here, and the rest keep their
  // order.
  std::erase(out, std::string{});
  return out;
}

}  // namespace nuvrel::tui
