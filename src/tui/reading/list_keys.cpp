// The thread list's keys, its filter line and its footer hints.
#include <algorithm>

#include "base/vecutil.hpp"
#include "term/messages.hpp"
#include "tui/agents/agents.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/page_load.hpp"
#include "tui/reading/tag_picker.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home.hpp"
#include "tui/people/people.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/staff/staff.hpp"
#include "tui/core/filter_text.hpp"

namespace nuvrel::tui {

// Finds the shared pointer behind a bare list pointer by looking through the stack, home and
// home's lists, so an overlay can share ownership of the list. The cast needs no check because the
// addresses already matched. Null means none of them holds the list, and callers must test for it.
std::shared_ptr<threadList> heldList(Model& m, const threadList* l) {
  for (auto& s : m.stack) {
    if (s.get() == l) return std::static_pointer_cast<threadList>(s.share());
  }
  if (m.home.get() == l) return m.home.share();
  for (const auto& p : homeLists(m)) {
    if (p.get() == l) return p;
  }
  return nullptr;
}

// Home's panes are asked first, since the list in use there is the feed being shown and not the
// top screen itself. Null when the top screen is no thread list; the pointer does not own the
// list.
threadList* listOnTop(Model& m) {
  screen* s = &top(m);
  if (homePanes* hp = homePanesOnTop(m)) return homeFeedShown(*hp).get();
  return dynamic_cast<threadList*>(s);
}

term::Cmd threadList::key(Model& m, keyID id, const term::Key& k) {
  // Movement is tried before the switch and ends in maybeMore, because a step down can bring the
  // end of the loaded rows near.
  if (listNav::move(id, shownCount())) return maybeMore(m);
  switch (id) {
    case keyOpen: {
      const threadRow* r = selected();
      if (r == nullptr) return maybeMore(m);
      // A row that names a post opens through that post; zero means the row stands for the thread
      // as a whole.
      return r->Post != 0 ? openThreadFrom(m, r->Post, *r) : openThread(m, *r);
    }
    case keyBack:
      // With a filter set, the first esc only clears it and the second leaves the list. Other back
      // keys leave at once.
      if (keyName(k) == "esc" && !filter.empty()) {
        // Read before the filter changes, so refilter can put the cursor back on the same thread.
        int64_t keep = selectedID();
        filter.clear();
        refilter(keep);
        return {};
      }
      return pop(m);
    case keySort: return toggleSort(m);
    case keyTag: {
      if (kind != listDistrict) return maybeMore(m);
      if (auto self = heldList(m, this)) m.overlay = std::make_shared<tagPicker>(std::move(self));
      // The picker opens at once, and the vocabulary is requested only if it has not been loaded
      // yet.
      return vocabLoaded ? maybeMore(m) : cmdVocab(m, uid, slug);
    }
    case keyFilter: editing = true; return maybeMore(m);
    case keyMore:
      if (allLoaded()) notice(m, kNothingMore);
      return loadMore(m);
    case keyAct:
      if (inSubnuvrel(*this)) return openManageSubnuvrel(m, subnuvrel);
      notice(m, "Open a subnuvrel's list to manage it.");
      return {};
    case keyNuvrel: {
      // Tested before the kind of list, so a subnuvrel's list gets this explanation instead of a
      // silent key.
      if (!subnuvrel.empty()) {
        notice(m, "This list is one subnuvrel's. Go back to its nuvrel to switch nuvrels.");
        return {};
      }
      if (kind != listDistrict) return maybeMore(m);
      if (auto self = heldList(m, this)) m.overlay = newNuvrelPicker(std::move(self));
      nuvrelState& st = zst(m, slug);
      // A fetch that is done or under way is not started again when the picker is reopened.
      return st.loaded || st.loading ? maybeMore(m) : cmdNuvrelsCached(m, slug, false);
    }
    case keyFollow: return followKey(m);
    case keySubscribe:
      // Home's own lists list S in help; a district's list does not bind it.
      if (helpContext() == ctxHome) {
        notice(m, "Subscribing is done in Browse (g b): select a zone, district, nuvrel or subnuvrel there, then S.");
      }
      return {};
    case keyStatus: return cycleStatus(m, *this);
    case keyPrice: return priceKey(m, *this);
    case keyNewSubnuvrel:
      if (nuvrelScoped() || inSubnuvrel(*this)) return openNewSubnuvrel(m, slug, nuvrel);
      notice(m, "Open a nuvrel's list to start a subnuvrel under it.");
      return {};
    case keySubnuvrels:
      // "none" is turned away like an empty nuvrel, so neither opens a list of subnuvrels.
      if (kind == listDistrict && !nuvrel.empty() && nuvrel != "none") {
        return openSubnuvrels(m, slug, title, nuvrel);
      }
      notice(m, "Open a nuvrel's list to see its subnuvrels.");
      return {};
    default: return maybeMore(m);
  }
}

// Handles a message while the filter line is being edited. Movement keys are taken first and do
// not reach the text, then esc and enter end the editing, and the rest goes to the filter.
term::Cmd threadList::typed(Model& m, const term::Msg& msg) {
  int64_t keep = selectedID();
  const auto* k = msg.as<term::KeyPressMsg>();
  const std::string name = k != nullptr ? keyName(*k) : std::string();
  // Down may bring the next page into reach.
  if (auto moved = listNav::moveWhileTyping(name, shownCount())) return *moved == keyDown ? maybeMore(m) : term::Cmd{};
  if (name == "esc" || name == "enter") {
    // Noted before esc clears the text, as the reload test below needs to know whether there was
    // any.
    bool had = !filter.empty();
    editing = false;
    if (name == "esc") filter.clear();
    // With a search active, enter reloads the list, and so does esc if it removed some text.
    // Otherwise the rows at hand are filtered again, which needs no request.
    if (ls.active() && (name == "enter" || had)) {
      fresh = false;
      return reload(m);
    }
    refilter(keep);
    return {};
  }
  typeInFilter(filter, msg);
  refilter(keep);
  return {};
}

// Offers keys by the list's present state, in the order they are added. While the filter is being
// typed, only the typing hints apply, because letters are then text and not commands.
std::vector<std::string> threadList::hints(Model& m) {
  if (editing) return filterTypingHints();
  std::vector<std::string> out;
  auto add = [&out](std::string h) {
    if (!h.empty()) out.push_back(std::move(h));
  };
  bool district = kind == listDistrict;
  // An empty list offers no key that needs a row; a tag or text that emptied it stays on offer.
  const bool shown = selected() != nullptr, any = !rows.empty();
  // With a screen beneath, the back key is offered; on the only screen, quit is offered further
  // down instead.
  if (m.stack.size() > 1) add(hintText(keyBack));
  if (shown) add(hintText(keyOpen));
  add(hintText(keyNew));
  if (m.stack.size() == 1) add(hintFor(keyQuit, ctxHome));
  add(hintText(keyDown));
  // Offered only under a filter with a further page to fetch, since matches may lie in rows not
  // loaded yet.
  if (!filter.empty() && !next.empty()) add(hintText(keyMore));
  if (any) add(hintText(keySort));
  if (district) {
    // A set tag keeps its key on offer even with no rows, so that the member can undo the choice
    // that emptied the list.
    if (any || !tag.empty()) add(hintText(keyTag));
    if (hasNuvrels(m) && subnuvrel.empty()) add(hintText(keyNuvrel));
    vecutil::Append(out, itemHints(m));
    if (inSubnuvrel(*this) && subManage(m, subnuvrel)) add(hintFor(keyAct, ctxThreadList));
  }
  if (any || !filter.empty()) add(hintText(keyFilter));
  add(hintText(keyGo));
  add(hintText(keyHelp));
  add(hintText(keyMail));
  if (shown) {
    add(hintText(keyMute));
    add(hintText(keyProfile));
    if (district) add(hintText(keyFollow));
  }
  if (nuvrelScoped()) {
    if (nuvrelHasSubs(m, slug, nuvrel)) add(hintText(keySubnuvrels));
    if (nuvrelSubsOpen(m, slug, nuvrel)) add(hintText(keyNewSubnuvrel));
  }
  return out;
}

// Hints that depend on the district or the selected row; lists of another kind get none.
std::vector<std::string> threadList::itemHints(Model& m) {
  std::vector<std::string> out;
  if (kind != listDistrict) return out;
  if (marketList(m, *this)) {
    // A listing search that found nothing keeps the key of each part of it that is set.
    if (!rows.empty() || !ls.status.empty()) out.push_back(hintText(keyStatus));
    // One bound is enough: a search with only a minimum that found nothing still offers the price
    // key.
    if (!rows.empty() || ls.min || ls.max) out.push_back(hintText(keyPrice));
  }
  if (slug == "feedback") out.push_back(hintText(keyBug));
  // The selected row's pinned state is passed on with the hint, and without a row or the right to
  // pin it nothing is added.
  if (const threadRow* r = selected(); r && canPinRow(m, *r)) out.push_back(pinHint(r->Pinned));
  return out;
}

}  // namespace nuvrel::tui
