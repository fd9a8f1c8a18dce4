// The radio in the model: playing, stopping and the volume through a fake controller on the test
// clock, the title fetch, the station list, the install hints, the RADIO screen, the header's note
// and the meter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "cache/layer.hpp"
#include "radio/radio.hpp"
#include "term/messages.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/press.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/header.hpp"
#include "tui/radio/note.hpp"
#include "tui/radio/play.hpp"
#include "tui/radio/player_hint.hpp"
#include "tui/radio/screen.hpp"
#include "tui/radio/state.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// Handed to the hints in place of the machine's own file, so the expected install command is the
// apt one.
constexpr std::string_view kDebian = "PRETTY_NAME=\"Debian GNU/Linux 12\"\nID=debian\n";

// A player that does what the test says and notes every start and stop.
struct fakeRadio final : radio::Controller {
  // One start as the player saw it. Comparing whole values lets a test check the full history,
  // address and volume together, in one line.
  struct play {
    std::string url;
    int volume = 0;
    friend bool operator==(const play&, const play&) = default;
  };
  // The call is noted before the error is looked at, so plays also holds starts that failed. A
  // failed start leaves the state as it was.
  Status Play(const std::string& url, int volume) override {
    plays.push_back({url, volume});
    if (playErr) return std::unexpected(playErr);
    st = {.URL = url, .Playing = true, .Ended = false, .Err = {}, .Player = "mpv"};
    return {};
  }
  Result<std::string> Player() override { return player; }
  radio::State State() override { return st; }
  // Clears just the playing flag; the address and the ended flag keep their last values.
  void Stop() override {
    ++stops;
    st.Playing = false;
  }
  std::vector<play> plays;
  int stops = 0;
  Error playErr;
  Result<std::string> player = std::string("mpv");
  radio::State st;
};

// A model with the fake player, a now-playing function that answers from a queue, and stations.
struct radioRig {
  // The dependencies read ctl, titles and fetched while g is being built. Members are built in the
  // order they are declared, so g has to stay last. The stations arrive as a message, the way a
  // loaded list does.
  explicit radioRig(std::vector<client::RadioStation> stations = defaultStations()) : g(deps(*this)) {
    g.run->send(radioMsg{.list = std::move(stations), .fresh = true});
  }
  static Deps deps(radioRig& r) {
    Deps d;
    d.Radio = r.ctl;
    // The callback keeps a reference to the rig, so the rig must not be moved. An empty queue
    // answers with an empty title and no error, which lets polling go on past the prepared
    // answers.
    d.NowPlaying = [&r](const Context&, std::string_view status, std::string_view) -> Result<std::string> {
      r.fetched.push_back(std::string(status));
      if (r.titles.empty()) return std::string();
      // Copied out before the pop, since the front element is gone afterwards.
      Result<std::string> t = r.titles.front();
      r.titles.pop_front();
      return t;
    };
    return d;
  }
  // The three stations cover the polling cases: no status address, a usable one, and one whose
  // scheme is not a web scheme.
  static std::vector<client::RadioStation> defaultStations() {
    return {{.Name = "Alpha", .URL = "https://radio.example/a", .Description = "Talk"},
            {.Name = "Beta", .URL = "https://radio.example/b", .StatusURL = "https://radio.example/status"},
            {.Name = "Gamma", .URL = "https://radio.example/c", .StatusURL = "ftp://radio.example/status"}};
  }
  Model& m() { return g.m(); }
  radioState& r() { return *g.m().rad; }
  void key(std::string_view k) { g.run->send(term::KeyPressMsg{keyFor(k)}); }
  void run(term::Cmd c) { g.run->run(std::move(c)); }
  // Goes to the screen by the same command as the user's shortcut. The check is an EXPECT because
  // the fatal ASSERT form cannot be used in a function that returns a value.
  radioScreen& open() {
    run(runGoto(m(), "o"));
    auto* s = dynamic_cast<radioScreen*>(&top(m()));
    EXPECT_NE(s, nullptr);
    return *s;
  }
  // The cursor on station i of the RADIO screen.
  void select(int i) {
    // Starts from the top, so i counts from the first station wherever the cursor was.
    key("home");
    for (int k = 0; k < i; ++k) key("down");
  }
  std::string status() { return m().status.text; }

  std::shared_ptr<fakeRadio> ctl = std::make_shared<fakeRadio>();
  std::deque<Result<std::string>> titles;
  std::vector<std::string> fetched;
  testing::rig g;
};

// The hints read os-release once per process: this test comes first and fixes it.
TEST(RadioHints, InstallCommandsAndTheNoPlayerLine) {
  readOSRelease = [] { return std::string(kDebian); };
  // The missing player is recognised even when wrapped in another error, and the install advice
  // replaces the text. Other errors are shown in their own words.
  EXPECT_EQ(radioNoPlayerLine(errors::Wrap(radio::ErrNoPlayer, "radio: looking")),
            "No audio player found. Run: sudo apt install mpv, or set ui.radio_player.");
  EXPECT_EQ(radioNoPlayerLine(errors::New("radio: ui.radio_player \"x\" not found.")),
            "radio: ui.radio_player \"x\" not found.");
  EXPECT_EQ(playerHintLine(), "Run: sudo apt install mpv");
  struct hintCase {
    std::string_view system, osRelease, want;
  };
  // Keys have to stand directly before the equals sign, so "ID = arch" and IDX do not count.
  // Quotes, outer spaces and case do not matter. On Linux an ID of arch wins over an ID_LIKE of
  // ubuntu that stands before it, and on the other systems the text is not used.
  const hintCase cases[] = {
      {"windows", kDebian, "scoop install mpv"},
      {"darwin", "", "brew install mpv"},
      {"freebsd", kDebian, "install mpv with your package manager"},
      {"linux", "ID=linuxmint\nID_LIKE=\"ubuntu debian\"\n", "sudo apt install mpv"},
      {"linux", "ID_LIKE='ubuntu'\nID=arch\n", "sudo pacman -S mpv"},
      {"linux", "ID=Fedora\n", "sudo dnf install mpv"},
      {"linux", "  ID=\"opensuse-tumbleweed\"  \n", "sudo zypper install mpv"},
      {"linux", "ID = arch\nIDX=arch\n", "install mpv with your package manager"},
      {"linux", "", "install mpv with your package manager"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(playerCommandFor(c.system, c.osRelease), c.want) << c.system << " / " << c.osRelease;
  }
  // The ids come in the order of the file, in lower case. A double space between two of them gives
  // no empty entry, and a line without an equals sign is skipped.
  EXPECT_EQ(osReleaseIDs("NAME=x\nID_LIKE=\"Ubuntu  Debian\"\nno equals\nID='mint'\n"),
            (std::vector<std::string>{"ubuntu", "debian", "mint"}));
}

TEST(Radio, PlayStopAndTheFailures) {
  radioRig t;
  t.open();
  t.key("enter");
  // 70 is the volume before a key has changed it.
  ASSERT_EQ(t.ctl->plays, (std::vector<fakeRadio::play>{{"https://radio.example/a", 70}}));
  EXPECT_TRUE(radioPlaying(t.m()));
  EXPECT_EQ(t.r().name, "Alpha");
  EXPECT_EQ(t.status(), "") << "starting says nothing";
  // The same key on the station that is playing stops it.
  t.key("enter");
  EXPECT_EQ(t.status(), "Stopped Alpha.");
  EXPECT_FALSE(radioPlaying(t.m()));

  // A player that quits is noticed at the next watch.
  t.key("enter");
  // Set behind the model's back, as when the player's process ends. Nothing reports it, so the
  // model finds out when it next looks at the state, within the two seconds below.
  t.ctl->st.Ended = true;
  t.g.run->advance(2s);
  EXPECT_EQ(t.status(), "Alpha stopped: the stream ended or the player quit.");
  EXPECT_FALSE(radioPlaying(t.m()));

  t.ctl->playErr = errors::New("radio: could not start mpv.");
  // Counted just before the failing start, because earlier parts of the test have stopped the
  // radio too.
  const int stops = t.ctl->stops;
  t.key("enter");
  EXPECT_EQ(t.status(), "Could not play Alpha: radio: could not start mpv.");
  EXPECT_FALSE(radioPlaying(t.m()));
  EXPECT_GT(t.ctl->stops, stops) << "a failed start leaves the radio stopped";

  t.ctl->playErr = {};
  t.ctl->player = std::unexpected(radio::ErrNoPlayer);
  t.key("enter");
  EXPECT_EQ(t.status(), "No audio player found. Run: sudo apt install mpv, or set ui.radio_player.");
  // The same text is already showing from the key before. Clearing it makes sure the next check
  // sees what the volume key wrote.
  t.m().status = {};
  t.key("+");
  EXPECT_EQ(t.status(), "No audio player found. Run: sudo apt install mpv, or set ui.radio_player.")
      << "a volume key says why nothing will play";
  // The palette's stop and "g x" refuse while idle.
  t.run(runGoto(t.m(), "x"));
  EXPECT_EQ(t.status(), "The radio is not playing.");
}

// A volume key changes the number at once, while the restart waits for 800 ms without another key.
// Several presses in a row then interrupt the stream once and not each time.
TEST(Radio, VolumeRestartsOnceAfterThePause) {
  radioRig t;
  t.open();
  t.key("enter");
  t.key("+");
  t.g.run->advance(400ms);
  t.key("=");
  // 1199 ms after the first key, and one short of 800 after the second. The first key's timer has
  // run out by now and must have done nothing.
  t.g.run->advance(799ms);
  EXPECT_EQ(t.ctl->plays.size(), 1u) << "the second key restarted the pause";
  t.g.run->advance(1ms);
  // Two steps of 5 take 70 to 80, and both arrive in a single restart. "=" counts as "+", just as
  // "_" counts as "-" further down.
  EXPECT_EQ(t.ctl->plays, (std::vector<fakeRadio::play>{{"https://radio.example/a", 70}, {"https://radio.example/a", 80}}));
  // Up to 85 and back to 80. What counts when the pause ends is whether the volume differs from
  // the one playing, not that keys were pressed.
  t.key("+");
  t.key("-");
  t.g.run->advance(1s);
  EXPECT_EQ(t.ctl->plays.size(), 2u) << "back at the volume playing: no restart";

  // Idle: the volume changes silently and the next start uses it.
  t.key("enter");
  EXPECT_EQ(t.status(), "Stopped Alpha.");
  t.key("_");
  t.g.run->advance(1s);
  EXPECT_EQ(t.r().volume, 75);
  EXPECT_EQ(t.status(), "") << "silently";
  t.key("enter");
  EXPECT_EQ(t.ctl->plays.back(), (fakeRadio::play{"https://radio.example/a", 75}));

  // This player cannot take a volume when it starts, so a restart would interrupt the stream for
  // nothing. The count stays at the three starts made so far.
  t.ctl->player = std::string("vlc");
  t.key("+");
  EXPECT_EQ(t.status(), "vlc cannot be started at a volume from here; set it in the player.");
  t.g.run->advance(1s);
  EXPECT_EQ(t.ctl->plays.size(), 3u);
  EXPECT_EQ(t.r().volume, 80) << "the volume still changes";

  // Limits.
  for (int i = 0; i < 30; ++i) radioVolume(t.m(), 5);
  // Thirty steps of 5 from 80 would reach 230.
  EXPECT_EQ(t.r().volume, 100);
}

TEST(Radio, TitlesFollowTheStationPlaying) {
  radioRig t;
  // The first title has an escape sequence between two spaces. The sequence has to go and the
  // spaces become one, since the title is drawn on the terminal.
  t.titles = {std::string("First \x1b[2J song"), std::string("Second")};
  t.open();
  t.select(1);
  t.key("enter");
  EXPECT_EQ(t.fetched, std::vector<std::string>{"https://radio.example/status"});
  EXPECT_EQ(t.r().title, "First song");
  // Each start has its own generation. It is kept here so that an answer to the first stream can
  // be sent after that stream is over.
  const int64_t old = t.r().gen;

  t.titles = {std::unexpected(errors::New("timeout"))};
  // Polls are 30 seconds apart. The new queue replaces the unused "Second", so this poll gets the
  // error.
  t.g.run->advance(30s);
  EXPECT_EQ(t.fetched.size(), 2u);
  EXPECT_EQ(t.r().title, "First song") << "a failed fetch keeps the title";
  t.titles = {std::string("")};
  t.g.run->advance(30s);
  EXPECT_EQ(t.r().title, "") << "an empty title clears it";

  // A restart or a stop drops the answers of the old stream.
  t.key("enter");
  t.key("enter");
  // The message carries the first stream's generation and comes while the same station plays
  // again, so the station alone would not show that it is out of date.
  t.g.run->send(radioTitleMsg{.gen = old, .title = "Late"});
  EXPECT_EQ(t.r().title, "");
  const size_t fetches = t.fetched.size();
  // Sixty seconds hold two polls of one chain. If the first stream's chain had gone on as well,
  // there would be more.
  t.g.run->advance(60s);
  EXPECT_EQ(t.fetched.size(), fetches + 2) << "only the new chain polls";

  // Without a status address, or with one that is no web address, nothing is polled.
  t.key("enter");
  for (int i : {0, 2}) {
    t.select(i);
    t.key("enter");
    ASSERT_TRUE(radioPlaying(t.m()));
    const size_t before = t.fetched.size();
    // Long enough for two polls, had a chain been started. The start itself must not fetch either,
    // but that happens before the count is taken.
    t.g.run->advance(65s);
    EXPECT_EQ(t.fetched.size(), before) << "station " << i;
    t.key("enter");
  }
}

TEST(Radio, StationLists) {
  // An empty list still counts as loaded, which sets a board without stations apart from one whose
  // list has not come.
  radioRig t(std::vector<client::RadioStation>{});
  EXPECT_TRUE(t.r().loaded);
  t.g.run->send(radioMsg{.list = {{.Name = "A", .URL = "https://a.example/"}}, .offline = true, .fresh = true});
  EXPECT_TRUE(t.m().offline) << "a fresh list from the cache while unreachable";
  EXPECT_EQ(t.r().rows.size(), 1u);

  // A quiet failure is remembered in the state but puts nothing in the status line.
  testing::rig quiet;
  quiet.run->send(radioMsg{.err = errors::New("boom"), .fresh = true, .quiet = true});
  EXPECT_TRUE(quiet.m().rad->failed);
  EXPECT_EQ(quiet.m().status.text, "");
  // A list that comes plays no part in what plays.
  t.open();
  t.key("enter");
  // The list is now empty, so the station playing is no longer in it. The radio has to go on from
  // its own record of the address and name.
  t.g.run->send(radioMsg{.list = {}, .fresh = true});
  EXPECT_TRUE(radioPlaying(t.m()));
}

TEST(RadioScreen, EmptyOfflineAndNoPlayer) {
  radioRig none(std::vector<client::RadioStation>{});
  none.open();
  EXPECT_THAT(none.g.run->text(), HasSubstr("This board lists no radio stations."));
  const std::string footer = none.g.run->lines().back();
  // With no station under the cursor these keys have nothing to act on, so the footer must not
  // offer them.
  for (std::string_view h : {"enter play/stop", "+/- volume", "c copy url"}) EXPECT_THAT(footer, Not(HasSubstr(h)));

  testing::rig offline;
  offline.m().offline = true;
  offline.run->send(radioMsg{.err = errors::New("unreachable"), .fresh = true, .quiet = true});
  offline.run->run(runGoto(offline.m(), "o"));
  EXPECT_THAT(offline.run->text(), HasSubstr("You are offline, and no station list is"));

  radioRig t;
  t.ctl->player = std::unexpected(radio::ErrNoPlayer);
  radioScreen& s = t.open();
  const std::string text = t.g.run->text();
  // At 200 cells nothing wraps, so the four rows are the head's four texts, the last being the
  // blank row before the list.
  const std::vector<std::string> head = tuikit::PlainLines(s.head(t.m(), 200));
  ASSERT_EQ(head.size(), 4u);
  EXPECT_EQ(head[0], "No audio player found. Install one, then come back:");
  EXPECT_EQ(head[1], "  sudo apt install mpv");
  EXPECT_EQ(head[2], "Or set ui.radio_player in config.toml. Until then, c copies a stream address for any player.");
  EXPECT_EQ(head[3], "");
  EXPECT_THAT(text, HasSubstr("  sudo apt install mpv"));
  EXPECT_THAT(text, HasSubstr("No audio player installed"));
  EXPECT_THAT(t.g.run->lines().back(), HasSubstr("enter play/stop"));
  s.sync(t.m(), 40, 30);
  // At 40 cells the first sentence takes two rows and the last three; with the command and the
  // blank row that makes 2 + 1 + 3 + 1 = 7. The list has to start below them, or a click would
  // pick the wrong station.
  EXPECT_EQ(s.headH, 7);
  EXPECT_EQ(s.listItems(drawCtx(t.m()), 40, 30)->top, 7) << "clicks count the head's rows";
  s.sync(t.m(), 40, 1);
  EXPECT_EQ(s.nav.fit, 1) << "a height of 1 still lays out one station";
}

TEST(RadioScreen, RowsDetailAndCopy) {
  // 22 characters and 38 more make an address of 60, three times the narrow window's width used
  // below.
  const std::string longURL = "https://radio.example/" + std::string(38, 'x');
  radioRig t({{.Name = "Alpha", .URL = longURL, .Description = "Talk"},
              {.Name = "Bad", .URL = "https://radio.example/\x1b[2J"}});
  radioScreen& s = t.open();
  t.key("enter");
  std::string text = t.g.run->text();
  EXPECT_THAT(text, HasSubstr("> ♪ Alpha"));
  EXPECT_THAT(text, HasSubstr("playing"));
  EXPECT_THAT(text, HasSubstr("Player mpv · volume 70"));
  EXPECT_THAT(text, HasSubstr("(this address cannot be played)"));
  EXPECT_THAT(text, HasSubstr("The meter beside a playing station is decoration"));

  // However narrow the window, the notice says what it did and the whole address: the footer wraps it.
  t.m().w = 20;
  // Called on the screen directly, so that only the window's width differs between the two copies.
  t.run(s.key(t.m(), keyCopy, keyFor("c")));
  EXPECT_THAT(t.status(), HasSubstr(": " + longURL));
  t.m().w = 100;
  t.run(s.key(t.m(), keyCopy, keyFor("c")));
  EXPECT_THAT(t.status(), HasSubstr(": " + longURL));

  t.key("down");
  t.key("enter");
  EXPECT_EQ(t.status(), "This station's address cannot be played.");
  t.run(s.key(t.m(), keyCopy, keyFor("c")));
  // The copied address is shown in the status line, so the notice must not pass the escape byte on
  // to the terminal.
  EXPECT_EQ(t.status().find('\x1b'), std::string::npos);
  // The whole sequence has to be gone from the detail, not just its first byte, which would leave
  // "[2J" as visible text.
  for (const styledLine& l : s.detail(drawCtx(t.m()), 40, 20)) {
    EXPECT_EQ(l.bytes().find("[2J"), std::string::npos) << l.bytes();
  }
  // The refused start did not stop Alpha, so the detail of the second station still speaks of
  // another one playing.
  EXPECT_THAT(t.g.run->text(), HasSubstr("Not playing (another station is)"));
}

TEST(RadioScreen, ClicksPlayAnotherRow) {
  radioRig t;
  radioScreen& s = t.open();
  auto items = s.listItems(drawCtx(t.m()), 40, 20);
  ASSERT_TRUE(items);
  // A click works in two steps: the first moves the cursor to the row, the second acts on it. It
  // is the second that starts the station.
  ASSERT_TRUE(s.pickItem(t.m(), 1));
  t.run(s.afterClick(t.m()));
  EXPECT_EQ(t.r().name, "Beta");
}

TEST(RadioNote, HeaderSegsAndTail) {
  radioRig t(std::vector<client::RadioStation>{});
  // Filling in the address and name is enough for the note to appear; no player is started.
  t.r().playURL = "https://radio.example/a";
  t.r().name = "Alpha";
  auto text = [](const std::vector<seg>& ss) {
    std::string out;
    for (const auto& s : ss) out += s.s;
    return out;
  };
  EXPECT_EQ(text(radioHeaderSegs(t.m(), 0, false)), "");
  EXPECT_EQ(text(radioHeaderSegs(t.m(), 2, false)), "♪");
  // The whole name needs 9 cells with its two notes. With 7 there is no room for it, so only the
  // notes are left.
  EXPECT_EQ(text(radioHeaderSegs(t.m(), 7, false)), "♪ ♪");
  EXPECT_EQ(text(radioHeaderSegs(t.m(), 40, false)), "♪ Alpha ♪");
  t.r().title = "A long song title";
  EXPECT_EQ(text(radioHeaderSegs(t.m(), 40, false)), "♪ Alpha — A long song title ♪");
  // The notes with their spaces take 4 cells, the name 5 and the space after it 1. Of 16 cells 6
  // are left, and they hold the dash as well as the cut title. At 14 cells there are 4.
  EXPECT_EQ(text(radioHeaderSegs(t.m(), 16, false)), "♪ Alpha — A l… ♪") << "6 cells or more: the title is cut";
  EXPECT_EQ(text(radioHeaderSegs(t.m(), 14, false)), "♪ Alpha ♪") << "fewer than 6: the name alone";
  t.r().name = "A very long station name";
  EXPECT_EQ(text(radioHeaderSegs(t.m(), 20, false)), "♪ A very long sta… ♪") << "the name alone, cut";
  // Hovered and at each width, including those too small for a note, the text may not be wider
  // than the room given.
  for (int w = 0; w < 40; ++w) EXPECT_LE(cw(text(radioHeaderSegs(t.m(), w, true))), w);

  headerInput in;
  in.w = 80;
  in.boardName = "Board";
  in.radioPlaying = true;
  // The header works out the room and asks for segments that fit, so the note's own rules for
  // shortening apply there too.
  in.radioSegs = [&t](int room, bool hovered) { return radioHeaderSegs(t.m(), room, hovered); };
  t.r().name = "Alpha";
  t.r().title.clear();
  EXPECT_EQ(text(headerLayout(in).right), "♪ Alpha ♪ ");
  in.handle = "mira";
  EXPECT_THAT(text(headerLayout(in).right), HasSubstr("♪ Alpha ♪ · "));
  auto parts = headerLayout(in).parts;
  // The part's width is what a click is matched against: 9 cells, the note without the separator
  // after it.
  EXPECT_TRUE(std::ranges::any_of(parts, [](const hdrPart& p) { return p.kind == hdrKind::radio && p.w == 9; }));
}

TEST(RadioNote, ClickOpensRadio) {
  radioRig t;
  t.r().playURL = "https://radio.example/a";
  t.r().name = "Alpha";
  // While the palette is open a click on the note must not change the screen beneath it.
  t.m().overlay = newPalette(t.m());
  t.run(radioClick(t.m()));
  EXPECT_EQ(top(t.m()).name(), "HOME");
  t.m().overlay.reset();
  t.run(radioClick(t.m()));
  EXPECT_EQ(top(t.m()).name(), "RADIO");
  // The address of the screen is kept because the name alone would not show whether a second RADIO
  // screen had been put on top of the first.
  auto* before = &top(t.m());
  t.run(radioClick(t.m()));
  EXPECT_EQ(&top(t.m()), before);
  EXPECT_EQ(t.m().stack.size(), 2u);
}

// The heights follow from the frame number alone, with no sound measured and no chance involved,
// so exact values can be checked. Over ten thousand frames they must stay within 0 to 7.
TEST(RadioMeter, Heights) {
  EXPECT_EQ(eqHeights(0), (std::array<int, 5>{3, 6, 2, 3, 3}));
  EXPECT_EQ(eqHeights(1), (std::array<int, 5>{5, 5, 2, 3, 4}));
  EXPECT_EQ(eqHeights(10), (std::array<int, 5>{4, 3, 6, 0, 5}));
  for (int64_t f = 0; f < 10000; ++f) {
    for (int h : eqHeights(f)) ASSERT_TRUE(h >= 0 && h <= 7) << f;
  }
}

}  // namespace
}  // namespace nuvrel::tui
