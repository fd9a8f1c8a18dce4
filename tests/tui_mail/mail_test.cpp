// The Mail list headless: its merge of pages, paging, read masks, the two-answer load and drawing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/readstate.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/line.hpp"
#include "tui/people/mail.hpp"
#include "tui/reading/reader.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// At 71 characters the sentence fits one line of an 80-column pane, wraps to two at 40 and to
// three at 30. The expected row counts and line positions in the drawing tests follow from that.
constexpr std::string_view privacy = "Direct messages are not end-to-end encrypted. The server can read them.";

// The last message's ID is ten times the conversation's, so conversation 81 ends at message 810;
// the read-mark tests rely on this. No time is set on the last message, which is why drawn rows
// show "-" for their age. An empty `with` yields a handle such as "peer7".
client::Conversation conv(int64_t id, std::string with = {}, int64_t unread = 0) {
  client::Conversation c;
  c.ID = id;
  c.With.Handle = with.empty() ? "peer" + std::to_string(id) : std::move(with);
  c.LastMessage.ID = id * 10;
  c.LastMessage.BodyPreview = "Preview of " + std::to_string(id);
  c.Unread = unread;
  return c;
}

// Conversations with the ids from..to, newest activity first as given.
client::ConversationPage conversationPage(std::vector<int64_t> ids, std::string next = {}) {
  client::ConversationPage p;
  for (int64_t id : ids) p.Conversations.push_back(conv(id));
  p.NextCursor = std::move(next);
  return p;
}

// Both ends are included and the ids ascend; a `from` above `to` gives an empty list.
std::vector<int64_t> mailIDs(int64_t from, int64_t to) {
  std::vector<int64_t> out;
  for (int64_t i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// Goes through rowConvs, so the tests start from rows converted the way a page's conversations
// are, not from rows filled in by hand.
std::vector<convRow> rowsOf(std::vector<int64_t> ids) {
  return rowConvs(conversationPage(std::move(ids)).Conversations);
}

std::vector<int64_t> ids(const mailScreen& s) {
  std::vector<int64_t> out;
  for (const auto& r : s.rows) out.push_back(r.ID);
  return out;
}

// Serves the member's conversations in pages of `per`; the cursor is the index to start at.
struct mailBoard : tuikit::FakeAPI {
  // Kept in the order it is served. mailRig fills it from the highest id down, so a rig of 3 lists
  // 3, 2, 1.
  std::vector<client::Conversation> all;
  size_t per = 20;
  // While set, calls fail but are still noted, so a test can count a fetch that got no answer.
  bool down = false;
  // The limit argument is ignored; `per` alone sets the page size. With 25 conversations and 20 a
  // page, the first call returns 20 and the cursor "20", and the second returns the last 5 with no
  // cursor.
  Result<client::ConversationPage> Conversations(const Context&, std::string_view cursor, int64_t) override {
    note("Conversations cursor=" + std::string(cursor));
    if (down) return std::unexpected(tuikit::Unreachable("Conversations"));
    size_t from = cursor.empty() ? 0 : std::stoul(std::string(cursor));
    size_t to = std::min(all.size(), from + per);
    client::ConversationPage p;
    // Clamping the start as well as the end turns a cursor past the last conversation into an
    // empty page instead of an invalid range.
    p.Conversations.assign(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())),
                           all.begin() + static_cast<std::ptrdiff_t>(to));
    // An empty cursor is how the list learns that there are no further pages, so it is left unset
    // when the page reaches the end.
    if (to < all.size()) p.NextCursor = std::to_string(to);
    return p;
  }
};

// The cache's view of the same board, for the cached-then-fresh layer.
struct mailCacheAPI : cache::API, cache::MessagesAPI {
  explicit mailCacheAPI(std::shared_ptr<mailBoard> b) : board(std::move(b)) {}
  // Shared with the rig, so a fetch made through the cache layer shows up in the same call record
  // as a direct one.
  std::shared_ptr<mailBoard> board;
  // The answer to every call except Conversations, so a test that strayed to other data would get
  // an error rather than an empty success.
  static std::unexpected<Error> no() { return std::unexpected(tuikit::NotServed("cache")); }
  Result<client::BoardInfo> Board(const Context&) override { return no(); }
  Result<client::ThreadPage> DistrictThreads(const Context&, std::string_view, const client::ListOpts&) override { return no(); }
  Result<std::vector<client::District>> Districts(const Context&, std::string_view) override { return no(); }
  Result<client::ThreadPage> Feed(const Context&, const client::ListOpts&) override { return no(); }
  Result<client::Thread> Thread(const Context&, int64_t) override { return no(); }
  Result<std::vector<client::Zone>> Zones(const Context&) override { return no(); }
  Result<client::ConversationPage> Conversations(const Context& c, std::string_view cursor, int64_t limit) override {
    return board->Conversations(c, cursor, limit);
  }
  Result<client::MessagePage> DMMessages(const Context&, int64_t, std::string_view, int64_t) override { return no(); }
  Result<std::vector<client::Mute>> Mutes(const Context&) override { return no(); }
};

// A model whose board holds `n` conversations, with or without a cache.
struct mailRig {
  // The layer has to be put in `d` before `d` is moved into the rig. Without a cache, `store`
  // stays null and the model has no layer, so the list loads directly from the board.
  explicit mailRig(int n = 0, bool withCache = false, Deps d = {}) : board(std::make_shared<mailBoard>()) {
    for (int i = n; i >= 1; --i) board->all.push_back(conv(i));
    if (withCache) {
      store = cache::Cache::NewMemory(50);
      d.Layer = std::make_shared<cache::Layer>(store, std::make_shared<mailCacheAPI>(board));
    }
    r = std::make_unique<rig>(std::move(d), board);
  }
  Model& m() { return r->m(); }
  // Asking for the screen is enough to create it, even when Mail was never opened; later calls
  // give the same instance. Tests use this to drive the screen without going through the stack.
  mailScreen& mail() { return *mailOf(m()); }
  void send(const term::Msg& msg) { r->run->send(msg); }
  void run(term::Cmd c) { r->run->run(std::move(c)); }
  void openMail() { run(runGoto(m(), "m")); }
  // Matches by prefix because the cursor is part of the noted text. Failed calls count too, since
  // the board notes a call before it checks `down`.
  int conversationCalls() const {
    auto calls = board->calls();
    return static_cast<int>(std::ranges::count_if(calls, [](const std::string& c) { return c.starts_with("Conversations"); }));
  }

  std::shared_ptr<mailBoard> board;
  std::shared_ptr<cache::Cache> store;
  // Declared last and so destroyed first, while the board and the store still have their owners
  // here.
  std::unique_ptr<rig> r;
};

// ---- merging pages ----

TEST(MailRows, AFirstPageMergesInFrontOfFurtherPagesOnlyWhileMoreAreReported) {
  struct tc {
    const char* name;
    std::string next;
    bool replace;
    size_t want;
    std::string wantNext;
  };
  // All 20 ids of the page are already among the 45 held. With more reported, the held rows reach
  // past the page, so they stay along with their own cursor "old". An empty cursor says the page
  // is the whole list, and a replace asks for just that page; both leave 20 rows.
  for (const tc& c : {tc{"more pages, no replace", "20", false, 45, "old"}, tc{"no next cursor", "", false, 20, ""},
                      tc{"replace", "20", true, 20, "20"}}) {
    SCOPED_TRACE(c.name);
    mailScreen s;
    s.setRows(rowsOf(mailIDs(1, 45)), "old", false);
    s.setRows(rowsOf(mailIDs(1, 20)), c.next, c.replace);
    EXPECT_EQ(s.rows.size(), c.want);
    EXPECT_EQ(s.next, c.wantNext);
  }
  // New conversations on top: the page, then the old rows not in it, in their order.
  mailScreen s;
  s.setRows(rowsOf(mailIDs(1, 45)), "old", false);
  auto fresh = mailIDs(100, 104);
  for (int64_t id : mailIDs(1, 15)) fresh.push_back(id);
  // The page holds 20 ids, five new and 15 known. The 30 held rows it lacks, 16 to 45, follow it,
  // which makes 50 rows without a duplicate.
  s.setRows(rowsOf(fresh), "20", false);
  auto want = mailIDs(100, 104);
  for (int64_t id : mailIDs(1, 45)) want.push_back(id);
  EXPECT_THAT(ids(s), ElementsAreArray(want));
}

TEST(MailRows, TheCursorAndOffsetFollowTheirConversationsAcrossAReload) {
  mailScreen s;
  s.setRows(rowsOf(mailIDs(1, 10)), "", false);
  s.cursor = 6;  // conversation 7
  s.offset = 3;  // conversation 4
  // Conversation 7 moves to the front and pushes 1 to 6 down by one. The cursor goes with it from
  // 6 to 0, and the offset goes with conversation 4 from 3 to 4, so neither keeps its old index.
  s.setRows(rowsOf({7, 1, 2, 3, 4, 5, 6, 8, 9, 10}), "", false);
  EXPECT_EQ(s.selected()->ID, 7);
  EXPECT_EQ(s.cursor, 0);
  EXPECT_EQ(s.offset, 4);
  // Its conversation gone, the cursor stays in place, clamped.
  s.cursor = 9;
  // An empty next cursor makes these two rows the whole list, so index 9 has to come down to 1,
  // the last row.
  s.setRows(rowsOf({1, 2}), "", false);
  EXPECT_EQ(s.cursor, 1);
}

TEST(MailRows, ANextPageAppendsOnlyConversationsNotHeld) {
  mailScreen s;
  s.setRows(rowsOf({5, 4, 3}), "3", false);
  // Conversation 3 is in both pages, as happens when the order shifts between two fetches. It
  // keeps its first position and is not listed twice.
  s.appendRows(rowsOf({3, 2, 1}));
  EXPECT_THAT(ids(s), ElementsAre(5, 4, 3, 2, 1));
}

// ---- answers ----

TEST(MailAnswers, ASavedCopyIsShownUntilTheFreshAnswerAndIgnoredAfterIt) {
  mailRig r;
  mailScreen& s = r.mail();
  // Without `.fresh` the message counts as a saved copy. It is accepted here because no fresh
  // answer has arrived yet.
  s.update(r.m(), mailMsg{.page = conversationPage({1, 2})});
  EXPECT_THAT(ids(s), ElementsAre(1, 2));
  // A fresh answer can carry the offline flag as well; the flag is passed on to the model, while
  // the rows are still taken as the fresh ones.
  s.update(r.m(), mailMsg{.page = conversationPage({3}), .offline = true, .fresh = true});
  EXPECT_THAT(ids(s), ElementsAre(3));
  EXPECT_TRUE(r.m().offline);
  s.update(r.m(), mailMsg{.page = conversationPage({1, 2})});
  EXPECT_THAT(ids(s), ElementsAre(3)) << "a saved copy after the fresh answer";
}

TEST(MailAnswers, FailuresAreReportedUnlessQuietAndMarkFailedOnlyBeforeAnyLoad) {
  mailRig r;
  mailScreen& s = r.mail();
  // A quiet failure leaves no trace at all, neither in the status line nor in `failed`, even
  // though nothing has loaded yet.
  s.update(r.m(), mailMsg{.err = tuikit::NotServed("Conversations"), .fresh = true, .quiet = true});
  EXPECT_FALSE(s.failed);
  EXPECT_TRUE(r.m().status.text.empty());
  s.update(r.m(), mailMsg{.err = tuikit::NotServed("Conversations"), .fresh = true});
  EXPECT_TRUE(s.failed);
  EXPECT_THAT(r.m().status.text, HasSubstr("Could not load your messages: "));
  EXPECT_THAT(s.emptyText(), ElementsAre("Could not load your messages."));
  s.update(r.m(), mailMsg{.page = conversationPage({1}), .fresh = true});
  EXPECT_TRUE(s.emptyText().empty());
  // Stands for a further page under way. Its failure has to release the flag, or no later move
  // could ask for a page again. It must not set `failed` either, because the list already has rows
  // to show.
  s.loadingMore = true;
  s.update(r.m(), mailMsg{.err = tuikit::NotServed("Conversations"), .fresh = true, .more = true});
  EXPECT_FALSE(s.loadingMore);
  EXPECT_FALSE(s.failed);
  EXPECT_THAT(ids(s), ElementsAre(1));
}

TEST(MailAnswers, ConversationsReadOnThisDeviceShowNoUnreadCount) {
  struct tc {
    const char* name;
    bool pending;
    int64_t mark;
    int64_t want;
  };
  // A mark hides the count once it reaches the row's last message, 812 here, whether it is still
  // pending or already sent. A mark of 811 leaves one message beyond it, so the count of 3 stays
  // as served.
  for (const tc& c : {tc{"pending 812", true, 812, 0}, tc{"sent 812", false, 812, 0}, tc{"sent 900", false, 900, 0},
                      tc{"pending 811", true, 811, 3}, tc{"no mark", true, 0, 3}}) {
    SCOPED_TRACE(c.name);
    mailRig r;
    r.m().rs.emplace();
    // The mark is filed under the kind "dm" and the conversation's id. A mark of 0 writes no
    // entry, which is the case of a conversation never read on this device.
    if (c.mark > 0) (c.pending ? r.m().rs->pending : r.m().rs->sent)[{"dm", 81}] = c.mark;
    auto rows = rowsOf({81});
    // Replaces the 810 that conv would give, so that the marks of 811 and 812 fall on either side
    // of the boundary.
    rows[0].LastMsg = 812;
    rows[0].Unread = 3;
    maskReadConvs(r.m(), rows);
    EXPECT_EQ(rows[0].Unread, c.want);
  }
}

TEST(MailAnswers, RecordingAReadMarkClearsTheRowAtOnce) {
  mailRig r;
  client::ConversationPage p = conversationPage({81, 82});
  p.Conversations[0].Unread = 2;
  p.Conversations[1].Unread = 4;
  r.mail().update(r.m(), mailMsg{.page = p, .fresh = true});
  (void)markRead(r.m(), "dm", 81, 810);
  // The command markRead returned was dropped, so the row was cleared by the call itself, not by
  // an answer to it. 810 is the last message of 81; row 82 has no mark and keeps its 4.
  EXPECT_EQ(r.mail().rows[0].Unread, 0);
  EXPECT_EQ(r.mail().rows[1].Unread, 4);
}

TEST(MailAnswers, TheOpenConversationTakesTheListsNameForItsParty) {
  mailRig r;
  r.m().reader.emplace();
  r.m().reader->id = 5;
  r.m().reader->conv.emplace();
  r.m().reader->conv->with = "old";
  r.m().reader->conv->ad = "[AD]";
  client::ConversationPage p = conversationPage({5});
  // The handle carries an escape sequence and the class says AGENT while IsBot is false. The
  // reader must keep the raw handle as its key, show the same name as the list's row, and treat
  // the party as a bot on the class alone. The label it already had stays.
  p.Conversations[0].With = {.Handle = "Agent\x1b[31mX", .Class = "AGENT", .IsBot = false, .SponsorOrg = {}};
  r.mail().update(r.m(), mailMsg{.page = p, .fresh = true});
  EXPECT_EQ(r.m().reader->conv->withKey, "Agent\x1b[31mX");
  EXPECT_EQ(r.m().reader->conv->with, r.mail().rows[0].With);
  EXPECT_TRUE(r.m().reader->conv->bot);
  EXPECT_EQ(r.m().reader->conv->ad, "[AD]");
}

// ---- loading through the model ----

TEST(MailLoad, GoToMailShowsTheSavedCopyThenTheFreshPageAndKeepsOneInstance) {
  mailRig r(3, true);
  // The board has no conversation 99, so its presence tells the saved copy from the fresh page.
  ASSERT_TRUE(r.store->PutConversations(conversationPage({99})));
  r.openMail();
  EXPECT_EQ(top(r.m()).name(), "MAIL");
  auto saved = r.r->run->producedOf<mailMsg>();
  ASSERT_EQ(saved.size(), 1u) << "the saved copy (the fresh page comes through the refresh)";
  EXPECT_EQ(saved[0].page.Conversations.at(0).ID, 99);
  // The fresh page is the complete list, so it carries no next cursor and the merge keeps nothing
  // of the saved row.
  EXPECT_THAT(ids(r.mail()), ElementsAre(3, 2, 1)) << "the fresh page replaced the saved one";
  EXPECT_TRUE(r.mail().fresh);
  auto first = mailOf(r.m());
  // Leaving and coming back must find the same object, since its rows, cursor and paging state
  // live in it.
  r.run(goHome(r.m()));
  r.openMail();
  EXPECT_EQ(mailOf(r.m()), first);
  EXPECT_EQ(r.m().stack.back(), first);
}

TEST(MailLoad, WithoutACacheTheListLoadsStraightFromTheService) {
  mailRig r(2);
  r.openMail();
  EXPECT_THAT(ids(r.mail()), ElementsAre(2, 1));
}

TEST(MailLoad, TheKeyedRefreshFetchesOnlyOnceTheListHasLoaded) {
  mailRig r(2);
  // Three states are tried in turn: no screen, a screen that has not loaded, and a loaded one.
  // Just the last may cost a call.
  r.run(refreshKey(r.m(), "mail"));
  EXPECT_EQ(r.conversationCalls(), 0) << "no Mail screen yet";
  r.mail();
  r.run(refreshKey(r.m(), "mail"));
  EXPECT_EQ(r.conversationCalls(), 0) << "not loaded yet";
  r.openMail();
  int before = r.conversationCalls();
  // Taken down after the first load, so the refresh does reach the board and fails there. The call
  // is counted, the status stays empty and the rows stay as they were.
  r.board->down = true;
  r.run(refreshKey(r.m(), "mail"));
  EXPECT_EQ(r.conversationCalls(), before + 1);
  EXPECT_TRUE(r.m().status.text.empty()) << "a live reload fails quietly";
  EXPECT_THAT(ids(r.mail()), ElementsAre(2, 1));
}

TEST(MailLoad, AFullReloadShrinksTheListToTheFirstPageOnlyWhileMailIsOnTheStack) {
  mailRig r(30);
  r.openMail();
  // The key only returns the command for the next page; running it is what brings the list from 20
  // rows to 30.
  r.run(r.mail().key(r.m(), keyLast, {}));
  ASSERT_EQ(r.mail().rows.size(), 30u);
  // The reload replaces instead of merging, so the 10 rows of the second page go and the cursor is
  // "20" again. A merge would have kept all 30.
  r.run(refreshVisible(r.m(), true));
  EXPECT_EQ(r.mail().rows.size(), 20u);
  EXPECT_EQ(r.mail().next, "20");
  // Loads the second page again, so the reload that follows finds a grown list it could shrink.
  // With Mail off the stack it must not fetch at all.
  r.run(r.mail().key(r.m(), keyLast, {}));
  r.run(goHome(r.m()));
  int before = r.conversationCalls();
  r.run(refreshVisible(r.m(), true));
  EXPECT_EQ(r.conversationCalls(), before);
}

TEST(MailLoad, MovingNearTheEndAsksForTheNextPageOnce) {
  mailRig r(10);
  r.board->per = 10;
  r.board->all.push_back(conv(0));  // an eleventh: the first page reports more
  r.openMail();
  mailScreen& s = r.mail();
  ASSERT_EQ(s.rows.size(), 10u);
  // From index 4, one step down reaches index 5 with four rows below it, and no page is asked for.
  // The next step reaches index 6 with three below, and that is where the request starts.
  s.cursor = 4;
  EXPECT_FALSE(s.key(r.m(), keyDown, {})) << "sixth row: four rows left below";
  EXPECT_TRUE(s.key(r.m(), keyDown, {})) << "seventh row";
  // Set as soon as the command is handed out, not when it runs. This command is never run, so the
  // flag is still up for the next key and holds back a second request.
  EXPECT_TRUE(s.loadingMore);
  EXPECT_FALSE(s.key(r.m(), keyDown, {})) << "a page is already loading";
}

TEST(MailLoad, TheNextPageArrivesThroughTheModelAndEndsThePaging) {
  mailRig r(25);
  r.openMail();
  r.run(r.mail().key(r.m(), keyLast, {}));
  EXPECT_EQ(r.mail().rows.size(), 25u);
  EXPECT_TRUE(r.mail().next.empty());
  EXPECT_FALSE(r.mail().loadingMore);
  // The cursor is still near the end, but with no next cursor there is nothing left to ask for.
  EXPECT_FALSE(r.mail().key(r.m(), keyUp, {}));
}

TEST(MailLoad, APageAnsweredWhileMailWasAwayDoesNotStopThePaging) {
  mailRig r(30);
  r.openMail();
  term::Cmd page = r.mail().key(r.m(), keyLast, {});
  ASSERT_TRUE(page);
  // Mail leaves the stack while its page is still unanswered, so the answer cannot reach the
  // screen to lower `loadingMore`. Opening Mail again has to put that right, or paging would stay
  // blocked.
  r.run(pop(r.m()));
  r.run(std::move(page));  // dropped: Mail is not on the stack
  r.openMail();
  r.mail().cursor = 0;
  EXPECT_TRUE(r.mail().key(r.m(), keyLast, {})) << "the next move to the end asks again";
}

TEST(MailLoad, AMouseSelectionNearTheEndAsksForTheNextPage) {
  mailRig r(11);
  r.board->per = 10;
  r.openMail();
  mailScreen& s = r.mail();
  // Two lines a row and a blank between rows on this 30-line terminal: 9 lines above the sentence
  // and the rule hold 3 rows.
  s.cursor = 7;
  // Must come before listItems, as it works out how many rows fit and moves the offset. Three rows
  // fit, so a cursor at 7 puts rows 5, 6 and 7 in view.
  s.sync(r.m(), 40, 12);
  auto items = s.listItems(drawCtx(r.m()), 40, 12);
  ASSERT_TRUE(items);
  EXPECT_EQ(items->first, 5);
  EXPECT_EQ(items->drawn, 3);
  EXPECT_EQ(items->itemAt(2), std::nullopt) << "the blank between rows";
  EXPECT_EQ(items->itemAt(3), 6);
  // Picking row 6 of 10 leaves three below, the same threshold as for the keys. The selection
  // itself fetches nothing; afterSelect returns the command that loads the eleventh conversation.
  ASSERT_TRUE(s.pickItem(r.m(), 6));
  r.run(afterSelect(r.m(), s));
  EXPECT_EQ(s.rows.size(), 11u);
}

// ---- keys ----

TEST(MailKeys, MovesClampAndPageByWhatFits) {
  mailRig r;
  mailScreen& s = r.mail();
  s.setRows(rowsOf(mailIDs(1, 30)), "", false);
  // Set by hand in place of sync, which derives it from the pane's size. A page move is this many
  // rows: 0 to 7, and from the last row 29 back to 22.
  s.fit = 7;
  struct step {
    keyID id;
    int want;
  };
  for (const step& st : {step{keyUp, 0}, step{keyPageDown, 7}, step{keyDown, 8}, step{keyLast, 29}, step{keyDown, 29},
                         step{keyPageUp, 22}, step{keyFirst, 0}, step{keyPageUp, 0}}) {
    (void)s.key(r.m(), st.id, {});
    EXPECT_EQ(s.cursor, st.want) << st.id;
  }
}

TEST(MailKeys, ProfileOpensTheSelectedPartyAndMuteAndFollowSaySo) {
  mailRig r(2);
  r.openMail();
  r.run(dispatch(r.m(), *bindingByID(keyProfile), {}));
  ASSERT_TRUE(r.m().overlay);
  EXPECT_EQ(r.m().overlay->title(), "Profile");
  // Dropped so that the final check sees an overlay opened by the new-message key, not the profile
  // left over.
  r.m().overlay.reset();
  r.run(dispatch(r.m(), *bindingByID(keyFollow), {}));
  EXPECT_EQ(r.m().status.text, "There is nobody to follow here. Open a thread list, a thread, Who or Following first.");
  r.run(dispatch(r.m(), *bindingByID(keyPrice), {}));
  EXPECT_EQ(r.m().status.text, "This board does not offer negotiations.");
  r.run(dispatch(r.m(), *bindingByID(keyNew), {}));
  EXPECT_TRUE(r.m().overlay) << "the new-message composer";
}

TEST(MailKeys, HintsInOrder) {
  mailRig r(1);
  r.openMail();
  EXPECT_THAT(r.mail().hints(drawCtx(r.m())),
              ElementsAre("esc/← back", "enter read", "↑↓ move", "n new", "x mute", "p profile", "g go", "? help"));
}

// ---- drawing ----

// A preview that needs the room, cut inside its one long word: the name cell is held to its width, a
// quarter of the row at most 20.
const std::string kLongPreview = "hello" + std::string(150, 'o');

TEST(MailView, NarrowRowsTakeTwoLinesAndWideRowsOneWithANameCell) {
  mailRig r;
  convRow row = rowsOf({1})[0];
  row.With = "averyveryverylonghandlename";
  row.Preview = kLongPreview;
  row.Unread = 2;
  // 55 is the widest row that still takes two lines; at 56 it becomes one. The 27-character name
  // is shown whole here because the preview has a line of its own.
  auto narrow = tuikit::StrippedLines(r.mail().rowLines(drawCtx(r.m()), 55, true, row));
  ASSERT_EQ(narrow.size(), 2u);
  EXPECT_TRUE(narrow[0].starts_with(">averyveryverylonghandlename")) << narrow[0];
  EXPECT_THAT(narrow[0], HasSubstr(" 2 new    -"));
  EXPECT_EQ(narrow[1].substr(0, 7), "  hello");

  struct tc {
    int w;
    int cell;
  };
  // The long preview forces the name into its cell: 12 columns at a width of 56, 13 at 60, and the
  // limit of 20 at 100.
  for (const tc& c : {tc{56, 12}, tc{60, 13}, tc{100, 20}}) {
    SCOPED_TRACE(c.w);
    auto wide = tuikit::StrippedLines(r.mail().rowLines(drawCtx(r.m()), c.w, false, row));
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(widthOf(wide[0]), c.w);
    // Marker, the cell, a blank, then the preview.
    EXPECT_EQ(Slice(wide[0], 1 + c.cell, 1 + c.cell + 6), " hello") << wide[0];
    EXPECT_TRUE(wide[0].ends_with(" 2 new    -"));
  }
  // A preview that leaves room: the name is not cut.
  row.Preview = "hi";
  // The short preview gives its unused room back, so all 27 characters of the name fit at a width
  // where the cell was held to 12.
  EXPECT_TRUE(tuikit::StrippedLines(r.mail().rowLines(drawCtx(r.m()), 56, false, row))[0].starts_with(
      " averyveryverylonghandlename hi"));
}

TEST(MailView, BadgesFollowTheNameAndTheNameIsCutToLeaveThemRoom) {
  mailRig r;
  convRow row = rowsOf({1})[0];
  row.With = "helperbotwithalongname";
  row.Bot = true;
  row.Ad = "[AD]";
  row.Preview = kLongPreview;
  std::string line = tuikit::StrippedLines(r.mail().rowLines(drawCtx(r.m()), 100, false, row))[0];
  // A cell of 20: 8 for the agent badge, 5 for the label, 7 for the name.
  EXPECT_TRUE(line.starts_with(" helper\u2026 [AGENT] [AD] hello")) << line;
}

// Every row of the list keeps the list's columns: the names as wide as the widest with its badge, the
// previews after them, the counts of new messages right-aligned in one column and the ages in another.
TEST(MailView, TheRowsKeepTheListsColumns) {
  mailRig r;
  std::vector<convRow> rows = rowsOf({1, 2, 3});
  rows[0].With = "ana";
  rows[0].Preview = "see you";
  rows[1].With = "helper-bot";
  rows[1].Bot = true;
  rows[1].Preview = "Your answer is ready.";
  rows[1].Unread = 12;
  rows[2].With = "teo";
  rows[2].Preview = "hello there, this preview goes on for longer than any row of the list can show it";
  rows[2].Unread = 1;
  mailScreen& s = r.mail();
  s.setRows(std::move(rows), "", true);
  struct Case {
    int w;
    std::vector<std::string> want;
  };
  // The widest name is "helper-bot [AGENT]" with 18 columns. With the marker before it and a blank
  // after it, previews start at column 20 on every wide row. At 40 columns each preview moves to
  // its own line, indented by two.
  for (const Case& c : std::vector<Case>{
           {80,
            {">ana                see you                                                    -",
             " helper-bot [AGENT] Your answer is ready.                            12 new    -",
             " teo                hello there, this preview goes on for longer\u2026     1 new    -"}},
           {40,
            {">ana                                   -", "  see you", " helper-bot [AGENT]          12 new    -",
             "  Your answer is ready.", " teo                          1 new    -",
             "  hello there, this preview goes on for\u2026"}}}) {
    SCOPED_TRACE(c.w);
    s.sync(r.m(), c.w, 20);
    std::vector<std::string> got;
    for (std::string l : tuikit::StrippedLines(s.view(drawCtx(r.m()), c.w, 20))) {
      // Padding is stripped, and lines that were all blank, such as gaps between rows, are
      // skipped. Stopping at the expected number of lines keeps the rule and the sentence at the
      // foot out of the comparison.
      l.erase(l.find_last_not_of(' ') + 1);
      if (!l.empty()) got.push_back(l);
      if (got.size() == c.want.size()) break;
    }
    EXPECT_THAT(got, ElementsAreArray(c.want));
  }
}

TEST(MailView, EmptyTextsAndThePrivacySentenceAtTheFoot) {
  mailRig r;
  mailScreen& s = r.mail();
  s.sync(r.m(), 80, 12);
  auto view = tuikit::StrippedLines(s.view(drawCtx(r.m()), 80, 12));
  ASSERT_EQ(view.size(), 12u);
  EXPECT_TRUE(view[0].starts_with("Loading\u2026"));
  EXPECT_EQ(view[11].substr(0, privacy.size()), privacy);
  std::string rule;
  // Appended piece by piece because the rule's character takes several bytes in UTF-8, so a string
  // cannot be filled with it as a single char.
  for (int i = 0; i < 80; ++i) rule += "\u2500";
  EXPECT_EQ(view[10], rule);

  // A fresh answer with an empty page counts as loaded, which turns "Loading…" into the text for
  // an empty list.
  s.update(r.m(), mailMsg{.fresh = true});
  view = tuikit::StrippedLines(s.view(drawCtx(r.m()), 80, 12));
  EXPECT_TRUE(view[0].starts_with("No conversations yet."));
  EXPECT_TRUE(view[1].starts_with("Press n to write to someone, or g w to see who is on.")) << "no line for the empty text";
  EXPECT_FALSE(s.listItems(drawCtx(r.m()), 80, 12)) << "no items while an empty text shows";

  // A narrow column wraps the sentence; the list gives up the lines it takes.
  auto narrow = tuikit::StrippedLines(s.view(drawCtx(r.m()), 30, 12));
  // The three lines take indexes 9 to 11 of the 12, so the sentence now starts at 9 instead of 11.
  EXPECT_EQ(s.privacyLines(30).size(), 3u);
  EXPECT_TRUE(narrow[9].starts_with("Direct messages are not"));
}

TEST(MailView, FitAndGapFollowTheWidthTheDensityAndTheHeight) {
  struct tc {
    const char* density;
    int termH;
    int w;
    int h;
    int rowH, gap, fit;
  };
  // At 80 columns the sentence and the rule take 2 of 20 lines, leaving 18 one-line rows. At 40
  // they take 3, leaving 17: six two-line rows with five gaps fill them, or eight without gaps.
  // One-line rows get no gap even when comfortable, and a pane one line high still reports a fit
  // of 1.
  for (const tc& c : {tc{"auto", 24, 80, 20, 1, 0, 18}, tc{"comfortable", 24, 80, 20, 1, 0, 18},
                      tc{"comfortable", 24, 40, 20, 2, 1, 6}, tc{"auto", 24, 40, 20, 2, 0, 8},
                      tc{"auto", 30, 40, 20, 2, 1, 6}, tc{"compact", 40, 40, 20, 2, 0, 8}, tc{"auto", 24, 80, 1, 1, 0, 1}}) {
    SCOPED_TRACE(std::string(c.density) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    Deps d;
    d.Config.UI.Density = c.density;
    mailRig r(0, false, d);
    // The "auto" density looks at the height of the terminal, not of the pane: the same 40x20 pane
    // has no gap at 24 lines and a gap at 30.
    r.send(term::WindowSizeMsg{100, c.termH});
    mailScreen& s = r.mail();
    s.sync(r.m(), c.w, c.h);
    EXPECT_EQ(s.rowH, c.rowH);
    EXPECT_EQ(s.gap, c.gap);
    EXPECT_EQ(s.fit, c.fit);
  }
}

TEST(MailView, TheCursorStaysInViewAndTheOffsetNeverLeavesRoomBelow) {
  mailRig r;
  mailScreen& s = r.mail();
  s.setRows(rowsOf(mailIDs(1, 30)), "", false);
  s.cursor = 25;
  s.sync(r.m(), 80, 12);  // fit 10: 12 less the sentence and the rule
  EXPECT_EQ(s.fit, 10);
  // The smallest scroll that shows row 25 as the last of ten: 25 - 10 + 1 = 16.
  EXPECT_EQ(s.offset, 16);
  s.cursor = 3;
  s.sync(r.m(), 80, 12);
  // Moving above the window makes the cursor's row the first one shown.
  EXPECT_EQ(s.offset, 3);
  // Five rows fit in ten, so an offset of 3 would leave empty lines below the list and goes back
  // to 0.
  s.rows.resize(5);
  s.sync(r.m(), 80, 12);
  EXPECT_EQ(s.offset, 0);
}

TEST(MailView, TheDetailPaneSaysHowLongAgoAndHowManyAreUnread) {
  mailRig r;
  // Read from the rig's own clock, so the ages are exact: 10,000 ms ago is "now" and 300,000 ms
  // ago is "5m ago". A time of 0 means none is known and shows as "-".
  auto t = std::chrono::duration_cast<std::chrono::milliseconds>(r.r->clock->now().time_since_epoch()).count();
  struct tc {
    int64_t last;
    int64_t unread;
    std::string line;
    std::string count;
  };
  for (const tc& c : {tc{t - 10'000, 1, "last message now", "1 unread message"},
                      tc{t - 300'000, 2, "last message 5m ago", "2 unread messages"}, tc{0, 0, "last message -", ""}}) {
    SCOPED_TRACE(c.line);
    mailScreen& s = r.mail();
    s.setRows(rowsOf({1}), "", true);
    s.rows[0].Last = c.last;
    s.rows[0].Unread = c.unread;
    auto d = tuikit::StrippedLines(s.detail(drawCtx(r.m()), 60, 10));
    // The extra blank checks that the text ends there and padding follows, so a longer wording
    // would fail.
    EXPECT_EQ(d[1].substr(0, c.line.size() + 1), c.line + " ");
    if (c.count.empty()) {
      EXPECT_TRUE(d[2].find_first_not_of(' ') == std::string::npos);
    } else {
      EXPECT_EQ(d[2].substr(0, c.count.size()), c.count);
    }
    EXPECT_THAT(d, ::testing::Contains(HasSubstr("Press enter to read this conversation.")));
  }
  // A screen with no rows has no selection, so the pane falls back to its prompt.
  mailScreen empty;
  EXPECT_THAT(tuikit::StrippedLines(empty.detail(drawCtx(r.m()), 60, 3))[0],
              HasSubstr("Select a conversation and press enter to read it."));
}

}  // namespace
}  // namespace nuvrel::tui::testing
