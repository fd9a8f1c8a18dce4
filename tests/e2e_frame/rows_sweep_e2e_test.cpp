// Every screen and overlay the member reaches from Home, opened at 80x24 and 100x30 against the demo
// content in the default settings: no row shows an item cut down to a bare "…", and in a 256-colour
// and a true-colour terminal no escape sequence shows as text (a closed question's credit too). Every
// list, at every width from 80 to 200 columns, keeps its columns.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/board.hpp"
#include "board/fault.hpp"
#include "e2e/board_member.hpp"
#include "e2e_staff/staff_e2e.hpp"
#include "term/style.hpp"
#include "testutil/tempdir.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::e2e {
namespace {

// What is typed, what shows once it is drawn with its content, and whether esc closes it again.
struct stop {
  std::string keys;
  std::string shows;
  bool overlay = false;
};

// The stops of the sweep, from Home.
const std::vector<stop>& sweepStops() {
  static const std::vector<stop> stops{
      {"", "Welcome to programming"},
      {"\r", "Say hello and read the rules."},  // the first thread in the reader
      {"gb", "Everyday life"},
      {"gm", "Yes please."},
      {"gp", "Patience is the real trick."},
      {"gv", "Your invites"},
      {"gw", "mira (you)"},
      {"gf", "Following \u00b7 1"},
      {"gu", "Keywords \u00b7 1"},
      {"ga", "Slots used"},
      {"gn", "Your post #5 was hidden"},
      {"gl", "hid post #5"},
      {"gr", "1. No disruption"},
      {"gy", "Member since"},
      {"d", "Your devices"},
      {"gi", "WHAT THIS IS", true},
      {"?", "Keys on this screen", true},
      {":", "Commands", true},
  };
  return stops;
}

const std::vector<std::pair<std::string, std::string>>& sweepCommands() {
  static const std::vector<std::pair<std::string, std::string>> commands{{"theme", "Move to try a theme"},
                                                                         {"animation", "Move to try an animation"}};
  return commands;
}

// Opens every stop and command in turn on t, checking each once it shows.
void sweep(Terminal& t, const std::function<void(const std::string& what)>& check) {
  for (const stop& st : sweepStops()) {
    t.Send(st.keys);
    ASSERT_TRUE(t.WaitForText(st.shows, kWait)) << st.keys << "\n" << t.Text();
    ASSERT_NO_FATAL_FAILURE(check(st.keys));
    if (st.overlay) {
      t.Key("esc");
      ASSERT_TRUE(t.WaitForGone(st.shows, kWait)) << t.Text();
    }
  }
  for (const auto& [command, shows] : sweepCommands()) {
    ASSERT_TRUE(RunPaletteCommand(t, command)) << t.Text();
    ASSERT_TRUE(t.WaitForText(shows, kWait)) << command << "\n" << t.Text();
    ASSERT_NO_FATAL_FAILURE(check(command));
    t.Key("esc");
    ASSERT_TRUE(t.WaitForGone(shows, kWait)) << t.Text();
  }
}

void noEscapeText(Terminal& t, const std::string& what) {
  const std::string shown = t.With([](const VTScreen& s) { return EscapeTextRow(s); });
  EXPECT_EQ(shown, "") << what << "\n" << t.Text();
}

TEST(RowsSweepE2E, NoRowEndsAnItemInABareEllipsis) {
  auto board = testboard::Board::Start({.tls = true, .seed = testutil::ReadFile(DEMO_SEED)}).value();
  for (auto [cols, rows] : {std::pair{80, 24}, {100, 30}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    testutil::TempDir home{"e2e-rows-sweep"};
    auto t = RunAs(*board, home.path, {.terminal = {.cols = cols, .rows = rows}});
    ASSERT_TRUE(t);
    ASSERT_TRUE(Reach(*t, "Home \u203a", "press any key", " ")) << t->Text();
    ASSERT_NO_FATAL_FAILURE(sweep(*t, [&](const std::string& what) {
      const std::string bare = t->With([](const VTScreen& s) { return BareEllipsisRow(s); });
      EXPECT_EQ(bare, "") << what << "\n" << t->Text();
      noEscapeText(*t, what);  // the kit's terminal draws in 256 colours
    }));
    t->Send("\x03");
    EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
  }
}

// In a true-colour terminal every stop shows no escape as text; in both colour terminals neither does a
// closed question's credit, whose heading is a styled line set into a row.
TEST(RowsSweepE2E, NoEscapeShowsAsTextInColour) {
  const std::map<std::string, std::string> trueColour{{"COLORTERM", "truecolor"}};
  {
    auto board = testboard::Board::Start({.tls = true, .seed = testutil::ReadFile(DEMO_SEED)}).value();
    testutil::TempDir home{"e2e-escape-sweep"};
    auto t = RunAs(*board, home.path, {.terminal = {.cols = 100, .rows = 30, .env = trueColour}});
    ASSERT_TRUE(t);
    ASSERT_TRUE(Reach(*t, "Home \u203a", "press any key", " ")) << t->Text();
    ASSERT_NO_FATAL_FAILURE(sweep(*t, [&](const std::string& what) { noEscapeText(*t, what); }));
    t->Send("\x03");
    EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
  }
  auto board =
      testboard::Board::Start({.tls = true, .seed = testutil::ReadFile(QUESTIONS_SEED), .seedTimesToNow = true})
          .value();
  for (const auto& env : {std::map<std::string, std::string>{}, trueColour}) {
    SCOPED_TRACE(env.empty() ? "256 colours" : "true colour");
    testutil::TempDir home{"e2e-escape-credit"};
    auto t = RunAs(*board, home.path / "mira",
                   {.handle = "mira",
                    .extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n",
                    .terminal = {.cols = 200, .rows = 60, .env = env}});
    ASSERT_TRUE(t);
    ASSERT_TRUE(OpenFiltered(*t, "Best way to learn SQL joins?")) << t->Text();
    ASSERT_TRUE(t->WaitForText("Credit \u00b7 two contributors: the citation formula", kWait)) << t->Text();
    noEscapeText(*t, "the credit row");
    t->Send("\x03");
    EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
  }
}

// A list whose columns the sweep reads: a palette command and the keys typed then, the text on the line
// just above its rows (a feed's strip, a list's button line), what shows once the list and its first rows
// are drawn, and the width from which its rows take one line (0: always).
struct listStop {
  std::string command, keys, above;
  std::vector<std::string> shows;
  int oneLineFrom = 0;
};

// Rows of two lines at every width.
constexpr int twoLines = 1 << 20;

// The lists of the sweep; a list's stop is one line here.
const std::vector<listStop>& listStops() {
  static const std::vector<listStop> stops{
      {"go home", "1", "[Subscribed]", {"Home \u203a Subscribed", "Welcome to prog"}, 80},
      {"go home", "2", "[Hot]", {"Home \u203a Hot", "Welcome to prog"}, 80},
      {"go home", "4", "[Mix]", {"Home \u203a Mix", " new "}, 80},
      {"go to district programming", "", "Nuvrels ", {"All of Programming", "Market"}},
      {"go to district programming", "\r", "[ New thread ]", {"\u203a Programming", "Welcome to prog"}, 56},
      {"go to nuvrel programming/cpp", "", "[ New thread ]", {"\u203a C++", "Tabs, spaces"}, 56},
      {"subnuvrels", "", "Subnuvrels ", {"All of C++", "s/cpp-jobs"}},
      {"go to s/cpp-async", "", "[ New thread ]", {"\u203a s/cpp-async", "Reading other"}, 56},
      {"go to district gardening", "\r", "[ New thread ]", {"\u203a Gardening", "Compost bins"}, 56},
      {"go to district feedback", "\r", "[ New thread ]", {"\u203a Feedback", "Screen flickers"}, 56},
      {"go to district bazaar", "\r", "[ New thread ]", {"\u203a Bazaar", "Market rules"}, 56},
      {"agents", "", "Resets in", {"Your agents", "old_bot [AGENT]"}, twoLines},
      {"devices", "", "one per device", {"keys, one per device", "\"phone\""}},
      {"", "gw", "Who is on \u00b7", {"teo following", " rui"}},
      {"", "gf", "Following \u00b7", {"teo"}},
      {"", "gm", "Mail  ", {"Yes please."}, 56},
      {"", "gv", "[ New invite ]", {"Redeemed by teo"}},
      {"go to district gardening", "", "/ to find a place by name", {"Places", "United States \u203a"}},
      // Last: it makes United States the member's own place.
      {"", "jH", "/ to find a place by name", {"Your place: United States"}},
  };
  return stops;
}

// The staff queues, board_team's from its console: each list tab, the appeals with one against a
// suspension on the ladder.
const std::vector<listStop>& staffStops() {
  static const std::vector<listStop> stops{
      {"", "", "QUEUE", {"#501 post #4", "#503 post #5"}, twoLines},
      {"", "\t", "APPEALS", {"#611 cyd", "#601 teo"}, twoLines},
      {"", "\t\t\t", "AFTER", {"#701 "}, twoLines},
      {"", "\t", "SUB", {"s/cpp-jobs"}, twoLines},
      {"go to district programming", "", "Nuvrels ", {"All of Programming", "Market"}},
      {"manage nuvrels", "", "Nuvrels of", {"C++", "Market"}},
  };
  return stops;
}

// The demo board with the feedback district, the market and the threads that try the columns: an agent
// acting for a member, places with long names.
std::string columnsSeed() {
  auto demo = nlohmann::json::parse(testutil::ReadFile(DEMO_SEED));
  for (const char* more : {FEEDBACK_SEED, MARKET_SEED, COLUMNS_SEED, COLUMNS_AGENTS_SEED}) {
    const auto add = nlohmann::json::parse(testutil::ReadFile(more));
    for (const char* part : {"accounts", "zones", "districts", "threads", "subscriptions", "agents"}) {
      for (const auto& item : add.value(part, nlohmann::json::array())) {
        // An account or a zone the demo holds already stays as it is.
        const bool held = std::ranges::any_of(demo[part], [&](const nlohmann::json& had) {
          return (item.contains("slug") && had.value("slug", "") == item["slug"]) ||
                 (std::string_view(part) == "accounts" && had.value("handle", "") == item["handle"]);
        });
        if (!held) demo[part].push_back(item);
      }
    }
  }
  return demo.dump();
}

// The colours of the roles a list's text columns are drawn in, as a 256-colour terminal shows them.
std::vector<term::Color> columnRoles() {
  const tui::Theme th = tui::New("");
  return {th.Dim.fg().For(term::Profile::ANSI256), th.Accent.fg().For(term::Profile::ANSI256)};
}

// Types the stop's command and keys, waits for its list and reads its columns off the screen.
void keepsColumns(Terminal& t, const listStop& st) {
  SCOPED_TRACE(st.command + " " + st.keys);
  if (!st.command.empty()) {
    ASSERT_TRUE(RunPaletteCommand(t, st.command)) << t.Text();
  }
  t.Send(st.keys);
  ASSERT_TRUE(t.WaitFor(
      [&](const VTScreen& s) {
        return ListBelow(s, st.above) &&
               std::ranges::all_of(st.shows, [&](const std::string& text) { return s.Find(text).second >= 0; });
      },
      kWait))
      << t.Text();
  const std::string fault = t.With([&](const VTScreen& s) {
    const ListArea a = *ListBelow(s, st.above);
    return ColumnFault(s, a, columnRoles(), a.x1 - a.x0 >= st.oneLineFrom ? 1 : 2);
  });
  EXPECT_EQ(fault, "") << t.Text();
}

const std::vector<std::pair<int, int>> sweepSizes{{80, 24}, {100, 30}, {120, 40}, {150, 40}, {160, 45}, {200, 60}};

TEST(RowsSweepE2E, EveryListKeepsItsColumnsAtEveryWidth) {
  auto board = testboard::Board::Start({.tls = true, .seed = columnsSeed(), .seedTimesToNow = true}).value();
  // Keys of other devices: a temporary one with a long label.
  ASSERT_TRUE(board->AddDevice("mira", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", "library computer, second floor", true));
  ASSERT_TRUE(board->AddDevice("mira", "AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQE=", "phone"));
  // People on the board for WHO.
  for (const char* handle : {"teo", "ana", "rui", "board_team"}) ASSERT_TRUE(board->IssueToken(handle));
  for (auto [cols, rows] : sweepSizes) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    testutil::TempDir home{"e2e-columns-sweep"};
    auto t = RunAs(*board, home.path, {.terminal = {.cols = cols, .rows = rows}});
    ASSERT_TRUE(t);
    ASSERT_TRUE(Reach(*t, "Home \u203a", "press any key", " ")) << t->Text();
    for (const listStop& st : listStops()) ASSERT_NO_FATAL_FAILURE(keepsColumns(*t, st));
    t->Send("\x03");
    EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
  }
}

TEST(RowsSweepE2E, EveryStaffQueueKeepsItsColumnsAtEveryWidth) {
  auto board = testboard::Board::Start({.tls = true, .seed = testutil::ReadFile(DEMO_SEED)}).value();
  board->AddFault(testboard::Fault::Reply(200, R"({"appeals": [{"id": 611, "mod_action_id": 44, "appellant": "cyd",
      "statement": "I only quoted the rules back at them.", "created_at": 1767225600000,
      "action": {"id": 44, "action": "suspend", "actor": "board_team", "actor_class": "member", "target_user": "cyd",
                 "rule_id": 1, "duration_seconds": 86400, "ladder_step": 1, "ladder_steps": 3,
                 "created_at": 1767225600000}},
      {"id": 601, "mod_action_id": 40, "appellant": "teo", "statement": "It was on topic.", "created_at": 1767225600000,
       "action": {"id": 40, "action": "hide", "actor": "board_team", "actor_class": "member", "target_post": 4,
                  "rule_id": 1, "created_at": 1767225600000}}]})")
                      .On("GET", "/v1/sysop/appeals*"));
  for (auto [cols, rows] : sweepSizes) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    testutil::TempDir home{"e2e-columns-staff"};
    auto t = RunAs(*board, home.path, {.handle = "board_team", .terminal = {.cols = cols, .rows = rows}});
    ASSERT_TRUE(t);
    ASSERT_TRUE(Reach(*t, "Home \u203a", "press any key", " ")) << t->Text();
    ASSERT_NO_FATAL_FAILURE(openStaffConsole(*t, *board, "#501 post #4"));
    for (const listStop& st : staffStops()) ASSERT_NO_FATAL_FAILURE(keepsColumns(*t, st));
    t->Send("\x03");
    EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
  }
}

}  // namespace
}  // namespace nuvrel::e2e
