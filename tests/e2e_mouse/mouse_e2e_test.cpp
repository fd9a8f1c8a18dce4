// The mouse end to end: raw SGR mouse reports to the real interface model (a fake list screen on
// top, which draws no hover of its own) in a pseudo-terminal. Clicks select then open, footer hints
// press their key, the wheel steps, and the body gives the row under the pointer the row hover look
// and takes it away when the pointer leaves.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "e2e/terminal.hpp"
#include "term/style.hpp"
#include "testutil/shell.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::e2e {
namespace {

// Screen rows of the demo: the header band 0, header 1, the list's heading 2, row i at 3 + i,
// footer last.
constexpr int rowY(int i) { return 3 + i; }

// SGR reports are 1-based; M a press or motion, m a release.
std::string sgr(int code, int x, int y, char end = 'M') { return fmt::format("\x1b[<{};{};{}{}", code, x + 1, y + 1, end); }
std::string clickBytes(int x, int y) { return sgr(0, x, y) + sgr(0, x, y, 'm'); }

std::unique_ptr<Terminal> start() {
  TerminalOptions opts;
  opts.cols = 80;
  opts.rows = 24;
  std::string err;
  auto t = Terminal::Spawn(MOUSE_DEMO_PATH, opts, &err);
  EXPECT_NE(t, nullptr) << err;
  return t;
}

term::Color accent() {
  auto profile = term::DetectProfile([](std::string_view k) -> std::optional<std::string> {
    if (k == "TERM") return "xterm-256color";
    return std::nullopt;
  });
  return tui::New("").Accent.fg().For(profile);
}

// The list-row hover look: the row's leading blank turned into an accented "›", its words in their
// own style (the button look would make them bold and underlined).
bool hovered(const VTScreen& s, int y, const term::Color& c) {
  auto mark = s.At(0, y);
  if (mark.text != "›" || !(mark.fg == c)) return false;
  for (int x = 2; x < 7; ++x) {
    auto cell = s.At(x, y);
    if (cell.bold || cell.underline) return false;
  }
  return true;
}
bool plain(const VTScreen& s, int y) {
  if (s.At(0, y).text == "›") return false;
  for (int x = 2; x < 7; ++x) {
    auto cell = s.At(x, y);
    if (cell.bold || cell.underline) return false;
  }
  return true;
}

TEST(MouseE2E, ClickSelectsThenOpensHintsPressWheelSteps) {
  auto t = start();
  ASSERT_TRUE(t->WaitForText("  row 7"));
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.MouseMode() != 0; }));

  t->Send(clickBytes(5, rowY(3)));
  ASSERT_TRUE(t->WaitForText("> row 3"));
  EXPECT_EQ(t->Text().find("opened"), std::string::npos);
  t->Send(clickBytes(30, rowY(3)));
  ASSERT_TRUE(t->WaitForText("opened row 3"));

  // A click on the footer while a message shows only clears it; then the hints are back.
  t->Send(clickBytes(1, 23));
  ASSERT_TRUE(t->WaitForText("? help"));
  auto [hx, hy] = t->With([](const VTScreen& s) { return s.Find("? help"); });
  ASSERT_EQ(hy, 23);
  t->Send(clickBytes(hx + 2, hy));
  ASSERT_TRUE(t->WaitForText("esc/? close"));  // the help overlay's footer
  t->Key("esc");
  ASSERT_TRUE(t->WaitForText("? help"));

  t->Send(sgr(65, 5, rowY(1)));  // wheel down
  ASSERT_TRUE(t->WaitForText("> row 4"));
  t->Send(sgr(64, 5, rowY(1)) + sgr(64, 5, rowY(1)));  // wheel up twice
  ASSERT_TRUE(t->WaitForText("> row 2"));
}

TEST(MouseE2E, HoverStylesTheRowUnderThePointerAndClearsWhenItLeaves) {
  auto t = start();
  ASSERT_TRUE(t->WaitForText("  row 7"));
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.MouseMode() != 0; }));
  term::Color c = accent();
  ASSERT_TRUE(t->With([](const VTScreen& s) { return plain(s, rowY(5)); }));

  t->Send(sgr(35, 9, rowY(5)));  // motion, no button
  ASSERT_TRUE(t->WaitFor([&](const VTScreen& s) { return hovered(s, rowY(5), c); }));
  EXPECT_TRUE(t->With([](const VTScreen& s) { return plain(s, rowY(4)) && plain(s, rowY(6)); }));

  t->Send(sgr(35, 9, rowY(6)));
  ASSERT_TRUE(t->WaitFor([&](const VTScreen& s) { return hovered(s, rowY(6), c) && plain(s, rowY(5)); }));

  t->Send(sgr(35, 9, 2));  // the heading: nothing to hover
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return plain(s, rowY(6)); }));

  // Losing focus drops the highlight too.
  t->Send(sgr(35, 9, rowY(2)));
  ASSERT_TRUE(t->WaitFor([&](const VTScreen& s) { return hovered(s, rowY(2), c); }));
  t->Focus(false);
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return plain(s, rowY(2)); }));
}

// The output of a shell command, or nullopt when it failed.
// Polls cmd until its output holds want, up to the deadline.
bool pollFor(const std::string& cmd, const std::string& want, bool exact) {
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    auto out = testutil::RunShell(cmd);
    if (out && (exact ? *out == want : out->find(want) != std::string::npos)) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// tmux with set-clipboard on takes the OSC 52 copy into its paste buffer.
TEST(ClipboardE2E, TmuxShowBufferEqualsTheCopiedText) {
  if (!testutil::RunShell("command -v tmux")) GTEST_SKIP() << "no tmux";
  std::string sock = (std::filesystem::temp_directory_path() / fmt::format("nuvrel-mouse-{}.sock", getpid())).string();
  std::string tmux = "tmux -S " + sock + " ";
  ASSERT_TRUE(testutil::RunShell(tmux + "-f /dev/null new-session -d -x 80 -y 24 " MOUSE_DEMO_PATH
                                        " \\; set-option -g set-clipboard on 2>&1"));
  struct killServer {
    std::string cmd;
    ~killServer() { testutil::RunShell(cmd); }
  } cleanup{tmux + "kill-server 2>/dev/null"};
  ASSERT_TRUE(pollFor(tmux + "capture-pane -p", "  row 7", false));
  ASSERT_TRUE(testutil::RunShell(tmux + "send-keys C"));
  EXPECT_TRUE(pollFor(tmux + "show-buffer 2>/dev/null", "nuvrel copy ✓ 123", true));
  EXPECT_TRUE(pollFor(tmux + "capture-pane -p", "Copied", false));
}

}  // namespace
}  // namespace nuvrel::e2e
