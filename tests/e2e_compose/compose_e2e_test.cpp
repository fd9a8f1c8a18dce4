// Replies and edits end to end: the real program in a pseudo-terminal against the test board.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

std::string composeSeed() {
  auto seed = nlohmann::json::parse(testutil::ReadFile(COMPOSE_SEED));
  auto more = nlohmann::json::parse(testutil::ReadFile(COMPOSE_FIXTURE));
  for (auto& t : more["threads"]) seed["threads"].push_back(t);
  return seed.dump();
}

class ComposeE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({.seed = composeSeed()}).value();
    // The fixture's posts are old: a long edit window keeps the member's own post editable. The
    // body limit is the interface's own default.
    ASSERT_TRUE(board->PatchBoard(R"({"edit_window_seconds": 900000000, "limits": {"body_max": 20000}})"));
    ASSERT_TRUE(MakeMemberFolder(*board, home.path, {.extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n"}));
    t = RunIn(*board, home.path, {.terminal = {.cols = 120, .rows = 30}});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->WaitForText("Compose here", 15s)) << t->Text();
    t->Key("/");
    t->Send("Compose here");
    ASSERT_TRUE(t->WaitForText("enter keep")) << t->Text();
    t->Key("enter");
    ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("enter keep") == std::string::npos; }));
    t->Key("enter");
    ASSERT_TRUE(t->WaitForText("Is this a good point?", 10s)) << t->Text();
  }

  // The body of the last request to the path, as JSON.
  nlohmann::json lastBody(const std::string& method, const std::string& path) {
    nlohmann::json out;
    for (const auto& r : board->Log()) {
      if (r.method == method && r.path == path) out = nlohmann::json::parse(r.body);
    }
    return out;
  }

  testutil::TempDir home{"e2e-compose"};
  std::unique_ptr<testboard::Board> board;
  std::unique_ptr<Terminal> t;
};

TEST_F(ComposeE2E, ReplyToAPost) {
  t->Key("r");
  ASSERT_TRUE(t->WaitForText("Reply to alice")) << t->Text();
  EXPECT_TRUE(t->WaitForText("20000 left")) << t->Text();
  t->Send("Yes it is");
  ASSERT_TRUE(t->WaitForText("19991 left")) << t->Text();
  t->Key("tab");
  t->Key("enter");
  ASSERT_TRUE(board->WaitForCount("POST", "/v1/threads/50/posts", 1));
  const auto body = lastBody("POST", "/v1/threads/50/posts");
  EXPECT_EQ(body["body"], "Yes it is");
  EXPECT_EQ(body["parent_post"], 51);
  ASSERT_TRUE(t->WaitForText("Your reply was posted.", 10s)) << t->Text();
  // The new post, the member's own, is the selected one.
  EXPECT_TRUE(t->WaitForText(">  mira · now", 10s)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Yes it is")) << t->Text();
}

// An emoji sequence typed in one write from the terminal is posted whole, joiners and all.
TEST_F(ComposeE2E, TypedEmojiSequenceKeepsItsJoiners) {
  const std::string family = "\U0001F469\u200D\U0001F469\u200D\U0001F467";
  t->Key("r");
  ASSERT_TRUE(t->WaitForText("Reply to alice")) << t->Text();
  t->Send("Us " + family);
  ASSERT_TRUE(t->WaitForText("19979 left")) << t->Text();
  t->Key("tab");
  t->Key("enter");
  ASSERT_TRUE(board->WaitForCount("POST", "/v1/threads/50/posts", 1));
  EXPECT_EQ(lastBody("POST", "/v1/threads/50/posts")["body"], "Us " + family);
}

TEST_F(ComposeE2E, OfflineKeepsTheText) {
  t->Key("r");
  ASSERT_TRUE(t->WaitForText("Reply to alice")) << t->Text();
  t->Send("Kept words");
  board->AddFault(testboard::Fault::Cut().On("", "*"));
  t->Key("tab");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("You are offline; posting is not available.", 15s)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Kept words")) << t->Text();
}

TEST_F(ComposeE2E, EditOwnPost) {
  t->Key("j");
  t->Key("e");
  ASSERT_TRUE(t->WaitForText("Edit your post")) << t->Text();
  t->Send("!");
  t->Key("tab");
  t->Key("enter");
  ASSERT_TRUE(board->WaitForCount("PATCH", "/v1/posts/52", 1));
  EXPECT_EQ(lastBody("PATCH", "/v1/posts/52")["body"], "My own words!");
  EXPECT_TRUE(t->WaitForText("Your edit was saved.", 10s)) << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
