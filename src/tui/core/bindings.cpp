/*
 * Turns one static table of key rows into the answers the interface needs: which binding a press
 * triggers, what the footer hints, and what help says. The rows are built on first use, reworded
 * per context, then indexed by key name and by identifier; lookups hand out pointers into that
 * table, which never changes afterwards. Wording functions try the context's own text first and
 * fall back to the row's. The go-to letters are a second table, filtered through predicates that
 * features register, so registration has to come before the list is asked for.
 */
#include "tui/core/bindings.hpp"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace nuvrel::tui {

namespace {

// This is 0x3fffff, one bit for each listed context, and it differs from a Where of 0. A context
// of 0 passes `acts` for a row with Where 0, but fails it for a row with this mask.
constexpr helpCtx all = ctxAll;
// Where a key works everywhere but a few screens.
constexpr helpCtx allBut(helpCtx c) { return ctxAll & ~c; }

struct ctxNameRow {
  helpCtx bit;
  const char* name;
};
// ctxString matches a row by equality, so a new context bit needs a row here or its name comes out
// empty.
constexpr ctxNameRow ctxNames[] = {
    {ctxHome, "Home"}, {ctxBrowse, "Browse"}, {ctxThreadList, "Thread list"}, {ctxReader, "Reader"},
    {ctxMail, "Mail"}, {ctxConversation, "Conversation"}, {ctxWho, "Who is on"}, {ctxMutes, "Mutes"},
    {ctxAgents, "Agents"}, {ctxNotices, "Notices"}, {ctxModLog, "Mod log"}, {ctxRules, "Rules"},
    {ctxSysop, "Sysop"}, {ctxNuvrels, "Nuvrels"}, {ctxManageNuvrels, "Manage nuvrels"},
    {ctxFollowing, "Following"}, {ctxRadio, "Radio"}, {ctxInvites, "Invites"}, {ctxReplies, "Replies"},
    {ctxPlaces, "Places"}, {ctxDevices, "Devices"}, {ctxSubnuvrels, "Subnuvrels"},
};

// The initialisers are positional, so the order must follow the members of `binding`: after Where
// come In, left empty for tbl to fill, and Answers, which only keyHelped sets. A key string should
// appear in one row only, because the key index keeps the first row that claims it. Case counts:
// "h" goes back while "H" sets your place. Where two keys form a pair, one row carries the shared
// hint and the other's is empty, as with "↑↓ move", so the footer shows it once.
std::vector<binding> baseRows() {
  // These must be spelled exactly as helpGroups spells them. The rows with an empty group are the
  // ones whose Where is 0.
  const std::string mv = "Move", ob = "Open and back", act = "Act";
  // One row a line, in help order.
  // clang-format off
  return {
      {keyDown, {"j", "down"}, "↑↓ move", false, "Move down", mv, all},
      {keyUp, {"k", "up"}, "", false, "Move up", mv, all},
      {keyOpen, {"enter", "l", "right"}, "enter/→ open", false, "Open the selected item", ob, allBut(ctxConversation | ctxMutes | ctxAgents | ctxRules | ctxDevices)},
      {keyBack, {"h", "esc", "left"}, "esc/← back", false, "Go back", ob, allBut(ctxHome | ctxAgents)},
      {keyFirst, {"home"}, "", false, "Jump to the first item", mv, all},
      {keyLast, {"G", "end"}, "", false, "Jump to the last item", mv, all},
      {keyPageDown, {"pgdown", "ctrl+d"}, "", false, "Move down a page", mv, all},
      {keyPageUp, {"pgup", "ctrl+u"}, "", false, "Move up a page", mv, all},
      {keySort, {"s"}, "s sort", false, "Switch between hot and recent", act, ctxHome | ctxThreadList | ctxSubnuvrels},
      {keyTag, {"t"}, "t tag", false, "Filter by tag", act, ctxThreadList},
      {keyFilter, {"/"}, "/ filter", false, "Filter this list by text", act, ctxHome | ctxThreadList | ctxPlaces | ctxSubnuvrels},
      {keyMyPlace, {"H"}, "H my place", false, "Make the selected place yours, or clear it (kept on this computer)", act, ctxPlaces},
      {keyNuvrel, {"z"}, "z nuvrel", false, "Switch to another nuvrel of this district", act, ctxThreadList},
      {keySubscribe, {"S"}, "S subscribe", false, "Subscribe or unsubscribe: a zone, a district or a nuvrel", act, ctxHome | ctxBrowse | ctxNuvrels | ctxSubnuvrels},
      {keyNewSubnuvrel, {"N"}, "N new subnuvrel", false, "Start a subnuvrel under this nuvrel (the form says why if you cannot)", act, ctxThreadList | ctxNuvrels | ctxSubnuvrels},
      {keySubnuvrels, {"v"}, "v subnuvrels", false, "Show every subnuvrel of this nuvrel, with a sort and a filter", ob, ctxThreadList | ctxNuvrels},
      {keyBoost, {"b"}, "b boost", false, "Boost the thread, or remove your boost", act, ctxReader},
      {keyGo, {"g"}, "g go", false, "", "", 0},
      {keyQuit, {"q", "ctrl+c"}, "", false, "Go back; on Home, quit", "", 0},
      {keyMore, {"L"}, "L load more", false, "Load more threads", act, ctxHome | ctxThreadList | ctxModLog | ctxReplies | ctxSubnuvrels},
      {keyNew, {"n"}, "n new", false, "Start a thread: here if you are in a district, else pick a district first", act, allBut(ctxSysop)},
      {keyReply, {"r"}, "r reply", false, "Reply to the selected post", act, ctxReader | ctxConversation},
      {keyEdit, {"e"}, "e edit", false, "Edit your selected post", act, ctxReader | ctxManageNuvrels},
      {keyHide, {"D"}, "D hide", false, "Hide your selected post (kept by NUVREL; you can unhide it for 30 days)", act, ctxReader | ctxMutes | ctxAgents | ctxManageNuvrels | ctxDevices},
      {keyRotate, {"R"}, "R rotate", false, "Replace the selected agent's token", act, ctxAgents},
      {keyProfile, {"p"}, "p profile", false, "Show the profile of the author or person selected", act, ctxHome | ctxThreadList | ctxReader | ctxMail | ctxConversation | ctxWho | ctxAgents | ctxFollowing | ctxInvites},
      {keyAppeal, {"A"}, "A appeal", false, "Appeal a moderation action on your post", act, ctxReader | ctxNotices},
      {keyAct, {"a"}, "a act", false, "Act on the selected item", act, ctxThreadList | ctxReader | ctxAgents | ctxSysop | ctxNuvrels},
      {keyReorderUp, {"K"}, "K/J reorder", false, "Move the selected nuvrel up", act, ctxManageNuvrels},
      {keyReorderDown, {"J"}, "", false, "Move the selected nuvrel down", act, ctxManageNuvrels},
      {keySubnuvrelCap, {"O"}, "O subnuvrels", false, "Staff: open or close the nuvrel to new subnuvrels, or set its cap", act, ctxManageNuvrels},
      {keyTab, {"tab", "shift+tab"}, "tab section", false, "Next or previous section", ob, ctxHome | ctxSysop},
      {keyFeed, {"1", "2", "3", "4"}, "", false, "Jump to the Subscribed, Hot, Social or Mix feed", ob, ctxHome},
      {keyStatus, {"u"}, "u status", false, "Filter listings by status: available, pending, sold, any", act, ctxThreadList | ctxReader | ctxAgents},
      {keyPrice, {"$"}, "$ price", false, "Filter listings by price: min-max, then a currency", act, ctxThreadList | ctxReader | ctxMail},
      {keyFollow, {"f"}, "f follow", false, "Follow or unfollow the author or person selected", act, ctxHome | ctxThreadList | ctxReader | ctxWho | ctxFollowing},
      {keyVolumeUp, {"+", "="}, "+/- volume", false, "Radio volume up (the stream restarts at the new volume)", act, ctxRadio},
      {keyVolumeDown, {"-", "_"}, "", false, "Radio volume down", act, ctxRadio},
      {keyCopy, {"c"}, "c copy url", false, "Copy the selected station's stream address (needs a terminal that allows it; the address is also shown)", act, ctxRadio | ctxInvites},
      {keyMail, {"m"}, "m mail", false, "Open your messages", "", 0},
      {keyMute, {"x"}, "x mute", false, "Mute the author, district, nuvrel, subnuvrel (c) or tag, or block the author (b)", act, ctxHome | ctxThreadList | ctxReader | ctxMail | ctxConversation | ctxWho | ctxNuvrels | ctxFollowing | ctxSubnuvrels},
      {keyWrite, {"w"}, "w write", false, "Write a message to the author of the selected post", act, ctxReader},
      {keyLink, {"o"}, "o link", false, "See where a link in the selected post goes, then open or copy it", act, ctxReader | ctxConversation},
      {keyBug, {"B"}, "B report bug", false, "Report a bug (you see the whole post first)", act, ctxThreadList | ctxNuvrels},
      {keyConfirm, {"C"}, "C confirm", false, "Confirm a bug report: say whether you could reproduce it", act, ctxReader},
      {keyPin, {"P"}, "P pin", false, "Staff only: pin or unpin this thread (asks first)", act, ctxThreadList | ctxReader},
      {keyHelped, {"y"}, "y helped", false, "The asker: mark or unmark the selected answer or reply as helped (public)", act, ctxReader, {}, true},
      {keyReport, {"!"}, "! report", false, "Report the selected post or message to the moderators", act, ctxReader | ctxConversation},
      {keyDebate, {"d"}, "d debate", false, "Debate place: move this thread or reply there, suggest it, or move it back", act, ctxReader},
      {keyMouse, {"M"}, "", false, "Turn the mouse off or on for this session (off: select text freely)", "", 0},
      {keyPalette, {":"}, "", false, "Open the command palette", "", 0},
      {keyHelp, {"?"}, "? help", false, "Show this help", "", 0},
  };
  // clang-format on
}

// One rewording of a binding in one context. An empty hint or desc keeps the row's own: keySort in
// ctxHome still hints "s sort" but gets its own description. The context must be a single bit,
// since inFor looks it up by exact value.
struct inRow {
  keyID id;
  helpCtx c;
  const char* hint;
  const char* desc;
};
// Wording of their own, per context.
const inRow inRows[] = {
    {keyOpen, ctxSubnuvrels, "enter open", "Open the selected subnuvrel's threads, or the New subnuvrel form"},
    {keyOpen, ctxPlaces, "enter open", "Open the selected place: the places in it, or its nuvrels and threads"},
    {keyOpen, ctxReplies, "enter open", "Open the thread at the selected reply (esc comes back to this list)"},
    {keyOpen, ctxInvites, "enter profile", "Show the profile of whoever redeemed the selected invite"},
    {keyOpen, ctxRadio, "enter play/stop", "Play the selected station, or stop it if it is playing"},
    {keyOpen, ctxFollowing, "enter profile", "Show the profile of the selected person"},
    {keyOpen, ctxManageNuvrels, "enter edit", "Edit the selected nuvrel's title and blurb"},
    {keyOpen, ctxWho, "enter message", "Write a message to the selected person"},
    {keyOpen, ctxMail, "enter read", "Read the selected conversation"},
    {keyOpen, ctxReader, "enter show", "Show or hide the selected hidden post"},
    {keyOpen, ctxNotices, "enter open", "Open the post a notice is about, or the profile of someone who followed you"},
    {keyOpen, ctxModLog, "enter open", "Open the post an entry is about"},
    {keyOpen, ctxSysop, "enter open", "Open the selected review, or enter a handle under Users"},
    {keySort, ctxHome, "", "Switch hot and recent (Subscribed, Hot, a directory node)"},
    {keySort, ctxSubnuvrels, "", "Sort the subnuvrels: most active, newest, by name"},
    {keyFilter, ctxPlaces, "/ find", "Find a place by name, here and (from two letters) further down"},
    {keyFilter, ctxSubnuvrels, "", "Filter the subnuvrels by name"},
    {keySubscribe, ctxHome, "", "Subscribe or unsubscribe the selected directory item"},
    {keySubscribe, ctxSubnuvrels, "", "Subscribe or unsubscribe the selected subnuvrel, or the whole nuvrel"},
    {keyNewSubnuvrel, ctxNuvrels, "", "Start a subnuvrel under the selected nuvrel"},
    {keySubnuvrels, ctxNuvrels, "", "Show every subnuvrel of the selected nuvrel"},
    {keyQuit, ctxHome, "q quit", ""},
    {keyMore, ctxModLog, "L older", "Load older entries"},
    {keyMore, ctxReplies, "L older", "Load older replies"},
    {keyMore, ctxSubnuvrels, "", "Load more subnuvrels"},
    {keyNew, ctxThreadList, "", "Start a thread in this district (in a nuvrel's list, in that nuvrel)"},
    {keyNew, ctxReader, "", "Start a thread in this thread's district"},
    {keyNew, ctxNuvrels, "", "Start a thread in this district"},
    {keyNew, ctxSubnuvrels, "", "Start a thread in this nuvrel"},
    {keyNew, ctxPlaces, "", "Start a thread in this district"},
    {keyNew, ctxInvites, "n new invite", "Make a new invite (its code is shown once)"},
    {keyNew, ctxManageNuvrels, "n add", "Add a nuvrel to this district"},
    {keyNew, ctxMail, "", "Write a new message"},
    {keyNew, ctxConversation, "", "Write a new message"},
    {keyNew, ctxMutes, "n add", "Mute a keyword"},
    {keyNew, ctxAgents, "n sponsor", "Sponsor a new agent"},
    {keyReply, ctxConversation, "", "Reply in this conversation"},
    {keyEdit, ctxManageNuvrels, "", "Edit the selected nuvrel's title and blurb"},
    {keyHide, ctxDevices, "D remove", "Remove the selected device's key (asks first; not this computer's, not your last)"},
    {keyHide, ctxManageNuvrels, "D delete", "Delete the selected nuvrel (asks first)"},
    {keyHide, ctxMutes, "D remove", "Remove the selected mute, or unblock the selected person"},
    {keyHide, ctxAgents, "D revoke", "Revoke the selected agent for good"},
    {keyAppeal, ctxNotices, "", "Appeal the selected notice"},
    {keyAct, ctxThreadList, "a manage", "Steward or staff: manage this subnuvrel (title, description, delete)"},
    {keyAct, ctxAgents, "a mandate", "Let the selected agent list for you in the marketplace (asks first)"},
    {keyAct, ctxReader, "a move", "Staff only: move this thread (nuvrel, subnuvrel or place), or set a feedback status"},
    {keyAct, ctxNuvrels, "a manage", "Staff only: add, edit, reorder or delete this district's nuvrels"},
    {keyTab, ctxHome, "tab pane", "Next or previous pane (directory, feed, radio)"},
    {keyStatus, ctxAgents, "u end mandate", "End the selected agent's marketplace mandate (asks first)"},
    {keyStatus, ctxReader, "u status", "Set the status of your listing, or your agent's"},
    {keyPrice, ctxReader, "$ negotiate", "On a listing: negotiate (offer, ask), or see the negotiations on your own listing"},
    {keyPrice, ctxMail, "$ negotiations", "Your negotiations on listings"},
    {keyFollow, ctxFollowing, "f unfollow", "Stop following the selected person"},
    {keyCopy, ctxInvites, "c copy code", "Copy the code you just made (needs a terminal that allows it; the code is also shown)"},
    {keyLink, ctxConversation, "", "See where a link in the selected message goes, then open or copy it"},
    {keyPin, ctxThreadList, "", "Staff only: pin or unpin the selected thread (asks first)"},
};

// Both indexes point into `rows`, so the vector must not grow, shrink or be reassigned once they
// are filled.
struct tables {
  std::vector<binding> rows;
  // Several keys can lead to one binding: "j" and "down" both reach keyDown. Where the keys of a
  // row differ in effect, as "1" to "4" do for keyFeed, the binding alone does not tell which was
  // pressed.
  std::unordered_map<std::string, const binding*> byKey;
  std::unordered_map<int, const binding*> byID;
};

// The function-local static is built once, on first call, and the language makes that
// initialisation thread-safe.
const tables& tbl() {
  static const tables t = [] {
    tables t;
    t.rows = baseRows();
    for (const auto& r : inRows) {
      for (auto& b : t.rows) {
        // An overlay changes wording only; whether the key acts there still depends on Where. For
        // example, keyHide with ctxMutes stores "D remove" under 0x80, while the row keeps "D
        // hide" for contexts without an entry. A second entry for the same pair would replace the
        // first.
        if (b.ID == r.id) b.In[r.c] = ctxText{r.hint, r.desc};
      }
    }
    // Addresses are taken only after `rows` has its final size; a later push_back could reallocate
    // and leave both indexes dangling.
    for (const auto& b : t.rows) {
      t.byID.emplace(b.ID, &b);
      // emplace does not overwrite, so for a repeated key or identifier the earliest row in help
      // order wins.
      for (const auto& k : b.Keys) t.byKey.emplace(k, &b);
    }
    // Returning the local elides or moves it, and a moved vector keeps its buffer, so the stored
    // pointers stay valid. A copy would leave them pointing into the destroyed local.
    return t;
  }();
  return t;
}

// Held in a function so that the map exists whenever a registration runs, even one made during
// static initialisation in another source file.
std::map<std::string, bool (*)(const Model&), std::less<>>& gotoOffers() {
  static std::map<std::string, bool (*)(const Model&), std::less<>> t;
  return t;
}

// Exact match on the context value: a combination such as ctxHome | ctxReader finds nothing, even
// if each bit has its own wording.
const ctxText* inFor(const binding& b, helpCtx c) {
  auto it = b.In.find(c);
  return it == b.In.end() ? nullptr : &it->second;
}

}  // namespace

std::string ctxString(helpCtx c) {
  for (const auto& r : ctxNames) {
    if (r.bit == c) return r.name;
  }
  return {};
}

const std::vector<binding>& bindings() { return tbl().rows; }

// The order matters to gotoList, which puts the first two offered plain rows ahead of the radio
// ones. The trailing booleans are Sysop, then Radio; rows without them are plain.
const std::vector<gotoKey>& gotoKeys() {
  static const std::vector<gotoKey> rows = {
      {"h", "Go to home", "h home"},
      {"b", "Go to browse", "b browse"},
      {"m", "Go to your messages", "m mail"},
      {"p", "Go to the replies to your posts", "p replies"},
      {"v", "Go to your invites: make one and see who used them", "v invites"},
      {"w", "Go to who is on", "w who"},
      {"f", "Go to the people you follow", "f following"},
      {"u", "Go to your mutes and the people you have blocked", "u mutes"},
      {"a", "Go to your agents", "a agents"},
      {"n", "Go to your moderation notices", "n notices"},
      {"l", "Go to the public moderation log", "l mod log"},
      {"r", "Go to the rules", "r rules"},
      {"i", "Read the welcome again: what this board is and how to get around", "i welcome"},
      {"y", "Show your own profile (l there links another device, d lists your devices)", "y my profile"},
      {"s", "Go to the sysop screen", "s sysop", true, false},
      {"o", "Go to the radio (the board's stations)", "o radio", false, true},
      {"x", "Stop the radio", "x stop radio", false, true},
  };
  return rows;
}

// The spelling ties to the group names in baseRows: a row whose group is not listed here matches
// no heading.
const std::vector<std::string>& helpGroups() {
  static const std::vector<std::string> g = {"Move", "Open and back", "Act"};
  return g;
}

std::string keyName(const term::Key& k) { return k.String(); }

const binding* bindingForKey(std::string_view name) {
  const auto& m = tbl().byKey;
  // The map is keyed by std::string without transparent hashing, so the view has to be copied into
  // a string for the search.
  auto it = m.find(std::string(name));
  return it == m.end() ? nullptr : it->second;
}

const binding* lookup(const term::Key& k) { return bindingForKey(keyName(k)); }

// An identifier without a row gives nullptr, which hintText and hintFor turn into an empty hint.
const binding* bindingByID(keyID id) {
  const auto& m = tbl().byID;
  auto it = m.find(id);
  return it == m.end() ? nullptr : it->second;
}

std::string hintText(keyID id) {
  const binding* b = bindingByID(id);
  return b ? b->Hint : std::string();
}

// Tries the context's hint, then the row's. keyOpen gives "enter read" in ctxMail, but "enter/→
// open" in ctxBrowse, which has no entry. Where is not consulted: keyTag in ctxMail still yields
// "t tag", so the caller must pick identifiers that act there.
std::string hintFor(keyID id, helpCtx c) {
  const binding* b = bindingByID(id);
  if (!b) return {};
  if (const ctxText* t = inFor(*b, c); t && !t->Hint.empty()) return t->Hint;
  return b->Hint;
}

// The non-empty hints of the identifiers, in order.
static std::vector<std::string> hintsOf(std::initializer_list<keyID> ids, const std::function<std::string(keyID)>& hint) {
  std::vector<std::string> out;
  for (keyID id : ids) {
    if (auto h = hint(id); !h.empty()) out.push_back(std::move(h));
  }
  return out;
}

// The order of `ids` is the order of the hints, so callers decide what comes first in the footer.
std::vector<std::string> hsc(helpCtx c, std::initializer_list<keyID> ids) {
  return hintsOf(ids, [c](keyID id) { return hintFor(id, c); });
}

std::vector<std::string> hs(std::initializer_list<keyID> ids) { return hintsOf(ids, hintText); }

// Removal goes by text, not by identifier, so `c` must be the context the hints were made for.
// With ctxModLog, keyMore is looked for as "L older"; a list made by hs holds "L load more"
// instead and would keep it.
void dropHints(std::vector<std::string>& hints, helpCtx c, std::initializer_list<keyID> ids) {
  for (const std::string& h : hsc(c, ids)) std::erase(hints, h);
}

std::vector<std::string> onlyHints(std::vector<std::string> hints, helpCtx c, std::initializer_list<keyID> ids) {
  const std::vector<std::string> keep = hsc(c, ids);
  // What remains keeps the order it had in `hints`, not that of `ids`. Text that is not a hint of
  // one of the identifiers goes too, including lines a screen added itself.
  std::erase_if(hints, [&](const std::string& h) { return std::ranges::find(keep, h) == keep.end(); });
  return hints;
}

// Falls back like hintFor. On Home, keyQuit has its own hint but an empty description, so help
// shows the row's "Go back; on Home, quit". The result is empty for a row kept out of help, such
// as keyGo.
std::string descFor(const binding& b, helpCtx c) {
  if (const ctxText* t = inFor(b, c); t && !t->Desc.empty()) return t->Desc;
  return b.Desc;
}

// For display only: the result is not a key name that bindingForKey would find, as "pgdown"
// becomes "pgdn".
std::string keyLabel(std::string_view name) {
  if (name == "up") return "↑";
  if (name == "down") return "↓";
  if (name == "left") return "←";
  if (name == "right") return "→";
  if (name == "pgdown") return "pgdn";
  return std::string(name);
}

// Follows the order of Keys: keyDown gives "j, ↓" and keyPageDown gives "pgdn, ctrl+d".
std::string labelOf(const binding& b) {
  std::string out;
  for (const auto& k : b.Keys) {
    if (!out.empty()) out += ", ";
    out += keyLabel(k);
  }
  return out;
}

// Works from the flags alone and ignores registered offers, so help does not vary with the model's
// state. That is 14 rows, or 15 with the sysop one.
std::vector<gotoKey> gotoFor(bool sysop) {
  std::vector<gotoKey> out;
  for (const auto& g : gotoKeys()) {
    if (!g.Radio && (!g.Sysop || sysop)) out.push_back(g);
  }
  return out;
}

// The letter must equal the row's Key, or the predicate is never consulted. Registering a letter
// again replaces its predicate. The pointer must not be null, because gotoOffered calls it
// directly.
void registerGotoOffer(std::string letter, bool (*offered)(const Model&)) { gotoOffers()[std::move(letter)] = offered; }

bool gotoOffered(const Model& m, const gotoKey& g) {
  auto it = gotoOffers().find(g.Key);
  return it == gotoOffers().end() || it->second(m);
}

// The Sysop flag is not read here; only a predicate registered for "s" can withhold that row. With
// everything offered the letters run h, b, o, x, m, p and so on.
std::vector<gotoKey> gotoList(const Model& m) {
  std::vector<gotoKey> plain, radio;
  for (const auto& g : gotoKeys()) {
    // Splitting into two lists keeps the table order within each.
    if (gotoOffered(m, g)) (g.Radio ? radio : plain).push_back(g);
  }
  // Capped at the number of plain rows, since the iterator arithmetic below would run past the end
  // if fewer than two were offered. If "b" is not offered, "m" moves up into the lead.
  size_t lead = std::min<size_t>(2, plain.size());
  std::vector<gotoKey> out(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(lead));
  out.insert(out.end(), radio.begin(), radio.end());
  out.insert(out.end(), plain.begin() + static_cast<std::ptrdiff_t>(lead), plain.end());
  return out;
}

}  // namespace nuvrel::tui
