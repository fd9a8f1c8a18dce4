// Moderation signals end to end: a suspension learnt from a refused reply, the notice mark raised by
// a live event, a closed debate place in the reader and slow mode over a district list.
#include <gtest/gtest.h>

#include <chrono>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "cache/store.hpp"
#include "clientconfig/config.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;
constexpr auto kWait = 15s;

// The default seed, with a thread in a closed debate place and slow mode over programming.
std::string moderationSeed() {
  auto seed = nlohmann::json::parse(testutil::ReadFile(MOD_SEED));
  seed["threads"].push_back({{"id", 60},
                             {"district", "programming"},
                             {"title", "Oven wars"},
                             {"author", "teo"},
                             {"author_class", "member"},
                             {"created_at", 1767225600000},
                             {"last_activity", 1767225600000},
                             {"tags", nlohmann::json::array()},
                             {"debate",
                              {{"place", "programming-debate"},
                               {"in_debate_place", true},
                               {"for", "programming"},
                               {"premise", "Argue about ovens here."},
                               {"closed", true}}},
                             {"posts",
                              {{{"id", 61},
                                {"parent_post", nullptr},
                                {"created_at", 1767225600000},
                                {"author", "teo"},
                                {"author_class", "member"},
                                {"is_bot", false},
                                {"body", "Gas is better."}}}}});
  seed["places"].push_back(
      {{"district", "programming"},
       {"slow_mode", {{"interval_seconds", 90}, {"until", 1893456000000}, {"scope", "district"}}}});
  return seed.dump();
}

class ModerationE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({.seed = moderationSeed()}).value();
    ASSERT_TRUE(MakeMemberFolder(*board, home.path, {.extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n"}));
  }

  void start(int cols = 100) {
    t = RunIn(*board, home.path, {.terminal = {.cols = cols, .rows = 30}});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->WaitForText("Oven wars", kWait)) << t->Text();
  }

  // The thread opened from the home list through the filter.
  void open(const std::string& title, const std::string& body) {
    t->Key("/");
    t->Send(title);
    ASSERT_TRUE(t->WaitForText("enter keep")) << t->Text();
    t->Key("enter");
    ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("enter keep") == std::string::npos; }));
    t->Key("enter");
    ASSERT_TRUE(t->WaitForText(body, kWait)) << t->Text();
  }

  testutil::TempDir home{"e2e-moderation"};
  std::unique_ptr<testboard::Board> board;
  std::unique_ptr<Terminal> t;
};

TEST_F(ModerationE2E, ASuspendedReplyShowsInTheStatusLineAndTheBanner) {
  start(120);
  if (HasFatalFailure()) return;
  open("Welcome to programming", "Say hello and read the rules.");
  const int64_t until =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count() +
      2 * 86400000;
  board->AddFault(testboard::Fault::Reply(403, fmt::format(R"({{"error":{{"code":"account_suspended","message":"suspended",)"
                                                           R"("suspended_until":{},"rule_id":1}}}})",
                                                           until))
                      .On("POST", "/v1/threads/1/posts"));
  t->Key("r");
  ASSERT_TRUE(t->WaitForText("Reply to")) << t->Text();
  t->Send("Hello again");
  t->Key("tab");
  t->Key("enter");
  ASSERT_TRUE(board->WaitForCount("POST", "/v1/threads/1/posts", 1));
  const std::string tail = "under rule 1. You can read and appeal.";
  ASSERT_TRUE(t->WaitFor(
      [&](const VTScreen& s) {
        std::string text = s.Text();
        size_t first = text.find(tail);
        return first != std::string::npos && text.find(tail, first + 1) != std::string::npos;
      },
      kWait))
      << "the banner and the status line both say it\n"
      << t->Text();
  EXPECT_NE(t->Text().find("Your account is suspended until "), std::string::npos);
  t->Send("\x03");
}

// At 80 columns there is no info rail: the header carries the notice mark.
TEST_F(ModerationE2E, ALiveNoticeRaisesTheHeaderMark) {
  // The board's standing notice is already seen.
  auto store = cache::Cache::Open((home.path / "cache").string(), clientconfig::ResolveServer(board->URL(), ""), "mira", 0);
  ASSERT_TRUE(store) << store.error().text();
  ASSERT_TRUE((*store)->SetNoticesSeen(1));
  start(80);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(board->Live().WaitOpen(1, kWait));
  ASSERT_TRUE(board->WaitForCount("GET", "/v1/me/notices", 1));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(t->Text().find("notice"), std::string::npos) << t->Text();

  ASSERT_TRUE(board->AddNotice("mira", R"({"id": 90, "kind": "follow", "actor": "teo", "created_at": 1767225600000})"));
  board->Live().Emit({{"kind", "mod_notice"}, {"notice_id", 90}});
  ASSERT_TRUE(board->WaitForCount("GET", "/v1/me/notices", 2));
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("notice") != std::string::npos; }, kWait))
      << t->Text();
  t->Send("\x03");
}

TEST_F(ModerationE2E, AClosedDebatePlaceIsWordedInTheReader) {
  start();
  if (HasFatalFailure()) return;
  open("Oven wars", "Gas is better.");
  EXPECT_TRUE(t->WaitForText("Debate place for programming. Argue about ovens here.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Turned off: read-only.", kWait)) << t->Text();
  t->Send("\x03");
}

TEST_F(ModerationE2E, SlowModeShowsAboveTheDistrictRows) {
  start();
  if (HasFatalFailure()) return;
  const auto end = std::chrono::steady_clock::now() + kWait;
  for (;;) {
    t->Send(":");
    t->Send("go to district programming");
    if (t->WaitForText("> go to district programming", 1s)) break;
    ASSERT_LT(std::chrono::steady_clock::now(), end) << t->Text();
    t->Send("\x1b");
    // Sent at once, esc and the next ":" would read as alt+:.
    ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("go to district") == std::string::npos; },
                           kWait))
        << t->Text();
  }
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("[ New thread ]", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Slow mode: one post every 1m 30s, until", kWait)) << t->Text();
  const std::string text = t->Text();
  EXPECT_NE(text.find("2030-01-01 00:00 UTC"), std::string::npos) << text;
  EXPECT_LT(text.find("[ New thread ]"), text.find("Slow mode")) << text;
  EXPECT_LT(text.find("Slow mode"), text.find("board_team · 1 reply")) << "above the rows\n" << text;
  t->Send("\x03");
}

}  // namespace
}  // namespace nuvrel::e2e
