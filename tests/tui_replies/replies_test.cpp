// The replies list and the attention a reply draws, headless: the two-answer load, the seen mark
// and its rewrite of the saved page, merging and paging, the rows, the bell and the live routing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

#include "art/color.hpp"
#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/errors.hpp"
#include "client/events.hpp"
#include "term/messages.hpp"
#include "testutil/tempdir.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/live.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/home.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/replies.hpp"
#include "tui/reading/reply_attn.hpp"
#include "tui/reading/reply_held.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Base time for the made-up replies. item() adds one second per id, so reply 5 is stamped
// 1'767'000'005'000 and a larger id is also a later reply.
constexpr int64_t firstReplyMs = 1'767'000'000'000;

// Derives the whole reply from its id, so a test can name a reply by one number. The thread id is
// 100 + id, which keeps post and thread numbers apart: reply 1 sits in thread 101, a number the
// routing test relies on.
client::ReplyItem item(int64_t id, bool unread = false) {
  client::ReplyItem r;
  r.PostID = id;
  r.Thread.ID = 100 + id;
  r.Thread.Title = "Thread " + std::to_string(id);
  r.Thread.District = "garden";
  r.Author = "tom";
  r.CreatedAt = client::Time(std::chrono::milliseconds(firstReplyMs + id * 1000));
  r.Excerpt = "Reply " + std::to_string(id);
  r.Unread = unread;
  return r;
}

// Keeps the ids in the order given, without sorting, so a test can put the largest one in the
// middle. An id in unread that is not in ids has no effect, and an empty next stands for a list
// with no older page. UnreadCount is left for the caller to set.
client::RepliesPage repliesPage(std::vector<int64_t> ids, std::string next = {}, std::vector<int64_t> unread = {}) {
  client::RepliesPage p;
  for (int64_t id : ids) p.Items.push_back(item(id, std::ranges::find(unread, id) != unread.end()));
  p.NextCursor = std::move(next);
  return p;
}

// Reads the post ids in row order, so one ElementsAre checks order, merging and duplicates
// together.
std::vector<int64_t> ids(const repliesScreen& s) {
  std::vector<int64_t> out;
  for (const auto& r : s.rows) out.push_back(r.PostID);
  return out;
}

// Serves one first page and older pages by "before"; notes every seen mark.
struct replyBoard : tuikit::FakeAPI {
  // Answers a request without a cursor. Tests replace it between loads to play a list that has
  // changed on the service.
  client::RepliesPage first{};
  std::map<std::string, client::RepliesPage> older{};
  bool down = false;
  // Makes the mark fail while the page itself still loads, which separates the two steps of
  // opening the list.
  bool seenFails = false;
  std::vector<int64_t> seen{};
  // The unread count the board reports after a successful mark. The tests compare it with the
  // model's own count afterwards.
  int64_t left = 0;
  Result<client::RepliesPage> Replies(const Context&, std::string_view before, int64_t) override {
    // Noted before the failure check, so a call that fails still shows up in calls().
    note("Replies before=" + std::string(before));
    if (down) return std::unexpected(tuikit::Unreachable("Replies"));
    if (before.empty()) return first;
    // The map's index operator adds an empty page for a cursor no test has set, so an unexpected
    // cursor gives an empty answer and not an error.
    return older[std::string(before)];
  }
  // A failed mark is noted as a call but adds nothing to seen, so seen holds just the ids the
  // board accepted.
  Result<int64_t> RepliesSeen(const Context&, int64_t through) override {
    note("RepliesSeen");
    if (seenFails) return std::unexpected(tuikit::NotServed("RepliesSeen"));
    seen.push_back(through);
    return left;
  }
};

// Passes the cache layer's fetches on to the same fake board, so they are noted in its calls and
// follow its down switch like direct ones.
struct replyCacheAPI : layerOver, cache::RepliesAPI {
  using layerOver::layerOver;
  Result<client::RepliesPage> Replies(const Context& c, std::string_view before, int64_t limit) override {
    return api->Replies(c, before, limit);
  }
};

// A model over the fake board with a cache in a temporary folder, its own or one shared with an
// earlier run.
struct repRig {
  // Opens the cache in the shared folder if one is given, which is how a test plays a second start
  // on the files of the first. Without the API the model gets a null service while the board and
  // the cache still exist.
  explicit repRig(Deps d = {}, bool withAPI = true, const testutil::TempDir* shared = nullptr)
      : board(std::make_shared<replyBoard>()) {
    d.Config.UI.Home = "classic";
    store = cache::Cache::New((shared != nullptr ? *shared : dir).path, 50).value();
    d.Layer = std::make_shared<cache::Layer>(store, std::make_shared<replyCacheAPI>(board));
    // The callback captures this, so a repRig has to stay where it was built.
    d.Bell = [this] { ++bells; };
    // Copied out before d is moved into the rig, because the value is needed again after the rig
    // has overwritten it.
    std::string band = d.Config.UI.Band;
    r = std::make_unique<rig>(std::move(d), withAPI ? board : nullptr);
    m().d.Config.UI.Band = band;  // the replies mark moves with the band's mode, which the rig turns off
    m().unread->RepliesUnread = 0;
  }
  Model& m() { return r->m(); }
  repliesScreen& scr() { return *repScr(m()); }
  void run(term::Cmd c) { r->run->run(std::move(c)); }
  void send(const term::Msg& msg) { r->run->send(msg); }
  void open() { run(runGoto(m(), "p")); }
  // Reads this rig's own folder and not a shared one, so it suits tests that built the rig without
  // shared.
  std::string file() const {
    std::ifstream in(dir.path / "replies.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Each its own post unless one is given: one event is never taken for another.
  static liveEventMsg replyEvent(int64_t thread, int64_t post) {
    client::PostCreated e;
    e.ThreadID = thread;
    e.PostID = post;
    e.ReplyToMe = true;
    return liveEventMsg{e, true};
  }
  // A post of 0 takes the next number from posts, so the first such reply is post 1001. Tests
  // about a repeated reply pass the number themselves.
  void reply(int64_t thread, int64_t post = 0) { send(replyEvent(thread, post != 0 ? post : ++posts)); }

  // Declared first so that it is destroyed last: the model and the cache go before the folder they
  // use.
  testutil::TempDir dir{"tui-replies"};
  std::shared_ptr<replyBoard> board;
  std::shared_ptr<cache::Cache> store;
  std::unique_ptr<rig> r;
  int bells = 0;
  // Starts well above the small ids the test pages use, so a generated reply is not mistaken for
  // one already in the list.
  int64_t posts = 1000;
};

// ---- answers ----

TEST(RepliesAnswers, TheSavedPageGivesWayToTheFreshOneWhicheverComesFirst) {
  repRig r;
  repliesScreen& s = r.scr();
  // Sets the load number by hand. Answers carrying 1 then belong to the current load, and one
  // carrying 0 to an earlier load.
  s.gen = 1;
  // Saved, then fresh: the fresh page replaces it and the selected reply stays selected.
  s.update(r.m(), repliesMsg{.gen = 1, .page = repliesPage({5, 4, 3})});
  // Row 1 of 5, 4, 3 is post 4. In the fresh page post 4 is on row 2, so the check below passes
  // only if the selection follows the id and not the row number.
  s.cursor = 1;
  s.update(r.m(), repliesMsg{.gen = 1, .page = repliesPage({6, 5, 4, 3}), .fresh = true});
  EXPECT_THAT(ids(s), ElementsAre(6, 5, 4, 3));
  EXPECT_EQ(s.selected()->PostID, 4);
  // A saved page after the fresh one, and an answer of an earlier load, are dropped.
  s.update(r.m(), repliesMsg{.gen = 1, .page = repliesPage({1})});
  s.update(r.m(), repliesMsg{.gen = 0, .page = repliesPage({2}), .fresh = true});
  EXPECT_THAT(ids(s), ElementsAre(6, 5, 4, 3));
}

TEST(RepliesAnswers, AFailedFirstPageSaysWhyOnlyWhenItIsNotTheNetwork) {
  struct tc {
    const char* name;
    Error err;
    std::string empty;
    bool status;
  };
  for (const tc& c : {tc{"network", tuikit::Unreachable("Replies"), "You are offline; this list is not available.", false},
                      tc{"other", tuikit::NotServed("Replies"), "Could not load your replies.", true}}) {
    SCOPED_TRACE(c.name);
    repRig r;
    r.board->down = true;
    repliesScreen& s = r.scr();
    s.gen = 1;
    s.loading = true;
    s.update(r.m(), repliesMsg{.gen = 1, .err = c.err, .fresh = true});
    EXPECT_EQ(s.emptyText(), c.empty);
    EXPECT_EQ(!r.m().status.text.empty(), c.status) << r.m().status.text;
    if (c.status) {
      EXPECT_THAT(r.m().status.text, HasSubstr("Could not load your replies"));
    }
    // The two kinds of failure exclude each other here: a network error sets the offline flag and
    // leaves the status line empty, while another error writes a status and leaves the flag alone.
    EXPECT_EQ(r.m().offline, !c.status);
  }
}

TEST(RepliesAnswers, AnEmptyFreshPageOnTopStillSendsTheSeenMarkWithoutATime) {
  repRig r;
  r.open();
  EXPECT_EQ(top(r.m()).name(), "REPLIES");
  EXPECT_EQ(r.scr().emptyText(), "No replies yet. When someone replies to a post of yours, it shows up here.");
  // An empty page has no largest id, so the mark goes out with 0 instead of being skipped.
  EXPECT_THAT(r.board->seen, ElementsAre(0));
}

// ---- the seen mark ----

TEST(RepliesSeen, TheLargestPostIdIsSentAndTheSavedPageLosesOnlyItsUnreadMarks) {
  repRig r;
  // The largest id is neither first nor last, so taking either end of the page would fail. Post 7
  // is already read, which leaves two unread.
  r.board->first = repliesPage({7, 9, 8}, "8", {9, 8});
  r.board->first.UnreadCount = 2;
  r.board->left = 0;
  r.m().unread->RepliesUnread = 2;
  r.open();
  EXPECT_THAT(r.board->seen, ElementsAre(9)) << "the largest post id, never a time";
  EXPECT_EQ(r.m().unread->RepliesUnread, 0);
  // The saved page is the fresh one with every mark read: next cursor and unread count as sent.
  client::RepliesPage want = r.board->first;
  // Clears nothing but the per-reply marks. UnreadCount stays 2 in the expected page although the
  // model's own count has dropped to 0.
  for (auto& it : want.Items) it.Unread = false;
  auto saved = r.store->Replies();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Value, want);
  std::string text = r.file();
  EXPECT_EQ(text.find("\"unread\":true"), std::string::npos) << text;
  EXPECT_THAT(text, HasSubstr("\"next_cursor\":\"8\""));
  EXPECT_THAT(text, HasSubstr("\"unread_count\":2"));
}

TEST(RepliesSeen, AFailedMarkOrNoServiceChangesNothing) {
  repRig r;
  r.board->first = repliesPage({3}, "", {3});
  r.board->seenFails = true;
  // Differs from the single unread reply on the page, so a count recomputed from the page would be
  // noticed.
  r.m().unread->RepliesUnread = 4;
  r.open();
  EXPECT_EQ(r.m().unread->RepliesUnread, 4);
  ASSERT_TRUE(r.store->Replies());
  EXPECT_TRUE(r.store->Replies()->Value.Items.at(0).Unread) << "the page as fetched, not rewritten";

  repRig none({}, false);
  // With no service there is nobody to tell, so markSeen returns an empty command even for a page
  // with an unread reply.
  EXPECT_FALSE(none.scr().markSeen(none.m(), repliesPage({1}, "", {1})));
}

// ---- rows, paging and merging ----

TEST(RepliesRows, HiddenRepliesAndNarrowRows) {
  repRig r;
  repliesScreen& s = r.scr();
  auto rows = rowReplies(repliesPage({1, 2, 3}).Items);
  rows[0].Hidden = true;
  // A rule number is named in the row's text. The next row is hidden without one and gets the
  // shorter wording.
  rows[0].HideRule = 4;
  rows[1].Hidden = true;
  // Set by hand because this test draws rows without calling sync first.
  s.rowH = 2;
  auto first = [&](const repRow& row, int w) {
    return stripEscapes(s.rowLines(drawCtx(r.m()), w, false, row).at(0));
  };
  EXPECT_THAT(first(rows[0], 60), HasSubstr("A reply, hidden under rule 4 \u00b7 "));
  EXPECT_THAT(first(rows[1], 60), HasSubstr("A reply, hidden \u00b7 "));
  // Position 2 means the explanation starts after two columns of indent on the row's second line.
  EXPECT_EQ(stripEscapes(s.rowLines(drawCtx(r.m()), 60, false, rows[1]).at(1)).find("Hidden by the moderators"),
            2u);
  EXPECT_THAT(first(rows[2], 60), HasSubstr("tom replied \u00b7 "));
  // At 14 columns the word "replied" gives way, so that the author and the separator before the
  // time still fit.
  std::string narrow = first(rows[2], 14);
  EXPECT_EQ(narrow.find("replied"), std::string::npos) << narrow;
  EXPECT_THAT(narrow, HasSubstr("tom \u00b7 "));
  // An author that cleans to nothing drops a reply unless it is hidden.
  auto items = repliesPage({1, 2}).Items;
  // Both authors are empty. The visible reply has nobody to name and is dropped, while the hidden
  // one survives because its row text does not name the author.
  items[0].Author = items[1].Author = "";
  items[1].Hidden = true;
  auto kept = rowReplies(items);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].PostID, 2);
}

TEST(RepliesRows, AMoveAsksForOlderRepliesOnlyWithThreeOrFewerBelow) {
  for (int below : {4, 3}) {
    SCOPED_TRACE(below);
    repRig r;
    repliesScreen& s = r.scr();
    s.setRows(rowReplies(repliesPage({9, 8, 7, 6, 5, 4}, "4").Items), "4");
    // With six rows the last index is 5, so 4 below puts the cursor on row 1 and 3 below puts it
    // on row 2, the first place that triggers a fetch.
    s.cursor = 5 - below;
    auto before = r.board->calls().size();
    r.run(s.maybeMore(r.m()));
    EXPECT_EQ(r.board->calls().size() - before, below == 3 ? 1u : 0u);
  }
  // L with no older page asks for nothing.
  repRig r;
  r.scr().setRows(rowReplies(repliesPage({2, 1}).Items), "");
  auto before = r.board->calls().size();
  r.run(r.scr().key(r.m(), keyMore, {}));
  EXPECT_EQ(r.board->calls().size(), before);
}

TEST(RepliesRows, ALivePageWithACursorKeepsTheOlderRowsBelow) {
  struct tc {
    std::string next;
    std::vector<int64_t> want;
  };
  // A live page with a cursor is just the top of the list, so the rows held below it stay and post
  // 10, present in both, appears once. Without a cursor the live page is the whole list, and 9 to
  // 6 go.
  for (const tc& c : {tc{"8", {11, 10, 9, 8, 7, 6}}, tc{"", {11, 10}}}) {
    SCOPED_TRACE(c.next);
    repliesScreen s;
    s.setRows(rowReplies(repliesPage({10, 9, 8, 7, 6}).Items), "old");
    s.cursor = 3;
    s.applyLive(rowReplies(repliesPage({11, 10}).Items), c.next);
    EXPECT_EQ(ids(s), c.want);
    if (!c.next.empty()) {
      // The older cursor belongs to the last row still held, post 6. Taking over "8" from the live
      // page would fetch rows the list already has.
      EXPECT_EQ(s.next, "old");
      // Post 7 was on row 3 and is now on row 4, since post 11 came in on top.
      EXPECT_EQ(s.selected()->PostID, 7);
    }
  }
}

TEST(RepliesRows, NewLastsTheVisitThroughTheSeenMarkAndALiveRefresh) {
  repRig r;
  r.board->first = repliesPage({2, 1}, "", {2});
  r.open();
  repliesScreen& s = r.scr();
  // Opening the list has already sent the seen mark, and the marker stays for the member to find.
  EXPECT_TRUE(s.isNew(s.rows[0]));
  EXPECT_FALSE(s.isNew(s.rows[1]));
  // The service no longer marks it; a live page keeps the marker.
  r.board->first = repliesPage({3, 2, 1}, "", {3});
  r.reply(500);
  EXPECT_THAT(ids(s), ElementsAre(3, 2, 1));
  EXPECT_TRUE(s.isNew(s.rows[0]) && s.isNew(s.rows[1]));
  auto lines = s.rowLines(drawCtx(r.m()), 60, false, s.rows[1]);
  EXPECT_THAT(stripEscapes(lines.at(0)), HasSubstr("new"));
  // Leaving and coming back clears the markers.
  r.run(goHome(r.m()));
  r.board->first = repliesPage({3, 2, 1});
  r.open();
  // s was taken on the first visit, so the test counts on the model keeping one replies screen
  // across visits.
  EXPECT_TRUE(std::ranges::none_of(s.rows, [&](const repRow& row) { return s.isNew(row); }));
}

TEST(RepliesRows, ThreeLinesARowWithoutTheReaderColumn) {
  repRig r;
  repliesScreen& s = r.scr();
  s.setRows(rowReplies(repliesPage({1}).Items), "");
  // sync works out the row height from the reader's width, so the width has to change before the
  // call. With no reader column beside the list, the row spends a third line on the thread title.
  r.m().geo.readerW = 0;
  s.sync(r.m(), 60, 20);
  auto lines = s.rowLines(drawCtx(r.m()), 60, true, s.rows[0]);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(stripEscapes(lines[2]), HasSubstr("Thread 1"));
  r.m().geo.readerW = 40;
  s.sync(r.m(), 60, 20);
  EXPECT_EQ(s.rowLines(drawCtx(r.m()), 60, true, s.rows[0]).size(), 2u);
}

// ---- the bell ----

TEST(ReplyBell, AtMostOneBellEveryTenSeconds) {
  repRig r;
  auto& clock = r.r->clock;
  auto start = clock->now();
  // The reply at 0 s rings, the one at 5 s falls inside the gap, and the one at exactly 10 s rings
  // again, which makes two bells.
  for (auto at : {0s, 5s, 10s}) {
    clock->set(start + at);
    r.reply(1);
  }
  EXPECT_EQ(r.bells, 2);
  // The gap silences the bell alone; the count still rises for each of the three replies.
  EXPECT_EQ(r.m().unread->RepliesUnread, 3);
}

TEST(ReplyBell, SoundOffRingsNeverAndSoundOnTurnsItBack) {
  Deps d;
  d.Config.UI.ReplySound = "off";
  repRig r(d);
  r.reply(1);
  EXPECT_EQ(r.bells, 0);
  // Looks the command up by name and returns the status line it left. A name that is not in the
  // list would return the previous status, so the exact texts below also prove that the command
  // ran.
  auto run = [&](std::string_view name) {
    for (auto& c : soundCommands(r.m())) {
      if (c.name == name) r.run(c.run(r.m()));
    }
    return r.m().status.text;
  };
  EXPECT_EQ(run("sound off"), "The reply sound is already off.");
  EXPECT_EQ(run("sound on"),
            "Reply sound on for this session: one bell when someone replies to you (many terminals mute it or flash "
            "instead).");
  EXPECT_EQ(r.m().d.Config.UI.ReplySound, "bell");
  EXPECT_EQ(run("sound on"), "The reply sound is already on.");
  // The clock is not set forward after the silent reply above, so a reply with the sound off must
  // not use up the ten-second gap.
  r.reply(1);
  EXPECT_EQ(r.bells, 1);
  EXPECT_EQ(run("sound off"),
            "Reply sound off for this session. The palette's sound on turns it back on; ui.reply_sound = \"off\" turns "
            "it off for good.");
  // Moves past the gap, so the silence that follows comes from the setting and not from the bell
  // of a moment ago.
  r.r->clock->set(r.r->clock->now() + 20s);
  r.reply(1);
  EXPECT_EQ(r.bells, 1);
}

TEST(ReplyBell, WithoutABellCallbackOneRawBel) {
  repRig r;
  r.m().d.Bell = nullptr;
  term::Cmd c = ringBell(r.m());
  ASSERT_TRUE(c);
  // The command is called directly, and its message carries the bell byte for the terminal to
  // write.
  EXPECT_EQ(c().as<term::RawMsg>()->bytes, "\a");
}

// ---- routing ----

TEST(ReplyRouting, WhereTheMemberIsDecidesCountBurstAndBell) {
  struct tc {
    const char* name;
    bool reader, conv;
    int64_t count;
    bool burst;
    int bells;
  };
  // With the thread itself open the reply still counts, but the burst and the bell are left out.
  // Conversations and threads are numbered apart, so conversation 7 must not pass for thread 7.
  for (const tc& c : {tc{"elsewhere", false, false, 1, true, 1}, tc{"that thread open", true, false, 1, false, 0},
                      tc{"a conversation of that number", true, true, 1, true, 1}}) {
    SCOPED_TRACE(c.name);
    repRig r;
    if (c.reader) {
      r.m().reader.emplace();
      r.m().reader->id = 7;
      if (c.conv) r.m().reader->conv.emplace();
    }
    r.reply(7);
    EXPECT_EQ(r.m().unread->RepliesUnread, c.count);
    EXPECT_EQ(replyBursting(r.m()), c.burst);
    EXPECT_EQ(r.bells, c.bells);
  }
}

TEST(ReplyRouting, OnTheRepliesScreenOnlyTheListRefreshesEvenWithAThreadOpenFromIt) {
  repRig r;
  r.board->first = repliesPage({1});
  r.open();
  // Both passes share one rig: the second continues from the first and opens a thread on top of
  // the list.
  for (bool reader : {false, true}) {
    SCOPED_TRACE(reader);
    if (reader) r.run(r.scr().key(r.m(), keyOpen, {}));
    auto before = r.board->calls().size();
    r.board->first = repliesPage({reader ? 3 : 2, 1});
    r.r->run->advance(2s);  // past the gap between two live fetches of one key
    // Thread 101 is the thread of reply 1 in the list, while 500 belongs to no reply there.
    r.reply(reader ? 101 : 500);
    r.r->run->advance(2s);
    EXPECT_EQ(r.m().unread->RepliesUnread, 0);
    EXPECT_EQ(r.bells, 0);
    EXPECT_FALSE(replyBursting(r.m()));
    auto calls = r.board->calls();
    // Looks just at the calls made since before, and for an empty cursor, which is a fetch of the
    // first page.
    EXPECT_TRUE(std::any_of(calls.begin() + static_cast<long>(before), calls.end(),
                            [](const std::string& s) { return s == "Replies before="; }))
        << ::testing::PrintToString(calls);
    EXPECT_EQ(r.scr().rows.front().PostID, reader ? 3 : 2);
  }
}

// ---- a reply handed over again ----

// The stream's stored position is one event behind, so the first event after a restart is the last
// one before it: a reply the list already holds draws nothing a second time, a new one still does.
TEST(ReplyAgain, AReplyTheListHoldsNeitherRingsNorCountsWhileANewOneDoes) {
  struct tc {
    const char* name;
    std::function<void(repRig&)> learn;  // how the model comes to know reply 41
  };
  const std::vector<tc> cases{
      {"saved, read as the stream starts",
       [](repRig& r) {
         // A failing ASSERT leaves this lambda and not the whole test, so the loop would go on
         // after it.
         ASSERT_TRUE(r.store->PutReplies(repliesPage({41, 40})));
         r.run(savedRepliesHeld(r.m()));
       }},
      {"on the board's page of the list",
       [](repRig& r) {
         r.board->first = repliesPage({41});
         r.open();
         // Leaves the list again, because on the replies screen a reply neither counts nor rings
         // in any case.
         r.run(pop(r.m()));
       }},
      {"taken live before", [](repRig& r) { r.reply(7, 41); }},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(c.name);
    repRig r;
    c.learn(r);
    // Guards the checks below: on the replies screen they would hold for the wrong reason.
    ASSERT_NE(top(r.m()).name(), "REPLIES");
    r.r->clock->set(r.r->clock->now() + 20s);  // past the bell's gap
    // Ends the burst that the live case has already started, so a burst seen later can only be a
    // new one.
    r.m().rattn.end = 0;
    // The live case has rung once by now, so later bells are compared with this number and not
    // with zero.
    const int bells = r.bells;
    r.m().unread->RepliesUnread = 6;  // the board's count, reply 41 in it
    r.reply(7, 41);
    EXPECT_EQ(r.bells, bells);
    EXPECT_EQ(r.m().unread->RepliesUnread, 6);
    EXPECT_FALSE(replyBursting(r.m()));
    // Same thread, new post: what is remembered is the post and not the thread, so this one rings
    // and takes the count from 6 to 7.
    r.reply(7, 42);
    EXPECT_EQ(r.bells, bells + 1);
    EXPECT_EQ(r.m().unread->RepliesUnread, 7);
    EXPECT_TRUE(replyBursting(r.m()));
  }
}

// The next start knows a reply taken live from the saved list, also when the program ends before
// the list's fetch is back.
TEST(ReplyAgain, AReplyTakenLiveIsSavedForTheNextStart) {
  for (bool fetched : {true, false}) {
    SCOPED_TRACE(fetched ? "fetched while running" : "fetched at the end");
    // Lives outside the inner block, so the folder outlasts the first run and the second finds its
    // saved page.
    testutil::TempDir dir{"tui-replies-again"};
    {
      repRig first({}, true, &dir);
      first.board->first = repliesPage({41, 40});
      if (fetched) {
        first.reply(7, 41);
      } else {
        // The bell is still expected to ring once here, so it must not depend on a command being
        // run.
        first.r->run->feed(repRig::replyEvent(7, 41));  // its commands never run
      }
      EXPECT_EQ(first.bells, 1);
      // In the second case the fetch has not run yet, so the page can reach the folder only
      // through the shutdown.
      first.m().Shutdown();
    }
    repRig next({}, true, &dir);
    auto saved = next.store->Replies();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Value.Items.at(0).PostID, 41);
    next.m().unread->RepliesUnread = 1;
    // Has to come before the reply, since this is where the new model learns the saved ids.
    next.run(savedRepliesHeld(next.m()));
    next.reply(7, 41);
    EXPECT_EQ(next.bells, 0);
    EXPECT_EQ(next.m().unread->RepliesUnread, 1);
  }
}

// ---- segments ----

TEST(ReplySegments, SteadyMotionGivesOneBoldAccentSegment) {
  struct tc {
    std::string band;
    bool reduce;
  };
  for (const tc& c : {tc{"static", false}, tc{"off", false}, tc{"on", true}}) {
    SCOPED_TRACE(c.band);
    Deps d;
    d.Config.UI.Band = c.band;
    d.Config.UI.ReduceMotion = c.reduce;
    repRig r(d);
    r.reply(1);
    // Without motion there are no glyphs or spaces around the text, so a single segment is left.
    auto segs = replyAttnSegs(drawCtx(r.m()), "replies 1", false);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_TRUE(segs[0].st && segs[0].st->bold());
    EXPECT_EQ(r.bells, 1) << "the bell still rings";
  }
}

TEST(ReplySegments, TheBurstGlyphsTurnEverySecondFrameForTwentyFourFrames) {
  repRig r;
  // Starts at a frame other than zero, so the burst has to count from the reply's own frame.
  r.m().animFrame = 40;
  r.reply(1);
  std::vector<std::string> pairs;
  for (int64_t f = 40; f < 64; f += 2) {
    r.m().animFrame = f;
    auto segs = replyAttnSegs(drawCtx(r.m()), "replies 1", false);
    ASSERT_EQ(segs.size(), 3u);
    // The text is the middle segment; the outer two are its glyphs. The pair changes every two
    // frames and repeats after three changes, so pair 3 equals pair 0.
    pairs.push_back(segs[0].s + segs[2].s);
  }
  EXPECT_EQ(pairs[0], "\u2726\u2727");
  EXPECT_EQ(pairs[1], "\u2727\u00b7");
  EXPECT_EQ(pairs[2], "\u00b7\u2726");
  EXPECT_EQ(pairs[3], pairs[0]);
  // 40 + 24 = 64 is the first frame outside the burst.
  r.m().animFrame = 64;
  EXPECT_FALSE(replyBursting(r.m()));
  EXPECT_EQ(replyAttnSegs(drawCtx(r.m()), "replies 1", false)[0].s, " ") << "the steady pulse after the burst";
}

TEST(ReplySegments, AnUncolouredThemePulsesBetweenBoldAccentAndText) {
  Deps d;
  d.Theme = std::make_shared<Theme>(monoTheme());
  repRig r(d);
  ASSERT_FALSE(modelTheme(r.m()).Colored());
  // Set directly and not through a reply, so no burst starts and the steady pulse is what gets
  // drawn.
  r.m().unread->RepliesUnread = 1;
  r.m().animFrame = 0;
  EXPECT_TRUE(replyAttnSegs(drawCtx(r.m()), "x", false)[1].st->bold());
  r.m().animFrame = 16;  // f = 8
  EXPECT_FALSE(replyAttnSegs(drawCtx(r.m()), "x", false)[1].st->bold());
}

TEST(ReplySegments, AColouredThemeBurstsAlongItsGradientAndPulsesFromItsBreathColour) {
  repRig r;
  const Theme& th = modelTheme(r.m());
  ASSERT_TRUE(th.Colored());
  auto fgAt = [&](int64_t frame) {
    r.m().animFrame = frame;
    auto segs = replyAttnSegs(drawCtx(r.m()), "x", false);
    EXPECT_TRUE(segs[1].st->bold());
    return segs[1].st->fg();
  };
  // The comparison is exact, so the expected colours take the same quantising step as the drawn
  // ones.
  auto q = [&](art::RGB c) { return th.Fg(art::Quantize(c, 16)); };
  r.m().animFrame = 0;
  r.reply(1);
  EXPECT_EQ(fgAt(0), q(art::At(th.Gradient(), 0))) << "k = 0 starts the gradient";
  EXPECT_EQ(fgAt(12), q(art::At(th.Gradient(), 1))) << "k = 6 reaches its end";
  // The burst ended at frame 24. The pulse advances every second frame and repeats after 16 steps:
  // frame 32 is step 16, which is f = 0 again, and frame 48 is step 24, which is f = 8.
  EXPECT_EQ(fgAt(32), q(th.Breath())) << "f = 0 of the pulse is the breath colour";
  EXPECT_EQ(fgAt(48), q(art::Mix(th.Breath(), art::White, 0.55))) << "f = 8 is 55 % towards white";
}

TEST(ReplyInfo, TheInfoPaneSectionOpensTheList) {
  repRig r;
  auto quiet = infoRepliesRows(drawCtx(r.m()), 30);
  // Without new replies the section takes two rows and the message is on the second. With some, a
  // single row carries the count and the station that opens the list.
  ASSERT_EQ(quiet.size(), 2u);
  EXPECT_THAT(stripEscapes(quiet[1].line), HasSubstr("No new replies."));
  r.m().unread->RepliesUnread = 3;
  auto some = infoRepliesRows(drawCtx(r.m()), 30);
  ASSERT_EQ(some.size(), 1u);
  EXPECT_THAT(stripEscapes(some[0].line), HasSubstr("Replies \u00b7 3 new"));
  EXPECT_EQ(some[0].station, infoReplies);
  EXPECT_EQ(repliesHeaderText(r.m()), "replies 3");
}

}  // namespace
}  // namespace nuvrel::tui::testing
