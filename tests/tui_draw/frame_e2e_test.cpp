// The frame in a real terminal: every row where it belongs at several sizes, and a resize redraws
// every row.
#include <gtest/gtest.h>

#include "e2e/terminal.hpp"

namespace nuvrel::e2e {
namespace {

std::unique_ptr<Terminal> startDemo(int cols, int rows) {
  TerminalOptions opts;
  opts.cols = cols;
  opts.rows = rows;
  std::string err;
  auto t = Terminal::Spawn(FRAME_DEMO_PATH, opts, &err);
  EXPECT_NE(t, nullptr) << err;
  return t;
}

// Header on the first row, banner on the second, hints on the last.
bool framed(const VTScreen& s) {
  return rowHas(s, 0, "Demo board") && rowHas(s, 1, "Scheduled maintenance") && rowHas(s, s.rows() - 1, "move");
}

TEST(DrawFrameE2E, FrameAtThreeSizesAndAfterResize) {
  for (auto [cols, rows] : {std::pair{40, 12}, {80, 24}, {200, 60}}) {
    auto t = startDemo(cols, rows);
    ASSERT_TRUE(t->WaitFor(framed)) << cols << "x" << rows;
    EXPECT_TRUE(t->With([](const VTScreen& s) { return rowHas(s, 2, "日本語のスレッド 0"); }));
    if (cols == 200) {
      EXPECT_TRUE(t->With([](const VTScreen& s) { return s.Row(2).find("│") != std::string::npos; }));
    }
    t->Send("q");
    ASSERT_EQ(t->WaitExit(), 0);
  }

  auto t = startDemo(80, 24);
  ASSERT_TRUE(t->WaitFor(framed));
  t->Resize(120, 30);
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) {
    if (!framed(s) || !rowHas(s, 29, "move")) return false;
    for (int y = 2; y < 29; ++y) {
      if (!rowHas(s, y, "│")) return false;  // every body row of the new layout is drawn
    }
    return true;
  }));
  t->Resize(39, 24);
  ASSERT_TRUE(t->WaitForText("Terminal too small"));
  t->Send("q");
  ASSERT_EQ(t->WaitExit(), 0);
}

}  // namespace
}  // namespace nuvrel::e2e
