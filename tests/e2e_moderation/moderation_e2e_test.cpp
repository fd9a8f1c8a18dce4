// Moderation end to end: a suspension learnt from a refused reply, the notice mark raised by a live
// event, a closed debate place in the reader, slow mode over a district list, the notices, rules and
// mod log screens and a report filed from the reader.
#include <gtest/gtest.h>

#include <algorithm>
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

// The default seed, with post 5 hidden as the board's standing notice says, a thread in a closed
// debate place and slow mode over programming.
std::string moderationSeed() {
  // Each call reads the file again and edits only the parsed copy, so every test gets its own
  // content and the file on disk stays as it was.
  auto seed = nlohmann::json::parse(testutil::ReadFile(MOD_SEED));
  for (auto& th : seed["threads"]) {
    for (auto& p : th["posts"]) {
      // Post ids are looked for across all threads, so this holds whichever thread carries post 5.
      if (p["id"] != 5) continue;
      // These fields are what the tests later read as "hidden under rule 1: No disruption". The
      // rule id has to agree with the rule 1 of the seed's own rule list.
      p["hidden_rule"] = "disruption";
      p["hidden_rule_id"] = 1;
      p["expandable"] = true;
    }
  }
  // The title doubles as the sign that the home list is drawn, since start() waits for it. In
  // these nested braces a list of string-keyed pairs becomes an object, and the additional pair
  // round the post makes "posts" an array of one object. The times are milliseconds: 1767225600000
  // is 2026-01-01 00:00 UTC.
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
  // A second rule gives the report test something to move down to: it expects this text in the
  // preview and rule_id 2 in the request.
  seed["rules"]["rules"].push_back({{"id", 2},
                                    {"key", "spam"},
                                    {"title", "No spam"},
                                    {"text", "No advertising."},
                                    {"expandable", false},
                                    {"agent_may_hide", false}});
  // The slow mode test reads these values back in words: 90 seconds shows as "1m 30s", and
  // 1893456000000 ms as 2030-01-01 00:00 UTC. Change them together with its expectations.
  seed["places"].push_back(
      {{"district", "programming"},
       {"slow_mode", {{"interval_seconds", 90}, {"until", 1893456000000}, {"scope", "district"}}}});
  return seed.dump();
}

// Every test gets its own board and home folder. The program is not started in SetUp, so a test
// can first add notices to the board or write to the cache and have them there at the first load.
class ModerationE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({.seed = moderationSeed()}).value();
    // With the splash off and the classic home, the thread list comes up without a key press,
    // which start() relies on.
    ASSERT_TRUE(MakeMemberFolder(*board, home.path, {.extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n"}));
  }

  // A failed ASSERT leaves only this helper, not the test that called it. That is why callers
  // check HasFatalFailure() before they use the terminal; the same goes for open().
  void start(int cols = 100) {
    t = RunIn(*board, home.path, {.terminal = {.cols = cols, .rows = 30}});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->WaitForText("Oven wars", kWait)) << t->Text();
  }

  // The thread opened from the home list through the filter.
  void open(const std::string& title, const std::string& body) {
    // The first enter only keeps the filter, and the second opens the row left in the list. The
    // hint "enter keep" tells the two states apart.
    t->Key("/");
    t->Send(title);
    ASSERT_TRUE(t->WaitForText("enter keep")) << t->Text();
    t->Key("enter");
    // Without this wait the second enter could arrive while the filter still takes the keys.
    ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("enter keep") == std::string::npos; }));
    t->Key("enter");
    // The title is already on screen in the list, so only the body's text shows that the reader
    // has opened.
    ASSERT_TRUE(t->WaitForText(body, kWait)) << t->Text();
  }

  // Members are destroyed in reverse order: the terminal goes first, then the board it talks to,
  // and last the folder. Keep this order when adding members.
  testutil::TempDir home{"e2e-moderation"};
  std::unique_ptr<testboard::Board> board;
  std::unique_ptr<Terminal> t;
};

TEST_F(ModerationE2E, ASuspendedReplyShowsInTheStatusLineAndTheBanner) {
  start(120);
  if (HasFatalFailure()) return;
  open("Welcome to programming", "Say hello and read the rules.");
  // Two days from the real clock, 2 * 86400000 = 172800000 ms, so the suspension lies in the
  // future whenever the test runs.
  const int64_t until =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count() +
      2 * 86400000;
  // The fault has to be in place before the reply is sent. In the format string each doubled brace
  // comes out as a single one, and the lone {} takes the end time.
  board->AddFault(testboard::Fault::Reply(403, fmt::format(R"({{"error":{{"code":"account_suspended","message":"suspended",)"
                                                           R"("suspended_until":{},"rule_id":1}}}})",
                                                           until))
                      .On("POST", "/v1/threads/1/posts"));
  t->Key("r");
  ASSERT_TRUE(t->WaitForText("Reply to")) << t->Text();
  t->Send("Hello again");
  // Tab leaves the text, and the enter after it sends the reply; the wait below sees the POST
  // arrive.
  t->Key("tab");
  t->Key("enter");
  ASSERT_TRUE(board->WaitForCount("POST", "/v1/threads/1/posts", 1));
  // Only the words after the date are searched for, because the date changes with each run.
  const std::string tail = "under rule 1. You can read and appeal.";
  ASSERT_TRUE(t->WaitFor(
      [&](const VTScreen& s) {
        std::string text = s.Text();
        // The second search starts one character past the first hit, so a single copy cannot count
        // twice. Both are looked for in one snapshot, which means they must be on screen together.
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
  // Written before the program starts, in the cache folder of its home and under the same server
  // and handle, so that it finds the seen mark at its first load.
  ASSERT_TRUE(store) << store.error().text();
  // The mark stands at 1, so the notice with id 90 added below still counts as new.
  ASSERT_TRUE((*store)->SetNoticesSeen(1));
  start(80);
  if (HasFatalFailure()) return;
  // The live connection must be open before the event is emitted, or nobody would be there to
  // receive it.
  ASSERT_TRUE(board->Live().WaitOpen(1, kWait));
  // Its answer draws nothing: the one notice it holds is seen.
  ASSERT_TRUE(Settle(*t, *board, {.loads = {"GET /v1/me/notices"}})) << t->Text();
  EXPECT_EQ(t->Text().find("notice"), std::string::npos) << t->Text();

  // The notice goes onto the board before the event, because the event carries only its id and the
  // program answers it by fetching the list.
  ASSERT_TRUE(board->AddNotice("mira", R"({"id": 90, "kind": "follow", "actor": "teo", "created_at": 1767225600000})"));
  board->Live().Emit({{"kind", "mod_notice"}, {"notice_id", 90}});
  // The first request was the one at start, so the second is the one the event caused.
  ASSERT_TRUE(board->WaitForCount("GET", "/v1/me/notices", 2));
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("notice") != std::string::npos; }, kWait))
      << t->Text();
  t->Send("\x03");
}

TEST_F(ModerationE2E, AClosedDebatePlaceIsWordedInTheReader) {
  start();
  if (HasFatalFailure()) return;
  open("Oven wars", "Gas is better.");
  // The line is put together from the seed's debate fields: "for" gives programming and "premise"
  // the sentence after it. The closed flag accounts for the read-only line checked next.
  EXPECT_TRUE(t->WaitForText("Debate place for programming. Argue about ovens here.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Turned off: read-only.", kWait)) << t->Text();
  t->Send("\x03");
}

TEST_F(ModerationE2E, SlowModeShowsAboveTheDistrictRows) {
  start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(RunPaletteCommand(*t, "go to district programming", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("All of Programming", kWait)) << t->Text();  // NUVRELS first
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("[ New thread ]", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Slow mode: one post every 1m 30s, until", kWait)) << t->Text();
  // One snapshot serves all the checks below, so the positions compared belong to the same
  // drawing.
  const std::string text = t->Text();
  EXPECT_NE(text.find("2030-01-01 00:00 UTC"), std::string::npos) << text;
  // The text runs from the top row down, so a smaller offset means higher on the screen.
  EXPECT_LT(text.find("[ New thread ]"), text.find("Slow mode")) << text;
  EXPECT_LT(text.find("Slow mode"), text.find("board_team · 1 reply")) << "above the rows\n" << text;
  t->Send("\x03");
}

// The board's standing notice is about post 5 of thread 2.
TEST_F(ModerationE2E, NoticesListClearsTheMarkAndOpenTheHiddenPost) {
  start(80);
  if (HasFatalFailure()) return;
  // The mark has to be seen first; otherwise its absence later would prove nothing.
  ASSERT_TRUE(t->WaitForText("notice", kWait)) << t->Text();
  t->Send("gn");
  ASSERT_TRUE(t->WaitForText("Your post #5 was hidden", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("rule 1 \u00b7", kWait)) << t->Text();
  // The search covers the whole screen and is case-sensitive, so it passes only once no lower-case
  // "notice" is left anywhere.
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("notice") == std::string::npos; }, kWait))
      << "the mark goes once the list shows\n"
      << t->Text();
  t->Key("enter");
  // The member's own hidden post opens by itself, its text asked for once.
  EXPECT_TRUE(t->WaitForText(">hidden under rule 1: No disruption", kWait)) << "the post is selected\n" << t->Text();
  ASSERT_TRUE(t->WaitForText("Also deducing this.", kWait)) << t->Text();
  // Counted only after the hidden text is drawn, when the request that brought it is already in
  // the log.
  EXPECT_EQ(board->Count("GET", "/v1/posts/5/hidden"), 1u);
  t->Send("\x03");
}

// A notice that does not name its thread: the post's look-up finds it, and its text is not asked
// for again.
TEST_F(ModerationE2E, ANoticeWithoutItsThreadReadsTheHiddenPostOnce) {
  // Added before the start, so the first load already holds it. It names post 5 but no thread.
  ASSERT_TRUE(board->AddNotice(
      "mira",
      R"({"id": 90, "kind": "hide", "mod_action_id": 41, "post_id": 5, "rule_id": 1, "created_at": 1767225600000})"));
  start(80);
  if (HasFatalFailure()) return;
  t->Send("gn");
  // The leading ">" marks the selected row. Enter acts on the selection, so the key waits until a
  // row has it.
  ASSERT_TRUE(t->WaitForText("> Your post #5 was hidden", kWait)) << t->Text();
  t->Key("enter");
  EXPECT_TRUE(t->WaitForText(">hidden under rule 1: No disruption", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Also deducing this.", kWait)) << t->Text();
  EXPECT_EQ(board->Count("GET", "/v1/posts/5/hidden"), 1u);
  t->Send("\x03");
}

// A suspension's row keeps when it ends and that it can be appealed, whole: the rule gives way, and
// where the two do not fit one line the end takes a line of its own.
TEST(NoticesRowsE2E, ASuspensionKeepsItsEndAndItsAppealWhole) {
  for (auto [cols, rows] : {std::pair{80, 24}, {100, 30}}) {
    // Puts the size, such as "80x24", into any failure message, as both sizes run through the same
    // checks.
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    // Board and folder are made anew for each size, so the second run finds nothing left by the
    // first.
    auto board = testboard::Board::Start({}).value();
    // The end, 1898586300000 ms, is the 2030-03-01 09:05 UTC expected in the row below.
    ASSERT_TRUE(board->AddNotice("mira", R"({"id": 91, "kind": "suspend", "mod_action_id": 42, "rule_id": 1,
        "appealable": true, "suspended_until": 1898586300000, "created_at": 1767225600000})"));
    testutil::TempDir home{"e2e-notices-rows"};
    auto t = RunAs(*board, home.path, {.terminal = {.cols = cols, .rows = rows}});
    ASSERT_TRUE(t);
    // The splash is not turned off here, so Reach is given its prompt and the space that answers
    // it.
    ASSERT_TRUE(Reach(*t, "Home ›", "press any key", " ")) << t->Text();
    t->Send("gn");
    ASSERT_TRUE(t->WaitForText("Your account was suspended", kWait)) << t->Text();
    EXPECT_TRUE(t->WaitFor([](const VTScreen& s) {
      const auto rows = ListPaneRows(s);
      const auto at = std::ranges::find_if(rows, [](const std::string& r) {
        return r.find("Your account was suspended") != std::string::npos;
      });
      // The two lines under the heading are read next, so at least three rows must remain from it
      // on. Found at row 8 of 10, only two remain, and the check waits for another drawing instead
      // of reading past the end.
      if (at == rows.end() || rows.end() - at < 3) return false;
      // The two lines are joined so that both layouts pass: end and appeal side by side, or each
      // on its own line.
      const std::string under = at[1] + at[2];
      return under.find("until 2030-03-01 09:05 UTC") != std::string::npos &&
             under.find("can be appealed") != std::string::npos && BareEllipsisRow(s).empty();
    }, kWait)) << t->Text();
    t->Send("\x03");
  }
}

TEST_F(ModerationE2E, AClickOnTheNoticeMarkOpensTheNotices) {
  start(80);
  if (HasFatalFailure()) return;
  // The header's marks are right-aligned: the mark stays put once the later ones have come. Until the
  // board's name comes, its address's wordmark takes rows above the header, which this narrow a
  // terminal has no room for once the name replaces it: the header then moves up.
  ASSERT_TRUE(t->WaitForText("Loopback Board · Home · hot                       notice mail 1  replies 2  mira", kWait))
      << t->Text();
  const auto [x, y] = t->With([](const VTScreen& s) { return s.Find("notice"); });
  ASSERT_GE(x, 0);
  // Two cells in lands inside the word rather than on its edge.
  t->Click(x + 2, y);
  ASSERT_TRUE(t->WaitForText("Your post #5 was hidden", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("A appeal", kWait)) << t->Text();
  t->Send("\x03");
}

TEST_F(ModerationE2E, AppealANoticeOnce) {
  start();
  if (HasFatalFailure()) return;
  t->Send("gn");
  ASSERT_TRUE(t->WaitForText("A appeal", kWait)) << t->Text();
  t->Send("A");
  ASSERT_TRUE(t->WaitForText("Appealing: Your post #5 was hidden", kWait)) << t->Text();
  t->Send("It was on topic.");
  t->Key("tab");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Send this appeal? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Appeal sent.", kWait)) << t->Text();
  ASSERT_TRUE(board->WaitForCount("POST", "/v1/appeals", 1));
  // The count above guarantees an appeal in the log, so this loop does check one. The id sent is
  // that of the moderation action, 40, not of the notice.
  for (const auto& r : board->Log()) {
    if (r.path == "/v1/appeals") { EXPECT_EQ(nlohmann::json::parse(r.body)["mod_action_id"], 40) << r.body; }
  }
  ASSERT_TRUE(t->WaitForText("appeal pending", kWait)) << t->Text();
  // The notice now reads as pending, so the same key gives a refusal in place of the form.
  t->Send("A");
  EXPECT_TRUE(t->WaitForText("You have already appealed this.", kWait)) << t->Text();
  t->Send("\x03");
}

TEST_F(ModerationE2E, RulesAndTheModLogWithAnOlderPage) {
  start();
  if (HasFatalFailure()) return;
  t->Send("gr");
  ASSERT_TRUE(t->WaitForText("1. No disruption", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("2. No spam", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("   A post hidden under this", kWait)) << t->Text();
  t->Send("gl");
  ASSERT_TRUE(t->WaitForText("hid post #5", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("L older", kWait)) << t->Text();
  t->Send("L");
  // Checks that asking for older entries sends a cursor along, not a second request for the first
  // page.
  ASSERT_TRUE(board->WaitForLog([](const std::vector<testboard::Request>& log) {
    return std::ranges::any_of(log, [](const testboard::Request& r) {
      return r.path == "/v1/mod-log" && r.query.find("cursor=p2") != std::string::npos;
    });
  }));
  EXPECT_TRUE(t->WaitForText("hid post #3", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("suspended teo for 1d", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("L older") == std::string::npos; }, kWait))
      << "the last page names no cursor\n"
      << t->Text();
  t->Send("\x03");
}

TEST_F(ModerationE2E, ReportAPostFromTheReader) {
  start();
  if (HasFatalFailure()) return;
  open("Welcome to programming", "Say hello and read the rules.");
  // The second post is the member's own, which cannot be reported; k then goes back to post 1 by
  // someone else.
  t->Key("j");
  t->Key("!");
  ASSERT_TRUE(t->WaitForText("You cannot report your own post.", kWait)) << t->Text();
  t->Key("k");
  t->Key("!");
  ASSERT_TRUE(t->WaitForText("Report this post #1", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Which rule does it break?", kWait)) << t->Text();
  t->Key("down");
  ASSERT_TRUE(t->WaitForText("No advertising.", kWait)) << "the preview follows the cursor\n" << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Rule 2: No spam", kWait)) << t->Text();
  t->Send("spam");
  // The note's limit is 500 characters, and the four of "spam" leave 496.
  ASSERT_TRUE(t->WaitForText("496 left", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Report this post #1 under rule 2: No spam? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Report filed.", kWait)) << t->Text();
  ASSERT_TRUE(board->WaitForCount("POST", "/v1/reports", 1));
  for (const auto& r : board->Log()) {
    if (r.path != "/v1/reports") continue;
    const auto body = nlohmann::json::parse(r.body);
    // The whole body is compared, so a field too many fails the test as well as a wrong value.
    EXPECT_EQ(body, nlohmann::json({{"post_id", 1}, {"rule_id", 2}, {"note", "spam"}})) << r.body;
  }
  t->Send("\x03");
}

TEST_F(ModerationE2E, ReportADirectMessage) {
  start();
  if (HasFatalFailure()) return;
  t->Send("gm");
  ASSERT_TRUE(t->WaitForText("Press enter to read this conversation.", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Hi Mira, bread tonight?", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Yes please.", kWait)) << t->Text();
  t->Key("!");
  ASSERT_TRUE(t->WaitForText("You cannot report your own message.", kWait)) << "the newest is selected\n" << t->Text();
  t->Key("k");
  t->Key("!");
  ASSERT_TRUE(t->WaitForText("Report this message", kWait)) << t->Text();
  // The first enter takes rule 1, where the cursor starts, and the second passes the empty note.
  t->Key("enter");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Report this message under rule 1: No disruption? y/n", kWait))
      << "no link step for a message\n"
      << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Report filed.", kWait)) << t->Text();
  ASSERT_TRUE(board->WaitForCount("POST", "/v1/reports", 1));
  for (const auto& r : board->Log()) {
    // With no note written, the body holds no "note" field at all, only the message and the rule.
    if (r.path == "/v1/reports") { EXPECT_EQ(nlohmann::json::parse(r.body), nlohmann::json({{"dm_message_id", 8}, {"rule_id", 1}})); }
  }
  t->Send("\x03");
}

}  // namespace
}  // namespace nuvrel::e2e
