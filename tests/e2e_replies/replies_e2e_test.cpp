// Replies to the member end to end: the real program against the test board, where teo has answered
// mira's post and her thread, and answers again while she watches.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/board.hpp"
#include "board/fetch.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

// The header line at 100x30: under the band and the board's name in block letters.
constexpr int kHeader = 6;

using namespace std::chrono_literals;

// BEL bytes that are not the end of an OSC sequence.
int bells(std::string_view raw) {
  int n = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\x1b' && i + 1 < raw.size() && raw[i + 1] == ']') {
      size_t end = raw.find_first_of("\a\x1b", i + 2);
      if (end == std::string_view::npos) break;
      i = raw[end] == '\x1b' ? end + 1 : end;
      continue;
    }
    if (raw[i] == '\a') ++n;
  }
  return n;
}

class RepliesE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({}).value();
    t = RunAs(*board, home.path, opts);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->WaitForText("Welcome to programming", kWait)) << t->Text();
  }

  // Her earlier replies are read: the count starts at none.
  void readAll() {
    auto seen =
        testboard::Fetch(board->URL() + "/v1/me/replies/seen",
                         {.method = "POST", .body = "", .headers = {}, .bearer = board->IssueToken("mira").value()});
    ASSERT_EQ(seen.status, 200) << seen.body;
  }

  // teo answers mira's first post in her thread.
  void teoReplies(std::string_view body) {
    if (teo.empty()) teo = board->IssueToken("teo").value();
    testboard::FetchOptions o{.method = "POST",
                              .body = R"({"body":")" + std::string(body) + R"(","parent_post":3})",
                              .headers = {"Content-Type: application/json"},
                              .bearer = teo};
    auto f = testboard::Fetch(board->URL() + "/v1/threads/2/posts", o);
    ASSERT_EQ(f.status, 201) << f.body;
  }

  // The BELs written so far, once they reach n or the deadline passes.
  int bellsAtLeast(int n) {
    t->WaitFor([&](const VTScreen& s) { return bells(s.Raw()) >= n; }, kWait);
    return bells(t->Raw());
  }

  bool seenThrough(std::string_view body) {
    return board->WaitForLog([body](const auto& log) {
      return std::ranges::any_of(log, [body](const testboard::Request& r) {
        return r.method == "POST" && r.path == "/v1/me/replies/seen" && r.body.find(body) != std::string::npos;
      });
    });
  }

  std::string header() {
    return t->With([](const VTScreen& s) { return s.Row(kHeader); });
  }

  bool headerShows(std::string_view what) {
    return t->WaitFor([what](const VTScreen& s) { return s.Row(kHeader).find(what) != std::string::npos; }, kWait);
  }

  testutil::TempDir home{"e2e-replies"};
  const RunAsOptions opts{.extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n",
                          .terminal = {.cols = 100, .rows = 30}};
  std::unique_ptr<testboard::Board> board;
  std::unique_ptr<Terminal> t;
  std::string teo;
};

TEST_F(RepliesE2E, GoToRepliesListsThemMarksThemSeenAndOpensTheThreadAtTheReply) {
  t->Send("gp");
  ASSERT_TRUE(t->WaitForText("Also deducing this.", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Ranges, easily.", kWait)) << t->Text();
  std::string text = t->Text();
  EXPECT_NE(text.find("teo replied"), std::string::npos) << text;
  EXPECT_NE(text.find("new"), std::string::npos) << "both came in unread\n" << text;
  EXPECT_NE(text.find("enter open"), std::string::npos) << text;
  EXPECT_EQ(text.find("L older"), std::string::npos) << "no older page\n" << text;
  // The seen mark carries the largest post id of the page (post 5), as the service reads it.
  EXPECT_TRUE(seenThrough("\"through\":5"));

  // L with no older page asks for nothing.
  const size_t pages = board->Count("GET", "/v1/me/replies");
  t->Send("L");
  t->Key("down");
  t->Key("up");
  EXPECT_TRUE(t->WaitForText("Also deducing this.", kWait));
  EXPECT_EQ(board->Count("GET", "/v1/me/replies"), pages);

  // The newest reply opens its thread with that reply selected; esc comes back to the list.
  t->Key("enter");
  ASSERT_TRUE(t->WaitFor(
      [](const VTScreen& s) {
        for (int y = 0; y + 1 < s.rows(); ++y) {
          std::string row = s.Row(y);
          size_t mark = row.find("\u2502  >");
          if (mark != std::string::npos && row.find("teo", mark) != std::string::npos &&
              s.Row(y + 1).find("Also deducing this.") != std::string::npos) {
            return true;
          }
        }
        return false;
      },
      kWait))
      << t->Text();
  EXPECT_NE(t->Text().find("Favourite C++23 feature?"), std::string::npos) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForText("enter open", kWait)) << t->Text();
  EXPECT_NE(header().find("Replies"), std::string::npos) << header();

  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
}

TEST_F(RepliesE2E, ALiveReplyCountsAndRingsOnceAndTheListTakesItInWhileOnTop) {
  ASSERT_NO_FATAL_FAILURE(readAll());
  ASSERT_TRUE(board->Live().WaitOpen(1, kWait));
  const int before = bells(t->Raw());

  ASSERT_NO_FATAL_FAILURE(teoReplies("First live answer."));
  ASSERT_TRUE(
      t->WaitFor([&](const VTScreen& s) { return s.Row(kHeader).find("replies 1") != std::string::npos; }, kWait))
      << t->Text();
  EXPECT_EQ(bellsAtLeast(before + 1), before + 1);

  ASSERT_NO_FATAL_FAILURE(teoReplies("Second live answer."));
  ASSERT_TRUE(
      t->WaitFor([&](const VTScreen& s) { return s.Row(kHeader).find("replies 2") != std::string::npos; }, kWait))
      << t->Text();

  t->Send("gp");
  ASSERT_TRUE(t->WaitForText("Second live answer.", kWait)) << t->Text();
  // A bell for the second reply would be written before the program took the keys sent after it.
  EXPECT_EQ(bells(t->Raw()), before + 1) << "a second reply within 10 seconds rings no bell";
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Row(kHeader).find("replies ") == std::string::npos; }, kWait))
      << header();
  ASSERT_NO_FATAL_FAILURE(teoReplies("Third live answer."));
  ASSERT_TRUE(t->WaitForText("Third live answer.", kWait)) << t->Text();
  EXPECT_EQ(header().find("replies "), std::string::npos) << header();

  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
}

// The stream's stored position is one event behind: the reply that came last before a restart is
// handed over again at the next start, where it neither rings nor counts. A new one still does both.
TEST_F(RepliesE2E, AReplyHandedOverAgainAfterARestartNeitherRingsNorCounts) {
  ASSERT_NO_FATAL_FAILURE(readAll());
  ASSERT_TRUE(board->Live().WaitOpen(1, kWait));
  ASSERT_NO_FATAL_FAILURE(teoReplies("Before the restart."));
  ASSERT_TRUE(headerShows("replies 1")) << t->Text();
  EXPECT_EQ(bellsAtLeast(1), 1);
  t->Send("\x03");
  ASSERT_EQ(t->WaitExit(10s), 0) << t->Text();

  // The board's counts are refused this time: any count shown is the program's own.
  const int refused = board->AddFault(testboard::Fault::Refuse(503, "unavailable", "down").On("GET", "/v1/me/unread"));
  const size_t asked = board->Count("GET", "/v1/me/unread");
  t = RunIn(*board, home.path, opts);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->WaitForText("Welcome to programming", kWait)) << t->Text();
  // The start asks for the counts once and the reply handed over again once more.
  ASSERT_TRUE(board->WaitForCount("GET", "/v1/me/unread", asked + 2, kWait));
  // Its bell and its count would be drawn before the program takes a key sent now.
  t->Send("?");
  ASSERT_TRUE(t->WaitForText("Keys on this screen", kWait)) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForGone("Keys on this screen", kWait)) << t->Text();
  EXPECT_EQ(bells(t->Raw()), 0);
  EXPECT_EQ(header().find("replies "), std::string::npos) << header();

  board->RemoveFault(refused);
  ASSERT_NO_FATAL_FAILURE(teoReplies("After the restart."));
  ASSERT_TRUE(headerShows("replies 2")) << t->Text();
  EXPECT_EQ(bellsAtLeast(1), 1);

  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
}

// The seen mark is a post id: a reply that comes after a visit to REPLIES is new again, on the
// board's count and on the list.
TEST_F(RepliesE2E, AReplyAfterAVisitToRepliesCountsAsNewAgain) {
  ASSERT_TRUE(board->Live().WaitOpen(1, kWait));
  t->Send("gp");
  ASSERT_TRUE(t->WaitForText("Also deducing this.", kWait)) << t->Text();
  ASSERT_TRUE(seenThrough("\"through\":5"));
  t->Key("esc");
  ASSERT_TRUE(t->WaitForText("Welcome to programming", kWait)) << t->Text();

  ASSERT_NO_FATAL_FAILURE(teoReplies("After the visit."));
  ASSERT_TRUE(
      t->WaitFor([&](const VTScreen& s) { return s.Row(kHeader).find("replies 1") != std::string::npos; }, kWait))
      << t->Text();
  auto unread =
      testboard::Fetch(board->URL() + "/v1/me/unread",
                       {.method = "GET", .body = "", .headers = {}, .bearer = board->IssueToken("mira").value()});
  ASSERT_EQ(unread.status, 200) << unread.body;
  EXPECT_NE(unread.body.find("\"replies_unread\":1"), std::string::npos) << unread.body;

  // Back on REPLIES the new one is marked new, the two seen before are not.
  t->Send("gp");
  auto newRow = [](const VTScreen& s, std::string_view excerpt) {
    for (int y = 0; y + 1 < s.rows(); ++y) {
      if (s.Row(y + 1).find(excerpt) != std::string::npos) return s.Row(y).find(" new") != std::string::npos;
    }
    return false;
  };
  ASSERT_TRUE(t->WaitFor([&](const VTScreen& s) { return newRow(s, "After the visit."); }, kWait)) << t->Text();
  EXPECT_FALSE(t->With([&](const VTScreen& s) { return newRow(s, "Also deducing this."); })) << t->Text();

  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
