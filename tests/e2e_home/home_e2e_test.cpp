// Home and Browse end to end: the real binary in a pseudo-terminal against the test board, signed in
// as a member subscribed to one district.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "board/fault.hpp"
#include "board/seed.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

// The row of the screen that holds the text, or -1.
int rowOf(const VTScreen& s, std::string_view text) { return s.Find(text).second; }
// The row holding the text starts with the prefix.
bool rowStarts(const VTScreen& s, std::string_view text, std::string_view prefix) {
  int y = rowOf(s, text);
  return y >= 0 && s.Row(y).starts_with(prefix);
}

class HomeE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = testutil::ReadFile(HOME_FIXTURE)}).value(); }

  // again: the member folder of an earlier run, cache and all.
  std::unique_ptr<Terminal> start(int cols, int rows, bool again = false) {
    RunAsOptions o{.extraConfig = "\n[ui]\nsplash = \"off\"\n", .terminal = {.cols = cols, .rows = rows}};
    auto t = again ? RunIn(*board, home.path, o) : RunAs(*board, home.path, o);
    EXPECT_TRUE(t);
    return t;
  }

  std::string row(Terminal& t, std::string_view text) {
    return t.With([&](const VTScreen& s) {
      int y = rowOf(s, text);
      return y < 0 ? std::string() : s.Row(y);
    });
  }

  testutil::TempDir home{"e2e-home"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(HomeE2E, StripBrowseSubscribeAndTheSavedFeed) {
  {
    auto t = start(50, 20);
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->WaitForText("Loops in practice", kWait)) << t->Text();
    std::string strip = row(*t, "[ Browse ]");
    EXPECT_TRUE(strip.starts_with("  [Subscribed]  Hot  Social  Mix")) << strip;
    EXPECT_EQ(strip.find("[ Browse ]"), 40u) << strip;
    EXPECT_EQ(t->Text().find("Soup of the week"), std::string::npos) << "Subscribed shows only the district";

    // A click on Hot brackets it and the feed changes.
    int y = t->With([](const VTScreen& s) { return rowOf(s, "[ Browse ]"); });
    t->Click(17, y);
    ASSERT_TRUE(t->WaitForText("Soup of the week", kWait)) << t->Text();
    EXPECT_TRUE(row(*t, "[ Browse ]").starts_with("  Subscribed  [Hot]  Social  Mix")) << t->Text();

    // "[ Browse ]" opens BROWSE: the subscription, the header, the zones, the cursor on the first zone.
    t->Click(44, y);
    ASSERT_TRUE(t->WaitForText("Zones", kWait)) << t->Text();
    ASSERT_TRUE(t->WaitForText("Subscribed", kWait)) << t->Text();
    EXPECT_TRUE(t->WaitFor([](const VTScreen& s) {
      return rowOf(s, "Programming") >= 0 && rowOf(s, "Programming") < rowOf(s, "Zones") &&
             rowOf(s, "Zones") < rowOf(s, "Technology") && rowOf(s, "Technology") < rowOf(s, "Arts");
    }, kWait)) << t->Text();
    EXPECT_TRUE(row(*t, "Technology").starts_with(">[ ]")) << t->Text();
    EXPECT_EQ(t->Text().find("q quit"), std::string::npos) << t->Text();

    // S subscribes the zone at once; the board hears of it. Browse reloads the directory, whose
    // answer, asked before the change, keeps the change.
    ASSERT_TRUE(Settle(*t, *board, {.loads = {"GET /v1/districts", "GET /v1/districts"}, .shows = {">[ ] Technology"}}))
        << t->Text();
    t->Send("S");
    EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return rowStarts(s, "Technology", ">[+]"); }, kWait))
        << t->Text();
    EXPECT_TRUE(board->WaitForLog([](const auto& log) {
      for (const auto& r : log) {
        if (r.method == "POST" && r.path == "/v1/zones/tech/subscribe") return true;
      }
      return false;
    })) << t->Text();

    // A refused subscription is reverted and said.
    board->AddFault(testboard::Fault::Reply(500, "{\"error\":\"broken\"}", "application/json")
                        .On("POST", "/v1/zones/life/subscribe"));
    t->Send("j");
    ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return rowStarts(s, "Everyday life", ">"); }, kWait))
        << t->Text();
    t->Send("S");
    EXPECT_TRUE(t->WaitForText("Could not subscribe:", kWait)) << t->Text();
    EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return rowStarts(s, "Everyday life", ">[ ]"); }, kWait))
        << t->Text();
    t->Send("q");
    ASSERT_TRUE(t->WaitForText("[ Browse ]", kWait)) << t->Text();
    t->Send("q");
    t->Send("y");
    ASSERT_TRUE(t->WaitForEnd(kWait)) << t->Text();
  }
  // The choice of Hot outlives the run, and its saved list is in the first frame.
  auto t = start(50, 20, true);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("Soup of the week", kWait)) << t->Text();
  EXPECT_TRUE(row(*t, "[ Browse ]").starts_with("  Subscribed  [Hot]")) << t->Text();
  const std::string raw = t->Raw();
  const std::string first = raw.substr(0, raw.find("\x1b[?2026l"));
  EXPECT_NE(first.find("Soup of the week"), std::string::npos) << first;
}

// At 80x24 Home's hints do not all fit: "? help" stays, with the feed's own keys, before the go-to
// and mail keys of every screen.
TEST_F(HomeE2E, At80ColumnsTheFooterKeepsHelp) {
  auto t = start(80, 24);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("Loops in practice", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor(
      [](const VTScreen& s) {
        return rowHolds(s, s.rows() - 1, {"enter/→ open", "n new", "q quit", "↑↓ move", "s sort", "? help"},
                        {"g go", "m mail"});
      },
      kWait))
      << t->Text();
}

TEST_F(HomeE2E, WideBrowseDescribesAndOpensByKind) {
  auto t = start(100, 30);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("Loops in practice", kWait)) << t->Text();
  t->Send("g");
  t->Send("b");
  ASSERT_TRUE(t->WaitForText("2 districts · 2 threads", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Zones", kWait)) << t->Text();
  EXPECT_EQ(t->Text().find("Programming"), std::string::npos) << "no subscription group beside a reader column";
  EXPECT_TRUE(t->WaitForText("S subscribes to every district and nuvrel in it.", kWait)) << t->Text();
  // Technology, then Programming's nuvrels and, on its first row, its threads.
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Districts", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("(enter shows them)", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("All of Programming", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Loops in practice", kWait)) << t->Text();
  // Back past the nuvrels, down to Hardware and its threads.
  t->Key("esc");
  ASSERT_TRUE(t->WaitForText("All of Programming", kWait)) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForText("Districts", kWait)) << t->Text();
  t->Send("j");
  ASSERT_TRUE(t->WaitForText("Hardware talk.", kWait)) << t->Text();
  t->Key("enter");
  EXPECT_TRUE(t->WaitForText("Old keyboards", kWait)) << t->Text();
}

// The wide Home layout: the directory tree, the feed and the info rail side by side.
class WideHomeE2E : public HomeE2E {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = testutil::ReadFile(WIDE_FIXTURE)}).value(); }
};

TEST_F(WideHomeE2E, TreeOpensNodesAndTheRailActs) {
  auto t = start(150, 40);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("Loops in practice", kWait)) << t->Text();
  for (const char* text : {"mira", "Who is on · ", "Mail", "New thread · n", "Radio", "Nuvrel FM", "Browse", "Quiet corner"}) {
    EXPECT_TRUE(t->WaitForText(text, kWait)) << text << "\n" << t->Text();
  }
  // The rail's rows are clicked once its parts are drawn whole. None of the districts (the tree's
  // fold marks show them in) had posts today, so the board's own list of the active ones is empty.
  const Settled rail =
      RailSettled({"Who is on · 1", "▸ Technology", "None yet.", "notice  mail 1", "Invites · 5 left", "Nuvrel FM"});
  // The board's stations are listed; a click plays one, which needs a player this machine lacks.
  ASSERT_TRUE(ClickSettled(*t, *board, rail, "Nuvrel FM")) << t->Text();
  EXPECT_TRUE(t->WaitForText("No audio player found.", kWait)) << t->Text();
  // The rail's new-thread line starts a thread: the district picker, over the panes.
  ASSERT_TRUE(ClickSettled(*t, *board, rail, "New thread · n", 2)) << t->Text();
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Find("Who is on").second < 0; }, kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("New thread", kWait)) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForText("Who is on", kWait)) << t->Text();

  // shift+tab to the tree; Technology opens, enter on Programming fills the feed with its threads.
  t->Key("shift+tab");
  t->Send("l");
  ASSERT_TRUE(t->WaitForText("Programming", kWait)) << t->Text();
  t->Send("j");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("[Technology › Programming]", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Editors of choice", kWait)) << t->Text();
  EXPECT_TRUE(board->WaitForLog([](const auto& log) {
    return std::ranges::any_of(log, [](const auto& r) { return r.path == "/v1/districts/programming/threads"; });
  })) << t->Text();
  // esc returns to the feed it replaced.
  t->Key("esc");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Find("[Technology › Programming]").second < 0; }, kWait))
      << t->Text();
  EXPECT_TRUE(t->WaitForText("[Subscribed]", kWait)) << t->Text();

  // Programming's nuvrels: General holds the thread outside them; S on C++ subscribes to it.
  t->Key("shift+tab");
  t->Send("l");
  ASSERT_TRUE(t->WaitForText("general", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("C++", kWait)) << t->Text();
  t->Send("j");
  t->Send("j");
  t->Send("S");
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) {
    return std::ranges::any_of(ListPaneRows(s), [](const std::string& r) {
      return r.find("C++") != std::string::npos && r.find("[+]") != std::string::npos;
    });
  }, kWait)) << t->Text();
  EXPECT_TRUE(board->WaitForLog([](const auto& log) {
    return std::ranges::any_of(log, [](const auto& r) { return r.method == "POST" && r.path.find("cpp") != std::string::npos; });
  })) << t->Text();
  // C++ opens to six of its nine subnuvrels and a row for the rest.
  t->Send("l");
  EXPECT_TRUE(t->WaitForText("… 3 more", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("s/cpp-s6", kWait)) << t->Text();
  // A click on a district's name in the tree opens its threads; one on a zone's fold mark opens it.
  auto hw = t->With([](const VTScreen& s) { return s.Find("Hardware"); });
  ASSERT_GE(hw.second, 0);
  t->Click(hw.first + 1, hw.second);
  EXPECT_TRUE(t->WaitForText("[Technology › Hardware]", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Old keyboards", kWait)) << t->Text();
  auto arts = t->With([](const VTScreen& s) { return s.Find("▸ Arts"); });
  ASSERT_GE(arts.second, 0);
  t->Click(arts.first, arts.second);
  EXPECT_TRUE(t->WaitForText("Painting", kWait)) << t->Text();
  EXPECT_TRUE(t->Text().find("[Technology › Hardware]") != std::string::npos) << "a fold click opens no node";
}

TEST_F(WideHomeE2E, NoRailAt100Columns) {
  auto t = start(100, 30);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("Loops in practice", kWait)) << t->Text();
  EXPECT_EQ(t->Text().find("Who is on"), std::string::npos) << t->Text();
  EXPECT_EQ(t->Text().find("Quiet corner"), std::string::npos) << "no tree either";
}

// Home's threads last active 45 s before the start, so that their ages step within seconds.
class AtRestE2E : public HomeE2E {
 protected:
  void SetUp() override {
    auto seed = nlohmann::json::parse(testutil::ReadFile(HOME_FIXTURE));
    const auto now = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    testboard::ShiftTimesTo(seed, (now - 45s).time_since_epoch().count());
    board = testboard::Board::Start({.seed = seed.dump()}).value();
  }
};

// With the band off nothing on Home moves, yet an age read from the clock turns by itself: the row
// reads "now", then "1m" with no key pressed.
TEST_F(AtRestE2E, AnAgeTurnsWithNoKey) {
  auto t = RunAs(*board, home.path,
                 {.extraConfig = "\n[ui]\nsplash = \"off\"\nband = \"off\"\n", .terminal = {.cols = 100, .rows = 30}});
  ASSERT_TRUE(t);
  // The row's second line: "teo · 0 replies · now · programming".
  ASSERT_TRUE(t->WaitForText("replies · now · programming", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("replies · 1m · programming", 40s)) << t->Text();
}

// The demo board's names and counters on narrow terminals.
class NarrowE2E : public HomeE2E {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = testutil::ReadFile(DEMO_SEED)}).value(); }
};

// Browse at 80 columns gives its zone names the room its count columns took, the reader column
// telling the counts; at 50 the Home header shows its trail rather than the board name and a dot.
TEST_F(NarrowE2E, NamesAndTrailsShowWhole) {
  auto t = start(80, 24);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("[Subscribed]", kWait)) << t->Text();
  t->Send("g");
  t->Send("b");
  for (const char* name : {"] Technology ", "] Everyday life ", "] Open problems "}) {
    EXPECT_TRUE(t->WaitForText(name, kWait)) << name << "\n" << t->Text();
  }
  EXPECT_TRUE(t->WaitForText("3 districts · 12 threads", kWait)) << "the reader column has the counts\n" << t->Text();

  t->Resize(50, 24);
  t->Send("g");
  t->Send("h");
  ASSERT_TRUE(Settle(*t, *board, {.loads = {"GET /v1/me/unread", "GET /v1/me/notices"}, .shows = {"replies 59  mira"}}))
      << t->Text();
  EXPECT_TRUE(
      t->WaitFor([](const VTScreen& s) { return rowStarts(s, "replies 59", "Home › Subscribed  notice"); }, kWait))
      << t->Text();
}

// A district chosen by place says how, whole, in the reader column at 80 columns.
TEST_F(NarrowE2E, BrowseSaysWholeHowAPlaceDistrictOpens) {
  auto t = start(80, 24);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("[Subscribed]", kWait)) << t->Text();
  t->Send("g");
  t->Send("b");
  ASSERT_TRUE(t->WaitForText(">[ ] Technology", kWait)) << t->Text();
  t->Send("j");
  ASSERT_TRUE(t->WaitForText(">[ ] Everyday life", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText(">[ ] Cooking", kWait)) << t->Text();
  t->Send("j");
  ASSERT_TRUE(t->WaitForText(">[ ] Gardening", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor(
      [](const VTScreen& s) {
        const int x = s.Find("\u2502").first;
        return x > 0 &&
               Words(s, 0, -1, x + 1).find("By place: enter picks a country, state or city") != std::string::npos;
      },
      kWait))
      << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
