/*
 * Drives the screen shown to a device the board does not recognise, through the messages it gets
 * in use: a window size first, then keys or clicks. What is checked is the drawn frame, the
 * clickable areas in hits, and the pair of Choice and the command that Update returns. A command
 * that is set means the screen is done; Choice reads UnknownQuit until something else is picked,
 * so the two have to be checked together. Rows in hits index the lines of the frame, which lets
 * the tests take click positions from the layout.
 */
#include "tui/setup/unknown_device.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/strutil.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/draw/line.hpp"
#include "tui_kit/keypress.hpp"

namespace nuvrel::tui {
namespace {

using testing::key;

using ::testing::HasSubstr;

std::unique_ptr<UnknownDeviceModel> sized(int w, int h, bool noMouse = false) {
  auto m = std::make_unique<UnknownDeviceModel>(
      UnknownDeviceDeps{.Theme = houseTheme(), .Handle = "mira", .Server = "https://board.example", .NoMouse = noMouse});
  m->Update(term::WindowSizeMsg{w, h});
  return m;
}

// Gives the frame's rows without styling or outer blanks, so the tests compare text and not
// indents. The loop runs one step past the end to push the last row, which has no newline after
// it. Escapes are skipped up to the next 'm', so the frame may hold colour and style sequences but
// no other kind.
std::vector<std::string> frameLines(const std::string& frame) {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i <= frame.size(); ++i) {
    if (i == frame.size() || frame[i] == '\n') {
      out.emplace_back(strutil::TrimSpace(cur));
      cur.clear();
    } else if (frame[i] == '\x1b') {
      i = frame.find('m', i);
    } else {
      cur += frame[i];
    }
  }
  return out;
}

term::MouseClickMsg leftClick(int x, int y) {
  term::MouseClickMsg c;
  c.x = x;
  c.y = y;
  c.button = term::MouseButton::Left;
  return c;
}

TEST(UnknownDevice, FrameAt80) {
  auto m = sized(80, 24);
  auto ls = frameLines(m->Frame());
  ASSERT_EQ(ls.size(), 24u);
  EXPECT_EQ(ls[0], "mira on https://board.example");
  EXPECT_EQ(ls[1], "This board doesn't recognise this device. Your account may have been removed or");
  EXPECT_EQ(ls[2], "the board reset.");
  EXPECT_THAT(ls[4], HasSubstr("Linking or joining keeps this device's old key"));
  EXPECT_EQ(ls.back(), "l link   j join   r try again   q quit   tab move   enter press");
  EXPECT_EQ(m->String(), "unknown-device(mira)");
  for (const std::string l : {"[ Link this device to an account ]", "[ Join with an invite ]", "[ Quit ]"}) {
    EXPECT_NE(std::find(ls.begin(), ls.end(), l), ls.end()) << l;
  }
  // Without the identity line the message moves up to row 0.
  UnknownDeviceModel bare(UnknownDeviceDeps{.Theme = houseTheme()});
  bare.Update(term::WindowSizeMsg{80, 24});
  EXPECT_EQ(frameLines(bare.Frame())[0],
            "This board doesn't recognise this device. Your account may have been removed or")
      << "no identity line without a handle or a server";
}

TEST(UnknownDevice, ButtonsSpreadFrom20Rows) {
  // The two heights lie on either side of the change: with 19 rows the buttons are on adjacent
  // rows, with 20 there is a blank row between them.
  for (int h : {19, 20}) {
    auto m = sized(80, h);
    auto ls = frameLines(m->Frame());
    ASSERT_EQ(static_cast<int>(ls.size()), h);
    // The order is link, join, try again, quit, so index 3 is "[ Quit ]" and index 2, used in the
    // mouse test, is the retry.
    ASSERT_EQ(m->hits.size(), 4u);
    EXPECT_EQ(m->hits[1].y - m->hits[0].y, h >= 20 ? 2 : 1) << h;
    EXPECT_EQ(ls[static_cast<size_t>(m->hits[3].y)], "[ Quit ]");
    EXPECT_EQ(ls.back(), "l link   j join   r try again   q quit   tab move   enter press");
  }
}

TEST(UnknownDevice, NarrowLabelIsCutAndOnlyItIsClickable) {
  auto m = sized(20, 24);
  const auto ls = frameLines(m->Frame());
  ASSERT_FALSE(m->hits.empty());
  // x0 is the first clickable column and x1 the one after the last: 20 - 2 gives the 18 cells of
  // the cut label. Hence the click at column 1 misses and the one at column 19 hits.
  EXPECT_EQ(m->hits[0].x0, 2);
  EXPECT_EQ(m->hits[0].x1, 20);
  EXPECT_EQ(widthOf(ls[static_cast<size_t>(m->hits[0].y)]), 18);
  for (const auto& l : ls) EXPECT_LE(widthOf(l), 20) << l;
  const int y = m->hits[0].y;
  EXPECT_FALSE(m->Update(leftClick(1, y)));
  EXPECT_EQ(m->Choice(), UnknownQuit);
  EXPECT_TRUE(m->Update(leftClick(19, y)));
  EXPECT_EQ(m->Choice(), UnknownLink);
}

// The focus starts on the first button and wraps at both ends. For "right", "right", "left",
// "enter" it goes 0, 1, 2, 1, which is the join button. "q" and "x" both leave Choice at
// UnknownQuit, and ends is what tells them apart.
TEST(UnknownDevice, Keys) {
  struct {
    std::vector<std::string> keys;
    UnknownChoice want;
    bool ends;
  } cases[] = {
      {{"r"}, UnknownRetry, true},
      {{"l"}, UnknownLink, true},
      {{"j"}, UnknownJoin, true},
      {{"q"}, UnknownQuit, true},
      {{"down", "ctrl+c"}, UnknownQuit, true},
      {{"enter"}, UnknownLink, true},
      {{"tab", "space"}, UnknownJoin, true},
      {{"up", "enter"}, UnknownQuit, true},                // from the first to "[ Quit ]"
      {{"shift+tab", "tab", "enter"}, UnknownLink, true},  // tab from "[ Quit ]" to the first
      {{"right", "right", "left", "enter"}, UnknownJoin, true},
      {{"x"}, UnknownQuit, false},
  };
  for (const auto& c : cases) {
    auto m = sized(80, 24);
    term::Cmd last;
    // Only the command of the last key is kept, so ends speaks for that key and not for the moves
    // before it.
    for (const auto& k : c.keys) last = m->Update(key(k));
    EXPECT_EQ(m->Choice(), c.want) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(static_cast<bool>(last), c.ends) << ::testing::PrintToString(c.keys);
  }
}

TEST(UnknownDevice, MouseOffMeansNoReportingAndNoClicks) {
  auto on = sized(80, 24);
  EXPECT_EQ(on->View().mouseMode, term::MouseMode::CellMotion);
  auto off = sized(80, 24, true);
  EXPECT_EQ(off->View().mouseMode, term::MouseMode::None);
  off->Frame();
  // The model without a mouse has its hits too, so the refused click below is due to the setting
  // and not to a missing area. The same row serves for the other model, as both are 80 by 24.
  const int y = off->hits[2].y;
  EXPECT_FALSE(off->Update(leftClick(3, y)));
  EXPECT_EQ(off->Choice(), UnknownQuit);
  EXPECT_TRUE(on->Update(leftClick(3, y)));
  EXPECT_EQ(on->Choice(), UnknownRetry);
}

}  // namespace
}  // namespace nuvrel::tui
