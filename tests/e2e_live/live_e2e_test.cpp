// The live stream as the member sees it: the real program against the test board, whose stream is cut
// and held down, then let back.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "board/board.hpp"
#include "board/fetch.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

size_t occurrences(const std::string& text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(LiveE2E, ACutStreamShowsReconnectingUntilTheBoardTakesItBack) {
  testutil::TempDir home{"e2e-live"};
  auto board = testboard::Board::Start({}).value();
  auto t = RunAs(*board, home.path, {.extraConfig = "\n[ui]\nsplash = \"off\"\n"});
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->WaitForText("mira", 15s)) << t->Text();
  ASSERT_TRUE(board->Live().WaitOpen(1, 15s));
  EXPECT_EQ(t->Text().find("reconnecting"), std::string::npos);

  // Held down: every new stream is refused, so the state stays visible.
  const int down = board->AddFault(testboard::Fault::Refuse(503, "unavailable", "down").On("GET", "/v1/live*"));
  board->Live().DropAll();
  ASSERT_TRUE(t->WaitForText("reconnecting…", 15s)) << t->Text();

  board->RemoveFault(down);
  ASSERT_TRUE(board->Live().WaitOpen(1, 30s));
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("reconnecting") == std::string::npos; }, 15s))
      << t->Text();

  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
}

std::string listsFixture() {
  std::ifstream in(LISTS_FIXTURE);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// mira on the classic home of the garden lists, her stream open.
class GardenE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({.seed = listsFixture()}).value();
    t = RunAs(*board, home.path,
              {.extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n", .terminal = {.cols = 100, .rows = 30}});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->WaitForText("Garden note 25", 15s)) << t->Text();
    ASSERT_TRUE(board->Live().WaitOpen(1, 15s));
  }

  testutil::TempDir home{"e2e-live"};
  std::unique_ptr<testboard::Board> board;
  std::unique_ptr<Terminal> t;
};

// Another member starts threads in the garden while mira's stream is down; once it is back, the
// catch-up brings each one to her feed, once.
TEST_F(GardenE2E, ThreadsStartedWhileCutArriveOnceEach) {

  const int64_t before = board->Live().LastEventID();
  const int down = board->AddFault(testboard::Fault::Refuse(503, "unavailable", "down").On("GET", "/v1/live*"));
  board->Live().DropAll();
  ASSERT_TRUE(t->WaitForText("reconnecting…", 15s)) << t->Text();

  const std::string token = board->IssueToken("tom").value();
  const std::vector<std::string> titles{"Rain barrel", "Seed swap", "Frost cloth"};
  for (const auto& title : titles) {
    testboard::FetchOptions o{.method = "POST",
                              .body = R"({"title":")" + title + R"(","body":"From tom.","tags":[]})",
                              .headers = {"Content-Type: application/json"},
                              .bearer = token};
    auto f = testboard::Fetch(board->URL() + "/v1/districts/garden/threads", o);
    ASSERT_EQ(f.status, 201) << title << ": " << f.body;
  }
  EXPECT_EQ(t->Text().find("Rain barrel"), std::string::npos) << "nothing reaches the list while cut";

  board->RemoveFault(down);
  ASSERT_TRUE(board->Live().WaitOpen(1, 30s));
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("reconnecting") == std::string::npos; }, 15s))
      << t->Text();
  ASSERT_TRUE(t->WaitFor(
      [&](const VTScreen& s) {
        std::string text = s.Text();
        return std::ranges::all_of(titles, [&](const std::string& x) { return text.find(x) != std::string::npos; });
      },
      15s))
      << t->Text();
  ASSERT_EQ(board->Live().LastEventID(), before + 3);
  const std::string since = "since=" + std::to_string(before);
  EXPECT_TRUE(board->WaitForLog([&](const auto& log) {
    return std::ranges::any_of(log, [&](const auto& r) { return r.path == "/v1/events" && r.query.find(since) != std::string::npos; });
  })) << "the missed events came through the catch-up from the last one seen";
  std::string text = t->Text();
  for (const auto& title : titles) EXPECT_EQ(occurrences(text, title), 1u) << title << "\n" << text;

  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
}

// The thread fails while the board is down; once the board is back and the stream reconnects, the
// reader loads it without a key.
TEST_F(GardenE2E, AThreadThatFailedLoadsWhenTheStreamReconnects) {

  const int stream = board->AddFault(testboard::Fault::Refuse(503, "unavailable", "down").On("GET", "/v1/live*"));
  const int threads = board->AddFault(testboard::Fault::Refuse(503, "unavailable", "down").On("GET", "/v1/threads/*"));
  board->Live().DropAll();
  ASSERT_TRUE(t->WaitForText("reconnecting…", 15s)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Could not load this thread.", 15s)) << t->Text();
  EXPECT_EQ(t->Text().find("Note 25."), std::string::npos);

  board->RemoveFault(threads);
  board->RemoveFault(stream);
  ASSERT_TRUE(board->Live().WaitOpen(1, 30s));
  ASSERT_TRUE(t->WaitForText("Note 25.", 15s)) << t->Text();
  EXPECT_EQ(t->Text().find("Could not load this thread."), std::string::npos) << t->Text();

  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
