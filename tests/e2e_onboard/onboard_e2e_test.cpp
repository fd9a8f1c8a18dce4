// The set-up form end to end: the real binary on an empty configuration folder, pointed at the
// test board.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "board/board.hpp"
#include "e2e/terminal.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

namespace fs = std::filesystem;

// Runs the real program in a terminal against a test board and checks what it draws, how it exits
// and, for a refused link, what it leaves on disk. GoogleTest builds a new fixture for each test,
// so no board or configuration folder is shared between tests. SetUp has to come first, because
// start and link both read the board's URL. The program draws in its own time, so a test waits for
// a text before it sends the keys that depend on it.
class OnboardE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({}).value();
    fs::create_directories(home / "cfg");
    // With no options given this replaces the mode, so the folder ends up open to its owner alone
    // whatever the umask allowed.
    fs::permissions(home / "cfg", fs::perms::owner_all);
  }

  std::unique_ptr<Terminal> start(std::vector<std::string> args, int cols = 80, int rows = 24) {
    TerminalOptions o;
    o.cols = cols;
    o.rows = rows;
    o.args = std::move(args);
    // Appended last, so that a subcommand stays first: link, its string, then -server and the URL.
    o.args.insert(o.args.end(), {"-server", board->URL()});
    o.configDir = (home / "cfg").string();
    o.env["XDG_CACHE_HOME"] = (home / "xdg-cache").string();
    std::string err;
    auto t = Terminal::Spawn(NUVREL_PATH, o, &err);
    // An ASSERT needs a void function, so a failed spawn is only recorded here and null is
    // returned; startForm checks for it.
    EXPECT_NE(t, nullptr) << err;
    return t;
  }

  // The form, once the splash has taken its key.
  std::unique_ptr<Terminal> startForm(std::vector<std::string> args, int cols = 80, int rows = 24) {
    auto t = start(std::move(args), cols, rows);
    if (t) {
      EXPECT_TRUE(t->WaitForText("press any key", std::chrono::seconds(15))) << t->Text();
      t->Send(" ");
    }
    return t;
  }

  std::string link(std::string_view code = "ABCD-EFGH-JKMN-PQ23") const {
    std::string url = board->URL();
    return fmt::format("nuvrel-link:ann@{}/{}", url.substr(url.find("://") + 3), code);
  }

  testutil::TempDir home{"e2e-onboard"};
  std::unique_ptr<testboard::Board> board;
};

// Row and first column of a text on the screen.
std::optional<std::pair<int, int>> find(Terminal& t, std::string_view text) {
  // One snapshot without waiting: the text must already be on the screen.
  std::string screen = t.Text();
  int row = 0;
  size_t start = 0;
  while (start <= screen.size()) {
    size_t end = screen.find('\n', start);
    std::string_view line = std::string_view(screen).substr(start, end == std::string::npos ? end : end - start);
    // The first match wins, counted from 0: "d" in "ab\ncd" gives row 1, column 1. The column
    // counts bytes.
    if (auto col = line.find(text); col != std::string_view::npos) return std::pair{row, static_cast<int>(col)};
    // Without this break npos + 1 would wrap to 0 and the scan would start over for ever.
    if (end == std::string::npos) break;
    start = end + 1;
    ++row;
  }
  return std::nullopt;
}

TEST_F(OnboardE2E, AnEmptyFolderOpensTheJoinStep) {
  auto t = startForm({});
  ASSERT_TRUE(t->WaitForText("Join this board", std::chrono::seconds(15))) << t->Text();
  EXPECT_TRUE(t->WaitForText("3-24 letters, digits, - _")) << t->Text();
  EXPECT_TRUE(t->WaitForText("[ Create account ]")) << t->Text();

  auto at = find(*t, "[ Link an existing account ]");
  ASSERT_TRUE(at) << t->Text();
  // The pair is row then column while Click takes x first; + 3 lands inside the label.
  t->Click(at->second + 3, at->first);
  ASSERT_TRUE(t->WaitForText("Add this device to an existing account")) << t->Text();

  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
}

// The board's own handle limits, asked as the form opens: the hint and the form's check give them before
// anything is submitted.
TEST_F(OnboardE2E, TheHandleHintAndCheckAreTheBoardsLimits) {
  // Unpatched, the form says 3-24, so a 2 in the hint shows that the board's answer is used.
  ASSERT_TRUE(board->PatchBoard(R"({"limits":{"handle_min":2,"handle_max":24}})"));
  const std::string invite = board->AddInvite();
  auto t = startForm({});
  ASSERT_TRUE(t->WaitForText("2-24 letters, digits, - _", std::chrono::seconds(15))) << t->Text();
  t->Send("a");
  t->Key("tab");
  t->Send(invite);
  t->Key("tab");
  ASSERT_TRUE(t->WaitForText("enter go")) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("A handle is 2 to 24 letters, digits, hyphens or underscores.")) << t->Text();
  // The refusal puts the typing back in the handle field, so this makes "ab", exactly the minimum
  // of 2.
  t->Send("b");
  ASSERT_TRUE(TabToField(*t, "Invite code")) << t->Text();
  t->Key("tab");
  ASSERT_TRUE(t->WaitForText("enter go")) << t->Text();
  t->Key("enter");
  EXPECT_TRUE(t->WaitForText("By joining as ab you say:")) << t->Text();
  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
}

TEST_F(OnboardE2E, TheLinkCommandFillsTheForm) {
  // The notice awaited next is 82 characters long and would not fit on one row of 80 columns.
  auto t = startForm({"link", link()}, 200, 60);
  ASSERT_TRUE(t->WaitForText("Filled in from the link string. Check the handle and the server, then press enter.",
                             std::chrono::seconds(15)))
      << t->Text();
  EXPECT_TRUE(t->WaitForText("Add this device to an existing account")) << t->Text();
  EXPECT_TRUE(t->WaitForText("ABCD-EFGH-JKMN-PQ23")) << t->Text();
  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
}

TEST_F(OnboardE2E, ABadLinkStringEndsWithItsLine) {
  // Uses start, not startForm, since the program ends here without a splash to dismiss.
  auto t = start({"link", link("ABCD-EFGH-JKMN-PQ01")});
  ASSERT_TRUE(t->WaitForText("nuvrel: link: The code in that link string is not a link code.",
                             std::chrono::seconds(15)))
      << t->Text();
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 2) << t->Text();
  EXPECT_FALSE(fs::exists(home / "cfg" / "key"));
}

}  // namespace
}  // namespace nuvrel::e2e
