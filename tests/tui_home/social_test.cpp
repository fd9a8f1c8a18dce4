// The Social feed: which answers it keeps, how live pages merge, its filter and its paging.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cache/layer.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/press.hpp"
#include "tui/draw/line.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/social.hpp"
#include "tui/people/follow.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/cuts.hpp"

namespace nuvrel::tui {
namespace {

using testing::rig;

// Serves pages of activity: the first page from `first`, next pages from `more`; fails while
// `down`. Notes each call with its cursor.
struct activityBoard : tuikit::FakeAPI {
  // An empty cursor is answered with `first`, any other with `more`, whatever its text.
  client::ActivityPage first{}, more{};
  bool down = false;
  Result<client::ActivityPage> FollowActivity(const Context&, std::string_view cursor, int64_t) override {
    // Noted before the check of `down`, so failed calls are counted too. A first page is noted
    // with a trailing blank, which the exact match in RefreshBeforeTheFirstPageWaits depends on.
    note("FollowActivity " + std::string(cursor));
    if (down) return std::unexpected(tuikit::Unreachable("FollowActivity"));
    return cursor.empty() ? first : more;
  }
};

// Lets a cache layer ask the board for activity. The other social calls answer NotServed, so a
// test can get rows from FollowActivity alone.
struct activityCacheAPI : testing::layerOver, cache::SocialAPI {
  // Bases are initialized before members, so layerOver copies the pointer before it is moved into
  // `board`.
  explicit activityCacheAPI(std::shared_ptr<activityBoard> b) : layerOver(b), board(std::move(b)) {}
  std::shared_ptr<activityBoard> board;
  Result<client::ThreadPage> Discover(const Context&, const client::DiscoverOpts&) override {
    return std::unexpected(tuikit::NotServed("Discover"));
  }
  Result<client::ActivityPage> FollowActivity(const Context& c, std::string_view cur, int64_t n) override {
    return board->FollowActivity(c, cur, n);
  }
  Result<std::vector<client::Followed>> Following(const Context&) override {
    return std::unexpected(tuikit::NotServed("Following"));
  }
  Result<client::Subscriptions> MySubscriptions(const Context&) override {
    return std::unexpected(tuikit::NotServed("MySubscriptions"));
  }
};

// Builds an answer whose other values follow from the post: post 3 is in thread 30 and was made at
// 3000 ms. Higher posts are therefore newer, and each has its own thread unless one is given.
client::ActivityItem item(int64_t post, std::string handle = "ana", std::string title = "Bread", int64_t thread = 0) {
  return {.Kind = "reply",
          .Actor = {.Handle = std::move(handle)},
          .Thread = {.ID = thread != 0 ? thread : post * 10, .Title = std::move(title), .District = "cooking"},
          .PostID = post,
          .Excerpt = "some words",
          .CreatedAt = client::Time{std::chrono::milliseconds{post * 1000}}};
}

// A page of the posts given, newest first as listed.
client::ActivityPage activityPage(const std::vector<int64_t>& posts, std::string next = "") {
  // Keeps the order of the ids as given and doesn't sort, so the caller must list them newest
  // first. An empty `next` stands for the last page.
  client::ActivityPage p;
  for (int64_t id : posts) p.Items.push_back(item(id));
  p.NextCursor = std::move(next);
  return p;
}

// Reads `rows`, not `vis`, so a filter doesn't change the result.
std::vector<int64_t> postsOf(const followList& l) {
  std::vector<int64_t> out;
  for (const auto& r : l.rows) out.push_back(r.PostID);
  return out;
}

// Calls sync with the same size as view, so the window fits what is then drawn. Escapes are
// stripped, which lets the tests search for plain words.
std::string text(Model& m, followList& l, int w = 60, int h = 12) {
  l.sync(m, w, h);
  std::string all;
  for (const auto& line : l.view(drawCtx(m), w, h)) all += stripEscapes(line) + "\n";
  return all;
}

// A rig whose board answers through a cache layer, and the Home panes' Social feed.
struct socialRig {
  // One board serves both the layer and the rig, so all calls are noted in one place.
  std::shared_ptr<activityBoard> board = std::make_shared<activityBoard>();
  std::unique_ptr<rig> g;
  socialRig() {
    Deps d;
    d.Layer = std::make_shared<cache::Layer>(nullptr, std::make_shared<activityCacheAPI>(board));
    g = std::make_unique<rig>(std::move(d), board);
    // Lets the start-up work finish, so that it can't mix with the calls a test counts later.
    g->run->settle();
  }
  Model& m() { return g->m(); }
  followList& fol() { return *m().panes->fol; }
};

// Plays the answer to a first page. It takes the list's uid and gen at the moment of the call, so
// build it after the reload it is meant to answer, or the list drops it.
activityMsg first(followList& l, client::ActivityPage p, bool fresh) {
  return {.uid = l.uid, .gen = l.gen, .page = std::move(p), .fresh = fresh};
}

// A first page can be answered twice, by a saved copy and by a fresh page. The saved one only
// fills the time until the fresh one, which alone ends loading and sets the cursor.
TEST(SocialFeed, AnswersInOrder) {
  rig g;
  auto l = std::make_shared<followList>(77);
  Model& m = g.m();
  (void)l->reload(m);
  ASSERT_TRUE(l->loading);

  l->update(m, first(*l, activityPage({3, 2}), false));
  EXPECT_EQ(postsOf(*l), (std::vector<int64_t>{3, 2})) << "the saved page fills the list";
  EXPECT_TRUE(l->loading) << "loading until the fresh page";
  EXPECT_EQ(text(m, *l).find("Loading"), std::string::npos) << "rows are drawn meanwhile";

  l->update(m, first(*l, activityPage({4, 3, 2}, "c1"), true));
  EXPECT_EQ(postsOf(*l), (std::vector<int64_t>{4, 3, 2})) << "the fresh page replaces the rows";
  EXPECT_FALSE(l->loading);
  EXPECT_EQ(l->next, "c1");

  // Rows 4, 3, 2 must stay: a slow saved read would otherwise put old rows over newer ones.
  l->update(m, first(*l, activityPage({1}), false));
  EXPECT_EQ(postsOf(*l), (std::vector<int64_t>{4, 3, 2})) << "a saved page after the fresh one is ignored";
  activityMsg old = first(*l, activityPage({9}), true);
  // Two messages that differ from a good one in a single field each, first the generation, then
  // the list's uid. Post 9 would show up if either were let through.
  old.gen = l->gen - 1;
  l->update(m, old);
  activityMsg other = first(*l, activityPage({9}), true);
  other.uid = 78;
  l->update(m, other);
  EXPECT_EQ(postsOf(*l), (std::vector<int64_t>{4, 3, 2})) << "an older generation or another list is dropped";

  (void)l->reload(m);
  activityMsg stalePage{.uid = l->uid, .gen = l->gen - 1, .page = activityPage({8}), .fresh = true, .more = true};
  l->update(m, stalePage);
  // The second reload keeps the rows on screen while it waits, which is why the list isn't empty
  // here.
  EXPECT_EQ(postsOf(*l), (std::vector<int64_t>{4, 3, 2})) << "a next page of the older generation too";
}

// Tells three failures apart: a network failure turns on `offline` and leaves the status line
// empty, a refusal is reported in the status line, and a failed saved read changes nothing because
// the fresh page is still awaited.
TEST(SocialFeed, FailedFirstPages) {
  struct cse {
    const char* what;
    Error err;
    bool fresh;
    std::string shows;
    std::string status;
    bool offline;
  };
  const std::vector<cse> cases = {
      {"network failure", tuikit::Unreachable("FollowActivity"), true,
       "You are offline; this list is not available.", "", true},
      {"refusal", tuikit::NotServed("FollowActivity"), true, "Could not load this list.",
       "Could not load the activity of the people you follow", false},
      {"failed saved read", tuikit::NotServed("FollowActivity"), false, "Loading\u2026", "", false},
  };
  for (const auto& c : cases) {
    rig g;
    Model& m = g.m();
    // Cleared so that nothing the rig left here can be taken for an effect of the message.
    m.status = {};
    m.offline = false;
    auto l = std::make_shared<followList>(5);
    (void)l->reload(m);
    activityMsg msg = first(*l, {}, c.fresh);
    msg.err = c.err;
    l->update(m, msg);
    EXPECT_NE(text(m, *l).find(c.shows), std::string::npos) << c.what << "\n" << text(m, *l);
    if (c.status.empty()) {
      EXPECT_EQ(m.status.text, "") << c.what;
    } else {
      // rfind with position 0 is a test for a prefix; the error's own text after the colon is left
      // open.
      EXPECT_EQ(m.status.text.rfind(c.status + ": ", 0), 0u) << c.what << ": " << m.status.text;
    }
    EXPECT_EQ(m.offline, c.offline) << c.what;
  }
}

// A live page is merged on top of the loaded rows only when older loaded rows remain below it.
// With `replace` set, without a next cursor, or with as many rows as are loaded, it takes the
// place of the list, and its cursor comes with it.
TEST(SocialFeed, LivePages) {
  struct cse {
    const char* what;
    std::vector<int64_t> live;
    std::string liveNext;
    bool replace;
    std::vector<int64_t> want;
    std::string wantNext;
  };
  // Loaded: 10..5 with the list's own cursor "old".
  const std::vector<cse> cases = {
      {"merged below the new rows", {12, 11, 10, 9}, "p2", false, {12, 11, 10, 9, 8, 7, 6, 5}, "old"},
      {"replace set", {12, 11, 10}, "p2", true, {12, 11, 10}, "p2"},
      {"no next cursor", {12, 11, 10}, "", false, {12, 11, 10}, ""},
      {"as long as the loaded rows", {12, 11, 10, 9, 8, 7}, "p2", false, {12, 11, 10, 9, 8, 7}, "p2"},
  };
  for (const auto& c : cases) {
    rig g;
    auto l = std::make_shared<followList>(5);
    // The merged case keeps "old" because the list still ends at post 5, and that cursor continues
    // from there; "p2" would fetch from below post 9 again.
    l->setRows(rowActivity(activityPage({10, 9, 8, 7, 6, 5}).Items), "old");
    l->fit = 2;
    l->offset = 2;  // 8 is the first row drawn
    // Cursor and offset are positions, not posts, so rows added on top must move both. With 12 and
    // 11 added, post 8 goes from position 2 to 4 and post 7 from 3 to 5.
    l->cursor = 3;  // on 7
    l->applyLive(rowActivity(activityPage(c.live).Items), c.liveNext, c.replace);
    EXPECT_EQ(postsOf(*l), c.want) << c.what;
    EXPECT_EQ(l->next, c.wantNext) << c.what;
    // Only the results of 8 and 6 rows still contain posts 8 and 7; the two results of 3 rows have
    // neither.
    if (c.want.size() > 4) {
      EXPECT_EQ(l->selected()->PostID, 7) << c.what << ": the selection stays on its post";
      // Goes through two indexes: `offset` points into `vis`, and `vis` holds positions in `rows`.
      EXPECT_EQ(l->rows[static_cast<size_t>(l->vis[static_cast<size_t>(l->offset)])].PostID, 8)
          << c.what << ": the first drawn row stays";
    }
  }
}

TEST(SocialFeed, NextPageAddsOnlyNewPosts) {
  rig g;
  auto l = std::make_shared<followList>(5);
  l->setRows(rowActivity(activityPage({6, 5, 4}).Items), "c1");
  // Set by hand, as if the next page had been asked for; the answer must clear it.
  l->loadingMore = true;
  // Post 4 is on both pages, as happens when new posts push older ones down between two requests.
  // It must appear once.
  activityMsg more{.uid = 5, .gen = l->gen, .page = activityPage({4, 3, 2}, "c2"), .fresh = true, .more = true};
  l->update(g.m(), more);
  EXPECT_EQ(postsOf(*l), (std::vector<int64_t>{6, 5, 4, 3, 2}));
  EXPECT_EQ(l->next, "c2");
  EXPECT_FALSE(l->loadingMore);
}

TEST(SocialFeed, RefreshBeforeTheFirstPageWaits) {
  socialRig s;
  followList& l = s.fol();
  s.board->first = activityPage({3, 2, 1});
  // The start-up load is under way: no fresh page yet.
  (void)l.reload(s.m());
  // Asking now would race with the first page, so the refresh is put off by setting `stale`.
  s.g->run->run(l.refresh(s.m(), false));
  EXPECT_TRUE(l.stale) << "a refresh while loading only marks the list";
  // Counts first pages only, as the cursor after the blank is empty; requests for next pages don't
  // match.
  auto calls = [&] { return std::ranges::count(s.board->calls(), std::string("FollowActivity ")); };
  long before = calls();
  // This page is made by hand and reaches no board. The command that update returns is the
  // postponed refresh, and it brings post 3.
  s.g->run->run(l.update(s.m(), first(l, activityPage({2, 1}), true)));
  s.g->run->settle();
  EXPECT_FALSE(l.stale);
  EXPECT_EQ(calls(), before + 1) << "the fresh page asks exactly one refresh";
  EXPECT_EQ(postsOf(l), (std::vector<int64_t>{3, 2, 1})) << "and its page is applied";
}

TEST(SocialFeed, AFollowChangeReplacesTheRows) {
  socialRig s;
  followList& l = s.fol();
  l.setRows(rowActivity(activityPage({10, 9, 8, 7}).Items), "old");
  // A page that would be merged into the loaded rows, were it not for the change of whom to follow.
  s.board->first = activityPage({12}, "p2");
  // Rows of someone no longer followed must not stay, so this refresh replaces the list as
  // `replace` does in LivePages: a merge would have kept posts 10 to 7 and the cursor "old".
  s.g->run->run(onFollowDone(s.m(), followDoneMsg{.key = "bob", .shown = "bob", .want = false}));
  s.g->run->settle();
  EXPECT_EQ(postsOf(l), (std::vector<int64_t>{12}));
  EXPECT_EQ(l.next, "p2");
}

TEST(SocialFeed, CoveredHomeRefreshesWhenUncovered) {
  socialRig s;
  homePanes& hp = *s.m().panes;
  followList& l = s.fol();
  l.setRows(rowActivity(activityPage({2, 1}).Items), "");
  s.board->first = activityPage({3, 2, 1});
  (void)hp.liveLists(s.m(), false, false);
  EXPECT_TRUE(l.stale) << "covered: only marked";
  EXPECT_EQ(postsOf(l), (std::vector<int64_t>{2, 1}));
  // uncovered returns the command that makes up for the refresh skipped while Home was covered; it
  // must be run for the new page to arrive.
  s.g->run->run(hp.uncovered(s.m()));
  s.g->run->settle();
  EXPECT_FALSE(l.stale);
  EXPECT_EQ(postsOf(l), (std::vector<int64_t>{3, 2, 1}));
}

TEST(SocialFeed, Filter) {
  rig g(Deps{}, std::make_shared<activityBoard>());
  Model& m = g.m();
  auto l = std::make_shared<followList>(5);
  client::ActivityPage p;
  // Made so that "na bre" fits one row only: "ana" and "Bread at dawn" joined by a blank contain
  // it when case is ignored, while "Ana's bread" has 's in between.
  p.Items = {item(3, "ana", "Bread at dawn"), item(2, "bob", "Soup"), item(1, "cyd", "Ana's bread")};
  p.NextCursor = "c1";
  l->setRows(rowActivity(p.Items), p.NextCursor);
  // Looks up the binding as the program's keys do; a key without one gets an empty keyID. The
  // result is the command from key(), so it is true only when something is to be fetched.
  auto press = [&](std::string_view name) {
    term::Key k = keyFor(name);
    const binding* b = lookup(k);
    return l->key(m, b != nullptr ? b->ID : keyID{}, k);
  };
  // Sends one key for each byte, so it works for ASCII text only.
  auto type = [&](std::string_view s) {
    for (char ch : s) l->typed(m, term::KeyPressMsg{keyFor(std::string(1, ch))});
  };
  press("/");
  ASSERT_TRUE(l->editing);
  type("na bre");
  ASSERT_EQ(l->vis.size(), 1u) << "the end of a handle, a blank and the start of a title";
  EXPECT_EQ(l->selected()->PostID, 3);

  // 6 characters and 60 more make 66. The paste is refused as a whole, not cut to the room left.
  l->typed(m, term::PasteMsg{std::string(60, 'x')});
  EXPECT_EQ(l->filter, "na bre") << "a paste past 60 characters adds nothing";
  // In UTF-8 this letter takes two bytes; removing only the last would leave broken text in the
  // filter.
  l->typed(m, term::PasteMsg{"é"});
  l->typed(m, term::KeyPressMsg{keyFor("backspace")});
  EXPECT_EQ(l->filter, "na bre") << "backspace takes one whole character";

  l->typed(m, term::KeyPressMsg{keyFor("enter")});
  EXPECT_FALSE(l->editing);
  l->loadingMore = false;  // "/" on the short list asked for the next page already
  EXPECT_FALSE(press("j")) << "with a filter the list end fetches nothing";
  EXPECT_TRUE(press("L")) << "L still loads";
  EXPECT_TRUE(l->loadingMore);

  // Cleared again because L has just set it, and no answer will come in this test.
  l->loadingMore = false;
  l->filter = "zzz";
  // Writing to `filter` directly doesn't touch `vis`, so it has to be rebuilt here.
  l->refilter(0);
  EXPECT_NE(text(m, *l).find("Press L to load more."), std::string::npos) << text(m, *l);
  press("esc");
  EXPECT_EQ(l->filter, "");
  EXPECT_EQ(l->vis.size(), 3u);

  // An empty cursor means that there is no further page, so L explains this instead of fetching.
  l->next.clear();
  m.status = {};
  EXPECT_FALSE(press("L")) << "the last page is in";
  EXPECT_EQ(m.status.text, "Nothing more to load.");
}

TEST(SocialFeed, RowsAndDetail) {
  rig g;
  Model& m = g.m();
  auto l = std::make_shared<followList>(5);
  client::ActivityPage p;
  p.Items = {item(3, "ana", "Bread at dawn"), item(2, "bob", "Soup")};
  // The kind decides the words: "reply" gives "replied", "thread" gives "started a thread".
  p.Items[1].Kind = "thread";
  l->setRows(rowActivity(p.Items), "");
  std::string all = text(m, *l);
  EXPECT_NE(all.find("> ana replied \u00b7 "), std::string::npos) << all;
  EXPECT_NE(all.find("  bob started a thread \u00b7 "), std::string::npos) << all;
  EXPECT_NE(all.find("  Bread at dawn"), std::string::npos) << all;

  // A reference into `rows`: replacing the rows before its last use below would leave it dangling.
  const actRow& r = l->rows[0];
  styledLine focused = l->rowLines(drawCtx(m), 40, true, r)[0];
  l->blur = true;
  styledLine blurred = l->rowLines(drawCtx(m), 40, true, r)[0];
  EXPECT_TRUE(stripEscapes(blurred).starts_with("> ana")) << "the marker stays while blurred";
  EXPECT_NE(blurred, focused) << "without the highlight";
  std::string unselected = l->rowLines(drawCtx(m), 40, false, r)[0].bytes();
  // Compares bytes with styles included: the blurred row is the unselected one with its first two
  // columns changed to the marker.
  EXPECT_EQ(blurred.bytes(), unselected.replace(0, 2, "> "));

  std::string pane;
  for (const auto& line : l->detail(drawCtx(m), 80, 12)) pane += stripEscapes(line) + "\n";
  EXPECT_NE(pane.find("ana replied"), std::string::npos) << pane;
  EXPECT_NE(pane.find("cooking \u00b7 "), std::string::npos) << pane;
  EXPECT_NE(pane.find("f to stop following ana."), std::string::npos) << pane;
}

// The first line's words and badges stay whole; the handle gives way to them, and the age goes only
// where it would take the handle's last readable part: nothing is left out while the row has room.
TEST(SocialFeed, TheHandleGivesWayToTheWordsAndTheAge) {
  rig g;
  Model& m = g.m();
  // Taken from the rig's clock, not the system's, so that a row made 3,600,000 ms earlier reads
  // "1h" on every run.
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(g.clock->now().time_since_epoch()).count();
  auto l = std::make_shared<followList>(5);
  const actRow replied{.Reply = true, .Actor = "helper-bot", .Bot = true, .Title = "Code review", .Created = now - 3'600'000};
  actRow started = replied;
  started.Reply = false;
  const std::string dot = " \u00b7 ";
  // Whole, the thread row takes 2+10+1+7+1+16+5 = 42 columns. At 37 the handle shrinks to 5. At 36
  // it would get 4, so the age goes and the handle gets 9. At 31 it would get 4 even without the
  // age, so the handle goes and the age returns.
  struct {
    int w;
    const actRow& r;
    std::string want;
  } cases[] = {
      {31, replied, "  helper-\u2026 [AGENT] replied" + dot + "1h"},
      {31, started, "  [AGENT] started a thread" + dot + "1h"},
      {33, started, "  helpe\u2026 [AGENT] started a thread"},
      {36, started, "  helper-b\u2026 [AGENT] started a thread"},
      {37, started, "  help\u2026 [AGENT] started a thread" + dot + "1h"},
      {42, started, "  helper-bot [AGENT] started a thread" + dot + "1h"},
  };
  for (const auto& c : cases) {
    const std::string first = stripEscapes(l->rowLines(drawCtx(m), c.w, false, c.r)[0]);
    // Cuts the padding at the end of the row. For a row of blanks only, npos + 1 wraps to 0 and
    // the result is empty.
    EXPECT_EQ(first.substr(0, first.find_last_not_of(' ') + 1), c.want) << c.w;
  }
  // Sweeps the widths between and around the chosen cases, looking for a word cut badly at any of
  // them. The text passed holds the words of both kinds of row.
  for (int w = 20; w <= 60; ++w) {
    for (const actRow& r : {replied, started}) {
      const std::string first = stripEscapes(l->rowLines(drawCtx(m), w, false, r)[0]);
      EXPECT_EQ(tuikit::BadCut(first, {"helper-bot [AGENT] replied started a thread 1h", dot}), "") << w << ": " << first;
    }
  }
}

TEST(SocialFeed, NearTheEndFetchesTheNextPage) {
  socialRig s;
  followList& l = s.fol();
  std::vector<int64_t> ids;
  for (int64_t i = 20; i > 10; --i) ids.push_back(i);
  l.setRows(rowActivity(activityPage(ids).Items), "c1");
  EXPECT_FALSE(l.maybeMore(s.m())) << "more than 3 rows below the cursor";
  // Of ten rows, positions 7, 8 and 9 are now below the cursor: exactly 3, enough to ask for more.
  l.cursor = 6;
  s.board->more = activityPage({10, 9}, "");
  s.g->run->run(l.maybeMore(s.m()));
  EXPECT_EQ(l.rows.size(), 12u);
  // The last noted call carries the list's own cursor, which shows that it was a request for a
  // next page.
  EXPECT_EQ(s.board->calls().back(), "FollowActivity c1") << "next pages go straight to the service";
  EXPECT_EQ(l.next, "");
}

}  // namespace
}  // namespace nuvrel::tui
