// The info rail: its sections, the shrinking to the body height, and its clicks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cache/layer.hpp"
#include "client/records_messages.hpp"
#include "tui/core/model.hpp"
#include "tui/core/rail.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/line.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/info_rail.hpp"
#include "tui/home/subs.hpp"
#include "tui/people/invites.hpp"
#include "tui/people/mail.hpp"
#include "tui/radio/radio.hpp"
#include "tui/radio/state.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui {
namespace {

using testing::rig;

// Reduces rendered rows to what a reader sees, so expectations can be plain strings. Only trailing
// padding goes; leading spaces stay, because the marker column before a station name is part of
// what the radio tests compare.
std::vector<std::string> texts(const std::vector<infoRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) {
    std::string t = stripEscapes(r.line);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    out.push_back(t);
  }
  return out;
}

// The count is set three above the number of rows so a test can tell which of the two a line is
// built from. Rows are appended, so a second call on the same model adds to the first.
void people(Model& m, int n, bool agentFirst = false) {
  m.presence->loaded = true;
  m.presence->count = n + 3;
  for (int i = 0; i < n; ++i) m.presence->rows.push_back({.Handle = "person" + std::to_string(i), .Bot = agentFirst && i == 0});
}

// Goes through the real message handler rather than writing the model. Marked fresh, each call
// replaces the previous list, which the loop over cases in Sections relies on.
void subscriptions(Model& m, int n) {
  client::Subscriptions s;
  for (int i = 0; i < n; ++i) s.Districts.push_back({.Slug = "d" + std::to_string(i), .Title = "D" + std::to_string(i)});
  onSubs(m, subsMsg{.e = {.Value = std::move(s)}, .fresh = true});
}

TEST(InfoRail, Sections) {
  rig g;
  Model& m = g.m();
  g.run->send(term::WindowSizeMsg{150, 40});
  // No handle: no head, and the first section has no blank line above it.
  auto rail = infoPane(drawCtx(m), 30, 40);
  EXPECT_EQ(stripEscapes(rail.lines[0]).substr(0, 9), "Who is on");

  people(m, 7);
  // With 7 rows and a count of 10, the title shows the count, while the last line is worked out
  // from the rows: 7 less the 5 names shown leaves 2.
  EXPECT_EQ(texts(infoWho(drawCtx(m), 30, -1)),
            (std::vector<std::string>{"Who is on · 10", "person0", "person1", "person2", "person3", "person4",
                                      "and 2 more"}));
  m.presence->rows = {{.Handle = "averyveryverylongagenthandle", .Bot = true}};
  // The width of 20 is used up exactly: 11 letters and the ellipsis make 12, then a space and the
  // 7 columns of the mark. Index 1 is the first row under the title.
  EXPECT_EQ(texts(infoWho(drawCtx(m), 20, -1))[1], "averyveryve… [AGENT]") << "an agent's handle gives way to its mark";

  // The limit counts the title too, and -1 means no limit. With 5 items and a limit of 4 there is
  // the title, two names and a line for the other 3. A limit of 1 would leave a bare title over a
  // list that has items, so the section vanishes; an empty list may keep its title alone.
  struct subCase {
    int items, limit;
    std::vector<std::string> want;
  };
  const subCase subs[] = {
      {5, 4, {"Subscribed", "D0", "D1", "+3 more"}},
      {5, -1, {"Subscribed", "D0", "D1", "D2", "D3", "D4"}},
      {5, 1, {}},
      {0, 1, {"Subscribed"}},
      {0, 0, {}},
      {0, -1, {"Subscribed", "Nothing yet."}},
  };
  for (const subCase& c : subs) {
    subscriptions(m, c.items);
    EXPECT_EQ(texts(infoSubs(drawCtx(m), 30, c.limit)), c.want) << c.items << " items, limit " << c.limit;
  }
}

TEST(InfoRail, NewThreadLineByContext) {
  rig g;
  Model& m = g.m();
  g.run->send(term::WindowSizeMsg{150, 40});
  m.stack.push_back(newDistrictList(m, "garden", "Garden"));
  EXPECT_EQ(texts(infoNewThreadRow(drawCtx(m), 30)), std::vector<std::string>{"New thread · n"});
  EXPECT_EQ(infoNewThreadRow(drawCtx(m), 30)[0].station, infoNewThread);
  // The screen on top of the stack decides: the district list is still underneath, yet the line is
  // gone.
  m.stack.push_back(std::make_shared<mailScreen>());
  EXPECT_TRUE(infoNewThreadRow(drawCtx(m), 30).empty());
}

TEST(InfoRail, UnlistedStationEndsTheRailAndStops) {
  rig g;
  Model& m = g.m();
  g.run->send(term::WindowSizeMsg{150, 40});
  m.rad.emplace();
  m.rad->rows = {{.Name = "Alpha", .URL = "a"}, {.Name = "Beta", .URL = "b"}};
  m.rad->loaded = true;
  // This name and address match neither listed station, so no station line can show what is
  // playing. The rail adds a line of its own at the end, and that line carries the stop code.
  m.rad->name = "Zed";
  m.rad->playURL = "z";
  auto radio = infoRadio(drawCtx(m), 30, false, -1);
  EXPECT_EQ(texts(radio), (std::vector<std::string>{"Radio", "   Alpha", "   Beta", "♪ Zed"}));
  EXPECT_EQ(radio.back().station, infoStopped);
  // A station line's code is its index in the station list, not its place in the section: the
  // title takes row 0, so Alpha in row 1 has code 0.
  EXPECT_EQ(radio[1].station, 0);
  // Laid out with the model's own geometry, since the click below is given only a row number and
  // has to land on the same layout.
  infoRail rail = infoPane(drawCtx(m), m.geo.railW, m.geo.bodyH);
  int y = -1;
  for (size_t i = 0; i < rail.codes.size(); ++i) {
    if (rail.codes[i] == infoStopped) y = static_cast<int>(i);
  }
  ASSERT_GE(y, 0);
  g.run->run(clickInfo(m, y));
  EXPECT_EQ(m.status.text, "Stopped Zed.");
  EXPECT_TRUE(m.rad->name.empty());
  // With nothing playing and the stations listed the now-playing line comes second.
  EXPECT_EQ(texts(infoRadio(drawCtx(m), 30, false, 1))[1], "No channel selected");
  // The last argument is the cursor as a station index. Station 1 is Beta, found in row 3 after
  // the title, the now-playing line and Alpha.
  EXPECT_EQ(texts(infoRadio(drawCtx(m), 30, false, 1))[3], ">  Beta");
  // The short form keeps the title and the now-playing line and drops the stations.
  EXPECT_EQ(texts(infoRadio(drawCtx(m), 30, true, 1)), (std::vector<std::string>{"Radio", "No channel selected"}));
}

// The sections the rail shows, by title, with their line counts.
std::map<std::string, int> shape(const infoRail& r) {
  std::map<std::string, int> out;
  std::string cur;
  for (size_t i = 0; i < r.lines.size(); ++i) {
    std::string t = stripEscapes(r.lines[i]);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    // A blank line ends a section, so the next line with text is taken as a title. Padding at the
    // foot of the rail is therefore not counted.
    if (t.empty()) {
      cur.clear();
      continue;
    }
    if (cur.empty()) {
      // Cuts a count off the title, so "Who is on · 10" is filed under "Who is on". A title
      // without the dot is kept whole, as find then returns npos.
      cur = t.substr(0, t.find(" ·"));
      if (cur.starts_with("mira")) cur = "head";
    }
    ++out[cur];
  }
  return out;
}

TEST(InfoRail, ShrinksInOrder) {
  Deps d;
  // The handle is what gives this rail its two head lines.
  d.Handle = "mira";
  rig g{std::move(d)};
  Model& m = g.m();
  g.run->send(term::WindowSizeMsg{150, 40});
  m.unread->DMUnread = 2;
  people(m, 7);
  m.acts->loaded = true;
  for (int i = 0; i < 10; ++i) m.acts->rows.push_back({.Slug = "d" + std::to_string(i), .Posts = 3});
  subscriptions(m, 5);
  m.rad.emplace();
  m.rad->rows = {{.Name = "A", .URL = "a"}, {.Name = "B", .URL = "b"}, {.Name = "C", .URL = "c"}};
  m.rad->loaded = true;
  using S = std::map<std::string, int>;
  // At height 36 the sections without the subscriptions take 27 lines and 7 blanks, 34 in all. The
  // 2 left over would hold a blank and a bare title, so the subscriptions go entirely and the rail
  // is padded.
  struct tc {
    int h;
    S want;
  };
  // head 2, who 7, active 7, replies 2, mail 2, invites 1, new thread 1, subscribed 6, radio 5, and
  // a blank before each section: 41 lines in all.
  const tc cases[] = {
      {41, {{"head", 2}, {"Who is on", 7}, {"Active districts", 7}, {"Replies", 2}, {"Mail", 2}, {"Invites", 1},
            {"New thread", 1}, {"Subscribed", 6}, {"Radio", 5}}},
      {40, {{"head", 2}, {"Who is on", 7}, {"Active districts", 7}, {"Replies", 2}, {"Mail", 2}, {"Invites", 1},
            {"New thread", 1}, {"Subscribed", 5}, {"Radio", 5}}},
      {36, {{"head", 2}, {"Who is on", 7}, {"Active districts", 7}, {"Replies", 2}, {"Mail", 2}, {"Invites", 1},
            {"New thread", 1}, {"Radio", 5}}},
      {30, {{"head", 2}, {"Who is on", 7}, {"Active districts", 3}, {"Replies", 2}, {"Mail", 2}, {"Invites", 1},
            {"New thread", 1}, {"Radio", 5}}},
      {27, {{"head", 2}, {"Who is on", 5}, {"Active districts", 2}, {"Replies", 2}, {"Mail", 2}, {"Invites", 1},
            {"New thread", 1}, {"Radio", 5}}},
      {22, {{"head", 2}, {"Who is on", 2}, {"Replies", 2}, {"Mail", 2}, {"Invites", 1}, {"New thread", 1},
            {"Radio", 5}}},
      {15, {{"head", 2}, {"Replies", 2}, {"Invites", 1}, {"New thread", 1}, {"Radio", 5}}},
      {10, {{"head", 2}, {"New thread", 1}, {"Radio", 5}}},
      {6, {{"head", 2}, {"Radio", 2}}},
      {3, {{"head", 2}}},
  };
  for (const tc& c : cases) {
    infoRail r = infoPane(drawCtx(m), 30, c.h);
    EXPECT_EQ(static_cast<int>(r.lines.size()), c.h);
    EXPECT_EQ(static_cast<int>(r.codes.size()), c.h);
    EXPECT_EQ(shape(r), c.want) << "height " << c.h;
  }
  // Runs from no height at all to beyond the full 41 lines, so both cutting and padding are
  // covered.
  for (int h = 0; h <= 50; ++h) EXPECT_EQ(static_cast<int>(infoPane(drawCtx(m), 30, h).lines.size()), h);
}

TEST(InfoRail, FocusAndStationClicks) {
  rig g;
  Model& m = g.m();
  g.run->send(term::WindowSizeMsg{150, 40});
  homePanes& hp = *m.panes;
  EXPECT_FALSE(infoFocusable(drawCtx(m))) << "no station lines";
  hp.foc = 2;
  // The stored focus stays 2 while the rail has nothing to select; only the answer falls back to
  // 1. Once stations arrive below, the same stored value counts again without being set anew.
  EXPECT_EQ(hp.focus(m), 1);
  m.rad.emplace();
  m.rad->rows = {{.Name = "A", .URL = "a"}, {.Name = "B", .URL = "b"}};
  m.rad->loaded = true;
  EXPECT_TRUE(infoFocusable(drawCtx(m)));
  EXPECT_EQ(hp.focus(m), 2);
  hp.foc = 1;
  g.run->run(hp.tab(m, false));
  EXPECT_EQ(hp.foc, 2) << "the ring goes on to the rail";
  g.run->run(hp.tab(m, false));
  EXPECT_EQ(hp.foc, 0);
  // The flag turns the ring backwards, so from 0 it wraps to the rail at 2.
  g.run->run(hp.tab(m, true));
  EXPECT_EQ(hp.foc, 2);
  // A click on a station line selects it; on the playing one it stops it.
  m.rad->name = "B";
  m.rad->playURL = "b";
  infoRail rail = infoPane(drawCtx(m), m.geo.railW, m.geo.bodyH);
  int y = -1;
  for (size_t i = 0; i < rail.codes.size(); ++i) {
    // Code 1 is the index of station B, the one playing, so this click both moves the cursor and
    // stops the radio.
    if (rail.codes[i] == 1) y = static_cast<int>(i);
  }
  ASSERT_GE(y, 0);
  g.run->run(clickInfo(m, y));
  EXPECT_EQ(hp.infoCur, 1);
  EXPECT_TRUE(m.rad->name.empty());
  // A row beyond the rail yields no command.
  EXPECT_EQ(clickInfo(m, 999), nullptr);
}

// The station list: saved then fresh, a board without radio, and failures quiet or said.
TEST(InfoRail, StationListLoads) {
  rig g;
  Model& m = g.m();
  std::vector<client::RadioStation> many(70, {.Name = "Station", .URL = "https://radio.example/s"});
  // Nothing but spaces and an escape sequence, so the name is blank once cleaned.
  many[0] = {.Name = " \x1b[2J ", .URL = "https://radio.example/blank"};
  many[1] = {.Name = "Two\nlines", .URL = "ftp://radio.example/x", .StatusURL = "https://u:p@radio.example/st"};
  many[2] = {.Name = "Fine", .URL = "https://radio.example/fine", .StatusURL = "http://radio.example/status"};
  std::vector<radioRow> rows = rowRadio(many);
  // Of 70 stations one is dropped, and the remaining 69 are cut to 64. Everything moves up by one,
  // so rows[0] comes from many[1].
  ASSERT_EQ(rows.size(), 64u) << "a blank name is dropped; 64 at most";
  EXPECT_EQ(rows[0].Name, "Two lines");
  EXPECT_FALSE(rows[0].OK) << "not an http(s) stream";
  EXPECT_EQ(rows[0].StatusURL, "") << "a status address with user information is dropped";
  EXPECT_TRUE(rows[1].OK);
  EXPECT_EQ(rows[1].StatusURL, "http://radio.example/status");

  EXPECT_EQ(texts(infoRadio(drawCtx(m), 30, false, -1)), (std::vector<std::string>{"Radio", "Loading…"}));
  onRadio(m, radioMsg{.list = {many[2]}, .fresh = true});
  // Without the fresh flag this counts as a saved list, here arriving late.
  onRadio(m, radioMsg{.list = {many[3], many[4]}});
  EXPECT_EQ(texts(infoRadio(drawCtx(m), 30, false, -1)),
            (std::vector<std::string>{"Radio", "No channel selected", "   Fine"}))
      << "a saved list does not replace a fresh one";
  EXPECT_TRUE(radioHasStations(m));

  // Quiet suppresses the status message.
  onRadio(m, radioMsg{.err = errors::New("boom"), .fresh = true, .quiet = true});
  EXPECT_EQ(m.rad->rows.size(), 1u) << "a failed reload keeps the list";
  EXPECT_FALSE(m.rad->failed);
  EXPECT_EQ(m.status.text, "");
  onRadio(m, radioMsg{.err = errors::New("boom"), .fresh = true});
  EXPECT_EQ(m.status.text, "Could not load the radio stations: something went wrong.");
  // Puts the ftp station at index 1. It stays listed although it cannot be played, and choosing it
  // only reports that.
  m.rad->rows.push_back(rows[0]);
  radioToggle(m, 1);
  EXPECT_EQ(m.status.text, "This station's address cannot be played.");

  // Clears the loaded list first, since a failed load would otherwise keep it. A board without
  // radio then gets its own line in the rail.
  m.rad.reset();
  onRadio(m, radioMsg{.err = cache::ErrNoRadio, .fresh = true});
  EXPECT_EQ(texts(infoRadio(drawCtx(m), 30, false, -1)),
            (std::vector<std::string>{"Radio", "No stations on this board"}));
}

}  // namespace
}  // namespace nuvrel::tui
