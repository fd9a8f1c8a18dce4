// Places end to end: a place-scoped district walked from Browse, the member's own place kept across
// runs, and a new thread posted at a place picked in the composer.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

class PlacesE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = testutil::ReadFile(DEMO_SEED)}).value(); }

  std::unique_ptr<Terminal> start(bool again = false) {
    RunAsOptions o{.extraConfig = "\n[ui]\nsplash = \"off\"\n", .terminal = {.cols = 100, .rows = 30}};
    auto t = again ? RunIn(*board, home.path, o) : RunAs(*board, home.path, o);
    EXPECT_TRUE(t);
    return t;
  }

  // Browse, Everyday life, Gardening: the district's screen opens.
  void openGardening(Terminal& t) {
    t.Send("g");
    t.Send("b");
    ASSERT_TRUE(t.WaitForText("Everyday life", kWait)) << t.Text();
    ASSERT_TRUE(t.WaitFor([](const VTScreen& s) { return s.Find("Technology").second >= 0; }, kWait));
    t.Send("j");
    ASSERT_TRUE(t.WaitFor([](const VTScreen& s) {
      int y = s.Find("] Everyday life").second;
      return y >= 0 && s.Row(y).starts_with(">");
    }, kWait)) << t.Text();
    t.Key("enter");
    ASSERT_TRUE(t.WaitForText("Gardening", kWait)) << t.Text();
    t.Send("j");
    ASSERT_TRUE(t.WaitFor([](const VTScreen& s) {
      int y = s.Find("] Gardening").second;
      return y >= 0 && s.Row(y).starts_with(">");
    }, kWait)) << t.Text();
    t.Key("enter");
  }

  // A new thread titled "Seed swap" in Gardening, its place picker open at the top level.
  void newThreadPicker(Terminal& t) {
    openGardening(t);
    ASSERT_TRUE(t.WaitForText("United States ›", kWait)) << t.Text();
    ASSERT_TRUE(rowSelected(t, "Everywhere")) << t.Text();
    t.Key("enter");  // the district's threads, with or without a place
    ASSERT_TRUE(
        t.WaitFor([](const VTScreen& s) { return s.Text().find("United States ›") == std::string::npos; }, kWait))
        << t.Text();
    t.Send("n");
    ASSERT_TRUE(t.WaitForText("no place (shows only under Everywhere)", kWait)) << t.Text();
    t.Send("Seed swap");
    t.Key("tab");
    ASSERT_TRUE(t.WaitForText("enter pick a place", kWait)) << t.Text();
    t.Key("enter");
    ASSERT_TRUE(t.WaitForText("Pick a place", kWait)) << t.Text();
    ASSERT_TRUE(t.WaitForText("No place (only under Everywhere)", kWait)) << t.Text();
    ASSERT_TRUE(t.WaitForText("United States ›", kWait)) << t.Text();
  }

  bool rowSelected(Terminal& t, std::string text) {
    return t.WaitFor([&](const VTScreen& s) { return s.Text().find("> " + text) != std::string::npos; }, kWait);
  }

  testutil::TempDir home{"e2e-places"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(PlacesE2E, FindACitySetItAsMyPlaceAndOpenDownToItNextRun) {
  {
    auto t = start();
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->WaitForText("[Subscribed]", kWait)) << t->Text();
    openGardening(*t);
    ASSERT_TRUE(t->WaitForText("Everywhere", kWait)) << t->Text();
    ASSERT_TRUE(t->WaitForText("United States ›", kWait)) << t->Text();
    EXPECT_TRUE(t->WaitForText("/ find", kWait)) << t->Text();
    // Everywhere is no place.
    t->Send("H");
    EXPECT_TRUE(t->WaitForText("Everywhere is not a place.", kWait)) << t->Text();

    t->Key("/");
    t->Send("birm");
    ASSERT_TRUE(t->WaitForText("Birmingham  Alabama", kWait)) << t->Text();
    EXPECT_TRUE(board->WaitForLog([](const auto& log) {
      for (const auto& r : log) {
        if (r.path == "/v1/districts/gardening/places" && r.query.find("q=birm") != std::string::npos) return true;
      }
      return false;
    })) << "the search went to the board";
    t->Key("enter");  // the filter is kept
    t->Send("j");
    ASSERT_TRUE(rowSelected(*t, "Birmingham")) << t->Text();
    t->Key("enter");
    // The city has no places under it: its threads, with Alabama's level stacked under them.
    ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("Everywhere") == std::string::npos; }, kWait))
        << t->Text();
    t->Key("esc");
    // Alabama's level loads now: its places come after its first row.
    ASSERT_TRUE(Settle(*t, *board,
                       {.loads = {"GET /v1/districts/gardening/places?parent=us*al*"},
                        .shows = {"Places in Alabama", "All of Alabama", "  Birmingham"}}))
        << t->Text();
    t->Send("j");
    ASSERT_TRUE(rowSelected(*t, "Birmingham")) << t->Text();
    t->Send("H");
    ASSERT_TRUE(t->WaitForText("Your place is now Birmingham, Alabama. It is kept only on this computer; the board "
                               "is never told.", kWait)) << t->Text();
    EXPECT_TRUE(t->WaitForText("Birmingham (mine)", kWait)) << t->Text();
    t->Key("esc");
    ASSERT_TRUE(t->WaitForText("Places in United States", kWait)) << t->Text();
    t->Key("esc");
    ASSERT_TRUE(t->WaitForText("Filter: birm", kWait)) << "the top level keeps its search" << t->Text();
    t->Key("esc");
    ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("> Your place: Birmingham") != std::string::npos ||
             s.Text().find("\n  Your place: Birmingham") != std::string::npos; }, kWait))
        << t->Text();
    t->Send("g");
    t->Send("h");
    ASSERT_TRUE(t->WaitForText("[Subscribed]", kWait)) << t->Text();
    t->Send("q");
    ASSERT_TRUE(t->WaitForText("Quit?", kWait)) << t->Text();
    t->Send("y");
    ASSERT_TRUE(t->WaitForEnd(kWait)) << t->Text();
  }
  auto t = start(true);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("[Subscribed]", kWait)) << t->Text();
  openGardening(*t);
  // Down to the city's threads at once; back climbs the tree.
  ASSERT_TRUE(t->WaitForText("Birmingham", kWait)) << t->Text();
  EXPECT_EQ(t->Text().find("Everywhere"), std::string::npos) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForText("Places in Alabama", kWait)) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForText("Places in United States", kWait)) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForText("Everywhere", kWait)) << t->Text();
}

// The member's own place two levels down, made so from its level: at the top level its row says
// "Your place: " whole and the title cut only where the columns leave no room, at every width, and
// its figures are those of the loaded level that lists it (Birmingham holds one thread), not 0.
TEST_F(PlacesE2E, YourPlaceDeeperDownShowsItsThreadsAndKeepsTheColumns) {
  auto t = start();
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("[Subscribed]", kWait)) << t->Text();
  openGardening(*t);
  ASSERT_TRUE(t->WaitForText("United States ›", kWait)) << t->Text();
  t->Send("j");
  ASSERT_TRUE(rowSelected(*t, "United States")) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Alabama ›", kWait)) << t->Text();
  t->Send("j");
  ASSERT_TRUE(rowSelected(*t, "Alabama")) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("  Birmingham", kWait)) << t->Text();
  t->Send("j");
  ASSERT_TRUE(rowSelected(*t, "Birmingham")) << t->Text();
  t->Send("H");
  ASSERT_TRUE(t->WaitForText("Birmingham (mine)", kWait)) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForText("Places in United States", kWait)) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForText("Your place: ", kWait)) << t->Text();
  // The row's label, and its figures: the threads and the last activity.
  auto mine = [](const VTScreen& s) -> std::pair<std::string, std::string> {
    static const std::regex row(R"(^[> ] (Your place: .*\S) +(\d+) +(\S+) *$)");
    for (const std::string& r : ListPaneRows(s)) {
      std::smatch m;
      if (std::regex_match(r, m, row)) return {m[1].str(), m[2].str()};
    }
    return {};
  };
  for (auto [cols, rows] : {std::pair{100, 30}, {80, 24}, {120, 40}, {150, 40}, {200, 60}}) {
    t->Resize(cols, rows);
    EXPECT_TRUE(t->WaitFor(
        [&](const VTScreen& s) {
          const auto [label, threads] = mine(s);
          const auto area = ListBelow(s, "/ to find a place by name");
          return s.cols() == cols && label.starts_with("Your place: Birm") && threads == "1" && area &&
                 ColumnFault(s, *area, {}).empty();
        },
        kWait))
        << cols << "x" << rows << "\n"
        << t->Text() << t->With([](const VTScreen& s) {
             const auto area = ListBelow(s, "/ to find a place by name");
             return area ? ColumnFault(s, *area, {}) : std::string("no list");
           });
  }
  EXPECT_TRUE(t->WaitForText("Your place: Birmingham, Alabama ", kWait)) << "whole at 200 columns" << t->Text();
}

// The board sends a hit's trail as the places above it: H on the hit keeps the hit's own title. No
// level that lists the place is loaded then: its row at the top level shows no figures rather than a
// wrong 0, and its detail no count.
TEST_F(PlacesE2E, HOnASearchHitTwoLevelsDownSavesItsOwnTitle) {
  auto t = start();
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("[Subscribed]", kWait)) << t->Text();
  openGardening(*t);
  ASSERT_TRUE(t->WaitForText("/ find", kWait)) << t->Text();
  t->Key("/");
  t->Send("birm");
  ASSERT_TRUE(t->WaitForText("Birmingham  Alabama", kWait)) << "the places above the hit" << t->Text();
  // While the field takes the letters the footer offers only the keys that end the typing: H is typed.
  t->Key("down");
  ASSERT_TRUE(rowSelected(*t, "Birmingham")) << t->Text();
  ASSERT_TRUE(t->WaitForText("enter keep", kWait)) << t->Text();
  EXPECT_EQ(t->Text().find("H my place"), std::string::npos) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("H my place", kWait)) << t->Text();
  t->Send("H");
  ASSERT_TRUE(t->WaitForText("Your place is now Birmingham, Alabama.", kWait)) << t->Text();
  const std::string saved = testutil::ReadFile(home.path / "cfg" / "config.toml");
  EXPECT_NE(saved.find("us/al/birmingham"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Birmingham, Alabama"), std::string::npos) << saved;
  t->Key("esc");
  ASSERT_TRUE(t->WaitForGone("Filter: birm", kWait)) << t->Text();
  t->Send("j");
  ASSERT_TRUE(rowSelected(*t, "Your place: Birmingham")) << t->Text();
  EXPECT_TRUE(t->WaitFor(
      [](const VTScreen& s) {
        const int y = s.Find("> Your place: Birmingham").second;
        if (y < 0) return false;
        std::string r = ListPaneRows(s)[static_cast<size_t>(y)];
        r.erase(r.find_last_not_of(' ') + 1);
        return r.ends_with("Alabama") && s.Text().find("0 threads") == std::string::npos &&
               s.Text().find("enter opens its threads.") != std::string::npos;
      },
      kWait))
      << t->Text();
}

TEST_F(PlacesE2E, ANewThreadPostedAtAPickedCity) {
  auto t = start();
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("[Subscribed]", kWait)) << t->Text();
  ASSERT_NO_FATAL_FAILURE(newThreadPicker(*t));
  t->Key("down");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("This place: United States", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Alabama ›", kWait)) << t->Text();
  t->Key("down");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("This place: Alabama, United States", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Mobile", kWait)) << t->Text();
  t->Key("down");
  t->Key("down");
  ASSERT_TRUE(rowSelected(*t, "Mobile")) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Mobile, Alabama", kWait)) << t->Text();
  t->Key("tab");
  t->Key("tab");
  t->Send("Tomatoes for beans.");
  t->Key("tab");
  t->Key("enter");
  ASSERT_TRUE(board->WaitForLog([](const auto& log) {
    for (const auto& r : log) {
      if (r.method == "POST" && r.path == "/v1/districts/gardening/threads") return true;
    }
    return false;
  })) << t->Text();
  nlohmann::json body;
  for (const auto& r : board->Log()) {
    if (r.method == "POST" && r.path == "/v1/districts/gardening/threads") body = nlohmann::json::parse(r.body);
  }
  EXPECT_EQ(body.value("place", ""), "us/al/mobile") << body.dump();
  EXPECT_EQ(body.value("title", ""), "Seed swap") << body.dump();
}

// The picker says "type to filter": letters typed at once filter and search, as after "/".
TEST_F(PlacesE2E, ThePickersLettersFilterAtOnce) {
  auto t = start();
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitForText("[Subscribed]", kWait)) << t->Text();
  ASSERT_NO_FATAL_FAILURE(newThreadPicker(*t));
  ASSERT_TRUE(t->WaitForText("type to filter", kWait)) << t->Text();
  t->Send("mob");
  ASSERT_TRUE(t->WaitForText("Filter: mob", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Mobile  Alabama, United States", kWait)) << t->Text();
  EXPECT_EQ(t->Text().find("No place (only under Everywhere)"), std::string::npos) << t->Text();
  ASSERT_TRUE(rowSelected(*t, "Mobile")) << t->Text();
  t->Key("enter");
  EXPECT_TRUE(t->WaitForText("Mobile, Alabama", kWait)) << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
