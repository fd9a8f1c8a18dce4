// The send path: one call by the composer's mode, with the exact arguments and marks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/client.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/writes.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/send.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

// Records each write as one line of text through note(), which the tests read back from calls().
// Parameters left unnamed, such as the body and the tags, do not reach the record, so no
// expectation here can depend on them.
struct apiWriter : client::testkit::FakeAPI {
  Result<client::Thread> CreateThread(const Context&, std::string_view d, std::string_view t, std::string_view,
                                      const std::vector<std::string>&) override {
    // The brackets make spaces at either end of the title visible in the expected string.
    note("CreateThread " + std::string(d) + " [" + std::string(t) + "]");
    return client::Thread{};
  }
  Result<client::Thread> CreateThreadIn(const Context&, const client::NewThread& in) override {
    note("CreateThreadIn " + in.Subnuvrel + " " + in.AckVersion);
    return client::Thread{};
  }
  Result<client::Post> Reply(const Context&, int64_t id, std::string_view, std::optional<int64_t> parent) override {
    // Only the presence of a parent is recorded, not its value: parentID 7 gives "Reply 5 parent".
    note("Reply " + std::to_string(id) + (parent ? " parent" : ""));
    return client::Post{};
  }
  Result<client::Post> EditPost(const Context&, int64_t id, std::string_view) override {
    note("EditPost " + std::to_string(id));
    // Of these overrides only this one fails, which gives the edit case below its error path.
    return std::unexpected(errors::New("refused"));
  }
  Result<client::Message> SendDM(const Context&, std::string_view to, std::string_view) override {
    note("SendDM " + std::string(to));
    return client::Message{};
  }
};

// A composer of the mode with the title and body set as typed.
composer form(composeMode mode, std::string_view title, std::string_view body) {
  composer c;
  c.mode = mode;
  c.titleEd.setText(title);
  c.bodyEd.setText(body);
  return c;
}

TEST(Compose, OneCallByMode) {
  auto api = std::make_shared<apiWriter>();
  rig r({}, api);
  struct row {
    composer c;
    std::string call;
  };
  std::vector<row> table;
  // The title must arrive untrimmed, with both pairs of spaces. Each row is finished through
  // table.back(), so its assignments have to follow its own push_back before the next row is
  // added.
  table.push_back({form(modeThread, "  hi  ", "b"), "CreateThread tea [  hi  ]"});
  table.back().c.district = "tea";
  table.push_back({form(modeThread, "t", "b"), "CreateThreadIn green "});
  table.back().c.district = "tea";
  table.back().c.nuvrel = "n";
  table.back().c.subnuvrel = "green";
  // A subnuvrel counts only beside a nuvrel. Without one the call falls back to the plain
  // CreateThread, whereas the row above, with both set, goes to CreateThreadIn.
  table.push_back({form(modeThread, "t", "b"), "CreateThread tea [t]"});
  table.back().c.district = "tea";
  table.back().c.subnuvrel = "dropped without a nuvrel";
  table.push_back({form(modeReply, "", "b"), "Reply 5"});
  table.back().c.threadID = 5;
  table.back().c.nuvrel = "left over";
  table.push_back({form(modeReply, "", "b"), "Reply 5 parent"});
  table.back().c.threadID = 5;
  table.back().c.parentID = 7;
  // A DM takes its recipient from the title field: the outer spaces go and a single @ is stripped,
  // so " @@bob " becomes "@bob".
  table.push_back({form(modeDM, " @@bob ", "b"), "SendDM @bob"});
  for (const auto& t : table) {
    auto msg = cmdCompose(r.m(), t.c)();
    ASSERT_TRUE(msg.is<composeDoneMsg>());
    EXPECT_EQ(api->calls().back(), t.call);
    EXPECT_EQ(msg.as<composeDoneMsg>()->c, t.c.id()) << "the result names its form by id";
  }
  composer edit = form(modeEdit, "", "new");
  edit.postID = 9;
  auto failed = *cmdCompose(r.m(), edit)().as<composeDoneMsg>();
  EXPECT_TRUE(failed.err);
  ASSERT_TRUE(failed.post) << "a failed send still carries its one (empty) record";
  EXPECT_FALSE(failed.thread || failed.dm || failed.appeal);
}

// cmdCompose has to copy the form when it builds the command, because the API call happens only
// when send() runs. Thread 5 must win although the composer says 6 by then.
TEST(Compose, TakesTheFormAsItWasWhenMade) {
  auto api = std::make_shared<apiWriter>();
  rig r({}, api);
  composer c = form(modeReply, "", "first");
  c.threadID = 5;
  auto send = cmdCompose(r.m(), c);
  c.bodyEd.setText("changed meanwhile");
  c.threadID = 6;
  send();
  EXPECT_EQ(api->calls().back(), "Reply 5");
}

TEST(Compose, BoostHandsItsArgumentsBack) {
  auto api = std::make_shared<client::testkit::FakeAPI>();
  rig r({}, api);
  // The third argument picks the direction, false being Unboost. The plain fake answers with an
  // error, and the id and the wanted state must come back even so.
  auto msg = *cmdBoost(r.m(), 12, false)().as<boostMsg>();
  EXPECT_EQ(api->calls().back(), "Unboost");
  EXPECT_EQ(msg.id, 12);
  EXPECT_FALSE(msg.want);
  EXPECT_TRUE(msg.err);
}

}  // namespace
}  // namespace nuvrel::tui::testing
