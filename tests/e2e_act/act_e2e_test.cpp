// Acting in the reader end to end: hiding one's own post after the footer's question, boosting with
// the count shown at once and undone on a refusal, and the texts of hidden posts.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

std::string actSeed() {
  auto seed = nlohmann::json::parse(testutil::ReadFile(ACT_SEED));
  auto more = nlohmann::json::parse(testutil::ReadFile(ACT_FIXTURE));
  for (auto& t : more["threads"]) seed["threads"].push_back(t);
  return seed.dump();
}

class ActE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({.seed = actSeed()}).value();
    ASSERT_TRUE(MakeMemberFolder(*board, home.path, {.extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n"}));
  }

  // Opens "Acting in the reader" from the home list, with its first post selected.
  std::unique_ptr<Terminal> openThread() {
    auto t = RunIn(*board, home.path, {.terminal = {.cols = 140, .rows = 36}});
    if (!t) return t;
    EXPECT_TRUE(t->WaitForText("Acting in the reader", 15s)) << t->Text();
    t->Key("/");
    t->Send("Acting in the reader");
    EXPECT_TRUE(t->WaitForText("enter keep")) << t->Text();
    t->Key("enter");
    EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("enter keep") == std::string::npos; }));
    t->Key("enter");
    EXPECT_TRUE(t->WaitForText("Acting opens here.", 10s)) << t->Text();
    return t;
  }

  testutil::TempDir home{"e2e-act"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(ActE2E, HidingOwnPostAsksOnTheFooterThenSendsTheHide) {
  auto t = openThread();
  ASSERT_TRUE(t);
  t->Key("j");
  t->Key("D");
  ASSERT_TRUE(t->WaitForText("Hide your post #14002 (kept by NUVREL; may be licensed)? y/n")) << t->Text();
  EXPECT_EQ(board->Count("POST", "/v1/posts/14002/hide"), 0u);
  t->Key("y");
  ASSERT_TRUE(board->WaitForCount("POST", "/v1/posts/14002/hide", 1));
  EXPECT_TRUE(t->WaitForText("Hidden by its author")) << t->Text();
  EXPECT_TRUE(t->WaitForText("Your post is hidden.")) << t->Text();
  EXPECT_EQ(t->Text().find("My own reply, to be hidden."), std::string::npos);
}

TEST_F(ActE2E, BoostShowsAtOnceAndARefusalUndoesIt) {
  auto t = openThread();
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("0 boosts")) << t->Text();
  t->Key("b");
  ASSERT_TRUE(t->WaitForText("1 boost · you boosted")) << t->Text();
  ASSERT_TRUE(board->WaitForCount("POST", "/v1/threads/140/boost", 1));

  // The refusal comes late enough to see the change first.
  board->AddFault(testboard::Fault::Refuse(403, "forbidden", "no boosting here")
                      .On("DELETE", "/v1/threads/140/boost")
                      .After(1500ms));
  t->Key("b");
  ASSERT_TRUE(t->WaitForText("0 boosts")) << t->Text();
  EXPECT_TRUE(t->WaitForText("Could not remove the boost:")) << t->Text();
  EXPECT_TRUE(t->WaitForText("1 boost · you boosted")) << t->Text();
}

TEST_F(ActE2E, HiddenPostsShowTheirTextsUnderTheirRule) {
  auto t = openThread();
  ASSERT_TRUE(t);
  // The member's own hidden post opens by itself, with what the member can do about it.
  ASSERT_TRUE(t->WaitForText("My post the moderators hid.", 10s)) << t->Text();
  EXPECT_TRUE(t->WaitForText("You can appeal this. Press A.")) << t->Text();
  EXPECT_NE(t->Text().find("(yours)"), std::string::npos);

  EXPECT_EQ(t->Text().find("Off-topic words kept under the rule."), std::string::npos);
  t->Key("j");
  t->Key("j");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Off-topic words kept under the rule.", 10s)) << t->Text();
  const std::string text = t->Text();
  // The board names this post's rule by its wording: it is said once, after the rule's number.
  const size_t head = text.find("hidden under rule 1: No disruption");
  ASSERT_NE(head, std::string::npos) << text;
  EXPECT_LT(head, text.find("Off-topic words kept under the rule."));
  EXPECT_TRUE(board->WaitForCount("GET", "/v1/posts/14003/hidden", 1));
}

}  // namespace
}  // namespace nuvrel::e2e
