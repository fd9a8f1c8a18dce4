// The mouse end to end: raw SGR mouse reports to the real interface model (a fake list screen on
// top, which draws no hover of its own) in a pseudo-terminal. Clicks select then open, footer hints
// press their key, the wheel steps, and the body gives the row under the pointer the row hover look
// and takes it away when the pointer leaves.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "e2e/terminal.hpp"
#include "e2e/tmux.hpp"
#include "term/style.hpp"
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

// tmux with set-clipboard on takes the OSC 52 copy into its paste buffer.
TEST(ClipboardE2E, TmuxShowBufferEqualsTheCopiedText) {
  if (!Tmux::Available()) GTEST_SKIP() << "no tmux";
  std::string err;
  auto tmux = Tmux::Start(MOUSE_DEMO_PATH, 80, 24, &err);
  ASSERT_TRUE(tmux) << err;
  ASSERT_NE(tmux->WaitPane("  row 7"), "") << tmux->Pane();
  ASSERT_TRUE(tmux->SendKeys("C"));
  EXPECT_TRUE(tmux->WaitBuffer("nuvrel copy ✓ 123"));
  EXPECT_NE(tmux->WaitPane("Copied"), "") << tmux->Pane();
}

}  // namespace
}  // namespace nuvrel::e2e
