// The live stream as the member sees it: the real program against the test board, whose stream is cut
// and held down, then let back.
#include <gtest/gtest.h>

#include "board/board.hpp"
#include "e2e/terminal.hpp"
#include "keystore/key.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(LiveE2E, ACutStreamShowsReconnectingUntilTheBoardTakesItBack) {
  testutil::TempDir home{"e2e-live"};
  auto board = testboard::Board::Start({}).value();
  fs::create_directories(home / "cfg");
  fs::permissions(home / "cfg", fs::perms::owner_all);
  auto key = keystore::Generate(keystore::Path(home / "cfg")).value();
  ASSERT_TRUE(board->AddDevice("mira", key->PublicBase64()));
  testutil::WriteFile(home / "cfg" / "config.toml",
                      fmt::format("server = \"{}\"\nhandle = \"mira\"\n\n[cache]\ndir = \"{}\"\n", board->URL(),
                                  (home / "cache").string()));
  TerminalOptions o;
  o.args = {"-config-dir", (home / "cfg").string()};
  o.env["XDG_CACHE_HOME"] = (home / "xdg-cache").string();
  std::string err;
  auto t = Terminal::Spawn(NUVREL_PATH, o, &err);
  ASSERT_NE(t, nullptr) << err;
  ASSERT_TRUE(t->WaitForText("Loopback Board", 15s)) << t->Text();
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

}  // namespace
}  // namespace nuvrel::e2e
