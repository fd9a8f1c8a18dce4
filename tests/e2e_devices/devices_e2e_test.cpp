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

// nuvrel linking this device from an empty folder of its own, its cache beside it.
std::unique_ptr<Terminal> linking(const fs::path& cfg, std::vector<std::string> args, int cols = 100, int rows = 30) {
  fs::create_directories(cfg);
  fs::permissions(cfg, fs::perms::owner_all);
  TerminalOptions o;
  o.cols = cols;
  o.rows = rows;
  o.args = std::move(args);
  o.configDir = cfg.string();
  o.env["XDG_CACHE_HOME"] = (cfg.parent_path() / (cfg.filename().string() + "-cache")).string();
  o.env["ASAN_OPTIONS"] = "detect_leaks=0";
  std::string err;
  auto t = Terminal::Spawn(NUVREL_PATH, o, &err);
  EXPECT_TRUE(t) << err;
  return t;
}

// Past the splash, the form the link string filled in is sent and the other server accepted.
void sendLink(Terminal& t) {
  ASSERT_TRUE(Reach(t, "This is a shared or public computer", "press any key", " ")) << t.Text();
  t.Key("enter");
  ASSERT_TRUE(t.WaitForText("Connect to 127.0.0.1", 10s)) << t.Text();
  t.Send("y");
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
  auto second = linking(cfg2, {"link", link});
  ASSERT_TRUE(second);
  ASSERT_NO_FATAL_FAILURE(sendLink(*second));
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

// A temporary device's own row, from 80 to 200 columns: "this computer" comes first and whole, the
// temporary mark whole beside it; the label gives way first and shows only beside the key's end. The
// rows keep their columns.
TEST(DevicesE2E, ATemporaryDevicesOwnRowKeepsThisComputerAndItsMark) {
  auto board = testboard::Board::Start({}).value();
  ASSERT_TRUE(board->AddDevice("mira", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", "work laptop"));
  testutil::TempDir home{"e2e-devices-own"};
  const std::string url = board->URL();
  const std::string link =
      fmt::format("nuvrel-link:mira@{}/{}", url.substr(url.find("://") + 3), board->IssueLinkCode("mira").value());
  auto t = linking(home / "cfg", {"link", link, "-temporary"}, 80, 24);
  ASSERT_TRUE(t);
  ASSERT_NO_FATAL_FAILURE(sendLink(*t));
  ASSERT_TRUE(Reach(*t, "TEMPORARY", "Welcome", "\r")) << t->Text();
  ASSERT_TRUE(t->WaitForText("enter/esc close", 20s)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForGone("enter/esc close")) << t->Text();
  palette(*t, "devices");
  ASSERT_TRUE(t->WaitForText("\"work laptop\"", kWait)) << t->Text();
  auto own = [](const VTScreen& s) {
    for (std::string r : ListPaneRows(s)) {
      if (!r.starts_with("> ")) continue;
      r.erase(r.find_last_not_of(' ') + 1);
      return r;
    }
    return std::string();
  };
  for (auto [cols, rows] : {std::pair{80, 24}, {100, 30}, {120, 40}, {150, 40}, {160, 45}, {200, 60}}) {
    t->Resize(cols, rows);
    EXPECT_TRUE(t->WaitFor(
        [&](const VTScreen& s) {
          const std::string r = own(s);
          const bool named = r.find("unlabelled") != std::string::npos,
                     ends = r.find("temporary \u00b7 until ") != std::string::npos;
          return s.cols() == cols && r.starts_with("> this computer \u00b7 ") &&
                 r.find(" temporary") != std::string::npos && (!named || ends) && (cols < 200 || ends) &&
                 BareEllipsisRow(s).empty() && ListBelow(s, "one per device") &&
                 ColumnFault(s, *ListBelow(s, "one per device"), {}).empty();
        },
        kWait))
        << cols << "x" << rows << ": " << t->With(own) << "\n"
        << t->Text();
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
