// The radio in the real program against the test board: the RADIO screen from "g o", the palette
// and the header's note; with no player, the refusals and the install hint; with a stand-in mpv on
// PATH (a script that notes its arguments and waits), playing, the volume restart and stopping.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

// A status address on loopback that refuses connections: the title fetch fails and nothing shows.
constexpr std::string_view kStations = R"([
  {"name": "Nuvrel FM", "url": "http://127.0.0.1:9/fm", "description": "Talk and music",
   "status_url": "http://127.0.0.1:9/status"},
  {"name": "Quiet", "url": "http://127.0.0.1:9/quiet"}
])";

class RadioE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({.tls = true, .seed = testutil::ReadFile(DEMO_SEED)}).value();
    board->SetRadio(kStations);
  }

  std::unique_ptr<Terminal> start(bool withPlayer, int cols = 120, int rows = 40) {
    RunAsOptions o;
    o.extraConfig = "\n[ui]\nsplash = \"off\"\n";
    o.terminal.cols = cols;
    o.terminal.rows = rows;
    if (withPlayer) {
      std::filesystem::create_directories(bin());
      std::ofstream(bin() / "mpv") << "#!/bin/sh\necho \"$$ $*\" >> '" << args().string() << "'\nexec sleep 600\n";
      ::chmod((bin() / "mpv").c_str(), 0755);
      const char* path = std::getenv("PATH");
      o.terminal.env["PATH"] = bin().string() + ":" + (path ? path : "/usr/bin:/bin");
    }
    auto t = RunAs(*board, home.path, o);
    EXPECT_TRUE(t->WaitForText("Subscribed", kWait)) << t->Text();
    return t;
  }

  std::filesystem::path bin() const { return home.path / "fakebin"; }
  std::filesystem::path args() const { return home.path / "mpv-args"; }

  // The stand-in player's starts so far: "<pid> <arguments>" each.
  std::vector<std::string> starts() const {
    std::ifstream in(args());
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  bool waitStarts(size_t n) const {
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (std::chrono::steady_clock::now() < end) {
      if (starts().size() >= n) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  static bool waitGone(pid_t pid) {
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (std::chrono::steady_clock::now() < end) {
      if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  static pid_t pidOf(const std::string& start) { return static_cast<pid_t>(std::stol(start.substr(0, start.find(' ')))); }

  void palette(Terminal& t, const std::string& command) {
    t.Send(":");
    t.Send(command);
    ASSERT_TRUE(t.WaitForText("> " + command, kWait)) << t.Text();
    t.Send("\r");
  }

  void quit(Terminal& t) {
    t.Send("\x03");
    EXPECT_EQ(t.WaitExit(10s), 0) << t.Text();
  }

  testutil::TempDir home{"e2e-radio"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(RadioE2E, WithoutAPlayerTheScreenRefusesAndHints) {
  auto t = start(false);
  t->Send("g");
  t->Send("x");
  EXPECT_TRUE(t->WaitForText("The radio is not playing.", kWait)) << t->Text();
  ASSERT_NO_FATAL_FAILURE(palette(*t, "stop radio"));
  EXPECT_TRUE(t->WaitForText("The radio is not playing.", kWait)) << t->Text();

  ASSERT_NO_FATAL_FAILURE(palette(*t, "radio"));
  ASSERT_TRUE(t->WaitForText("> Nuvrel FM", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Quiet", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("No audio player found. Install", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("No audio player installed", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("enter play/stop", kWait)) << t->Text();
  ASSERT_TRUE(WaitForRequest(*board, "GET", "/v1/radio"));
  t->Key("enter");
  EXPECT_TRUE(t->WaitForText(", or set ui.radio_player.", kWait)) << t->Text();
  t->Send("c");
  EXPECT_TRUE(t->WaitForText(": http://127.0.0.1:9/fm", kWait)) << t->Text();

  t->Key("esc");
  t->Send("g");
  t->Send("o");
  EXPECT_TRUE(t->WaitForText("> Nuvrel FM", kWait)) << t->Text();
  quit(*t);
}

// A station that cannot be played says so whole under its name, on as many rows as the list needs.
TEST_F(RadioE2E, At80ColumnsAnUnplayableStationSaysSoWhole) {
  board->SetRadio(R"([
    {"name": "Nuvrel FM", "url": "http://127.0.0.1:9/fm", "description": "Talk and music"},
    {"name": "Gopher", "url": "gopher://127.0.0.1/1"}
  ])");
  auto t = start(false, 80, 24);
  ASSERT_NO_FATAL_FAILURE(palette(*t, "radio"));
  ASSERT_TRUE(t->WaitForText("> Nuvrel FM", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor(
      [](const VTScreen& s) {
        return ListPaneWords(s).find("Gopher (this address cannot be played)") != std::string::npos;
      },
      kWait))
      << t->Text();
  quit(*t);
}

// On a narrow terminal the copy notice wraps: what it did, then the whole address on a row of its own.
TEST_F(RadioE2E, At42ColumnsTheCopyNoticeReadsWhole) {
  const std::string url = "http://127.0.0.1:9/stations/nuvrel-fm.mp3";
  board->SetRadio(R"([{"name": "Nuvrel FM", "url": ")" + url + R"("}])");
  auto t = start(false, 42, 24);
  ASSERT_NO_FATAL_FAILURE(palette(*t, "radio"));
  ASSERT_TRUE(t->WaitForText("> Nuvrel FM", kWait)) << t->Text();
  ASSERT_TRUE(WaitForRequest(*board, "GET", "/v1/radio"));
  t->Send("c");
  EXPECT_TRUE(t->WaitFor(
      [&](const VTScreen& s) {
        const std::string words = Words(s, s.rows() - 4);
        return words.find("Copied: " + url) != std::string::npos || words.find("Stream: " + url) != std::string::npos;
      },
      kWait))
      << t->Text();
  quit(*t);
}

// At 80x24 the footer has no room for every hint: the station's own keys and "? help" stay, the
// go-to key of every screen gives way.
TEST_F(RadioE2E, At80ColumnsTheFooterKeepsTheStationsKeys) {
  auto t = start(false, 80, 24);
  ASSERT_NO_FATAL_FAILURE(palette(*t, "radio"));
  ASSERT_TRUE(t->WaitForText("> Nuvrel FM", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor(
      [](const VTScreen& s) {
        return rowHolds(s, s.rows() - 1, {"enter play/stop", "+/- volume", "c copy url", "? help"}, {"g go"});
      },
      kWait))
      << t->Text();
  quit(*t);
}

TEST_F(RadioE2E, PlaysChangesTheVolumeAndStops) {
  auto t = start(true);
  t->Send("g");
  t->Send("o");
  ASSERT_TRUE(t->WaitForText("> Nuvrel FM", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Player mpv · volume 70", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(waitStarts(1)) << t->Text();
  const std::string first = starts()[0];
  EXPECT_EQ(first.substr(first.find(' ') + 1),
            "--no-video --really-quiet --no-terminal --ytdl=no --volume=70 -- http://127.0.0.1:9/fm");
  EXPECT_TRUE(t->WaitForText("> ♪ Nuvrel FM", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("♪ Nuvrel FM ♪", kWait)) << t->Text();  // the header's note
  EXPECT_TRUE(t->WaitForText("playing", kWait)) << t->Text();

  t->Send("+");
  ASSERT_TRUE(waitStarts(2)) << t->Text();
  EXPECT_NE(starts()[1].find("--volume=75 -- http://127.0.0.1:9/fm"), std::string::npos) << starts()[1];
  EXPECT_TRUE(waitGone(pidOf(first))) << "the old player is stopped before the new one starts";

  t->Key("enter");
  EXPECT_TRUE(t->WaitForText("Stopped Nuvrel FM.", kWait)) << t->Text();
  EXPECT_TRUE(waitGone(pidOf(starts()[1])));

  // From Home: the rail's station plays, and a click on the header's note opens RADIO.
  t->Send("g");
  t->Send("h");
  ASSERT_TRUE(t->WaitForText("Subscribed", kWait)) << t->Text();
  t->Key("tab");  // the feed's list, then the rail
  ASSERT_TRUE(t->WaitForText(">  Nuvrel FM", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(waitStarts(3)) << t->Text();
  ASSERT_TRUE(t->WaitForText("♪ Nuvrel FM ♪", kWait)) << t->Text();
  auto [x, y] = t->With([](const VTScreen& s) { return s.Find("♪ Nuvrel FM ♪"); });
  ASSERT_GE(y, 0) << t->Text();
  t->Click(x + 2, y);
  EXPECT_TRUE(t->WaitForText("Player mpv · volume 75", kWait)) << t->Text();
  quit(*t);
  EXPECT_TRUE(waitGone(pidOf(starts()[2]))) << "quitting stops the radio";
}

}  // namespace
}  // namespace nuvrel::e2e
