// The thread list's keys, its filter line, its hints and its filtering.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "term/messages.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/keys.hpp"
#include "tui/reading/reader.hpp"
#include "tui_list/list_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using client::testkit::FakeAPI;

// Names other than the six special ones fall to the last branch, where the whole name becomes the
// text and its first byte the code. So "pgdown" gives the text "pgdown" with the code 'p'; the
// tests that use such names hand key() the keyID themselves.
term::KeyPressMsg typed(std::string name) {
  term::KeyPressMsg k;
  if (name == "esc") {
    k.code = term::KeyEscape;
  } else if (name == "enter") {
    k.code = term::KeyEnter;
  } else if (name == "backspace") {
    k.code = term::KeyBackspace;
  } else if (name == "up") {
    k.code = term::KeyUp;
  } else if (name == "down") {
    k.code = term::KeyDown;
  } else if (name == "left") {
    k.code = term::KeyLeft;
  } else {
    k.text = name;
    // The cast through unsigned char keeps a byte above 0x7f from being sign-extended where char
    // is signed: "\xc3\xa9" gives the code 0xC3, not 0xFFFFFFC3, while the text carries the whole
    // character.
    k.code = static_cast<char32_t>(static_cast<unsigned char>(name[0]));
  }
  return k;
}

// A district list of threads 1..n on top of the home list.
std::shared_ptr<threadList> onStack(rig& r, int n = 5, std::string next = {}) {
  Model& m = r.m();
  auto l = newDistrictList(m, "garden", "Garden");
  // The list has to be on the stack for keys sent through the runner to reach it; code that calls
  // key() directly does not depend on this.
  m.stack.push_back(l);
  l->reload(m);
  // page() reads uid and gen at the moment of the call, so the answer is built after reload and
  // matches the list as reload left it.
  l->update(m, page(*l, pageOf(1, n, std::move(next)), true));
  return l;
}

// Goes through the runner, so the commands the key leads to have also run by the time this
// returns; a test can check API calls and rows right after it.
void send(rig& r, const std::string& name) { r.run->send(typed(name)); }

// Outside the filter line, q goes back or quits and s sorts. The five keys must arrive as five
// characters, the trailing blank included, with the home list and this one both still on the
// stack.
TEST(ListKeys, WhileEditingLettersAreFilterTextAndNeverQuit) {
  rig r;
  auto l = onStack(r);
  l->editing = true;
  for (std::string k : {"q", "j", "k", "s", " "}) send(r, k);
  EXPECT_EQ(l->filter, "qjks ");
  EXPECT_FALSE(r.m().quitAsk);
  EXPECT_EQ(r.m().stack.size(), 2u);
  EXPECT_THAT(l->hints(r.m()), ElementsAre("enter keep", "esc clear"));
}

// The filter holds at most 60 characters, and input that would pass the limit is dropped whole,
// not trimmed to fit: 59 + 1 is kept, 60 + 1 is not, and a paste of 10 onto 55 leaves the 55 as
// they were. Blanks around a pasted text are kept.
TEST(ListKeys, FilterLimits) {
  struct Case {
    std::string held, added;
    bool paste;
    std::string want;
  };
  // The long paste below is 1 + 152 * 2 = 305 bytes. A cut at 304 would split the last two-byte
  // character, so 303 bytes remain, which are 152 characters.
  const std::string s59(59, 'a'), s60(60, 'a'), s55(55, 'a');
  for (const Case& c : std::vector<Case>{
           {s59, "b", false, s59 + "b"},
           {s60, "b", false, s60},
           {s55, "0123456789", true, s55},
           // Cut to 304 bytes at a character boundary, then counted: far past 60, dropped whole.
           {"ab", "a" + [] { std::string e; for (int i = 0; i < 152; ++i) e += "\xc3\xa9"; return e; }(), true, "ab"},
           {"", " a ", true, " a "},
       }) {
    rig r;
    auto l = onStack(r);
    l->editing = true;
    l->filter = c.held;
    // A paste arrives as one message with its full text, a typed character as a key press; both
    // must obey the same limit.
    if (c.paste) {
      r.run->send(term::PasteMsg{c.added});
    } else {
      send(r, c.added);
    }
    EXPECT_EQ(l->filter, c.want) << c.held.size() << " + " << c.added.size();
  }
}

// The character typed is two bytes long. Removing a single byte would leave a broken "\xc3" in the
// filter, so the test expects it to be empty after one backspace.
TEST(ListKeys, BackspaceTakesAWholeCharacter) {
  rig r;
  auto l = onStack(r);
  l->editing = true;
  send(r, "\xc3\xa9");
  EXPECT_EQ(l->filter, "\xc3\xa9");
  send(r, "backspace");
  EXPECT_EQ(l->filter, "");
  // Backspace on an empty filter changes nothing.
  send(r, "backspace");
  EXPECT_EQ(l->filter, "");
}

TEST(ListKeys, EnterKeepsEscClearsThenBackGoesBack) {
  rig r;
  Model& m = r.m();
  auto l = onStack(r);
  send(r, "/");
  EXPECT_TRUE(l->editing);
  send(r, "2");
  // The titles are "Thread 1" to "Thread 5", and neither the author nor the district holds a
  // digit, so "2" matches one row.
  EXPECT_THAT(visibleIDs(*l), ElementsAre(2));
  send(r, "enter");
  EXPECT_FALSE(l->editing);
  EXPECT_EQ(l->filter, "2");
  // Enter left the filter set with editing off. In that state esc is spent on clearing the filter,
  // and the list stays on the stack until the next back key.
  send(r, "esc");
  EXPECT_EQ(l->filter, "") << "the back key's esc first clears the filter";
  EXPECT_EQ(m.stack.size(), 2u);
  send(r, "q");
  EXPECT_EQ(m.stack.size(), 1u) << "q acts as esc: back";

  // Unlike esc, these two keys leave the list even with a filter set. Each round pushes a new list
  // over the home list, so the expected size is 1 both times.
  for (std::string back : {"h", "left"}) {
    auto l2 = onStack(r);
    l2->filter = "2";
    l2->refilter(0);
    send(r, back);
    EXPECT_EQ(m.stack.size(), 1u) << back << " goes back at once";
  }

  // Esc during editing does two things at once: it ends the editing and drops the text, so the
  // five rows come back. Enter would have kept "3".
  auto l3 = onStack(r);
  send(r, "/");
  send(r, "3");
  send(r, "esc");
  EXPECT_FALSE(l3->editing);
  EXPECT_EQ(l3->filter, "") << "esc while typing clears";
  EXPECT_THAT(visibleIDs(*l3), ElementsAre(1, 2, 3, 4, 5));
}

TEST(ListKeys, MovesStayInRange) {
  rig r;
  auto l = onStack(r, 5);
  Model& m = r.m();
  // A page step must move at least one row even when the pane fits none or one; a step taken
  // straight from a fit of 0 would leave the cursor stuck.
  for (int fit : {0, 1}) {
    l->cursor = 0;
    l->fit = fit;
    l->key(m, keyPageDown, typed("pgdown"));
    EXPECT_EQ(l->cursor, 1) << "fit " << fit;
  }
  // Five rows have the indexes 0 to 4, so last lands on 4 and a further down stays there; first
  // and then up stay on 0 in the same way.
  l->key(m, keyLast, typed("G"));
  EXPECT_EQ(l->cursor, 4);
  l->key(m, keyDown, typed("j"));
  EXPECT_EQ(l->cursor, 4);
  l->key(m, keyFirst, typed("home"));
  l->key(m, keyUp, typed("k"));
  EXPECT_EQ(l->cursor, 0);
}

TEST(ListKeys, ARowWithAPostOpensTheReaderThere) {
  rig r;
  Model& m = r.m();
  auto l = onStack(r);
  // Post is the post to select inside the thread, apart from the thread's own identifier: the
  // reader must open thread 2 with post 77 selected. The emptied title checks the fallback heading
  // "Thread".
  l->rows[1].Post = 77;
  l->rows[1].Title = "";
  l->cursor = 1;
  l->key(m, keyOpen, typed("enter"));
  ASSERT_TRUE(m.reader);
  EXPECT_EQ(m.reader->id, 2);
  EXPECT_EQ(m.reader->selectID, 77);
  EXPECT_EQ(m.reader->head.Title, "Thread");
  EXPECT_EQ(m.focus, paneReader);
}

TEST(ListKeys, NoticesOfKeysThatDoNotApply) {
  rig r;
  Model& m = r.m();
  auto l = onStack(r);
  // A district's list stands for no single nuvrel, so these keys have nothing to act on and must
  // answer with a notice that says where they work.
  for (auto [id, key, want] : std::vector<std::tuple<keyID, std::string, std::string>>{
           {keyNewSubnuvrel, "N", "Open a nuvrel's list to start a subnuvrel under it."},
           {keySubnuvrels, "v", "Open a nuvrel's list to see its subnuvrels."},
           {keyAct, "a", "Open a subnuvrel's list to manage it."},
       }) {
    l->key(m, id, typed(key));
    EXPECT_EQ(m.status.text, want);
  }
  // With a subnuvrel set on the list, the key that switches nuvrels is refused too, with a notice
  // of its own.
  l->subnuvrel = "none";
  l->key(m, keyNuvrel, typed("z"));
  EXPECT_EQ(m.status.text, "This list is one subnuvrel's. Go back to its nuvrel to switch nuvrels.");
}

TEST(ListKeys, TheTagKeyOpensThePickerAndAsksForTheVocabulary) {
  auto api = std::make_shared<FakeAPI>();
  rig r({}, api);
  Model& m = r.m();
  auto l = onStack(r);
  send(r, "t");
  EXPECT_NE(m.overlay, nullptr);
  EXPECT_THAT(api->calls(), ::testing::Contains("District"));
  // The picker is dropped by hand so that the second t reaches the list again instead of the open
  // picker. The first load gave no vocabulary to keep, so opening must ask once more, which makes
  // two calls.
  m.overlay.reset();
  send(r, "t");
  auto calls = api->calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "District"), 2) << "after a failed load, again";
}

TEST(ListHints, SixteenInOrder) {
  rig r;
  Model& m = r.m();
  auto l = newNuvrelThreadList(m, "garden", "Garden", "roses");
  m.stack.push_back(l);
  // The filter and the cursor "20" together bring the "L load more" hint. The title "Boxes"
  // contains the "x", so a row stays visible and the hints that need a row are offered.
  l->filter = "x";
  l->reload(m);
  l->update(m, page(*l, client::ThreadPage{.Threads = {summary(1, "Boxes")}, .NextCursor = "20"}, true));
  // The nuvrel's state is filled in by hand with the slug the list was made for. Its two
  // subnuvrels bring "v subnuvrels", while SubsOpen = false holds back the hint for starting a new
  // one.
  nuvrelState& st = zst(m, "garden");
  st.loaded = true;
  st.rows = {nuvrelRow{.Slug = "roses", .Title = "Roses", .SubCount = 2, .SubsOpen = false}};
  std::vector<std::string> want{"esc/← back", "enter/→ open", "n new", "↑↓ move", "L load more", "s sort",
                                "t tag",      "z nuvrel",     "/ filter", "g go",  "? help",     "m mail",
                                "x mute",     "p profile",    "f follow", "v subnuvrels"};
  EXPECT_EQ(l->hints(m), want);
  // Opening the subnuvrels to members adds one hint at the end and leaves the order of the other
  // sixteen alone.
  st.rows[0].SubsOpen = true;
  want.push_back("N new subnuvrel");
  EXPECT_EQ(l->hints(m), want);
}

TEST(ListHints, AloneOnTheStackAndTheLoadMoreHint) {
  rig r;
  Model& m = r.m();
  // The home list is the only one on the stack, so "q quit" is offered and no "esc/← back" leads
  // the hints.
  auto h = m.home.share();
  h->reload(m);
  h->update(m, page(*h, pageOf(1, 3), true));
  auto hints = h->hints(m);
  ASSERT_GE(hints.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(hints.begin(), hints.begin() + 4),
              ElementsAre("enter/→ open", "n new", "q quit", "↑↓ move"));
  // The load-more hint needs both a further page and a filter: the three checks below take a
  // cursor alone, then both, then the filter alone.
  auto has = [&](const std::vector<std::string>& hs) { return std::ranges::find(hs, "L load more") != hs.end(); };
  h->next = "20";
  EXPECT_FALSE(has(h->hints(m))) << "without a filter pages load by themselves";
  h->filter = "a";
  EXPECT_TRUE(has(h->hints(m)));
  h->next.clear();
  EXPECT_FALSE(has(h->hints(m)));
}

// An empty list offers no key that needs a row, and still the move key every list shows; what
// emptied it (a text filter, a tag, a part of a listing search) stays on offer, to widen it again.
TEST(ListHints, AnEmptyListOffersOnlyWhatCanWidenIt) {
  // In each case, kept lists hints that must be there and gone lists hints that must not; before
  // narrows the list ahead of its page.
  struct Case {
    std::string name;
    std::string nuvrel;  // "market": the district's marketplace nuvrel
    std::function<void(Model&, threadList&)> before;
    client::ThreadPage page;
    std::vector<std::string> kept, gone;
  };
  // Checked as absent in each case, also where a filter hides three loaded rows: what counts is
  // the visible rows, not the loaded ones.
  const std::vector<std::string> onRows{"enter/→ open", "x mute", "p profile", "f follow"};
  const std::vector<Case> cases{
      {"no threads",
       "",
       nullptr,
       {},
       {"esc/← back", "n new", "↑↓ move", "z nuvrel", "g go", "? help"},
       {"s sort", "t tag", "/ filter"}},
      {"a filter hides every row",
       "",
       [](Model&, threadList& l) { l.filter = "zzz"; },
       pageOf(1, 3),
       {"s sort", "t tag", "/ filter"},
       {}},
      {"a tag no thread carries",
       "",
       [](Model& m, threadList& l) { l.setTag(m, "roses"); },
       {},
       {"t tag"},
       {"s sort", "/ filter"}},
      {"a marketplace without listings", "market", nullptr, {}, {"n new"}, {"u status", "$ price"}},
      {"no listing in that status",
       "market",
       [](Model&, threadList& l) { l.ls.status = "sold"; },
       {},
       {"u status"},
       {"$ price"}},
      {"no listing at that price",
       "market",
       [](Model&, threadList& l) { l.ls.min = 500; },
       {},
       {"$ price"},
       {"u status"}},
  };
  for (const auto& c : cases) {
    rig r;
    Model& m = r.m();
    nuvrelState& st = zst(m, "garden");
    st.loaded = true;
    st.rows = {{.Slug = "market", .Title = "Market", .Market = true}};
    auto l = c.nuvrel.empty() ? newDistrictList(m, "garden", "Garden")
                              : newNuvrelThreadList(m, "garden", "Garden", c.nuvrel);
    m.stack.push_back(l);
    // The narrowing is set before reload and the page is built after it, so the message carries
    // the gen the list holds by then.
    if (c.before) c.before(m, *l);
    l->reload(m);
    l->update(m, page(*l, c.page, true));
    l->refilter(0);
    const auto hints = l->hints(m);
    for (const auto& h : c.kept) EXPECT_THAT(hints, ::testing::Contains(h)) << c.name;
    for (const auto& h : c.gone) EXPECT_THAT(hints, ::testing::Not(::testing::Contains(h))) << c.name;
    for (const auto& h : onRows) EXPECT_THAT(hints, ::testing::Not(::testing::Contains(h))) << c.name;
  }
}

TEST(ListFilter, CapitalsAndAcrossFields) {
  rig r;
  Model& m = r.m();
  auto l = newDistrictList(m, "garden", "Garden");
  client::ThreadPage p;
  p.Threads = {summary(1, "Roses in June", "tom", "garden"), summary(2, "Soil", "mira", "allotment"),
               summary(3, "Tools", "teo", "garden")};
  p.Threads[2].Tags = {"pruning"};
  l->reload(m);
  l->update(m, page(*l, p, true));
  // Matching ignores case and runs over title, author, district and tags. "june tom" spans the end
  // of one title and its author, so the fields are searched as one text with a blank between them.
  // "GARDEN" finds threads 1 and 3 by their district, as thread 2 is in "allotment".
  for (auto [filter, want] : std::vector<std::pair<std::string, std::vector<int64_t>>>{
           {"TOM", {1}},
           {"ALLOT", {2}},
           {"PRUN", {3}},
           {"june tom", {1}},
           {"GARDEN", {1, 3}},
           {"\xc3\x89T\xc3\x89", {}},
       }) {
    l->filter = filter;
    l->refilter(0);
    EXPECT_EQ(visibleIDs(*l), want) << filter;
  }
}

// Answers with threads 1 and 2 whatever is asked, and notes the query so a test can check what was
// sent.
struct searching : FakeAPI {
  Result<client::ThreadPage> SearchListings(const Context&, const client::ListingQuery& q) override {
    note("SearchListings q=" + q.Q + " status=" + q.Status);
    return pageOf(1, 2);
  }
};

TEST(ListFilter, WithAListingSearchTypingHidesNothingAndEnterSearches) {
  auto api = std::make_shared<searching>();
  rig r({}, api);
  auto l = onStack(r);
  // A status on ls turns the list into a listing search, in which the filter text goes to the
  // server on enter instead of narrowing the loaded rows.
  l->ls.status = "sold";
  l->okLs = l->ls;
  send(r, "/");
  // No row contains "zz", so filtering on the spot would empty the list. The blank at the end is
  // trimmed before the search, which is why the call noted below says q=zz.
  for (std::string k : {"z", "z", " "}) send(r, k);
  EXPECT_EQ(l->vis.size(), 5u) << "typing hides no row";
  send(r, "enter");
  EXPECT_THAT(api->calls(), ::testing::Contains("SearchListings q=zz status=sold"));
  EXPECT_THAT(ids(*l), ElementsAre(1, 2));
}

// A listing search that finds nothing says so rather than that the nuvrel is empty, with the keys
// that clear each part of the filter that is set.
TEST(ListFilter, AListingSearchWithNoMatchSaysHowToClearIt) {
  struct noListings : FakeAPI {
    Result<client::ThreadPage> SearchListings(const Context&, const client::ListingQuery&) override {
      note("SearchListings");
      return client::ThreadPage{};
    }
  };
  rig r({}, std::make_shared<noListings>());
  Model& m = r.m();
  nuvrelState& st = zst(m, "garden");
  st.rows = {{.Slug = "market", .Title = "Market", .Market = true}};
  st.loaded = true;
  auto l = newNuvrelThreadList(m, "garden", "Garden", "market");
  m.stack.push_back(l);
  l->reload(m);
  // The list starts with three rows, so its emptiness further down comes from the search and not
  // from an empty nuvrel.
  l->update(m, page(*l, pageOf(1, 3), true));
  const std::string none = "No listings match the filter.";
  // The u key steps through the statuses and then back to none. After the first press five more
  // are needed; after four further presses the status is "any", the last one, and a single press
  // clears it.
  const std::string status5 = "Press u 5 times to clear the status filter.";
  const std::string status1 = "Press u once to clear the status filter.";
  const std::string price = "Press $ and apply an empty range to clear the price filter.";
  send(r, "u");
  EXPECT_THAT(l->emptyText(m), ElementsAre(none, "", status5));
  EXPECT_NE(r.run->text().find(none), std::string::npos) << r.run->text();
  EXPECT_EQ(r.run->text().find("No threads in this nuvrel yet."), std::string::npos);
  for (int i = 0; i < 4; ++i) send(r, "u");
  ASSERT_EQ(l->ls.status, "any");
  EXPECT_THAT(l->emptyText(m), ElementsAre(none, "", status1));
  send(r, "$");
  // "1-2" is pasted into the price prompt that $ opened, and enter applies it. Each part that is
  // set then gets its own line, with a blank line between them.
  r.run->send(term::PasteMsg{"1-2"});
  send(r, "enter");
  EXPECT_THAT(l->emptyText(m), ElementsAre(none, "", status1, "", price));
  // This is the one press the text promised: the status line goes and the price line stays.
  send(r, "u");
  EXPECT_THAT(l->emptyText(m), ElementsAre(none, "", price));
}

// A tag that no thread carries says how to drop it.
TEST(ListFilter, ATagWithNoThreadsSaysHowToClearIt) {
  rig r;
  Model& m = r.m();
  auto l = onStack(r);
  l->setTag(m, "roses");
  // The empty page is built after setTag, so it answers the list as the tag left it.
  l->update(m, page(*l, client::ThreadPage{}, true));
  EXPECT_THAT(l->emptyText(m),
              ElementsAre("No threads have this tag.", "", "Press t and pick (all threads) to clear the tag."));
}

}  // namespace
}  // namespace nuvrel::tui::testing
