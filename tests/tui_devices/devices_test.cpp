/*
 * Exercises the list of device keys, from sorting and naming rows to removing a key, against a
 * fake API whose keys and connection each test sets. Screen tests call open() first: it runs the
 * load that fills the model's dev rows, which the screen, the refusal check and the removal then
 * share. Key presses go through the runner, and results are read from the model's status line, the
 * screen's confirm and removing flags, and the calls the fake recorded. D only raises a question;
 * y sends the removal, after which the list is fetched again whether or not it worked.
 */
#include "tui/setup/devices.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/strutil.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui_devices/rig.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Times are in milliseconds since the Unix epoch. t0 is 2023-07-22 04:26:40 UTC, which the
// expected dates and hours below are worked out from.
constexpr int64_t day = 86'400'000;
constexpr int64_t t0 = 1'690'000'000'000;

// Needs the screen to exist, so call it after goDevices has run. The reference stays valid after
// the temporary shared pointer is gone because the model still holds the screen.
devicesScreen& scr(devicesRig& r) { return *std::dynamic_pointer_cast<devicesScreen>(r.m().devicesScr.share()); }

// Opens the screen as the palette does and lets the list load.
devicesScreen& open(devicesRig& r) {
  r.run->run(goDevices(r.m()));
  return scr(r);
}

TEST(Devices, RowsOrderAndNames) {
  // Key 1 is the oldest yet leads as the current one. Keys 9 and 5 share a time, so the ID decides
  // between them, and 3 comes last.
  auto rows = rowDevices({keyOf(3, "old", t0), keyOf(5, "twin low", t0 + day), keyOf(9, "twin high", t0 + day),
                          keyOf(1, "here", t0 - day, true)});
  std::vector<int64_t> ids;
  for (const auto& r : rows) ids.push_back(r.ID);
  EXPECT_THAT(ids, ElementsAre(1, 9, 5, 3)) << "current first, then newer, then the higher ID";

  // Forty characters but 41 bytes, since Ä takes two, so a limit counted in bytes would cut it.
  // With "O" added there are 41 characters: 39 are kept and the ellipsis makes the fortieth.
  const std::string forty = "ÄbcdefghijklmnopqrstuvwxyzABCDEFGHIJKLM" + std::string("N");
  struct {
    std::string label;
    std::string shown;
  } names[] = {
      {forty, "\"" + forty + "\""},
      {forty + "O", "\"" + forty.substr(0, forty.size() - 1) + "…\""},
      {"", "unlabelled key #7"},
      {"laptop\nkitchen", "\"laptop kitchen\""},
  };
  for (const auto& n : names) {
    auto r = rowDevices({keyOf(7, n.label, t0)});
    EXPECT_EQ(deviceName(r[0]), n.shown) << n.label;
  }
  // One hour and five minutes after 04:26:40 is 05:31:40; the seconds are dropped. A key without
  // an end time gets an empty mark.
  EXPECT_EQ(tempMark(rowDevices({keyOf(7, "x", t0, false, t0 + 3'600'000 + 5 * 60'000)})[0]),
            "temporary · until 05:31 UTC");
  EXPECT_EQ(tempMark(rowDevices({keyOf(7, "x", t0)})[0]), "");
}

// Temporary keys do not count towards the keys that must remain. On a temporary device the single
// permanent key is therefore refused although two keys are listed, and a second permanent key
// lifts the refusal.
TEST(Devices, Refusals) {
  const std::string thisOne = "That is this computer's key.";
  const std::string onlyOne = "That is your only key.";
  struct {
    const char* what;
    std::vector<client::KeyInfo> keys;
    int64_t id;
    std::string refusal;  // a prefix; empty: removable
  } cases[] = {
      {"the current key", {keyOf(1, "a", t0, true), keyOf(2, "b", t0)}, 1, thisOne},
      {"the other of two permanent keys", {keyOf(1, "a", t0, true), keyOf(2, "b", t0)}, 2, ""},
      {"the single permanent key from a temporary device",
       {keyOf(1, "a", t0, true, t0 + day), keyOf(2, "b", t0)}, 2, onlyOne},
      {"another temporary key beside the current one",
       {keyOf(1, "a", t0, true), keyOf(2, "b", t0, false, t0 + day)}, 2, ""},
      {"either of two permanent keys from a temporary device",
       {keyOf(1, "a", t0, true, t0 + day), keyOf(2, "b", t0), keyOf(3, "c", t0)}, 3, ""},
  };
  for (const auto& c : cases) {
    devicesRig r;
    r.api->keys = c.keys;
    open(r);
    // Points into the model's rows, so it holds only until the next reload replaces them; nothing
    // is run between the search and its use.
    const deviceRow* row = nullptr;
    for (const auto& d : r.m().dev->rows) {
      if (d.ID == c.id) row = &d;
    }
    ASSERT_NE(row, nullptr) << c.what;
    const std::string got = removeRefusal(r.m(), *row);
    if (c.refusal.empty()) {
      EXPECT_EQ(got, "") << c.what;
    } else {
      EXPECT_TRUE(got.starts_with(c.refusal)) << c.what << ": " << got;
    }
  }
}

TEST(Devices, RemoveAsksThenRemovesAndReloads) {
  devicesRig r;
  // The phone is newer, but the current key is listed first, so the cursor starts on a key that
  // cannot be removed and j moves it to the phone.
  r.api->keys = {keyOf(1, "here", t0, true), keyOf(2, "phone", t0 + day)};
  auto& s = open(r);
  EXPECT_EQ(r.m().stack.back(), r.m().devicesScr);
  ASSERT_EQ(r.m().dev->rows.size(), 2u);
  EXPECT_THAT(s.hints(drawCtx(r.m())), Not(::testing::Contains("D remove"))) << "the cursor is on this computer";
  r.run->send(press("D"));
  EXPECT_THAT(r.m().status.text, HasSubstr("That is this computer's key."));
  EXPECT_FALSE(s.confirm);
  r.run->send(press("j"));
  EXPECT_THAT(s.hints(drawCtx(r.m())), ::testing::Contains("D remove"));
  r.run->send(press("D"));
  ASSERT_TRUE(s.confirm);
  // The date is t0 plus one day. The label is quoted as in the list.
  EXPECT_EQ(s.prompt(drawCtx(r.m())), "Remove the key \"phone\", added 2023-07-23? It stops working at once. y/n");
  EXPECT_THAT(s.hints(drawCtx(r.m())), ElementsAre("y yes", "n no"));
  r.run->send(press("n"));
  EXPECT_FALSE(s.confirm);
  EXPECT_THAT(r.calls("RemoveKey"), IsEmpty());
  r.run->send(press("D"));
  r.run->send(press("y"));
  EXPECT_THAT(r.calls("RemoveKey"), ElementsAre("RemoveKey 2"));
  EXPECT_EQ(r.m().status.text, "Removed the key \"phone\". It can no longer sign in.");
  // One fetch came from open() and one from the removal.
  EXPECT_EQ(r.calls("ListKeys").size(), 2u) << "reloaded";
  EXPECT_EQ(r.m().dev->rows.size(), 1u);
  EXPECT_FALSE(s.removing);
}

TEST(Devices, KeyGoneMeanwhileSendsNothing) {
  devicesRig r;
  r.api->keys = {keyOf(1, "here", t0, true), keyOf(2, "phone", t0 + day)};
  auto& s = open(r);
  r.run->send(press("j"));
  r.run->send(press("D"));
  ASSERT_TRUE(s.confirm);
  // The phone sorts second, so pop_back takes the very key being asked about. The answer y must
  // look the key up again instead of relying on what was there when the question was raised.
  r.m().dev->rows.pop_back();  // a reload while the question was up
  r.run->send(press("y"));
  EXPECT_EQ(r.m().status.text, "That key is already gone.");
  EXPECT_THAT(r.calls("RemoveKey"), IsEmpty());
}

TEST(Devices, OfflineRemovalAndRefresh) {
  devicesRig r;
  r.api->keys = {keyOf(1, "here", t0, true), keyOf(2, "phone", t0 + day)};
  auto& s = open(r);
  r.run->send(press("j"));
  // The connection drops only after the list has loaded, so there is still a row under the cursor
  // for D to ask about.
  r.api->down = true;
  r.run->send(press("D"));
  r.run->send(press("y"));
  EXPECT_EQ(r.m().status.text, "You are offline; removing a device is not available.");
  EXPECT_FALSE(s.removing);
  EXPECT_TRUE(r.m().offline);
  // The failed removal reloaded the list, which failed too: the rows stay, with their time.
  EXPECT_EQ(r.m().dev->rows.size(), 2u);
  auto head = s.head(r.m(), 100);
  std::string all;
  for (const auto& l : head) all += stripEscapes(l);
  // The hour is when the list was last fetched by the rig's clock, not a key's time: t0 would read
  // 04:26.
  EXPECT_THAT(all, HasSubstr("You are offline; this is the list as it was at 22:13 UTC."));
  r.run->send(press("D"));
  EXPECT_TRUE(s.confirm) << "D works again";
}

TEST(Devices, EmptyListAndNarrowRows) {
  devicesRig r;
  auto& s = open(r);
  EXPECT_THAT(tuikit::PlainText(s.view(drawCtx(r.m()), 60, 5)), HasSubstr("0 keys, one per device"));
  r.run->send(press("D"));
  EXPECT_EQ(r.m().status.text, "There is no device selected.");

  r.api->keys = {keyOf(1, "laptop", t0, true)};
  // Fetches the list again without reopening the screen, so the same screen object goes from no
  // rows to one.
  r.run->run(cmdDevices(r.m()));
  // The left side takes 26 cells: the date needs 11 more, with " added " 6 more again.
  struct {
    int w;
    // With 26 cells on the left, the date alone needs 37 and the longer form 43. So 60 shows
    // everything, 40 only the date, and 30 neither.
    std::string right;
  } widths[] = {{60, " added 2023-07-22"}, {40, " 2023-07-22"}, {30, ""}};
  for (const auto& c : widths) {
    s.sync(r.m(), c.w, 10);
    const std::string row = tuikit::PlainText(s.view(drawCtx(r.m()), c.w, 10));
    const size_t at = row.find("> this computer");
    const std::string line = row.substr(at, row.find('\n', at) - at);
    const std::string left = "> this computer · \"laptop\"";
    EXPECT_EQ(line.substr(0, left.size()), left) << c.w;
    // Both sides are trimmed because the padding between the name and the date changes with the
    // width and is not what is checked. The cut at left.size() is in bytes on both strings, so the
    // two-byte dot does no harm.
    EXPECT_EQ(strutil::TrimSpace(line.substr(left.size())), strutil::TrimSpace(c.right)) << c.w;
  }
}

// "this computer", the temporary mark and its end go whole or not at all, in that order; the name
// gives way to them first, and shows only beside all of them.
TEST(Devices, TheTemporaryMarkStaysWholeAndTheNameGivesWay) {
  const int64_t until = t0 + 3'600'000 + 5 * 60'000;
  devicesRig r;
  r.api->keys = {keyOf(1, "", t0, true, until), keyOf(1003, "", t0, false, until),
                 keyOf(7, "work laptop upstairs by the window", t0 - day)};
  open(r);
  const std::string mark = "temporary \u00b7 until 05:31 UTC";
  // The list's three rows at each terminal size, up to the pane's edge.
  auto rowsAt = [&](int cols, int lines) {
    r.run->send(term::WindowSizeMsg{cols, lines});
    const std::vector<std::string> all = r.run->lines();
    const auto head = std::ranges::find_if(all, [](const std::string& l) { return l.find("one per device") != std::string::npos; });
    std::vector<std::string> out;
    // The rows begin two lines below the heading. Each is cut at the vertical bar that borders the
    // pane; where there is none, find gives npos and substr keeps the whole line.
    for (auto it = head + 2; it < head + 5 && it < all.end(); ++it) out.emplace_back(strutil::TrimSpace(it->substr(0, it->find("\u2502"))));
    return out;
  };
  // At 80 columns the current key's row has room for the word "temporary" but not for its end,
  // which is dropped whole. The next row keeps the full mark and loses its name altogether.
  EXPECT_THAT(rowsAt(80, 24),
              ElementsAre("> this computer \u00b7 temporary", mark, "\"work laptop upstairs by the\u2026"));
  // The added width goes to the second row, where part of a name now fits before the mark. The
  // first row still cannot hold its end time, which appears only at 160 columns.
  EXPECT_THAT(rowsAt(100, 30), ElementsAre("> this computer \u00b7 temporary", "unlabe\u2026 \u00b7 " + mark,
                                           "\"work laptop upstairs by the window\""));
  EXPECT_THAT(rowsAt(160, 30), ElementsAre("> this computer \u00b7 " + mark, "unlabelled key\u2026 \u00b7 " + mark,
                                           "\"work laptop upstairs by the window\""));
}

TEST(Devices, FirstLoadFailureShowsOnlyTheLine) {
  devicesRig r;
  // Set before open(), so no list was ever loaded. Unlike a failed reload, there are no old rows
  // to keep and D finds nothing selected.
  r.api->down = true;
  auto& s = open(r);
  EXPECT_THAT(r.run->text(), HasSubstr("You are offline; your devices are not"));
  r.run->send(press("D"));
  EXPECT_EQ(r.m().status.text, "There is no device selected.");
  EXPECT_FALSE(s.listItems(drawCtx(r.m()), 80, 20));
}

}  // namespace
}  // namespace nuvrel::tui::testing
