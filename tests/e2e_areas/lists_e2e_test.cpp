// The NUVRELS and SUBNUVRELS screens end to end, on the demo board with a third nuvrel of
// programming, Tools, that holds 120 subnuvrels (more than one page of 100).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

std::string listsSeed() {
  std::ifstream in(DEMO_SEED);
  std::stringstream s;
  s << in.rdbuf();
  auto j = nlohmann::json::parse(s.str());
  for (auto& d : j["districts"]) {
    if (d["slug"] != "programming") continue;
    d["nuvrels"].push_back({{"slug", "tools"}, {"title", "Tools"}, {"blurb", "Editors and builds."},
                            {"position", 3}, {"last_activity", nullptr}, {"subnuvrel_count", 120},
                            {"subnuvrels_open", true}});
  }
  for (int i = 0; i < 120; ++i) {
    char slug[16];
    std::snprintf(slug, sizeof slug, "tool-%03d", i);
    j["subnuvrels"].push_back({{"slug", slug}, {"title", std::string("Tool ") + slug}, {"blurb", ""},
                               {"created_at", 1765700000000 + i}, {"thread_count", i % 7},
                               {"last_activity", nullptr}, {"new", false}, {"zone", "tech"},
                               {"district", "programming"}, {"district_title", "Programming"},
                               {"nuvrel", "tools"}, {"nuvrel_title", "Tools"}, {"subscribed", false}});
  }
  return j.dump();
}

class NuvrelListsE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = listsSeed()}).value(); }

  // A folder of its own for each run in one test.
  std::unique_ptr<Terminal> start(int cols = 80, int rows = 24) {
    return RunAs(*board, home.path / ("mira-" + std::to_string(++runs)),
                 {.handle = "mira",
                  .extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n",
                  .terminal = {.cols = cols, .rows = rows}});
  }

  // Whether the board was asked for the path (with the method) with the text in its query.
  bool asked(std::string_view method, std::string_view path, std::string_view query = {},
             std::chrono::milliseconds wait = kWait) {
    return board->WaitForLog([&](const auto& log) {
      for (const auto& r : log) {
        if (r.method == method && r.path == path && r.query.find(query) != std::string::npos) return true;
      }
      return false;
    }, wait);
  }

  void palette(Terminal& t, const std::string& command) {
    ASSERT_TRUE(RunPaletteCommand(t, command, kWait)) << t.Text();
  }

  // The nuvrel's thread list over NUVRELS of programming: the picker loads the district's nuvrels,
  // then the palette offers "go to nuvrel".
  void openNuvrel(Terminal& t, const std::string& nuvrel) {
    ASSERT_TRUE(t.WaitForText("Welcome to programming", kWait)) << t.Text();
    ASSERT_NO_FATAL_FAILURE(palette(t, "go to district programming"));
    ASSERT_TRUE(t.WaitForText("All of Programming", kWait)) << t.Text();  // NUVRELS first
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText("[ New thread ]", kWait)) << t.Text();
    t.Send("z");  // the picker loads the district's nuvrels
    ASSERT_TRUE(t.WaitForText("  Tools", kWait)) << t.Text();
    t.Send("\x1b");
    ASSERT_TRUE(t.WaitForGone("Pick a nuvrel of")) << t.Text();
    ASSERT_NO_FATAL_FAILURE(palette(t, "go to nuvrel programming/" + nuvrel));
    ASSERT_TRUE(asked("GET", "/v1/districts/programming/threads", "nuvrel=" + nuvrel)) << t.Text();
  }

  // NUVRELS of programming, uncovered by esc from a nuvrel's list.
  void openNuvrels(Terminal& t, const std::string& nuvrel) {
    ASSERT_NO_FATAL_FAILURE(openNuvrel(t, nuvrel));
    t.Send("\x1b");
    ASSERT_TRUE(t.WaitForText("All of Prog", kWait)) << t.Text();
  }

  testutil::TempDir home{"e2e-nuvrel-lists"};
  int runs = 0;
  std::unique_ptr<testboard::Board> board;
};

TEST_F(NuvrelListsE2E, NuvrelsWithCountsSubscribeSelectAndIntoSubnuvrelsAndBack) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openNuvrels(*t, "cpp"));
  for (const char* row : {"All of Prog", "general", "C++", "Market", "Tools"}) {
    EXPECT_TRUE(t->WaitForText(row, kWait)) << row << "\n" << t->Text();
  }
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Find("C++").second >= 0; }, kWait));
  const std::string screen = t->Text();
  auto lineOf = [&](std::string_view what) {
    size_t at = screen.find(what);
    size_t from = screen.rfind('\n', at) + 1;
    return screen.substr(from, screen.find('\n', at) - from);
  };
  EXPECT_NE(lineOf("[+] All of Prog").find(" 7 "), std::string::npos) << screen;
  EXPECT_NE(lineOf(" general ").find(" 1 "), std::string::npos) << screen;
  EXPECT_NE(lineOf("[~] C++").find(" 6 "), std::string::npos) << screen;

  t->Send("v");
  EXPECT_TRUE(t->WaitForText("Select a nuvrel first.", kWait)) << t->Text();
  t->Send("j");
  t->Send("j");
  ASSERT_TRUE(t->WaitForText(">[~] C++", kWait)) << t->Text();
  t->Send("S");
  EXPECT_TRUE(t->WaitForText("Subscribed to Programming / C++. It is also covered by Programming.", kWait))
      << t->Text();
  EXPECT_TRUE(asked("POST", "/v1/districts/programming/nuvrels/cpp/subscribe")) << t->Text();
  ASSERT_TRUE(t->WaitForText(">[+] C++", kWait)) << t->Text();

  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("s/cpp-async", kWait)) << t->Text();
  t->Send("\x1b");
  ASSERT_TRUE(t->WaitForText("All of Prog", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForGone("s/cpp-async")) << t->Text();
}

TEST_F(NuvrelListsE2E, SubnuvrelsSortFilterLoadMoreAndOpen) {
  auto t = start(200, 60);
  ASSERT_NO_FATAL_FAILURE(openNuvrels(*t, "tools"));
  t->Send("G");
  ASSERT_TRUE(t->WaitForText(">[~] Tools", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(asked("GET", "/v1/districts/programming/nuvrels/tools/subnuvrels", "limit=100")) << t->Text();
  ASSERT_TRUE(t->WaitForText("s/tool-006", kWait)) << t->Text() << "the most active first";
  EXPECT_TRUE(t->WaitForText("Technology › Programming › Tools · most active", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("L load more", kWait)) << t->Text();

  // Each sort reloads the list, which takes no L until its page is in: the page's first row shows it.
  struct sorted {
    std::string notice, first;
  };
  for (const sorted& by : {sorted{"Subnuvrels newest.", "s/tool-119"}, sorted{"Subnuvrels by name.", "s/tool-000"},
                           sorted{"Subnuvrels most active.", "s/tool-006"}}) {
    t->Send("s");
    EXPECT_TRUE(t->WaitFor(
        [&](const VTScreen& s) {
          const std::string screen = s.Text();
          const size_t row = screen.find("s/tool-");
          return screen.find(by.notice) != std::string::npos && row != std::string::npos &&
                 screen.compare(row, by.first.size(), by.first) == 0;
        },
        kWait))
        << by.notice << "\n"
        << t->Text();
  }
  EXPECT_TRUE(asked("GET", "/v1/districts/programming/nuvrels/tools/subnuvrels", "sort=name")) << t->Text();

  t->Send("L");
  EXPECT_TRUE(asked("GET", "/v1/districts/programming/nuvrels/tools/subnuvrels", "cursor=100")) << t->Text();
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Find("L load more").second < 0; }, kWait))
      << t->Text() << "the last page is in";

  t->Send("/");
  t->Send("ab");
  EXPECT_TRUE(asked("GET", "/v1/districts/programming/nuvrels/tools/subnuvrels", "q=ab")) << t->Text();
  EXPECT_TRUE(t->WaitForText("No subnuvrel matches \"ab\".", kWait)) << t->Text();
  t->Send("\x1b");
  ASSERT_TRUE(t->WaitForGone("No subnuvrel matches")) << t->Text();

  t->Send("j");
  t->Send("j");
  ASSERT_TRUE(t->WaitForText(">[~] s/tool-", kWait)) << t->Text();
  t->Send("\r");
  // The list may still be changing to its page without the filter as enter comes: the subnuvrel
  // opened is the one the crumb names.
  const std::string crumb = "Tools \u203a s/";
  ASSERT_TRUE(t->WaitForText(crumb + "tool-", kWait)) << t->Text();
  const std::string screen = t->Text();
  const std::string slug = screen.substr(screen.find(crumb) + crumb.size(), 8);
  EXPECT_TRUE(asked("GET", "/v1/subnuvrels/" + slug + "/threads")) << t->Text();
  EXPECT_TRUE(asked("GET", "/v1/subnuvrels/" + slug)) << t->Text();
}

TEST_F(NuvrelListsE2E, TheNuvrelsThreadListOpensItsSubnuvrelsToo) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openNuvrel(*t, "cpp"));
  ASSERT_TRUE(t->WaitForText("[ Subnuvrels ]", kWait)) << t->Text();
  t->Send("v");
  ASSERT_TRUE(t->WaitForText("s/cpp-async", kWait)) << t->Text();
  t->Send("\x1b");
  ASSERT_TRUE(t->WaitForText("[ Subnuvrels ]", kWait)) << t->Text();
}

// Longer names give way to the counts: every row of SUBNUVRELS keeps its threads and last columns,
// its name shortened and the marks after the name dropped whole when they do not fit.
TEST_F(NuvrelListsE2E, EverySubnuvrelRowKeepsItsColumnsInANarrowList) {
  for (const auto& [cols, rows] : {std::pair{80, 24}, std::pair{100, 30}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    auto t = start(cols, rows);
    ASSERT_TRUE(t->WaitForText("Welcome to programming", kWait)) << t->Text();
    ASSERT_NO_FATAL_FAILURE(palette(*t, "go to district programming"));
    ASSERT_TRUE(t->WaitForText("[~] Tools", kWait)) << t->Text() << "the district's nuvrels, the last one in";
    t->Send("jj");
    ASSERT_TRUE(t->WaitForText(">[~] C++", kWait)) << t->Text();
    t->Send("v");
    ASSERT_TRUE(t->WaitForText("s/cpp-jobs", kWait)) << t->Text();
    // Marks, a name, then the thread count and the age of the last activity at the pane's right end.
    static const std::regex withColumns(R"(^[> ]\[[ +~]\] .*\S +\d+ +(now|-|\d+[mhdwy])$)");
    std::vector<std::string> missing;
    const bool all = t->WaitFor(
        [&](const VTScreen& s) {
          missing.clear();
          int seen = 0;
          for (const std::string& line : ListPaneRows(s)) {
            if (line.find("] s/") == std::string::npos && line.find("] All of") == std::string::npos) continue;
            ++seen;
            if (!std::regex_match(line, withColumns)) missing.push_back(line);
          }
          return seen == 4 && missing.empty();
        },
        kWait);
    EXPECT_TRUE(all) << ::testing::PrintToString(missing) << "\n" << t->Text();
    EXPECT_EQ(t->Text().find(" n\u2026"), std::string::npos) << "a mark is dropped, never cut to a letter\n"
                                                             << t->Text();
  }
}

}  // namespace
}  // namespace nuvrel::e2e
