// The Social and Mix feeds end to end: the real binary against the test board, signed in as a
// member who follows two accounts that post.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/board.hpp"
#include "board/fetch.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

// The Home fixture with mira following teo and tom.
std::string followingSeed() {
  std::string seed = testutil::ReadFile(HOME_FIXTURE);
  const std::string at = "\"subscriptions\": [";
  size_t pos = seed.find(at);
  if (pos == std::string::npos) return seed;
  seed.insert(pos, R"("follows": [{"follower": "mira", "followed": "teo", "since": 1767225600000},
                                 {"follower": "mira", "followed": "tom", "since": 1767225600000}],
 )");
  return seed;
}

class SocialE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = followingSeed()}).value(); }

  // Writes as another member, straight to the board.
  void post(std::string_view handle, const std::string& path, const std::string& body) {
    testboard::FetchOptions o{.method = "POST",
                              .body = body,
                              .headers = {"Content-Type: application/json"},
                              .bearer = board->IssueToken(handle).value()};
    auto f = testboard::Fetch(board->URL() + path, o);
    ASSERT_EQ(f.status, 201) << path << ": " << f.body;
  }

  std::unique_ptr<Terminal> start(int cols, int rows) {
    auto t = RunAs(*board, home.path,
                   RunAsOptions{.extraConfig = "\n[ui]\nsplash = \"off\"\n", .terminal = {.cols = cols, .rows = rows}});
    EXPECT_TRUE(t);
    return t;
  }

  testutil::TempDir home{"e2e-social"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(SocialE2E, FollowedActivityOpensAndLiveRefreshes) {
  post("tom", "/v1/threads/202/posts", R"({"body":"Leek and potato, always."})");
  auto t = start(80, 24);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("Loops in practice", kWait)) << t->Text();

  // 3: the activity of teo and tom, newest first.
  t->Send("3");
  ASSERT_TRUE(t->WaitForText("tom replied \u00b7 ", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("teo started a thread \u00b7 ", kWait)) << t->Text();
  EXPECT_TRUE(board->WaitForCount("GET", "/v1/me/following/activity", 1));
  EXPECT_TRUE(t->With([](const VTScreen& s) { return s.Row(s.Find("tom replied").second).starts_with("> tom"); }))
      << "the newest row is selected\n" << t->Text();

  // enter opens the reader on that post.
  t->Key("enter");
  ASSERT_TRUE(board->WaitForCount("GET", "/v1/threads/202", 1, kWait));
  ASSERT_TRUE(t->WaitForText("cooking · 1 reply", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Leek and potato, always.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("r reply", kWait)) << "the reader has the keys\n" << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForText("tab feed", kWait)) << "back in the feed\n" << t->Text();

  // A thread teo starts now reaches the feed through the live refresh.
  size_t asked = board->Count("GET", "/v1/me/following/activity");
  post("teo", "/v1/districts/cooking/threads", R"({"title":"Bread at dawn","body":"From teo.","tags":[]})");
  ASSERT_TRUE(t->WaitForText("Bread at dawn", kWait)) << t->Text();
  EXPECT_TRUE(board->WaitForCount("GET", "/v1/me/following/activity", asked + 1));

  // 4: Mix carries the Social threads tagged "soc".
  t->Send("4");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find(" soc") != std::string::npos; }, kWait))
      << t->Text();
  EXPECT_TRUE(t->WaitForText("Bread at dawn", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Loops in practice", kWait)) << t->Text();

  // f on a Social row unfollows its author; the feed is loaded again without them.
  t->Send("3");
  ASSERT_TRUE(t->WaitForText("> tom replied", kWait)) << "the selection stayed on its post\n" << t->Text();
  t->Send("k");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Find("> teo started a thread").second >= 0; }, kWait))
      << t->Text();
  t->Send("f");
  ASSERT_TRUE(t->WaitForText("No longer following teo.", kWait)) << t->Text();
  EXPECT_TRUE(board->WaitForCount("DELETE", "/v1/users/teo/follow", 1, kWait));
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("teo started") == std::string::npos; }, kWait))
      << t->Text();
  EXPECT_TRUE(t->WaitForText("> tom replied", kWait)) << t->Text();
}

// Posts that come while another screen covers Home only mark its feeds: the return reads each feed
// once, and the answer that brings them reads nothing more.
TEST_F(SocialE2E, AReturnHomeReadsEachFeedOnce) {
  auto t = start(100, 30);
  ASSERT_TRUE(t);
  const std::vector<std::string> feeds{"GET /v1/feed*", "GET /v1/threads?*", "GET /v1/me/following/activity*"};
  ASSERT_TRUE(Settle(*t, *board, {.loads = feeds, .shows = {"Loops in practice"}})) << t->Text();
  ASSERT_TRUE(board->Live().WaitOpen(1, kWait));
  t->Send("g");
  t->Send("b");
  ASSERT_TRUE(t->WaitForText("2 districts · 2 threads", kWait)) << t->Text();

  // The live post reaches the program under Browse: it asks for the unread counts at once.
  size_t unread = board->Count("GET", "/v1/me/unread");
  post("tom", "/v1/districts/programming/threads", R"({"title":"Ranges at work","body":"From tom.","tags":[]})");
  ASSERT_TRUE(board->WaitForCount("GET", "/v1/me/unread", unread + 1, kWait)) << t->Text();
  const size_t sub = board->Count("GET", "/v1/feed"), hot = board->Count("GET", "/v1/threads"),
               soc = board->Count("GET", "/v1/me/following/activity");

  t->Send("g");
  t->Send("h");
  ASSERT_TRUE(t->WaitForText("Ranges at work", kWait)) << "Subscribed has it\n" << t->Text();
  for (const char* feed : {"2", "3"}) {
    t->Send(feed);
    const std::string strip = std::string(feed) == "2" ? "[Hot]" : "[Social]";
    ASSERT_TRUE(t->WaitFor(
        [&](const VTScreen& s) { return s.Find(strip).second >= 0 && s.Find("Ranges at work").second >= 0; }, kWait))
        << strip << " has it\n"
        << t->Text();
  }
  // Browse once more: its directory read comes after any read the answers above would have asked for.
  size_t zones = board->Count("GET", "/v1/zones");
  t->Send("g");
  t->Send("b");
  ASSERT_TRUE(board->WaitForCount("GET", "/v1/zones", zones + 1, kWait)) << t->Text();
  EXPECT_EQ(board->Count("GET", "/v1/feed"), sub + 1);
  EXPECT_EQ(board->Count("GET", "/v1/threads"), hot + 1);
  EXPECT_EQ(board->Count("GET", "/v1/me/following/activity"), soc + 1);
}

}  // namespace
}  // namespace nuvrel::e2e
