// A conversation in the reader: merging pages, older pages, the answers of its loads and its header.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "tui/core/bindings.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/people/conversation.hpp"
#include "tui/people/people.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/runner.hpp"
#include "tui_reader/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::HasSubstr;

// Checks how a reader takes in a conversation page by page. The plain tests hand rows straight to
// setMessages and prependOlder, then look at the held ids, the selection and the cursor for older
// messages. The ConvFixture tests go the longer way: the Runner runs a command from openConv,
// cmdConv, refreshConv or a key, ConvAPI supplies the page, and the answer changes the model's
// reader.
postRow msgRow(int64_t id) {
  postRow p;
  p.ID = id;
  p.Author = "ana";
  p.Body = "message " + std::to_string(id);
  return p;
}

std::vector<postRow> msgRows(int64_t from, int64_t to) {
  std::vector<postRow> out;
  for (int64_t id = from; id <= to; ++id) out.push_back(msgRow(id));
  return out;
}

std::vector<int64_t> ids(const readerState& r) {
  std::vector<int64_t> out;
  for (const auto& p : r.posts) out.push_back(p.ID);
  return out;
}

std::vector<int64_t> range(int64_t from, int64_t to) {
  std::vector<int64_t> out;
  for (int64_t id = from; id <= to; ++id) out.push_back(id);
  return out;
}

readerState& convReader(Model& m, int64_t id = 5) { return newConvReader(m, id, "bo", "Bo", false, ""); }

TEST(ConvMessages, PagesMergeAsTheyArrive) {
  auto m = readerModel();
  readerState& r = convReader(*m);
  r.setMessages(msgRows(401, 500), "A");
  // The pages share 452 to 500, so only 501 is new: 101 messages are held and the newest is at
  // index 100.
  r.setMessages(msgRows(452, 501), "B");
  EXPECT_EQ(ids(r), range(401, 501)) << "a newer first page keeps the older messages held";
  EXPECT_EQ(r.conv->older, "A") << "the cursor still points before the oldest held message";
  EXPECT_EQ(r.sel, 100) << "a selection on the last message moves to the newest";

  // Index 10 is message 411 (401 + 10), away from the end, so the next pages must leave the
  // selection there while 502 is added behind it.
  r.sel = 10;
  r.setMessages({}, "C");
  EXPECT_EQ(ids(r), range(401, 501)) << "an empty page on a loaded conversation changes nothing";
  EXPECT_EQ(r.conv->older, "A");
  r.setMessages(msgRows(452, 502), "B");
  EXPECT_EQ(r.posts[r.sel].ID, 411) << "any other selection stays on its message";
  EXPECT_TRUE(r.keepAnchor);
}

TEST(ConvMessages, SavedThenFreshTakesTheFreshCursor) {
  auto m = readerModel();
  readerState& r = convReader(*m);
  r.setMessages(msgRows(451, 500), "");
  // Both pages hold the same ids, so only the cursor can show that the second was taken in: an
  // empty cursor gives way to B.
  r.setMessages(msgRows(451, 500), "B");
  EXPECT_EQ(ids(r), range(451, 500));
  EXPECT_EQ(r.conv->older, "B");
}

TEST(ConvMessages, APageThatLeavesAGapReplacesAndAMergedPageFillsAMissingCursor) {
  struct tc {
    const char* name;
    int64_t heldFrom, heldTo;
    std::string heldCursor;
    int64_t from, to;
    std::string cursor;
    std::vector<int64_t> want;
    std::string wantCursor;
  };
  // The new page's cursor decides what a gap means. In the first case B can page back to 501 to
  // 599, so the 100 held messages go and 51 remain. In the second nothing leads back there, so
  // both runs are kept, 151 messages with the held cursor A.
  const tc cases[] = {
      {"no shared message, a cursor: the page replaces", 401, 500, "A", 600, 650, "B", range(600, 650), "B"},
      {"no shared message, no cursor: nothing to page back to", 401, 500, "A", 600, 650, "", [] {
         auto v = range(401, 500);
         for (int64_t id : range(600, 650)) v.push_back(id);
         return v;
       }(), "A"},
      {"a saved copy merged with a newer page takes its cursor", 451, 500, "", 452, 501, "B", range(451, 501), "B"},
      {"held messages keep their own cursor", 401, 500, "A", 452, 501, "B", range(401, 501), "A"},
  };
  for (const auto& c : cases) {
    auto m = readerModel();
    readerState& r = convReader(*m);
    r.setMessages(msgRows(c.heldFrom, c.heldTo), c.heldCursor);
    r.setMessages(msgRows(c.from, c.to), c.cursor);
    EXPECT_EQ(ids(r), c.want) << c.name;
    EXPECT_EQ(r.conv->older, c.wantCursor) << c.name;
  }
}

TEST(ConvMessages, EmptyFirstPageShowsNoMessagesYet) {
  auto m = readerModel();
  readerState& r = convReader(*m);
  r.setMessages({}, "");
  EXPECT_TRUE(r.loaded);
  EXPECT_FALSE(r.loading);
  r.build(*m, 40);
  EXPECT_THAT(stripEscapes(r.last->lines_.front()), HasSubstr("No messages yet."));
}

TEST(ConvMessages, SelectIDWaitsForItsMessage) {
  auto m = readerModel();
  readerState& r = convReader(*m);
  r.selectID = 503;
  r.setMessages(msgRows(490, 500), "");
  // Index 2 is message 492. Away from the end a selection stays put when pages arrive, so the
  // later jump to 503, which is also the newest message, can only come from selectID.
  r.sel = 2;
  r.setMessages(msgRows(490, 502), "");
  EXPECT_EQ(r.selectID, 503) << "kept for the next answer";
  r.setMessages(msgRows(490, 503), "");
  EXPECT_EQ(r.posts[r.sel].ID, 503);
  EXPECT_EQ(r.selectID, 0);
  EXPECT_TRUE(r.follow);
}

TEST(ConvMessages, OlderPagesAddOnlyNewMessagesAndKeepTheSelection) {
  auto m = readerModel();
  readerState& r = convReader(*m);
  r.setMessages(msgRows(401, 450), "A");
  r.sel = 3;
  // 401 and 402 are held already, so 11 messages go in front. The selection must move from index 3
  // to index 14 to stay on 404.
  r.prependOlder(msgRows(390, 402), "B");
  EXPECT_EQ(ids(r), range(390, 450));
  EXPECT_EQ(r.posts[r.sel].ID, 404);
  EXPECT_EQ(r.conv->older, "B");
  // Keeping B here would make the next request ask for this same page again.
  r.prependOlder(msgRows(395, 400), "C");
  EXPECT_EQ(ids(r), range(390, 450)) << "a page of known messages adds nothing";
  EXPECT_EQ(r.conv->older, "C") << "but its cursor is taken";
}

// Serves one conversation: a first page of 50 and the pages before it.
struct ConvAPI : client::testkit::FakeAPI {
  // An empty cursor answers 451 to 500 with A as the next cursor; any other cursor answers 401 to
  // 450 with an empty one, which ends the paging.
  Result<client::MessagePage> DMMessages(const Context&, int64_t id, std::string_view cursor, int64_t) override {
    // Written down before the failure check, so a failed call counts as a fetch too. With an empty
    // cursor the note ends in a space, as in "DMMessages 5 ".
    note("DMMessages " + std::to_string(id) + " " + std::string(cursor));
    std::lock_guard lock(mu);
    if (fail) return std::unexpected(client::testkit::Unreachable("DMMessages"));
    client::MessagePage p;
    const int64_t from = cursor.empty() ? 451 : 401;
    for (int64_t i = from; i < from + 50; ++i) {
      client::Message msg;
      msg.ID = i;
      msg.ConversationID = id;
      msg.Author = "bo";
      msg.Body = "message " + std::to_string(i);
      p.Messages.push_back(msg);
    }
    p.NextCursor = cursor.empty() ? "A" : "";
    return p;
  }
  // Compares whole notes, not beginnings: "DMMessages 5 " counts first pages only, and "DMMessages
  // 5 A" only the page before.
  size_t fetches(std::string_view what) const {
    auto c = calls();
    return static_cast<size_t>(std::ranges::count(c, std::string(what)));
  }
  std::mutex mu;
  bool fail = false;
};

// SetUp builds the parts in the order they need one another: the api goes into Deps, Deps into the
// model, and the model into the runner. One fake clock is given to both Deps and the runner.
struct ConvFixture : ::testing::Test {
  void SetUp() override {
    api = std::make_shared<ConvAPI>();
    Deps d;
    d.API = api;
    tuikit::useClock(d, clock);
    m = readerModel(d);
    run = std::make_unique<tuikit::Runner>(m, clock);
  }
  void open(int64_t id = 5) {
    convRow row{.ID = id, .With = "bo", .WithKey = "Bo"};
    run->run(openConv(*m, row));
  }
  std::shared_ptr<tuikit::FakeClock> clock = std::make_shared<tuikit::FakeClock>();
  std::shared_ptr<ConvAPI> api;
  std::shared_ptr<Model> m;
  std::unique_ptr<tuikit::Runner> run;
};

TEST_F(ConvFixture, OpeningLoadsTheLastPageAndSelectsTheNewest) {
  open();
  ASSERT_TRUE(m->reader && m->reader->conv);
  EXPECT_EQ(m->focus, paneReader);
  EXPECT_EQ(m->reader->posts.size(), 50u);
  EXPECT_EQ(m->reader->sel, 49);
  EXPECT_EQ(m->reader->conv->older, "A");
  EXPECT_TRUE(m->reader->fresh);

  // A saved copy that arrives after the fresh page is ignored.
  run->send(convMsg{.id = 5, .msgs = {}});
  EXPECT_EQ(m->reader->posts.size(), 50u);
  // An answer for another conversation is dropped.
  run->send(convMsg{.id = 6, .msgs = {}, .fresh = true});
  EXPECT_EQ(m->reader->posts.size(), 50u);
}

TEST_F(ConvFixture, OlderPageOnlyNearTheTopAndOnceAtATime) {
  open();
  readerState& r = *m->reader;
  r.sync(*m, 60, 20);
  r.sel = 3;
  r.scroll = 5;
  term::Cmd up = r.key(*m, keyUp);  // to the third message, the view scrolled down
  EXPECT_EQ(r.sel, 2);
  EXPECT_EQ(r.scroll, 5);
  EXPECT_FALSE(up);
  run->run(std::move(up));
  EXPECT_EQ(api->fetches("DMMessages 5 A"), 0u);
  // The selection goes from index 2 to 3, back to 2 and then to 1, and the whole walk costs one
  // fetch.
  run->run(r.key(*m, keyDown));
  run->run(r.key(*m, keyUp));
  run->run(r.key(*m, keyUp));  // the second message
  EXPECT_EQ(api->fetches("DMMessages 5 A"), 1u);
  EXPECT_EQ(r.posts.front().ID, 401);
  EXPECT_EQ(r.conv->older, "") << "the service has nothing older";
  run->run(r.key(*m, keyFirst));
  EXPECT_EQ(api->fetches("DMMessages 5 A"), 1u);

  // The cursor is put back by hand, so an empty cursor cannot be what holds back the fetch;
  // loadingOlder must.
  r.conv->older = "A";
  r.conv->loadingOlder = true;
  run->run(r.key(*m, keyUp));
  EXPECT_EQ(api->fetches("DMMessages 5 A"), 1u) << "nothing more while a page is loading";
}

TEST_F(ConvFixture, FailuresAreReportedOnlyForTheFirstLoad) {
  api->fail = true;
  open();
  EXPECT_TRUE(m->reader->failed);
  EXPECT_THAT(m->status.text, HasSubstr("load the conversation"));
  m->status = {};
  run->send(convMsg{.id = 5, .err = client::testkit::Unreachable("DMMessages"), .fresh = true, .live = true});
  EXPECT_EQ(m->status.text, "") << "a failed live reload says nothing";

  api->fail = false;
  run->run(cmdConv(*m, 5));
  EXPECT_FALSE(m->reader->failed);
  EXPECT_EQ(m->reader->posts.size(), 50u);
}

TEST_F(ConvFixture, LiveRefreshOnlyWhileTheConversationIsOpenAndLoaded) {
  run->run(refreshConv(*m, 5));
  EXPECT_EQ(api->fetches("DMMessages 5 "), 0u) << "no conversation open";
  open();
  EXPECT_EQ(api->fetches("DMMessages 5 "), 1u);
  run->run(refreshConv(*m, 5));
  EXPECT_EQ(api->fetches("DMMessages 5 "), 2u);
  run->run(refreshConv(*m, 9));
  EXPECT_EQ(api->fetches("DMMessages 9 "), 0u) << "another conversation is not fetched";
}

TEST_F(ConvFixture, KeysOfTheConversation) {
  open();
  run->run(m->reader->key(*m, keyNew));
  EXPECT_TRUE(m->overlay) << "n starts a new message";
  m->overlay.reset();
  run->run(m->reader->key(*m, keyBack));
  EXPECT_EQ(m->focus, paneList);
  EXPECT_TRUE(m->reader) << "the conversation stays in the pane";
}

TEST(ConvHeader, PrivacySentenceOnlyWhenTheListIsNotBeside) {
  auto m = readerModel();
  readerState& r = newConvReader(*m, 5, "bo", "Bo", true, "[AD]");
  m->geo.listW = 30;
  auto beside = convHeader(*m, r, 60);
  ASSERT_EQ(beside.size(), 1u);
  EXPECT_THAT(stripEscapes(beside[0]), HasSubstr("bo [AGENT] [AD]"));
  m->geo.listW = 0;
  auto alone = convHeader(*m, r, 30);
  ASSERT_GT(alone.size(), 1u);
  std::string all;
  // Row 0 is the name line. At 30 cells the sentence wraps, so its rows are joined with a space to
  // find a phrase that breaks between words.
  for (size_t i = 1; i < alone.size(); ++i) all += stripEscapes(alone[i]) + " ";
  EXPECT_THAT(all, HasSubstr("end-to-end encrypted"));
}

// Messages of one to several rows.
std::vector<postRow> tallRows(int64_t from, int64_t to) {
  std::vector<postRow> out = msgRows(from, to);
  for (auto& p : out) {
    // Ids divisible by three get long bodies, so heights differ from message to message and a row
    // start kept from before a change would be off.
    if (p.ID % 3 == 0) p.Body += " and enough words after it to wrap over two or three rows of a narrow pane";
  }
  return out;
}

// However its messages were replaced, the pane places them as a pane that took them in at once.
TEST(ConvMessages, ReplacedMessagesAreMeasuredAgain) {
  struct tc {
    const char* name;
    std::function<void(readerState&)> change;
  };
  const std::vector<tc> cases = {
      {"an older page", [](readerState& r) { r.prependOlder(tallRows(101, 200), "A"); }},
      {"a newer page", [](readerState& r) { r.setMessages(tallRows(250, 401), ""); }},
      {"two answers before a layout",
       [](readerState& r) {
         r.setMessages(msgRows(1, 200), "");
         // Messages 2 to 200 come a second time with no layout in between, and those divisible by
         // three now have longer bodies: message 3 must be measured by its second text.
         r.setMessages(tallRows(2, 201), "");
       }},
  };
  for (const tc& c : cases) {
    auto m = readerModel();
    readerState& r = convReader(*m);
    r.setMessages(tallRows(201, 400), "B");
    // This sync measures the rows before the change, so measurements left over from it would show
    // up after the second sync.
    r.sync(*m, 40, 20);
    c.change(r);
    r.sync(*m, 40, 20);

    auto m2 = readerModel();
    readerState& fresh = convReader(*m2);
    // The second model gets the resulting posts in one call, with no earlier layout. Selection and
    // scroll are copied so that both views show the same place.
    fresh.setMessages(r.posts, r.conv->older);
    fresh.sel = r.sel;
    fresh.scroll = r.scroll;
    fresh.sync(*m2, 40, 20);
    EXPECT_EQ(r.last->starts, fresh.last->starts) << c.name;
    EXPECT_EQ(r.last->lines_.size(), fresh.last->lines_.size()) << c.name;
    EXPECT_EQ(r.threadView(20), fresh.threadView(20)) << c.name;
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
