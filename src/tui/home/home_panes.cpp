/*
 * Runs the Home screen's three panes: a directory tree, a feed and an info rail, one of which has
 * the keys. opt and nodeOn decide which feed is drawn, and drawing, keys, mouse and paging reach
 * that same feed through shown and pane. key first takes the keys that work whatever the focus,
 * then hands the rest to the tree, the rail or feedKey. sync settles the first feed, rebuilds Mix
 * and sets the blur marks before it passes the size to the feed drawn. Messages and refreshes go
 * to the source lists, from which Mix is merged.
 */
#include "tui/home/home_panes.hpp"

#include <algorithm>
#include <utility>

#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/home_feed.hpp"
#include "tui/home/mix.hpp"
#include "tui/home/social.hpp"
#include "tui/home/info_rail.hpp"
#include "tui/home/strip.hpp"
#include "tui/people/people.hpp"
#include "tui/radio/radio.hpp"
#include "tui/reading/reading.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

// The box of the option's list, and of the feed shown; none for Social.
template <class Panes>
auto* optBox(Panes& hp) {
  switch (hp.opt) {
    case 1:
      return &hp.top;
    case 2:
      // The return type is deduced, so this branch must have the same pointer type as the others;
      // a bare nullptr would not compile. The cast also follows Panes, giving a const box for
      // const panes.
      return static_cast<decltype(&hp.top)>(nullptr);
    case 3:
      return &hp.mix;
    default:
      return &hp.sub;
  }
}

template <class Panes>
auto* curBox(Panes& hp) {
  return hp.nodeShown() ? &hp.node : optBox(hp);
}

}  // namespace

const threadList* homePanes::feedScreen() const {
  const auto* l = optBox(*this);
  return l != nullptr ? l->get() : nullptr;
}

std::shared_ptr<threadList> homePanes::feedScreen() {
  auto* l = optBox(*this);
  return l != nullptr ? l->share() : nullptr;
}

const threadList* homePanes::cur() const {
  const auto* l = curBox(*this);
  return l != nullptr ? l->get() : nullptr;
}

std::shared_ptr<threadList> homePanes::cur() {
  auto* l = curBox(*this);
  return l != nullptr ? l->share() : nullptr;
}

const threadList* homePanes::shown() const { return cur(); }

threadList* homePanes::shown() {
  auto* l = curBox(*this);
  return l != nullptr ? l->get() : nullptr;
}

// The Social feed is a followList and not a threadList, so shown() has nothing for it and it is
// picked here. The result is null when the box chosen is empty, which callers test.
const screen* homePanes::pane() const { return onSocial() ? static_cast<const screen*>(fol.get()) : asScreen(shown()); }

screen* homePanes::pane() { return onSocial() ? static_cast<screen*>(fol.get()) : asScreen(shown()); }

screen* homePanes::wheelTarget() { return pane(); }

std::vector<const threadList*> homePanes::lists() const {
  std::vector<const threadList*> out;
  // Mix is left out because its rows are merged from other feeds, and Social because it is of
  // another type; callers that want Social handle fol themselves.
  for (const Box<threadList>* l : {&sub, &top, &node}) {
    if (*l) out.push_back(l->get());
  }
  return out;
}

std::vector<std::shared_ptr<threadList>> homePanes::lists() {
  std::vector<std::shared_ptr<threadList>> out;
  for (Box<threadList>* l : {&sub, &top, &node}) {
    if (*l) out.push_back(l->share());
  }
  return out;
}

std::vector<std::shared_ptr<threadList>> homeLists(Model& m) {
  if (m.panes) return m.panes->lists();
  return m.home ? std::vector<std::shared_ptr<threadList>>{m.home.share()} : std::vector<std::shared_ptr<threadList>>{};
}

int homePanes::focus(const drawCtx& dc) const {
  // foc itself is left alone, so the pane chosen comes back with the wide layout: foc 0 answers 1
  // while the layout is narrower and 0 again afterwards. The same goes for 2 while the rail cannot
  // take the focus.
  if (!dc.geo().homeWide) return 1;
  if (foc == 2 && !infoFocusable(dc)) return 1;
  return foc;
}

int homePanes::focus(const Model& m) const { return focus(drawCtx(m)); }

void homePanes::chooseOpt(Model& m, int option) {
  option = std::clamp(option, 0, 3);
  // The filter is ended first, while opt and nodeOn still point at the feed it was typed into.
  // Setting decided keeps a later decide from replacing the member's choice.
  finishFilter(m, *this);
  opt = option;
  nodeOn = false;
  decided = true;
  saveHomeFeed(m, homeFeedNames[option]);
}

// Called from sync until it has an answer. While neither the subscriptions nor the districts are
// there, decided stays false and opt keeps its value, so the next sync asks again. Someone with
// subscriptions starts on Subscribed, anyone else on Hot.
void homePanes::decide(Model& m) {
  if (decided) return;
  if (subsLoaded(m)) {
    const subState& s = *m.subs;
    decided = true;
    opt = s.zones.empty() && s.districts.empty() && s.nuvrels.empty() ? 1 : 0;
    return;
  }
  // Zone rows alone cannot show a district subscription: wait for the districts.
  if (m.districts.empty()) return;
  decided = true;
  bool any = std::ranges::any_of(m.zones, &zoneRow::Subscribed) ||
             std::ranges::any_of(m.districts, &districtRow::Subscribed);
  opt = any ? 0 : 1;
}

namespace {

// Several keys share one keyID, so the handlers ask for the key's name where they must differ:
// keyOpen arrives for enter as well as for right and l.
bool isKey(const term::Key& k, std::string_view name) { return keyName(k) == name; }

}  // namespace

term::Cmd homePanes::loadFeed(Model& m) {
  if (onSocial()) return fol && !fol->loaded && !fol->loading ? fol->init(m) : term::Cmd{};
  threadList* l = shown();
  if (l == nullptr) return {};
  // A load under way counts as well as a finished one, so switching back and forth between feeds
  // does not start a second first load.
  listLoad ld = loadOf(*l);
  return !ld.loaded && !ld.loading ? asScreen(l)->init(m) : term::Cmd{};
}

term::Cmd homePanes::tab(Model& m, bool backward) {
  if (m.geo.homeWide) {
    finishFilter(m, *this);
    std::vector<int> ring{0, 1};
    if (infoFocusable(drawCtx(m))) ring.push_back(2);
    auto at = std::ranges::find(ring, focus(m));
    int pos = at == ring.end() ? 0 : static_cast<int>(at - ring.begin());
    int n = static_cast<int>(ring.size());
    // Adding n - 1 steps back without a negative remainder. With the ring 0, 1, 2, tab from the
    // rail gives (2 + 1) % 3 = 0, the tree, and shift+tab from the tree gives (0 + 2) % 3 = 2, the
    // rail.
    foc = ring[static_cast<size_t>((pos + (backward ? n - 1 : 1)) % n)];
    return {};
  }
  if (m.reader) return {};
  // Outside the wide layout tab walks the four feeds instead of the panes, and wraps: backward
  // from Subscribed is (0 + 3) % 4 = 3, Mix.
  chooseOpt(m, (opt + (backward ? 3 : 1)) % 4);
  return loadFeed(m);
}

void homePanes::barMove(Model& m, int step) {
  auto items = barParts(m, *this, barAvail(m));
  if (items.empty()) return;
  // The arrows choose among feeds, so Browse at the end is no stop for them unless it is the only
  // item. The movement is clamped and does not wrap.
  if (items.size() > 1 && items.back().opt == stripBrowse) items.pop_back();
  int sel = barSelected(*this);
  auto it = std::ranges::find(items, sel, &stripItem::opt);
  int pos = it == items.end() ? 0 : static_cast<int>(it - items.begin());
  int to = std::clamp(pos + step, 0, static_cast<int>(items.size()) - 1);
  int o = items[static_cast<size_t>(to)].opt;
  // The node's label is not a feed option, so landing on it changes nothing. Staying on the same
  // item is skipped too, as chooseOpt would end the filter and write the cache for no change.
  if (o != stripNode && o != sel) chooseOpt(m, o);
}

term::Cmd homePanes::feedKey(Model& m, keyID id, const term::Key& k) {
  screen* p = pane();
  if (p == nullptr) return {};
  threadList* l = shown();
  // No thread list with a pane present means the Social feed is drawn, so fol is set here.
  int at = l != nullptr ? listCursor(*l) : fol->cursor;
  bool noFilter = l != nullptr ? listFilter(*l).empty() : fol->filter.empty();
  // While the strip is selected, left and right choose a feed, down or enter returns to the rows,
  // and the other movement keys are swallowed so that the hidden cursor stays put. Keys not named
  // here fall through to the feed. A feed taking typed text gets its keys first.
  if (onBar && !p->capturing()) {
    switch (id) {
      case keyDown: onBar = false; return {};
      case keyUp:
      case keyFirst:
      case keyLast:
      case keyPageDown:
      case keyPageUp: return {};
      case keyOpen:
        if (isKey(k, "right") || isKey(k, "l")) {
          barMove(m, 1);
          return loadFeed(m);
        }
        onBar = false;
        return {};
      case keyBack:
        if (isKey(k, "left") || isKey(k, "h")) {
          barMove(m, -1);
          return loadFeed(m);
        }
        return {};
      default: break;
    }
  }
  // Up from the first row, or from a feed with no row selected, moves to the strip instead of the
  // list.
  if (id == keyUp && !p->capturing() && at < 1) {
    onBar = true;
    return {};
  }
  // With a filter set, back belongs to the feed. Otherwise the order counts: an open reader closes
  // first in the wide tier, then left or h goes to the tree, then esc leaves the node for the
  // option's feed. What matches none of these goes to the feed as well.
  if (id == keyBack && noFilter) {
    if (m.reader && m.geo.tier == Tier::Wide) {
      closeReader(m);
      return {};
    }
    if (m.geo.homeWide && (isKey(k, "left") || isKey(k, "h"))) {
      foc = 0;
      return {};
    }
    if (isKey(k, "esc") && nodeShown()) {
      nodeOn = false;
      return loadFeed(m);
    }
  }
  // Social and Mix have no sort of their own, so the key explains itself. A node drawn over them
  // is an ordinary list and keeps its sort, hence the test.
  if (id == keySort && (opt == 2 || opt == 3) && !nodeShown()) {
    notice(m, opt == 2 ? "Social is newest first." : "Mix follows the Hot order: press s on Hot to switch it.");
    return {};
  }
  if (id == keyMore && opt == 3 && !nodeShown()) return mixMore(m, true);
  return p->key(m, id, k);
}

term::Cmd homePanes::infoKey(Model& m, keyID id, const term::Key& k) {
  // last is held at 0 without stations because std::clamp needs its upper bound not to be below
  // the lower one.
  int n = static_cast<int>(radioStations(m).size()), last = std::max(n - 1, 0);
  switch (id) {
    case keyDown: infoCur = std::clamp(infoCur + 1, 0, last); return {};
    case keyUp: infoCur = std::clamp(infoCur - 1, 0, last); return {};
    case keyFirst: infoCur = 0; return {};
    case keyLast: infoCur = last; return {};
    case keyBack: foc = 1; return {};
    // Only enter toggles the radio; right and l share the keyID but must not start playback.
    case keyOpen: return isKey(k, "enter") && infoCur >= 0 && infoCur < n ? radioToggle(m, infoCur) : term::Cmd{};
    default: return {};
  }
}

term::Cmd homePanes::key(Model& m, keyID id, const term::Key& k) {
  if (id == keySubscribe) return subscribeKey(m);
  if (id == keyTab) return tab(m, isKey(k, "shift+tab"));
  if (id == keyFollow) return followKey(m);
  if (id == keyFeed) {
    if (k.text.size() != 1 || k.text[0] < '1' || k.text[0] > '4') return {};
    chooseOpt(m, k.text[0] - '1');
    // Asks focus rather than foc, so that a narrower layout, where the feed already has the keys,
    // keeps the pane chosen and the strip selection.
    if (focus(m) != 1) {
      foc = 1;
      onBar = false;
    }
    return loadFeed(m);
  }
  switch (focus(m)) {
    case 0: return treeKey(m, id, k);
    case 2: return infoKey(m, id, k);
    default: return feedKey(m, id, k);
  }
}

bool homePanes::capturing() const {
  const screen* p = pane();
  return p && p->capturing();
}

term::Cmd homePanes::typed(Model& m, const term::Msg& msg) {
  screen* p = pane();
  return p ? p->typed(m, msg) : term::Cmd{};
}

lines homePanes::view(const drawCtx& dc, int width, int height) const {
  const screen* p = pane();
  return p ? p->view(dc, width, height) : lines{};
}

lines homePanes::detail(const drawCtx& dc, int width, int height) const {
  const screen* p = pane();
  return p ? p->detail(dc, width, height) : lines{};
}

void homePanes::sync(Model& m, int width, int height) {
  // decide comes first since it may change opt, on which the feed drawn and the focus below
  // depend.
  decide(m);
  syncMix(m);
  // The marks are cleared on every feed and then set on the one drawn, so a feed left while
  // blurred does not stay so when it is shown again.
  for (Box<threadList>* l : {&sub, &top, &mix, &node}) {
    if (*l) setBlur(**l, false);
  }
  if (fol) fol->blur = false;
  if (m.geo.homeWide) tree.sync(m, m.geo.bodyH - 1);
  int stations = static_cast<int>(radioStations(m).size());
  // The stations can become fewer between syncs, so the rail's cursor is pulled back onto the last
  // one, or to 0 when there are none.
  infoCur = stations > 0 && infoCur >= 0 ? std::min(infoCur, stations - 1) : 0;
  screen* p = pane();
  if (p == nullptr) return;
  bool blur = focus(m) == 1 ? onBar : true;
  if (threadList* l = shown()) setBlur(*l, blur);
  if (onSocial()) fol->blur = blur;
  p->sync(m, width, height);
}

std::optional<tui::listItems> homePanes::listItems(const drawCtx& dc, int width, int height) const {
  auto* l = dynamic_cast<const itemLister*>(pane());
  if (!l) return std::nullopt;
  auto rec = l->listItems(dc, width, height);
  // The feed counts rows from its own top; a strip drawn inside the list pane pushes them down by
  // one, and clicks would otherwise land a row off.
  if (rec && dc.geo().stripInList) rec->top += 1;
  return rec;
}

bool homePanes::pickItem(Model& m, int i) {
  auto* l = dynamic_cast<itemLister*>(pane());
  return l != nullptr && l->pickItem(m, i);
}

std::optional<buttonSpan> homePanes::button(Model& m, int width) {
  auto* l = ability<buttonScreen>(asScreen(shown()));
  if (!l) return std::nullopt;
  auto b = l->button(m, width);
  if (b && m.geo.stripInList) b->row += 1;
  return b;
}

term::Cmd homePanes::pressButton(Model& m) { return startThread(m); }

term::Cmd homePanes::maybeMore(Model& m) {
  if (onSocial()) return fol->maybeMore(m);
  auto* l = ability<pager>(asScreen(shown()));
  return l ? l->maybeMore(m) : term::Cmd{};
}

std::vector<std::string> homePanes::hints(const drawCtx& dc) const {
  const Model& m = dc.m;
  const screen* p = pane();
  if (p != nullptr && p->capturing()) return p->hints(dc);
  const threadList* l = shown();
  // Hints that do not apply are empty strings, which keep the lists below in a fixed order and are
  // erased at the end.
  std::string tabHint = m.geo.homeWide ? hintFor(keyTab, ctxHome) : "tab feed";
  std::string quit = m.stack.size() == 1 ? hintFor(keyQuit, ctxHome) : "";
  auto h = [](keyID id) { return hintFor(id, ctxHome); };
  std::vector<std::string> out;
  int f = focus(dc);
  if (f == 2) {
    out = {"enter play/stop", h(keyNew), quit, h(keyDown), "esc/← feed", tabHint, h(keyGo), h(keyHelp)};
  } else if (f == 1 && onBar) {
    out = {"←/→ choose", "↓ list", h(keyNew), quit, tabHint, "1-4 feed", h(keyGo), h(keyHelp)};
  } else if (f == 1) {
    bool social = onSocial(), mixed = opt == 3 && !nodeShown();
    // Mix offers more at any time; the others do only while a filter is set and further pages
    // exist.
    bool more = mixed || (l != nullptr && !listFilter(*l).empty() && loadOf(*l).more) ||
                (social && !fol->filter.empty() && !fol->next.empty());
    // An empty feed offers no key that needs a row; the keys that act on the feed itself stay, and up
    // still reaches the strip.
    bool row = social ? fol->selected() != nullptr : l != nullptr && selectedRow(*l) != nullptr;
    auto onRow = [&](keyID id) { return row ? h(id) : std::string(); };
    out = {onRow(keyOpen),
           h(keyNew),
           quit,
           h(keyDown),
           tabHint,
           social || mixed ? "" : h(keySort),
           onRow(keyFollow),
           h(keyFilter),
           more ? h(keyMore) : "",
           h(keyGo),
           h(keyHelp),
           h(keyMail),
           onRow(keyMute),
           onRow(keyProfile)};
  } else {
    out = {h(keyOpen), h(keyNew), quit, h(keyDown), "←/→ fold", h(keySubscribe), tabHint, h(keyGo), h(keyHelp),
           h(keyMail)};
  }
  std::erase(out, "");
  return out;
}

term::Cmd homePanes::init(Model& m) {
  std::vector<term::Cmd> cmds;
  for (Box<threadList>* l : {&sub, &top}) {
    // Mix is not initialised, as its rows come from the feeds loaded here.
    if (*l) cmds.push_back(asScreen(l->get())->init(m));
  }
  if (fol) cmds.push_back(fol->init(m));
  if (node) cmds.push_back(asScreen(node.get())->init(m));
  return join(std::move(cmds));
}

term::Cmd homePanes::uncovered(Model& m) { return refreshStale(m, *this); }

bool homePanes::awaiting() const {
  const threadList* l = onSocial() ? nullptr : shown();
  const auto* a = l != nullptr ? ability<awaiter>(asScreen(l)) : nullptr;
  return a != nullptr && a->awaiting();
}

term::Cmd homePanes::update(Model& m, const term::Msg& msg) {
  std::vector<term::Cmd> cmds;
  for (const auto& l : lists()) cmds.push_back(asScreen(l.get())->update(m, msg));
  if (fol) cmds.push_back(fol->update(m, msg));
  return join(std::move(cmds));
}

std::optional<threadRow> homePanes::selectedThread(Model& m) const {
  // With the tree or rail focused there is no selected thread, even though the feed still has a
  // cursor, so thread actions cannot hit a row the member is not on.
  if (focus(m) != 1) return std::nullopt;
  if (onSocial()) {
    const actRow* a = fol->selected();
    return a != nullptr ? std::optional<threadRow>(actThread(*a)) : std::nullopt;
  }
  const threadList* l = shown();
  const threadRow* r = l != nullptr ? selectedRow(*l) : nullptr;
  if (r == nullptr) return std::nullopt;
  return *r;
}

threadRow actThread(const actRow& a) {
  return threadRow{.ID = a.ThreadID,
                   .District = a.District,
                   .Title = a.Title,
                   .Author = a.Actor,
                   .Bot = a.Bot,
                   .Created = a.Created,
                   .Last = a.Created,
                   .TitleHidden = a.TitleHidden,
                   .TitleRule = a.TitleRule,
                   .Nuvrel = a.Nuvrel,
                   .NuvrelKey = a.NuvrelKey,
                   .AuthorKey = a.ActorKey,
                   .DistrictKey = a.DistrictKey,
                   .Post = a.PostID,
                   .Ad = a.Ad,
                   .ThreadAd = a.ThreadAd};
}

term::Cmd homePanes::refreshAll(Model& m, bool replace) {
  std::vector<term::Cmd> cmds;
  for (const auto& l : lists()) cmds.push_back(refreshList(m, *l, replace));
  if (fol) cmds.push_back(fol->refresh(m, replace));
  return join(std::move(cmds));
}

std::shared_ptr<homePanes> newHomePanes(Model& m, std::shared_ptr<threadList> home) {
  auto hp = std::make_shared<homePanes>();
  // Must come before the move below, which leaves home empty.
  showInPanes(*home);
  hp->sub = std::move(home);
  hp->top = newThreadList(m, listHot, "", "Hot");
  hp->fol = std::make_shared<followList>(uid(m));
  hp->mix = newThreadList(m, listMix, "", "Mix");
  for (Box<threadList>* l : {&hp->top, &hp->mix}) showInPanes(**l);
  if (auto saved = savedHomeFeed(m)) {
    hp->opt = *saved;
    // A restored choice counts as decided, so the subscriptions loaded later do not override it.
    hp->decided = true;
  }
  return hp;
}

term::Cmd refreshStale(Model& m, homePanes& hp) {
  std::vector<term::Cmd> cmds;
  for (const auto& l : hp.lists()) cmds.push_back(reloadStale(m, *l));
  if (hp.fol && hp.fol->stale) {
    // The mark is cleared before the refresh is asked for, so a second call meanwhile does not ask
    // again.
    hp.fol->stale = false;
    cmds.push_back(hp.fol->refresh(m, false));
  }
  return join(std::move(cmds));
}


}  // namespace nuvrel::tui
