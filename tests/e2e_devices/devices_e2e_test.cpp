// Devices end to end: the real program against the test board makes a link code from the palette,
// a second program links with its link string, and the first removes the second's key again.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <regex>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "e2e/terminal.hpp"
#include "e2e/tmux.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;

bool has(const VTScreen& s, std::string_view x) { return s.Text().find(x) != std::string::npos; }

void palette(Terminal& t, std::string_view command) {
  t.Send(":");
  ASSERT_TRUE(t.WaitForText("Commands")) << t.Text();
  t.Send(command);
  t.Key("enter");
}

// From Home through the palette to the link code's card.
void openLinkCard(Terminal& t) {
  ASSERT_TRUE(Reach(t, "Home ›", "press any key", " ")) << t.Text();
  palette(t, "link another device");
  ASSERT_TRUE(t.WaitForText("Create a link code? y/n")) << t.Text();
  t.Send("y");
  ASSERT_TRUE(t.WaitForText("Link code for mira", 10s)) << t.Text();
}

TEST(DevicesE2E, LinkAnotherDeviceThenRemoveIt) {
  auto board = testboard::Board::Start({}).value();
  testutil::TempDir home{"e2e-devices"};
  RunAsOptions opts;
  opts.terminal.cols = 100;
  opts.terminal.rows = 30;
  auto t = RunAs(*board, home.path, opts);
  ASSERT_TRUE(t);
  ASSERT_NO_FATAL_FAILURE(openLinkCard(*t));
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/auth/link-codes", 1));
  EXPECT_EQ(board->Count("POST", "/v1/auth/link-codes"), 1u);
  const std::string screen = t->Text();
  std::smatch found;
  ASSERT_TRUE(std::regex_search(screen, found,
                                std::regex(R"(nuvrel-link:mira@127\.0\.0\.1:\d+/[A-Z2-7]{4}-[A-Z2-7]{4}-[A-Z2-7]{4}-[A-Z2-7]{4})")))
      << screen;
  const std::string link = found.str();
  EXPECT_NE(screen.find("Expires "), std::string::npos) << screen;
  t->Send("c");
  ASSERT_TRUE(t->WaitForText("Copied")) << t->Text();

  // The second device: an empty folder and the link string.
  const fs::path cfg2 = home / "cfg2";
  fs::create_directories(cfg2);
  fs::permissions(cfg2, fs::perms::owner_all);
  TerminalOptions o;
  o.cols = 100;
  o.rows = 30;
  o.args = {"link", link};
  o.configDir = cfg2.string();
  o.env["XDG_CACHE_HOME"] = (home / "xdg-cache2").string();
  o.env["ASAN_OPTIONS"] = "detect_leaks=0";
  std::string err;
  auto second = Terminal::Spawn(NUVREL_PATH, o, &err);
  ASSERT_TRUE(second) << err;
  ASSERT_TRUE(Reach(*second, "This is a shared or public computer", "press any key", " ")) << second->Text();
  second->Key("enter");
  ASSERT_TRUE(second->WaitForText("Connect to 127.0.0.1", 10s)) << second->Text();
  second->Send("y");
  ASSERT_TRUE(board->WaitForCount("POST", "/v1/auth/link", 1, 20s)) << second->Text();
  // Signed in: the interface, or the welcome card in front of it.
  ASSERT_TRUE(second->WaitFor([](const VTScreen& s) { return has(s, "Home ›") || has(s, "Welcome"); }, 20s))
      << second->Text();
  EXPECT_TRUE(fs::exists(cfg2 / "key"));
  second->Send("\x03");
  second->WaitExit(10s);

  // The first device removes the second one's key.
  t->Key("esc");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return !has(s, "Link code for"); })) << t->Text();
  palette(*t, "devices");
  ASSERT_TRUE(t->WaitForText("2 keys, one per device", 10s)) << t->Text();
  EXPECT_TRUE(t->WaitForText("this computer")) << t->Text();
  t->Send("j");
  ASSERT_TRUE(t->WaitForText("D remove")) << t->Text();
  t->Send("D");
  ASSERT_TRUE(t->WaitForText("It stops working at once. y/n")) << t->Text();
  const std::string asked = t->Text();
  std::smatch label;
  ASSERT_TRUE(std::regex_search(asked, label, std::regex(R"(Remove the key ("[^"]*"|unlabelled key #\d+))"))) << asked;
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Removed the key " + label[1].str() + ". It can no longer sign in.", 10s)) << t->Text();
  ASSERT_TRUE(t->WaitForText("1 key, one per device", 10s)) << t->Text();
  auto removals = [](const std::vector<testboard::Request>& log) {
    return std::count_if(log.begin(), log.end(),
                         [](const auto& r) { return r.method == "DELETE" && r.path.starts_with("/v1/me/keys/"); });
  };
  EXPECT_TRUE(board->WaitForLog([&](const auto& log) { return removals(log) >= 1; }));
  EXPECT_EQ(removals(board->Log()), 1);
  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
}

// A temporary key's row keeps its mark, when it stops working, whole: its long name gives way first,
// cut at 100 columns and left out at 80.
TEST(DevicesE2E, ATemporaryKeyKeepsItsEndBesideALongName) {
  for (auto [cols, rows] : {std::pair{80, 24}, {100, 30}}) {
    SCOPED_TRACE(fmt::format("{}x{}", cols, rows));
    auto seed = nlohmann::json::parse(testutil::ReadFile(BOARD_SEED));
    for (auto& a : seed["accounts"]) {
      if (a["handle"] != "mira") continue;
      a["keys"].push_back({{"public_key", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="},
                           {"label", "library computer, second floor"},
                           {"temporary", true},
                           {"expires_at", 4102470180000}});  // 2100-01-01 07:03 UTC
    }
    auto board = testboard::Board::Start({.seed = seed.dump()}).value();
    testutil::TempDir home{"e2e-devices-rows"};
    auto t = RunAs(*board, home.path, {.terminal = {.cols = cols, .rows = rows}});
    ASSERT_TRUE(t);
    ASSERT_TRUE(Reach(*t, "Home ›", "press any key", " ")) << t->Text();
    palette(*t, "devices");
    ASSERT_TRUE(t->WaitForText("Your devices", kWait)) << t->Text();
    const std::string named = cols > 80 ? "\"libr" : "";
    EXPECT_TRUE(t->WaitFor([&](const VTScreen& s) {
      const auto rows = ListPaneRows(s);
      return std::ranges::any_of(rows, [&](const std::string& r) {
               return r.find(named) != std::string::npos && r.find("temporary \u00b7 until 07:03 UTC") != std::string::npos;
             }) && BareEllipsisRow(s).empty();
    }, kWait)) << t->Text();
    t->Send("\x03");
  }
}

// At 80x24 under the masthead of a board with a short name, the card is taller than its room: it
// keeps its closing line in view and scrolls the rest, saying so.
TEST(DevicesE2E, TheLinkCodeCardScrollsAt80x24AndKeepsItsClosingLine) {
  auto seed = nlohmann::json::parse(testutil::ReadFile(BOARD_SEED));
  seed["board"]["name"] = "Agora";
  auto board = testboard::Board::Start({.seed = seed.dump()}).value();
  testutil::TempDir home{"e2e-devices-80"};
  auto t = RunAs(*board, home.path);
  ASSERT_TRUE(t);
  ASSERT_NO_FATAL_FAILURE(openLinkCard(*t));
  constexpr std::string_view closing = "c copies; esc, q or enter closes this card.";
  ASSERT_TRUE(t->WaitForText(closing)) << t->Text();
  ASSERT_TRUE(t->WaitForText("↓ more")) << t->Text();
  EXPECT_TRUE(t->WaitForText("↑↓ scroll")) << t->Text();
  EXPECT_TRUE(t->WaitForText("Link code for mira")) << t->Text();

  t->Send("G");
  ASSERT_TRUE(t->WaitForText("↑ more")) << t->Text();
  EXPECT_TRUE(t->WaitForGone("Link code for mira")) << t->Text();
  EXPECT_TRUE(t->WaitForText("Expires ")) << t->Text();
  EXPECT_TRUE(t->WaitForText(closing)) << t->Text();
  t->Send("k");
  EXPECT_TRUE(t->WaitForText("↑↓ more")) << t->Text();
  t->Send("q");
  EXPECT_TRUE(t->WaitForGone(closing)) << t->Text();
}

// tmux with set-clipboard on takes the card's copy into its paste buffer: the link string itself.
TEST(DevicesE2E, CopiedLinkStringReachesTheTmuxBuffer) {
  if (!Tmux::Available()) GTEST_SKIP() << "no tmux";
  auto board = testboard::Board::Start({}).value();
  testutil::TempDir home{"e2e-devices-tmux"};
  ASSERT_TRUE(MakeMemberFolder(*board, home.path));
  std::string err;
  auto tmux = Tmux::Start(fmt::format("env XDG_CACHE_HOME={} ASAN_OPTIONS=detect_leaks=0 {} -config-dir {}",
                                      (home / "xdg-cache").string(), NUVREL_PATH, (home / "cfg").string()),
                          100, 30, &err);
  ASSERT_TRUE(tmux) << err;
  auto screenHas = [&](std::string_view x) { return !tmux->WaitPane(x, 20s).empty(); };
  ASSERT_TRUE(screenHas("press any key"));
  tmux->SendKeys("' '");
  ASSERT_TRUE(screenHas("Home ›"));
  tmux->SendKeys(":");
  ASSERT_TRUE(screenHas("Commands"));
  tmux->SendKeys("'link another device' Enter");
  ASSERT_TRUE(screenHas("Create a link code? y/n"));
  tmux->SendKeys("y");
  ASSERT_TRUE(screenHas("Link code for mira"));
  const std::string shown = tmux->Pane();
  std::smatch found;
  ASSERT_TRUE(std::regex_search(shown, found, std::regex(R"(nuvrel-link:mira@\S+/[A-Z2-7-]{19})"))) << shown;
  tmux->SendKeys("c");
  EXPECT_TRUE(tmux->WaitBuffer(found.str(), 20s));
  EXPECT_TRUE(screenHas("Copied"));
}

}  // namespace
}  // namespace nuvrel::e2e
