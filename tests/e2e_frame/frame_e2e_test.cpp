// The interface frame of the real program against the test board's demo content, signed in as
// mira: the splash, the header, every row drawn at three sizes, help, the palette, a notice wrapped whole
// and the offline start. From 18 rows the band takes the top row, so at 80x24 the header stands on row 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

bool anyRowHas(const VTScreen& s, std::string_view text) {
  for (int y = 0; y < s.rows(); ++y) {
    if (rowHas(s, y, text)) return true;
  }
  return false;
}

// The header's row: under the band (from 18 rows) and the masthead, which takes the board's name
// off the header once the name fits in block letters (from 24 rows, wide enough).
int headerRow(const VTScreen& s) {
  if (s.rows() <= 17) return 0;
  bool masthead = s.rows() >= 24 && s.cols() >= 85;
  return 1 + (masthead ? (s.rows() >= 30 ? 5 : 3) : 0);
}

// The header with the board's name (unless the masthead shows it) and the trail. Below 60 columns the
// demo member's notice mark, counters and handle leave room for one of the two: the trail when it fits
// whole (50 columns), else the board's name, cut (40).
bool framed(const VTScreen& s) {
  int y = headerRow(s);
  if (s.cols() < 60) return rowHas(s, y, "Loop") || rowHas(s, y, "Home › Subscribed");
  bool named = rowHas(s, y, "Loopback Board");
  for (int above = 0; above < y; ++above) named = named || rowHas(s, above, "█▄▄▄▀ ▀▄▄▄▀");  // "BO"
  return named && rowHas(s, y, "Home › Subscribed");
}

// The words of the last n rows read as one text, so a sentence the footer wraps reads whole.
std::string bottomWords(const VTScreen& s, int n) { return Words(s, s.rows() - n); }

// The sentence stands whole at the foot of the screen.
auto footerReads(std::string sentence) {
  return [sentence = std::move(sentence)](const VTScreen& s) {
    return bottomWords(s, 4).find(sentence) != std::string::npos;
  };
}

class FrameE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({.tls = true, .seed = testutil::ReadFile(DEMO_SEED)}).value();
    ASSERT_TRUE(MakeMemberFolder(*board, home.path));
  }

  std::unique_ptr<Terminal> start(int cols = 80, int rows = 24) {
    return RunIn(*board, home.path, {.terminal = {.cols = cols, .rows = rows}});
  }

  // Started, past the splash, the frame drawn.
  std::unique_ptr<Terminal> started(int cols = 80, int rows = 24) {
    auto t = start(cols, rows);
    EXPECT_TRUE(t->WaitForText("press any key", std::chrono::seconds(15))) << t->Text();
    t->Send("?");
    EXPECT_TRUE(t->WaitFor(framed, std::chrono::seconds(10))) << t->Text();
    return t;
  }

  void quit(Terminal& t) {
    t.Send("\x03");
    EXPECT_EQ(t.WaitExit(std::chrono::seconds(10)), 0) << t.Text();
  }

  testutil::TempDir home{"e2e-frame"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(FrameE2E, TheFirstKeyOnlyEndsTheSplashThenTheFrameAtThreeSizes) {
  for (auto [cols, rows] : {std::pair{40, 12}, {80, 24}, {200, 60}}) {
    SCOPED_TRACE(fmt::format("{}x{}", cols, rows));
    auto t = started(cols, rows);
    EXPECT_FALSE(t->With([](const VTScreen& s) { return anyRowHas(s, "Help"); }))
        << "the key that ended the splash did nothing else\n"
        << t->Text();
    // The handle: on the header, or in the info rail of the wide tier beside the columns.
    bool wide = cols >= 112;
    EXPECT_TRUE(t->WaitFor([wide](const VTScreen& s) {
      int y = headerRow(s);
      return wide ? rowHas(s, y + 1, "│  mira") : rowHas(s, y, "mira");
    })) << t->Text();
    // Every row exactly the width: a longer one would wrap and push the header off the top, a
    // shorter one would leave the splash's words behind.
    EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return framed(s) && !anyRowHas(s, "press any key"); }))
        << t->Text();
    quit(*t);
  }
}

TEST_F(FrameE2E, AResizeRedrawsEveryRow) {
  auto t = started(80, 24);
  t->Resize(120, 30);
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) {
    int top = headerRow(s) + 1;
    if (!framed(s) || !rowHas(s, top, "│  mira")) return false;
    for (int y = top; y < 29; ++y) {
      if (!rowHas(s, y, "│")) return false;  // tree, feed and rail on every body row
    }
    return true;
  })) << t->Text();
  t->Resize(39, 24);
  ASSERT_TRUE(t->WaitForText("Terminal too small")) << t->Text();
  quit(*t);
}

TEST_F(FrameE2E, HelpListsTheKeysOfTheScreen) {
  auto t = started();
  t->Send("?");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) {
    return rowHas(s, 1, "Help") && rowHas(s, 2, "Keys on this screen: Home") && anyRowHas(s, "Switch hot and recent") &&
           rowHas(s, s.rows() - 1, "esc/? close");
  })) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return !rowHas(s, 1, "Help") && framed(s); })) << t->Text();
  quit(*t);
}

// On a wide screen the limits keep the width of a form: each count stands near its title.
TEST_F(FrameE2E, TheLimitsKeepTheirCountsNearTheirTitles) {
  auto t = started(200, 60);
  ASSERT_TRUE(RunPaletteCommand(*t, "limits")) << t->Text();
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) {
    const int y = s.Find("1 of 10 used").second;
    if (y < 0) return false;
    // Only blanks stand between the two, so bytes count cells here.
    const std::string r = s.Row(y);
    const size_t title = r.find("  Posts "), count = r.find("1 of 10 used");
    return title != std::string::npos && count - title < 100;
  })) << t->Text();
  quit(*t);
}

TEST_F(FrameE2E, TheFirstScreenTakesTheFeedKeys) {
  auto t = started();
  // The Subscribed feed shows the programming district, with its hints under it.
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) {
    return rowHas(s, 3, ">*Welcome to programming") && rowHas(s, 5, "Tabs, spaces and peace") &&
           rowHas(s, s.rows() - 1, "enter/→ open");
  })) << t->Text();
  t->Send("j");
  t->Key("enter");
  // The second thread opens in the reader, which takes the keys.
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) {
    return anyRowHas(s, "Patience is the real trick.") && rowHas(s, s.rows() - 1, "r reply");
  })) << t->Text();
  quit(*t);
}

TEST_F(FrameE2E, PaletteFiltersAndRunsTheChosenCommand) {
  auto t = started();
  t->Send(":");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) {
    return rowHas(s, 1, "Commands") && anyRowHas(s, "go browse") && anyRowHas(s, "  quit");
  }))
      << t->Text();
  t->Send("go bro");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return anyRowHas(s, ":go bro_") && !anyRowHas(s, "  quit"); }))
      << "typing filters the list\n"
      << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return rowHas(s, 1, "Browse") && !rowHas(s, 1, "Commands"); }))
      << t->Text();
  t->Send(":");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return rowHas(s, 1, "Commands"); }));
  t->Key("esc");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return rowHas(s, 1, "Browse"); })) << t->Text();
  quit(*t);
}

// The selected command's note reads whole under the list, on as many rows as it needs.
TEST_F(FrameE2E, ThePaletteSaysTheWholeNoteOfTheSelectedCommand) {
  struct tc {
    int cols;
    std::string typed, note;
  };
  for (const tc& c : std::vector<tc>{
           {80, "negotiations",
            "Your negotiations on listings: offers, questions, and the ready-to-proceed step (not acceptance)."},
           {40, "sign out", "Sign out of this device: its key is removed from your account and deleted here."},
       }) {
    SCOPED_TRACE(c.cols);
    auto t = started(c.cols, 24);
    t->Send(":");
    ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return anyRowHas(s, "Commands"); })) << t->Text();
    t->Send(c.typed);
    EXPECT_TRUE(t->WaitFor([&](const VTScreen& s) {
      return anyRowHas(s, "> " + c.typed) && Words(s).find(c.note) != std::string::npos;
    })) << t->Text();
    quit(*t);
  }
}

// A notice longer than its row wraps onto the rows above the footer, never cut; the next key gives
// the rows back to the body.
TEST_F(FrameE2E, ANoticeReadsWholeAtEveryWidth) {
  const std::string off =
      "Reply sound off for this session. The palette's sound on turns it back on; ui.reply_sound = \"off\" turns "
      "it off for good.";
  const std::string on =
      "Reply sound on for this session: one bell when someone replies to you (many terminals mute it or flash "
      "instead).";
  for (auto [cols, rows] : {std::pair{80, 24}, {100, 30}}) {
    SCOPED_TRACE(fmt::format("{}x{}", cols, rows));
    auto t = started(cols, rows);
    ASSERT_TRUE(RunPaletteCommand(*t, "sound off")) << t->Text();
    ASSERT_TRUE(t->WaitFor(footerReads(off))) << t->Text();
    ASSERT_TRUE(RunPaletteCommand(*t, "sound on")) << t->Text();
    ASSERT_TRUE(t->WaitFor(footerReads(on))) << t->Text();
    t->Key("esc");
    ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return rowHas(s, s.rows() - 1, "enter/→ open"); })) << t->Text();
    quit(*t);
  }
  // One pane at 50 columns: Mix's advice on sorting ends its notice.
  auto t = started(50, 20);
  t->Send("4");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return anyRowHas(s, "[Mix]"); })) << t->Text();
  t->Send("s");
  ASSERT_TRUE(t->WaitFor(footerReads("Mix follows the Hot order: press s on Hot to switch it."))) << t->Text();
  quit(*t);
}

// A board's reason longer than a title may be ends at its last whole word within the cap and says it
// was cut, with no second stop after the "…".
TEST_F(FrameE2E, ALongReasonFromTheBoardIsCutAtAWordAndSaysSo) {
  std::string reason;
  while (reason.size() < 260) reason += "this thread is being moved to the archive ";
  const std::string said = reason.substr(0, reason.rfind(' ', 197)) + "\u2026";
  auto t = started();
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return rowHas(s, 3, ">*Welcome to programming"); })) << t->Text();
  board->AddFault(testboard::Fault::Refuse(403, "moving", reason).On("GET", "/v1/threads/*"));
  t->Key("enter");
  EXPECT_TRUE(t->WaitFor([&](const VTScreen& s) { return Words(s).find(": " + said) != std::string::npos; }))
      << said << "\n"
      << t->Text();
  EXPECT_EQ(t->With([](const VTScreen& s) { return Words(s); }).find(said + "."), std::string::npos) << t->Text();
  quit(*t);
}

TEST_F(FrameE2E, ABoardAnswering503StartsOfflineAndSaysSo) {
  board->AddFault(testboard::Fault::Refuse(503, "unavailable", "down for a moment").On("", "/v1/*"));
  auto t = start();
  ASSERT_TRUE(t->WaitForText("press any key", std::chrono::seconds(15))) << t->Text();
  t->Send("x");
  ASSERT_TRUE(t->WaitFor(
      [](const VTScreen& s) {
        // With no board name the masthead spells the server's address above the header.
        int y = 0;
        while (y < s.rows() && !rowHas(s, y, "Home ›")) ++y;
        bool live = rowHas(s, y, "offline") || rowHas(s, y, "reconnecting…");
        return y > 1 && rowHas(s, 2, "█ █ █") && live && rowHas(s, s.rows() - 1, "down for a moment");
      },
      std::chrono::seconds(15)))
      << t->Text();
  quit(*t);
}

}  // namespace
}  // namespace nuvrel::e2e
