// The place picker's rows, keys and results; the composer's Place field around it; the palette's
// place commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/line.hpp"
#include "tui/home/home.hpp"
#include "tui/home/place_picker.hpp"
#include "tui/home/places.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/new_thread.hpp"
#include "tui/writing/writing.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui {
namespace {

using tui::testing::rig;

// The child count decides what enter and right do on the row: with 0 the place is picked, with
// more the picker goes into it. The other fields are filler.
client::PlaceItem kid(std::string path, std::string title, int64_t children) {
  return {.Path = std::move(path), .Title = std::move(title), .ThreadCount = 1, .LastActivity = {},
          .ChildCount = children, .Trail = {}};
}

// Levels already loaded: the top (United States with places, France without), us and us/al.
void loadTree(Model& m, int extraKids = 0) {
  // The levels go in through onPlaces, the way an answer of the service would, so a picker opened
  // on one of them finds it loaded and returns no fetch command.
  client::PlaceList top;
  top.Children = {kid("us", "United States", 2), kid("fr", "France", 0)};
  // The extra places have no children and serve only to make the top level longer than one page.
  for (int i = 0; i < extraKids; ++i) top.Children.push_back(kid("x" + std::to_string(i), "X " + std::to_string(i), 0));
  onPlaces(m, {.district = "garden", .parent = "", .list = top});
  client::PlaceList us;
  us.Place = client::PlaceRef{"us", "United States", {}};
  us.Children = {kid("us/al", "Alabama", 1), kid("us/ak", "Alaska", 0)};
  onPlaces(m, {.district = "garden", .parent = "us", .list = us});
  client::PlaceList al;
  al.Place = client::PlaceRef{"us/al", "Alabama", {{"us", "United States"}, {"us/al", "Alabama"}}};
  al.Children = {kid("us/al/bhm", "Birmingham", 0)};
  onPlaces(m, {.district = "garden", .parent = "us/al", .list = al});
}

// The name must be one ParseKeystroke knows, since the result is used without a check.
term::Msg pickerKey(const std::string& name) { return term::KeyPressMsg{*term::ParseKeystroke(name)}; }

std::vector<std::string> labels(placePicker& p, Model& m) {
  std::vector<std::string> out;
  for (const auto& r : p.rows(m)) out.push_back(r.label);
  return out;
}

// The path is optional because an empty path is a real result: picking "No place" gives "", while
// nullopt means that nothing was picked.
struct picked {
  std::optional<std::string> path;
  bool cancelled = false;
};

// Opens a picker on a loaded level and makes it the overlay. Its callbacks write into got by
// reference, so got has to outlive the picker. The caller shares ownership with the overlay and
// can still read the picker after it has closed.
std::shared_ptr<placePicker> picker(Model& m, picked& got, const std::string& level, bool withCancel = true) {
  auto [p, load] = newPlacePicker(m, "garden", "Place of the new thread", level, true);
  EXPECT_FALSE(load) << "a loaded level is not fetched again";
  p->pick = [&got](Model&, const std::string& path, const std::vector<placeCrumb>&) -> term::Cmd {
    got.path = path;
    return {};
  };
  // Without this callback, backing out of the top level is left to the picker's own handling,
  // which a test below checks.
  if (withCancel) {
    p->cancel = [&got](Model&) -> term::Cmd {
      got.cancelled = true;
      return {};
    };
  }
  m.overlay = p;
  return p;
}

// Each case opens a level, sets filter and cursor directly, sends its keys through the program and
// then compares the level, the pick and the cancel. A cursorAfter of -1 means that the cursor is
// not compared.
TEST(PlacePicker, RowsKeysAndResults) {
  struct Case {
    std::string name;
    std::string level, filter;
    int cursor;
    std::vector<std::string> keys;
    std::vector<std::string> rows;  // after the keys
    std::string levelAfter;
    std::optional<std::string> pick;
    bool cancelled = false;
    int cursorAfter = -1;
  };
  // Row 0 is "No place" at the top and "This place" below it, so in "us" cursor 1 is Alabama and
  // cursor 2 is Alaska. Alaska has no children, so right picks "us/ak". Esc does one step at a
  // time: with a filter it only clears that, without one it goes up a level, and at the top it
  // cancels.
  const std::vector<Case> cases = {
      {"top level", "", "", 0, {}, {"No place (only under Everywhere)", "United States", "France"}, "", {}},
      {"a filter hides No place", "", "fra", 0, {}, {"France"}, "", {}},
      {"This place stays with any filter", "us", "zzz", 0, {}, {"This place: United States"}, "us", {}},
      {"enter on a place with places goes in", "", "", 1, {"enter"},
       {"This place: United States", "Alabama", "Alaska"}, "us", {}},
      {"enter on This place picks the level", "us", "", 0, {"enter"}, {}, "us", "us"},
      {"right on a place without places picks it", "us", "", 2, {"right"}, {}, "us", "us/ak"},
      {"No place picks the empty path", "", "", 0, {"right"}, {}, "", ""},
      {"esc clears the filter first", "us", "ala", 0, {"esc"}, {"This place: United States", "Alabama", "Alaska"}, "us", {}},
      {"then goes up", "us/al", "", 0, {"esc"}, {"This place: United States", "Alabama", "Alaska"}, "us", {}},
      {"then cancels at the top", "", "", 0, {"esc"}, {}, "", {}, true},
      {"no rows: enter does nothing", "", "zzz", 0, {"enter"}, {}, "", {}},
      {"letters filter at once", "", "", 1, {"f", "r"}, {"France"}, "", {}, false, 0},
      {"j, l and q are letters too", "us", "", 1, {"j", "l", "q"}, {"This place: United States"}, "us", {}},
      {"backspace takes a letter back", "", "fran", 0, {"backspace", "backspace"}, {"France"}, "", {}},
      {"a key without text changes nothing", "", "fr", 0, {"tab"}, {"France"}, "", {}},
  };
  for (const Case& c : cases) {
    rig g;
    Model& m = g.m();
    loadTree(m);
    picked got;
    auto p = picker(m, got, c.level);
    p->filter = p->list->filter = c.filter;  // the picker's list filters as the picker does
    p->cursor = c.cursor;
    for (const auto& k : c.keys) g.run->send(pickerKey(k));  // the model's whole key path
    // The rows count only while the picker is still open. The cases that pick or cancel leave the
    // list empty for that reason, while "no rows: enter does nothing" is compared and really
    // expects no rows.
    if (!got.path && !got.cancelled) {
      EXPECT_EQ(labels(*p, m), c.rows) << c.name;
    }
    EXPECT_EQ(p->parent, c.levelAfter) << c.name;
    EXPECT_EQ(got.path, c.pick) << c.name;
    EXPECT_EQ(got.cancelled, c.cancelled) << c.name;
    if (c.cursorAfter >= 0) {
      EXPECT_EQ(p->cursor, c.cursorAfter) << c.name;
    }
  }
}

// With no cancel callback set, esc at the top closes the overlay itself. The local p keeps the
// picker alive while update lets go of the overlay's share.
TEST(PlacePicker, BackingOutWithoutACancelClosesTheOverlay) {
  rig g;
  loadTree(g.m());
  picked got;
  auto p = picker(g.m(), got, "", false);
  p->update(g.m(), pickerKey("esc"));
  EXPECT_EQ(g.m().overlay, nullptr);
}

TEST(PlacePicker, AHitWithPlacesUnderItIsEnteredAndBackGoesToItsParent) {
  rig g;
  Model& m = g.m();
  loadTree(m);
  picked got;
  auto p = picker(m, got, "");
  // No loaded top-level title contains "ala", so the single row seen later can come only from the
  // search answer.
  p->update(m, term::PasteMsg{"ala"});
  EXPECT_EQ(p->filter, "ala") << "a paste filters without editing";
  client::PlaceList hits;
  hits.Children = {{.Path = "us/al", .Title = "Alabama", .ThreadCount = 1, .LastActivity = {}, .ChildCount = 1,
                    .Trail = {{"us", "United States"}, {"us/al", "Alabama"}}}};
  // The answer has to carry both the picker's inner list and the text now in the filter to be
  // taken.
  p->update(m, placeSearchMsg{.uid = p->list.get(), .query = "ala", .list = hits});
  ASSERT_EQ(labels(*p, m), std::vector<std::string>{"Alabama"});
  // Alabama has one child, so enter goes in and does not pick. The label then names the place with
  // the one above it, taken from the hit's trail.
  p->update(m, pickerKey("enter"));
  EXPECT_EQ(p->parent, "us/al");
  EXPECT_EQ(labels(*p, m), (std::vector<std::string>{"This place: Alabama, United States", "Birmingham"}));
  p->update(m, pickerKey("esc"));
  EXPECT_EQ(p->parent, "us") << "the levels above the hit were never shown, back goes to its parent";
}

// The service sends a hit's trail as the places above it; an answer that also ends at the hit reads the same.
TEST(PlacePicker, AHitTwoLevelsDownIsPickedWithItsOwnTitle) {
  // Birmingham lies two levels below the country. Reading the first shape as if it ended at the
  // hit would give "Alabama, United States", and adding the hit to the second without a look would
  // give "Birmingham, Birmingham". Both have to read "Birmingham, Alabama".
  const std::vector<std::pair<std::string, std::vector<client::PlaceCrumb>>> shapes = {
      {"the places above", {{"us", "United States"}, {"us/al", "Alabama"}}},
      {"ending at the hit", {{"us", "United States"}, {"us/al", "Alabama"}, {"us/al/bhm", "Birmingham"}}},
  };
  for (const auto& [name, trail] : shapes) {
    rig g;
    Model& m = g.m();
    loadTree(m);
    // This test needs the trail handed to pick, which the picker() helper ignores, so it opens its
    // own picker.
    std::vector<placeCrumb> gotTrail;
    auto [p, load] = newPlacePicker(m, "garden", "Place of the new thread", "", true);
    p->pick = [&gotTrail](Model&, const std::string&, const std::vector<placeCrumb>& t) -> term::Cmd {
      gotTrail = t;
      return {};
    };
    m.overlay = p;
    p->update(m, term::PasteMsg{"birm"});
    client::PlaceList hits;
    hits.Children = {{.Path = "us/al/bhm", .Title = "Birmingham", .ThreadCount = 1, .LastActivity = {}, .ChildCount = 0,
                      .Trail = trail}};
    p->update(m, placeSearchMsg{.uid = p->list.get(), .query = "birm", .list = hits});
    ASSERT_EQ(labels(*p, m), std::vector<std::string>{"Birmingham"}) << name;
    p->update(m, pickerKey("enter"));
    EXPECT_EQ(placeShortOf(gotTrail), "Birmingham, Alabama") << name;
  }
}

// There are 16 rows, so the last index is 15. A page is 10 rows: 0 goes to 10, then 20 is clamped
// to 15, and one page back from there is 5.
TEST(PlacePicker, PagingAndEditing) {
  rig g;
  Model& m = g.m();
  loadTree(m, 13);  // 1 + 2 + 13 rows
  picked got;
  auto p = picker(m, got, "");
  p->update(m, pickerKey("pgdown"));
  EXPECT_EQ(p->cursor, 10);
  p->update(m, pickerKey("pgdown"));
  EXPECT_EQ(p->cursor, 15) << "clamped to the last row";
  p->update(m, pickerKey("pgup"));
  EXPECT_EQ(p->cursor, 5);
  // "/" turns editing on and is not itself added to the filter, which holds just "j" after the
  // next key. That change of the filter also takes the cursor from 5 back to the first row.
  p->update(m, pickerKey("/"));
  EXPECT_TRUE(p->editing);
  p->update(m, pickerKey("j"));
  EXPECT_EQ(p->filter, "j") << "while editing letters filter";
  EXPECT_EQ(p->cursor, 0);
}

// The district must be in the model and marked as place scoped before a composer is made on the
// list. This replaces any districts already there.
std::shared_ptr<threadList> placeScopedList(Model& m, const std::string& place) {
  m.districts = {{.Slug = "garden", .Title = "Gardening", .PlaceScoped = true}};
  auto l = newPlaceThreadList(m, "garden", "Gardening", place);
  push(m, l);
  return l;
}

TEST(PlaceField, OnlyNewThreadsOfPlaceScopedLists) {
  rig g;
  Model& m = g.m();
  auto l = placeScopedList(m, "us/al/bhm");
  // The new composer takes over the place of the list it was opened from.
  auto c = newThreadComposer(m, l);
  ASSERT_GE(c->order.size(), 2u);
  EXPECT_EQ(c->order[1], fieldPlace) << "right after the title";
  EXPECT_EQ(placePath(*c), "us/al/bhm");
  // The text stays in the field, but placePath gives a path only if it is valid; capitals and
  // blanks are not.
  c->place = "Not A Path";
  EXPECT_EQ(placePath(*c), "") << "an invalid place is never sent";

  // A reply has no Place field, so even a place and a place-scoped district written into it by
  // hand give an empty path.
  auto reply = newReplyComposer(m, 7, nullptr);
  reply->district = "garden";
  reply->place = "us";
  EXPECT_FALSE(reply->hasField(fieldPlace));
  EXPECT_EQ(placePath(*reply), "");
  EXPECT_FALSE(placeScoped(*reply, m));
}

TEST(PlaceField, ThePickerOpensAboveThePlaceAndGivesItBack) {
  struct Case {
    std::string place, startLevel;
  };
  // The picker opens on the level that lists the current place: for "us/al/bhm" that is "us/al",
  // and for "us" or no place it is the top. It takes three esc to leave from "us/al" and one from
  // the top.
  for (const Case& c : std::vector<Case>{{"us/al/bhm", "us/al"}, {"us", ""}, {"", ""}}) {
    rig g;
    Model& m = g.m();
    loadTree(m);
    auto l = placeScopedList(m, c.place);
    auto form = newThreadComposer(m, l);
    m.overlay = form;
    form->focusField(fieldPlace);
    placeKey(*form, m, "enter");
    // p does not own the picker. The loop below compares it with the overlay first and calls
    // through it only while the overlay still holds it.
    auto* p = dynamic_cast<placePicker*>(m.overlay.get());
    ASSERT_NE(p, nullptr) << c.place;
    EXPECT_EQ(p->parent, c.startLevel) << c.place;
    EXPECT_EQ(p->head, "Place of the new thread");
    // Backing out of the top returns the composer unchanged.
    while (m.overlay.get() == p) p->update(m, pickerKey("esc"));
    EXPECT_EQ(m.overlay, form) << c.place;
    EXPECT_EQ(form->place, c.place);
  }
  rig g;
  Model& m = g.m();
  loadTree(m);
  auto form = newThreadComposer(m, placeScopedList(m, "us"));
  m.overlay = form;
  // Space opens the picker just as enter does in the loop above.
  placeKey(*form, m, "space");
  auto* p = dynamic_cast<placePicker*>(m.overlay.get());
  ASSERT_NE(p, nullptr);
  // Row 0 is "No place" or "This place", so 1 is the first place of every level. The cursor is set
  // again after each enter because the rows are then those of the next level. The third enter
  // picks, since Birmingham has nothing under it.
  p->cursor = 1;  // United States, then Alabama, then Birmingham
  p->update(m, pickerKey("enter"));
  p->cursor = 1;
  p->update(m, pickerKey("enter"));
  p->cursor = 1;
  p->update(m, pickerKey("enter"));
  EXPECT_EQ(m.overlay, form);
  EXPECT_EQ(form->place, "us/al/bhm");
  EXPECT_EQ(placeName(*form, m), "Birmingham, Alabama");
  // Backspace on the field takes the whole place away, not a letter of its name.
  placeKey(*form, m, "backspace");
  EXPECT_EQ(placeName(*form, m), "no place (shows only under Everywhere)");
}

// One blank after "Place"; the nuvrel picker's row keeps its two.
TEST(PlaceField, TheLineHasOneBlankAfterItsLabel) {
  rig g;
  Model& m = g.m();
  loadTree(m);
  auto form = newThreadComposer(m, placeScopedList(m, ""));
  auto text = [&] { return stripEscapes(placeLine(*form, m, 70)); };
  EXPECT_TRUE(text().starts_with("  Place no place (shows only under Everywhere)")) << text();
  form->place = "us/al/bhm";
  form->placeTrail = {{"us", "United States"}, {"us/al", "Alabama"}, {"us/al/bhm", "Birmingham"}};
  form->focusField(fieldPlace);
  EXPECT_TRUE(text().starts_with("> Place Birmingham, Alabama")) << text();
  EXPECT_TRUE(text().ends_with(" enter to change")) << text();
  EXPECT_TRUE(stripEscapes(fieldRow(m, 40, false, false, "Nuvrel", "general", {}, 2)).starts_with("  Nuvrel  general"));
}

TEST(PlaceField, AClickFocusesTheFieldThenOpensThePicker) {
  rig g;
  Model& m = g.m();
  loadTree(m);
  auto form = newThreadComposer(m, placeScopedList(m, "us"));
  m.overlay = form;
  // The form must be drawn before a click can be placed: the screen rows of each field are those
  // recorded by the last frame, and the test reads them from there.
  form->view(drawCtx(m), 80, 24);
  auto at = std::ranges::find(form->last->hit, static_cast<int>(fieldPlace), &fieldRows::f);
  ASSERT_NE(at, form->last->hit.end());
  form->click(m, 4, at->from, 80, 24);
  EXPECT_EQ(form->cur(), fieldPlace);
  EXPECT_EQ(m.overlay, form) << "the first click only focuses";
  // The same spot again. What differs is the focus, which the first click moved to Place.
  form->click(m, 4, at->from, 80, 24);
  EXPECT_NE(dynamic_cast<placePicker*>(m.overlay.get()), nullptr) << "a click on the focused field acts as enter";
}

TEST(PlaceCommands, ClearOnlyWithAPlaceAndSetOnlyOnPlaces) {
  Deps d;
  // A member's own place is kept per server, so the config needs a server address for the place
  // set further down to be found.
  d.Config.Server = "https://board.example";
  rig g(d);
  Model& m = g.m();
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& c : placeCommands(m)) out.push_back(c.name);
    return out;
  };
  EXPECT_EQ(names(), std::vector<std::string>{"set my place"});
  // keyRefusal gives the reason a key does not work on the current screen; an empty text, as
  // expected at the end, means that it works.
  EXPECT_EQ(keyRefusal(m, keyMyPlace), "That does not work on this screen.") << "on Home";
  m.d.Config.SetHomePlace("https://board.example", "us", "United States");
  ASSERT_EQ(names(), (std::vector<std::string>{"set my place", "clear my place"}));
  // The index is good only because the ASSERT before it found two commands.
  placeCommands(m)[1].run(m);
  EXPECT_EQ(m.status.text, "Your place is cleared. It was kept only on this computer.");
  EXPECT_FALSE(homePlace(m));
  push(m, newPlaceList("garden", "Gardening", ""));
  EXPECT_EQ(keyRefusal(m, keyMyPlace), "") << "H works on PLACES";
}

}  // namespace
}  // namespace nuvrel::tui
