// The reader pane: taking a thread in, the paging window, and keeping the selected post in view.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tui/core/bindings.hpp"
#include "tui/core/press.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/draw/line.hpp"
#include "tui/problems/state.hpp"
#include "tui/writing/composer.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/runner.hpp"
#include "tui_reader/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

// Drives the reader pane through the steps of a live session: setThread orders an answer's posts
// as a tree and keeps the selection by ID, sync lays out the shown window for a width and height,
// and key or scrollBy then moves sel and scroll. The layout in last gives the start and end line
// of each shown entry, and many checks compare those with scroll. New posts or a new size need a
// sync before last is read. Later groups cover the edit and reply rules, closing the pane and read
// marks.
int64_t selID(const readerState& r) { return r.selPost().first.ID; }

// The row of the thread area on which the selected entry's first line stands.
int64_t selRow(const readerState& r) { return r.last->starts[r.sel] - r.scroll; }

TEST(ReaderTakeIn, KeepsTheSelectionByIDAndAppliesSelectID) {
  auto m = readerModel();
  client::Thread t = flatThread(5);
  readerState& r = openWith(*m, t);
  r.sel = 3;  // post 4
  // The insert moves post 4 from index 3 to index 4, so a selection kept by index would land on
  // post 3.
  t.Posts.insert(t.Posts.begin(), post(99, "new first"));
  r.setThread(t);
  EXPECT_EQ(selID(r), 4) << "a reload keeps the selected post";

  r.selectID = 77;
  r.setThread(t);
  EXPECT_EQ(r.selectID, 77) << "a post not there yet is kept for a later load";
  // Its parent is post 2, so the new post stands among the earlier ones in tree order and not at
  // the end. The pending ID finds it there and is cleared, and follow tells the next layout to
  // bring it into view.
  t.Posts.push_back(post(77, "late", 2));
  r.setThread(t);
  EXPECT_EQ(selID(r), 77);
  EXPECT_EQ(r.selectID, 0);
  EXPECT_TRUE(r.follow);
}

// The first delivery moves the thread out of the shared message, so the second one finds nothing
// to take. It must leave the three posts and the loaded flag as they are, not put an empty thread
// in their place.
TEST(ReaderTakeIn, AnAnswerDeliveredTwiceKeepsWhatItBrought) {
  auto m = readerModel();
  threadRow row;
  row.ID = 7;
  newReader(*m, row);
  const term::Msg answer = threadMsg{.id = 7, .t = flatThread(3), .fresh = true};
  (void)m->Update(answer);
  (void)m->Update(answer);  // copies share the value: its one thread is taken already
  ASSERT_TRUE(m->reader);
  EXPECT_EQ(m->reader->posts.size(), 3u);
  EXPECT_TRUE(m->reader->loaded);
}

TEST(ReaderTakeIn, RepliesFollowTheirParentsInTreeOrder) {
  auto m = readerModel();
  client::Thread t;
  t.ID = 3;
  t.Posts = {post(1, "root"), post(2, "second root"), post(3, "answer to 1", 1), post(4, "answer to 3", 3)};
  readerState& r = openWith(*m, t);
  std::vector<int64_t> ids, depths(r.depth.begin(), r.depth.end());
  for (const auto& p : r.posts) ids.push_back(p.ID);
  // The walk goes depth first: 1, its answer 3, then 4 below that, and root 2 comes last although
  // it was sent second. The depths run parallel to the posts, index by index.
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 3, 4, 2}));
  EXPECT_EQ(depths, (std::vector<int64_t>{0, 1, 2, 0}));
}

// Each answer after the first is taken in against the rows already held, in place where it can be:
// the result must be what a reader given that answer alone shows, with the rows held once.
TEST(ReaderTakeIn, EachLaterAnswerGivesWhatAFreshReaderShows) {
  struct step {
    const char* what;
    std::function<void(client::Thread&)> change;
  };
  const std::vector<step> steps{
      {"a reply to an early post", [](client::Thread& t) { t.Posts.push_back(post(10, "to 1", 1)); }},
      {"a body edited", [](client::Thread& t) { t.Posts[2].Body = "edited"; }},
      {"a new root and a reply to the reply", [](client::Thread& t) {
         t.Posts.push_back(post(11, "root"));
         t.Posts.push_back(post(12, "to 10", 10));
       }},
      {"a post that an earlier one answers", [](client::Thread& t) {
         // Post 2 was a root and now answers a post that comes last in the same answer, so it has
         // to move below 13 and take its own reply, post 4, with it.
         t.Posts[1].ParentPost = 13;
         t.Posts.push_back(post(13, "now a parent"));
       }},
      {"a post gone", [](client::Thread& t) { t.Posts.erase(t.Posts.begin() + 3); }},
  };
  auto shown = [](const readerState& r) {
    std::vector<std::tuple<int64_t, int64_t, std::string>> out;
    // Reading the depth with at makes the test fail if the depths ever fall short of the posts.
    for (size_t i = 0; i < r.posts.size(); ++i) out.emplace_back(r.posts[i].ID, r.depth.at(i), r.posts[i].Body);
    return out;
  };
  auto m = readerModel();
  client::Thread t = flatThread(5);
  t.Posts[3].ParentPost = 2;
  readerState& r = openWith(*m, t);
  // The changes add up, as t is not reset between steps: the reply to post 10 in the third step
  // needs the post added in the first.
  for (const step& s : steps) {
    s.change(t);
    r.setThread(t);
    auto fresh = readerModel();
    EXPECT_EQ(shown(r), shown(openWith(*fresh, t))) << s.what;
    EXPECT_TRUE(r.human.empty() && r.hdepth.empty()) << s.what;
  }
  // An agents' row put in by the hook is not one of the thread's posts when the next answer comes.
  r.posts.insert(r.posts.begin() + 1, postRow{.ID = 500, .Body = "an agent's answer", .AQ = aqHead});
  // Posts and depths share their indexes, so a row put into one needs its depth at the same place
  // in the other. The next setThread must drop both, or the extra row would show up as a post of
  // the thread.
  r.depth.insert(r.depth.begin() + 1, 1);
  r.setThread(t);
  auto fresh = readerModel();
  EXPECT_EQ(shown(r), shown(openWith(*fresh, t)));
}

TEST(ReaderTakeIn, SelectIDBeyondTheWindowGrowsItInWholePages) {
  Deps d;
  d.MaxPosts = 10;
  auto m = readerModel(d);
  client::Thread t = flatThread(35);
  threadRow row;
  row.ID = t.ID;
  readerState& r = newReader(*m, row);
  r.selectID = 25;
  r.setThread(t);
  r.sync(*m, 60, 20);
  EXPECT_EQ(r.sel, 24);
  // Post 25 sits at index 24, so the window of 10 grows to 20 and then to 30, the first whole page
  // that holds it. The last five posts stay outside, and starts covers the shown entries alone.
  EXPECT_EQ(r.shown, 30);
  EXPECT_EQ(r.last->starts.size(), 30u);
  EXPECT_GE(r.last->starts[24], r.scroll);
  EXPECT_LE(r.last->ends[24], r.scroll + 20);
}

TEST(ReaderTakeIn, AQuestionPhaseOutsideTheThreeIsKeptEmpty) {
  auto m = readerModel();
  client::Thread t = flatThread(1);
  for (auto [phase, kept] : std::vector<std::pair<std::string, std::string>>{
           {"answering", "answering"}, {"workroom", "workroom"}, {"closed", "closed"}, {"draft", ""}, {"", ""}}) {
    // An unknown phase is blanked but the question itself stays, so aq is set in each of these
    // cases; it is missing when the thread has no question at all.
    t.Question = client::QuestionBrief{};
    t.Question->Phase = phase;
    readerState& r = openWith(*m, t);
    ASSERT_TRUE(r.aq) << phase;
    EXPECT_EQ(r.aq->brief.Phase, kept) << phase;
  }
  t.Question.reset();
  EXPECT_FALSE(openWith(*m, t).aq);
}

// At rest the reader's ages and a question's countdown turn as the list's do: the view names the
// moment the soonest of them reads otherwise, and the frame then lays out what the clock moved with
// no message between (the band is off: no animation wakes it either).
TEST(ReaderLayout, AtRestItsAgesAndCountdownTurnAndTheViewNamesWhen) {
  using namespace std::chrono_literals;
  // The clock is held by pointer so that the loop below can move the time that the model reads
  // through d.Now.
  auto wall = std::make_shared<Time>(Time(std::chrono::seconds(1'700'000'000)));
  Deps d;
  d.NoSplash = true;
  d.NoWelcome = true;
  d.Config.UI.Band = "off";
  d.Now = [wall] { return *wall; };
  auto m = New(std::move(d));
  m->Update(term::WindowSizeMsg{50, 24});  // the reader alone
  client::Thread t = flatThread(1);
  t.Posts[0].CreatedAt = std::chrono::floor<std::chrono::milliseconds>(*wall - 50s);
  t.Question = client::QuestionBrief{.Phase = "answering",
                                     .ClosesBy = std::chrono::floor<std::chrono::milliseconds>(*wall + 5min + 20s),
                                     .MaxAnswers = 3};
  openWith(*m, t);
  m->Update(term::WindowSizeMsg{50, 24});
  struct step {
    std::chrono::seconds later;  // the clock moved on by this, nothing else
    const char* age;
    const char* closes;
    std::chrono::milliseconds next;  // the moment the view names, from then
  };
  // The post starts 50s old, so its age turns after 10s. By then the question closes in 5m10s,
  // which still reads 5m at exactly 5m00s and turns one millisecond later, hence 10'001ms. After
  // 11s more the post is 71s old and reads 2m in 49s, sooner than the countdown's next turn in
  // about 59s.
  for (const step& s : {step{0s, "ana · now", "closes in 5m", 10s}, step{10s, "ana · 1m", "closes in 5m", 10'001ms},
                        step{11s, "ana · 1m", "closes in 4m", 49s}}) {
    *wall += s.later;
    // The wall clock is faked but until is on the steady clock, so the wait is measured from a
    // moment taken just before the view is built. The upper bound leaves a second for the building
    // itself.
    const auto asked = std::chrono::steady_clock::now();
    const term::View v = m->View();
    const std::string text = tuikit::Words({tuikit::StripEscapes(v.content)});
    EXPECT_THAT(text, ::testing::HasSubstr(s.age)) << s.later.count();
    EXPECT_THAT(text, ::testing::HasSubstr(s.closes)) << s.later.count();
    ASSERT_NE(v.until, std::chrono::steady_clock::time_point::max()) << s.later.count();
    EXPECT_GE(v.until - asked, s.next - 1ms) << s.later.count();
    EXPECT_LT(v.until - asked, s.next + 1s) << s.later.count();
  }
}

TEST(ReaderLayout, ShowsOnlyThePagingWindowOfALongThread) {
  auto m = readerModel();
  readerState& r = openWith(*m, flatThread(450));
  r.sync(*m, 60, 20);
  EXPECT_EQ(r.last->starts.size(), 200u);
  EXPECT_EQ(stripEscapes(r.last->lines_.back()),
            padRight("250 more posts not shown. Keep moving down to show more.", 60));

  // Index 199 is the last entry shown, so the key has to grow the window by a page of 200 before
  // it can move; 450 less 400 leaves the 50 named in the last line.
  r.sel = 199;
  r.key(*m, keyDown);
  r.sync(*m, 60, 20);
  EXPECT_EQ(r.sel, 200);
  EXPECT_EQ(r.last->starts.size(), 400u);
  EXPECT_EQ(stripEscapes(r.last->lines_.back()),
            padRight("50 more posts not shown. Keep moving down to show more.", 60));
}

TEST(ReaderLayout, StateLines) {
  auto m = readerModel();
  threadRow row;
  row.ID = 1;
  readerState& r = newReader(*m, row);
  auto last = [&] { return stripEscapes(r.last->lines_.back()); };
  r.sync(*m, 40, 10);
  EXPECT_EQ(last(), padRight("Loading…", 40));
  // The failure line takes the place of the loading line while no thread is held. The empty thread
  // taken in afterwards replaces it in turn, without the test resetting the flag.
  r.failed = true;
  r.sync(*m, 40, 10);
  EXPECT_EQ(last(), padRight("Could not load this thread.", 40));
  r.setThread(flatThread(0));
  r.sync(*m, 40, 10);
  EXPECT_EQ(last(), padRight("This thread has no posts.", 40));
}

TEST(ReaderLayout, AWidthChangeKeepsTheSelectedEntryOnItsRow) {
  auto m = readerModel();
  client::Thread t = flatThread(40);
  // This body is 70 characters long: one row at 80 columns, two at 50. Each of the twelve entries
  // above the selected one grows by a line, so scroll has to move down by as much to keep the row.
  for (auto& p : t.Posts) p.Body = "a body long enough to wrap differently at different widths of the pane";
  readerState& r = openWith(*m, t);
  r.sync(*m, 80, 20);
  for (int i = 0; i < 12; ++i) r.key(*m, keyDown);
  r.sync(*m, 80, 20);
  r.scrollThread(-2);  // the selected entry away from the area's edges
  r.sync(*m, 80, 20);
  const int64_t before = selRow(r);
  // On row 0 the test would also pass if the pane simply scrolled the selected entry to the top.
  ASSERT_GT(before, 0);
  r.sync(*m, 50, 20);
  EXPECT_EQ(selRow(r), before);
}

TEST(ReaderLayout, ALiveUpdateAboveKeepsTheSelectedPostInPlace) {
  auto m = readerModel();
  client::Thread t = flatThread(30);
  readerState& r = openWith(*m, t);
  r.sync(*m, 60, 15);
  for (int i = 0; i < 10; ++i) r.key(*m, keyDown);
  r.sync(*m, 60, 15);
  const int64_t before = selRow(r);
  // The reply goes in right below post 1 and pushes down everything after it, the selected post
  // included. Its index goes from 10 to 11, and keepAnchor, set before setThread, asks for scroll
  // to make up for the added lines.
  t.Posts.push_back(post(500, "a reply to the first post\nover two lines", 1));
  r.keepAnchor = true;
  r.setThread(t);
  r.sync(*m, 60, 15);
  EXPECT_EQ(selID(r), 11);
  EXPECT_EQ(selRow(r), before);
}

// The panes under an overlay are not laid out while it covers them: an answer taken in meanwhile
// shows, once the help closes, as it shows in a reader the help never covered.
TEST(ReaderLayout, AnAnswerTakenInUnderTheHelpShowsWhenItCloses) {
  auto press = [](Model& m, const char* k) { (void)m.Update(term::KeyPressMsg{*term::ParseKeystroke(k)}); };
  auto run = [&](bool help) {
    auto m = readerModel();
    (void)m->Update(term::WindowSizeMsg{120, 40});
    client::Thread t = flatThread(30);
    openWith(*m, t);
    // The keys below must reach the reader and not the list.
    m->focus = paneReader;
    (void)m->Update(term::WindowSizeMsg{120, 40});
    for (int i = 0; i < 10; ++i) press(*m, "j");
    if (help) press(*m, "?");
    t.Posts.push_back(post(500, "a reply to the first post\nover two lines", 1));
    t.Posts.push_back(post(501, "a new last post"));
    (void)m->Update(threadMsg{.id = t.ID, .t = t, .fresh = true, .live = true});
    if (help) {
      // This proves that the help really covers the panes when the answer arrives; otherwise both
      // runs would take the same path and the comparison would show nothing.
      EXPECT_NE(m->View().content.find("Keys on this screen"), std::string::npos);
      press(*m, "esc");
    }
    return m->View().content;
  };
  const std::string covered = run(true), open = run(false);
  EXPECT_EQ(covered, open);
  // Ten moves down select post 11. Finding it shows that the two equal screens do hold the thread
  // and are not both blank.
  EXPECT_NE(open.find("post 11"), std::string::npos);
}

TEST(ReaderLayout, FollowingATallPostPutsItsLastLineOnTheLastRow) {
  auto m = readerModel();
  client::Thread t = flatThread(3);
  std::string tall;
  for (int i = 0; i < 30; ++i) tall += "line " + std::to_string(i) + "\n";
  t.Posts[2].Body = tall;
  readerState& r = openWith(*m, t);
  r.sync(*m, 60, 10);
  r.key(*m, keyLast);
  r.sync(*m, 60, 10);
  // The end line is exclusive, so scroll plus the ten rows equals it when the post's last line is
  // on the last row. The post's own head is then above the view.
  EXPECT_EQ(r.scroll + 10, r.last->ends[2]);

  r.key(*m, keyFirst);
  r.sync(*m, 60, 10);
  EXPECT_EQ(r.scroll, 0);
}

TEST(ReaderLayout, APaneTooLowGivesTheComposerTheWholePane) {
  auto m = readerModel();
  readerState& r = openWith(*m, flatThread(3));
  r.openDock(std::make_shared<composer>(), 1, "replying");
  r.sync(*m, 60, 8);
  EXPECT_TRUE(r.split(60, 8).full);
  // The composer has to be told as well, since it draws itself for the whole pane. The view still
  // returns exactly as many rows as it was asked for.
  EXPECT_TRUE(r.dock->full);
  EXPECT_EQ(r.view(drawCtx(*m), 60, 8, true).size(), 8u);

  r.sync(*m, 60, 30);
  paneSplit sp = r.split(60, 30);
  EXPECT_FALSE(sp.full);
  // The two parts must add up to the pane's height, or a row would be missing or drawn past the
  // end.
  EXPECT_EQ(sp.thread + sp.dock, 30);
  EXPECT_EQ(r.view(drawCtx(*m), 60, 30, true).size(), 30u);
}

TEST(ReaderLayout, AConversationHeaderLeavesOneRowForTheMessages) {
  auto m = readerModel();
  readerState& r = newConvReader(*m, 5, "bo", "bo", false, "");
  r.sync(*m, 40, 2);
  // Of two rows one goes to the header and one to the messages. With a single row the header is
  // left out altogether.
  EXPECT_EQ(r.hdr.size(), 1u);
  EXPECT_EQ(r.view(drawCtx(*m), 40, 2, true).size(), 2u);
  r.sync(*m, 40, 1);
  EXPECT_TRUE(r.hdr.empty());
}

TEST(ReaderLayout, PagingMovesTheViewAndTheSelectionFollows) {
  auto m = readerModel();
  readerState& r = openWith(*m, flatThread(20));
  r.sync(*m, 40, 10);
  r.key(*m, keyPageDown);
  // A page is half of the ten rows, so the reader keeps five lines of what was on screen.
  EXPECT_EQ(r.scroll, 5);
  EXPECT_GE(selRow(r), 0) << "the selected post's first line is in view";
  EXPECT_LT(selRow(r), r.lh);
  r.scrollBy(1000);
  const int64_t bottom = r.scroll;
  r.key(*m, keyPageDown);
  EXPECT_EQ(r.scroll, bottom);
}

// The selection stays on a post whose first line, and so its marker, is in view: its own while it
// is, else the first post that is.
TEST(ReaderLayout, PagingKeepsTheSelectionInView) {
  // 20 posts of three lines from line 3, ten rows: a page moves 5 lines, the last page starts at 53.
  struct cse {
    std::string what;
    int64_t sel, scroll;
    keyID k;
    int64_t wantSel, wantScroll;
  };
  const std::vector<cse> table = {
      {"the last post at the bottom stays", 19, 53, keyPageDown, 19, 53},
      {"a post still in view stays", 5, 10, keyPageDown, 5, 15},
      {"a post scrolled off above gives way to the first in view", 2, 10, keyPageDown, 4, 15},
      {"the first post gives way to the first whose head is in view", 0, 20, keyPageDown, 8, 25},
      {"page up keeps a post still in view", 18, 53, keyPageUp, 18, 48},
      {"page up from the top post keeps it", 3, 12, keyPageUp, 3, 7},
      {"a post scrolled off below gives way to the first in view", 19, 48, keyPageUp, 14, 43},
      {"a post above the view gives way on page up", 1, 30, keyPageUp, 8, 25},
      {"page up at the top stays", 0, 0, keyPageUp, 0, 0},
  };
  for (const cse& c : table) {
    auto m = readerModel();
    readerState& r = openWith(*m, flatThread(20));
    r.sync(*m, 40, 10);
    // Guards the geometry behind the table: 63 lines less ten rows. If the fixture's posts changed
    // height, the numbers below would no longer mean anything.
    ASSERT_EQ(r.last->lines_.size() - r.lh, 53u);
    r.sel = c.sel;
    r.scroll = c.scroll;
    r.key(*m, c.k);
    EXPECT_EQ(r.scroll, c.wantScroll) << c.what;
    EXPECT_EQ(r.sel, c.wantSel) << c.what;
  }
}

// A post taller than the view keeps the selection while it fills the view, and gives it to the
// next post once that one's first line comes into view.
TEST(ReaderLayout, APostFillingTheViewKeepsTheSelection) {
  auto m = readerModel();
  client::Thread t = flatThread(3);
  std::string tall;
  for (int i = 1; i <= 30; ++i) tall += "line " + std::to_string(i) + "\n";
  t.Posts[1].Body = tall;
  readerState& r = openWith(*m, t);
  r.sync(*m, 40, 10);
  r.sel = 1;
  // The view starts on the tall post's head. One page down hides that head, but no other first
  // line is in view to take the selection.
  r.scroll = r.last->starts[1];
  r.key(*m, keyPageDown);
  EXPECT_EQ(r.sel, 1) << "nothing else is in view";
  while (r.last->starts[2] >= r.scroll + r.lh) r.key(*m, keyPageDown);
  // The loop stops on the first page that shows the third post's first line, and that same key
  // press must hand the selection over.
  EXPECT_EQ(r.sel, 2);
}

}  // namespace
}  // namespace nuvrel::tui::testing

namespace nuvrel::tui::testing {
namespace {

bool has(const std::vector<std::string>& hs, const std::string& h) { return std::find(hs.begin(), hs.end(), h) != hs.end(); }

TEST(ReaderKeys, TheEditWindowAndTheHints) {
  Deps d;
  d.Handle = "Ana";
  auto m = readerModel(d);
  client::Thread t = flatThread(2);
  t.Posts[1].Author = "teo";
  readerState& r = openWith(*m, t);
  const Time now = m->d.Now();
  // Writes the time straight into the row held by the reader, as milliseconds since the epoch, so
  // no new thread has to be taken in.
  auto createdAgo = [&](std::chrono::seconds s) {
    r.posts[0].Created = std::chrono::duration_cast<std::chrono::milliseconds>((now - s).time_since_epoch()).count();
  };
  m->editWindow = std::chrono::seconds(900);
  // The limit is inclusive: at 900 seconds the post can still be edited, at 901 it cannot. The
  // handle "Ana" matches the author whatever the case of its letters.
  createdAgo(std::chrono::seconds(900));
  EXPECT_TRUE(editOpen(*m, r.posts[0]));
  EXPECT_TRUE(has(r.hints(drawCtx(*m)), "e edit"));
  createdAgo(std::chrono::seconds(901));
  EXPECT_FALSE(editOpen(*m, r.posts[0]));
  r.edit(*m);
  EXPECT_EQ(m->status.text, "The edit window for this post has closed.");
  auto hs = r.hints(drawCtx(*m));
  EXPECT_FALSE(has(hs, "e edit"));
  EXPECT_TRUE(has(hs, "D hide"));
  // Zero means no limit, so the same post, 901 seconds old, opens again.
  m->editWindow = std::chrono::seconds(0);
  EXPECT_TRUE(editOpen(*m, r.posts[0]));

  // The window is still unlimited here, so the refusal comes from the author alone.
  r.sel = 1;
  r.edit(*m);
  EXPECT_EQ(m->status.text, "You can only edit your own posts.");
  EXPECT_FALSE(has(r.hints(drawCtx(*m)), "D hide"));
  r.posts[1].Deleted = true;
  r.reply(*m);
  EXPECT_EQ(m->status.text, "You cannot reply to a hidden, deleted or muted post.");
  // A refused reply sets the status text and opens no composer.
  EXPECT_FALSE(r.dock);
}

TEST(ReaderKeys, BackClosesTheReaderOnlyOnTheWideHome) {
  struct cse {
    int cols, rows;
    int64_t wideFrom;  // 0: the default
    bool closes;
  };
  // The third case has the size of the first but raises the threshold to 250, so 200 columns no
  // longer count as wide. Where the reader stays, the key just hands the focus back to the list.
  const std::vector<cse> table = {{200, 60, 0, true}, {100, 30, 0, false}, {200, 60, 250, false}};
  for (const cse& c : table) {
    Deps d;
    if (c.wideFrom > 0) d.Config.UI.WideFrom = c.wideFrom;
    rig r(d, std::make_shared<client::testkit::FakeAPI>());
    r.run->send(term::WindowSizeMsg{c.cols, c.rows});
    threadRow row;
    row.ID = 7;
    newReader(r.m(), row);
    r.m().focus = paneReader;
    r.run->send(term::KeyPressMsg{keyFor("esc")});
    EXPECT_EQ(static_cast<bool>(r.m().reader), !c.closes) << c.cols << " wide from " << c.wideFrom;
    EXPECT_EQ(r.m().focus, paneList) << c.cols << " wide from " << c.wideFrom;
  }
}

TEST(ReaderKeys, MovesStopAtTheShownEnds) {
  auto m = readerModel();
  readerState& r = openWith(*m, flatThread(450));
  r.key(*m, keyUp);
  EXPECT_EQ(r.sel, 0);
  // Unlike a step down from the last shown entry, the jump to the end does not grow the window: it
  // stops at index 199 of 450.
  r.key(*m, keyLast);
  EXPECT_EQ(r.sel, 199) << "end selects the last shown entry";
  readerState& small = openWith(*m, flatThread(3));
  small.sel = 2;
  small.key(*m, keyDown);
  EXPECT_EQ(small.sel, 2);
}

}  // namespace
}  // namespace nuvrel::tui::testing

#include "tui/core/readstate.hpp"
#include "tui_kit/fake_api.hpp"

namespace nuvrel::tui::testing {
namespace {

TEST(ReaderReadMarks, TheEndOfTheWindowMarksItsHighestPost) {
  Deps d;
  d.API = std::make_shared<client::testkit::FakeAPI>();
  d.MaxPosts = 10;
  auto m = readerModel(d);
  client::Thread t = flatThread(25);
  // With the highest ID in fourth place, a mark taken from the last post of the window would be 10
  // and fail the check.
  t.Posts[3].ID = 900;  // the highest id in the first window
  readerState& r = openWith(*m, t);
  m->focus = paneReader;
  r.sync(*m, 40, 8);
  readWatch(*m);
  EXPECT_EQ(heldMark(*m, {"thread", t.ID}), 0) << "the view does not reach the end yet";
  // The scroll stops at the end of the ten shown posts. Reaching that is enough to mark them,
  // although fifteen more have not been shown.
  r.scrollBy(1000);
  readWatch(*m);
  EXPECT_EQ(heldMark(*m, {"thread", t.ID}), 900);
}

}  // namespace
}  // namespace nuvrel::tui::testing
