// The staff thread chooser of the reader's thread: when it opens, which options it offers, the move
// to another nuvrel and the move to another place, with what each sends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/home/place_picker.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/reading.hpp"
#include "tui/staff/staff.hpp"
#include "tui/staff/thread_moves.hpp"
#include "tui_staff/staff_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Adds a place-scoped district and a feedback one beside kitchen, so that each kind of thread the
// chooser treats differently can be opened.
struct chooserRig : staffRig {
  chooserRig() {
    m().districts.push_back({.Slug = "garden", .Zone = "outdoors", .Title = "Garden", .PlaceScoped = true});
    m().districts.push_back({.Slug = "feedback", .Zone = "meta", .Title = "Feedback"});
    // These nuvrels are known to the board only. The model offers them after a load has fetched
    // the record, or after loadNuvrels().
    board->districts["kitchen"] =
        districtRecord("kitchen", {nuv("pantry", "Pantry"), nuv("cellar", "Cellar"), nuv("attic", "Attic")});
  }
  // Thread #104 "Jam" open in the reader with the keys; posts by teo and mira, teo's selected.
  readerState& open(const std::string& district, const std::string& nuvrel, const std::string& place = {}) {
    // Only the keys and the title of the head are filled, and an empty nuvrel or place stands for
    // none. The user is mira, so the selected first post is someone else's.
    auto& rd = m().reader.emplace();
    rd.head.ID = 104;
    rd.head.Title = "Jam";
    rd.head.DistrictKey = district;
    rd.head.NuvrelKey = nuvrel;
    rd.head.PlaceKey = place;
    rd.posts = {postRow{.ID = 10, .Author = "teo"}, postRow{.ID = 11, .Author = "mira"}};
    rd.posts[0].setAuthorKey("teo");
    rd.posts[1].setAuthorKey("mira");
    rd.sel = 0;
    rd.loaded = true;
    m().focus = paneReader;
    return rd;
  }
  // Hands the model the finished answer of a load, so no "District kitchen" is noted on the board.
  void loadNuvrels() { send(nuvrelsMsg{.district = "kitchen", .nuv = board->districts["kitchen"]}); }
  std::shared_ptr<sysopChooser> chooser() { return std::dynamic_pointer_cast<sysopChooser>(m().overlay.share()); }
  // Empty when no chooser shows, so comparing the keys covers that case without a null check.
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    if (auto c = chooser()) {
      for (const auto& o : c->opts) out.push_back(o.key);
    }
    return out;
  }
  std::shared_ptr<sysopForm> form() { return std::dynamic_pointer_cast<sysopForm>(m().overlay.share()); }
  // Written as key=label. The general area has an empty key and so reads "=general (no nuvrel)".
  std::vector<std::string> offer(const std::string& nuvrel) {
    std::vector<std::string> out;
    for (const auto& c : nuvrelMoveOffer(m(), "kitchen", nuvrel)) out.push_back(c.key + "=" + c.label);
    return out;
  }
};

// Each case changes one thing about a thread that would otherwise open the chooser. The refusal is
// silent: no overlay, no status text and no request to the board.
TEST(ThreadChooser, OpensForStaffOnAThreadWithADistrictOnly) {
  struct row {
    const char* what;
    std::function<void(chooserRig&, readerState&)> set;
  };
  const std::vector<row> rows = {
      {"a member", [](chooserRig& r, readerState&) { r.m().mod->role = ""; }},
      {"a conversation", [](chooserRig&, readerState& rd) { rd.conv.emplace(); }},
      {"a thread without a district", [](chooserRig&, readerState& rd) { rd.head.DistrictKey.clear(); }},
  };
  for (const row& c : rows) {
    chooserRig r;
    readerState& rd = r.open("kitchen", "pantry");
    c.set(r, rd);
    r.run(openThreadSysop(r.m(), rd));
    EXPECT_EQ(r.m().overlay, nullptr) << c.what;
    EXPECT_EQ(r.status(), "") << c.what;
    EXPECT_THAT(r.board->calls(), IsEmpty()) << c.what << ": nothing loads either";
  }
}

// The keys z, c and w are offered for every thread here. W and x join them only inside a nuvrel, p
// only in a place-scoped district, and f only for a feedback thread. A district the model does not
// list still gets the first three.
TEST(ThreadChooser, OptionsFollowTheThread) {
  struct row {
    const char* what;
    std::string district, nuvrel;
    std::vector<std::string> keys;
  };
  const std::vector<row> rows = {
      {"in a nuvrel", "kitchen", "pantry", {"z", "c", "w", "W", "x"}},
      {"in no nuvrel", "kitchen", "", {"z", "c", "w"}},
      {"in a place-scoped district", "garden", "", {"z", "c", "w", "p"}},
      {"a feedback thread", "feedback", "", {"z", "c", "w", "f"}},
      {"a district not in the list", "cellarium", "", {"z", "c", "w"}},
  };
  for (const row& c : rows) {
    chooserRig r;
    readerState& rd = r.open(c.district, c.nuvrel);
    r.run(openThreadSysop(r.m(), rd));
    ASSERT_NE(r.chooser(), nullptr) << c.what;
    EXPECT_EQ(r.chooser()->head, "Thread #104: Jam");
    EXPECT_THAT(r.keys(), ElementsAreArray(c.keys)) << c.what;
  }
  chooserRig r;
  r.run(openThreadSysop(r.m(), r.open("garden", "")));
  // The order of the options matters: the nuvrel move comes first, and the place move is appended
  // after the common ones.
  EXPECT_EQ(r.chooser()->opts[0].label, "nuvrel: move it to another nuvrel of this district");
  EXPECT_EQ(r.chooser()->opts.back().label, "place: move it to another place (or to no place)");
}

TEST(ThreadChooser, LoadsTheNuvrelsQuietlyOnlyWhenNeitherLoadedNorLoading) {
  chooserRig r;
  readerState& rd = r.open("kitchen", "pantry");
  r.run(openThreadSysop(r.m(), rd));
  EXPECT_THAT(r.board->calls(), ElementsAre("District kitchen"));
  // Closing the chooser lets the second opening start like the first, so the only difference left
  // is that the nuvrels are loaded.
  r.m().overlay.reset();
  r.run(openThreadSysop(r.m(), rd));
  EXPECT_THAT(r.board->calls(), ElementsAre("District kitchen")) << "loaded now";
  chooserRig failing;
  // The board has no record for this district, so its load fails, and the status line has to stay
  // empty.
  readerState& other = failing.open("nowhere", "");
  failing.run(openThreadSysop(failing.m(), other));
  EXPECT_EQ(failing.status(), "") << "a quiet load says nothing when it fails";
}

// The general area needs no list, so a thread in pantry is offered it even before the load. Once
// loaded, pantry itself is left out. For a thread in no nuvrel it is the general area that is left
// out, since the thread is already there.
TEST(NuvrelMove, OffersGeneralFirstAndNeverTheThreadsOwnNuvrel) {
  chooserRig r;
  EXPECT_THAT(r.offer("pantry"), ElementsAre("=general (no nuvrel)")) << "nothing from nuvrels not loaded";
  r.loadNuvrels();
  EXPECT_THAT(r.offer("pantry"),
              ElementsAre("=general (no nuvrel)", "cellar=Kitchen / Cellar", "attic=Kitchen / Attic"));
  EXPECT_THAT(r.offer(""), ElementsAre("pantry=Kitchen / Pantry", "cellar=Kitchen / Cellar", "attic=Kitchen / Attic"));
}

// The line is empty exactly when there is something to choose. A state nobody has asked for yet
// reads as loading, and offline wins over the general failure text when both flags are set. With
// pantry as the only nuvrel, a thread in pantry can still go to general, so no line is shown.
TEST(NuvrelMove, TheLoadLineSaysWhyNothingIsOffered) {
  struct row {
    const char* what;
    nuvrelState st;
    std::string nuvrel, line;
  };
  const std::vector<row> rows = {
      {"loading", {.loading = true}, "", "Loading\u2026"},
      {"not asked yet", {}, "pantry", "Loading\u2026"},
      {"offline", {.failed = true, .offline = true}, "", "You are offline; the nuvrel list is not available."},
      {"failed", {.failed = true}, "", "Could not load the nuvrels."},
      {"loaded, nothing else", {.loaded = true}, "", "This district has no other nuvrel to move it to."},
      {"loaded, a nuvrel offered", {.rows = {{.Slug = "pantry"}}, .loaded = true}, "", ""},
      {"loaded, only its own: general offered", {.rows = {{.Slug = "pantry"}}, .loaded = true}, "pantry", ""},
  };
  for (const row& c : rows) {
    chooserRig r;
    // The state is written straight into the model, which gives every combination of flags without
    // a load.
    zst(r.m(), "kitchen") = c.st;
    EXPECT_EQ(nuvrelMoveLoading(r.m(), "kitchen", c.nuvrel), c.line) << c.what;
  }
  chooserRig r;
  zst(r.m(), "kitchen") = {.loaded = true};
  // The thread is in no nuvrel and none are loaded, so neither general nor any other row is
  // offered and enter has nothing to take.
  r.m().overlay = newNuvrelMoveForm("kitchen", 104, "");
  r.key("enter");
  EXPECT_EQ(r.form()->cur(), sysopStep::stepNuvrel) << "an empty offer holds the form at its first step";
  EXPECT_THAT(r.view(), HasSubstr("This district has no other nuvrel to move it to."));
}

// Goes through the whole move by keys: chooser, target, note, question, and the request on y.
TEST(NuvrelMove, AsksSendsAndReloads) {
  chooserRig r;
  readerState& rd = r.open("kitchen", "pantry");
  r.run(openThreadSysop(r.m(), rd));
  r.key("z");
  ASSERT_NE(r.form(), nullptr);
  EXPECT_EQ(r.form()->head, "Move thread #104");
  EXPECT_THAT(r.view(), HasSubstr("Move it to which nuvrel?"));
  // The offer for pantry is general, Cellar, Attic, so one step down from the first row lands on
  // Cellar.
  r.key("j");
  r.key("enter");  // Kitchen / Cellar
  r.type("dup");
  r.key("enter");
  EXPECT_THAT(r.view(), HasSubstr("Move thread #104 to Kitchen / Cellar? y/n"));
  // Opening the chooser has already loaded the district once. Counting from here leaves that call
  // out, so the "District kitchen" seen below can only be the reload.
  const size_t before = r.board->calls().size();
  r.key("y");
  const auto calls = r.board->calls();
  EXPECT_THAT(std::vector(calls.begin() + static_cast<long>(before), calls.end()),
              ElementsAre("SysopMoveThread 104 nuvrel=cellar note=dup", "District kitchen"))
      << "the district's nuvrels reload after the move";
  EXPECT_EQ(r.status(), "Thread moved.");
  EXPECT_EQ(r.m().overlay, nullptr);

  // Again, to the general area: the offer is asked anew.
  r.run(openThreadSysop(r.m(), rd));
  r.key("z");
  // The first enter takes the top row, which is general, and the next one leaves the note empty.
  // That is why both values in the noted request are blank.
  r.key("enter");
  r.key("enter");
  EXPECT_THAT(r.view(), HasSubstr("Move thread #104 to general (no nuvrel)? y/n"));
  r.key("y");
  EXPECT_THAT(r.board->calls(), Contains("SysopMoveThread 104 nuvrel= note="));
}

TEST(PlaceMove, PicksAPlaceOrNoneAndRefusesTheCurrentOne) {
  struct row {
    const char* what;
    std::string path;
    // Runs from the outermost place to the chosen one. The question names the last crumb and the
    // one above it, giving "Birmingham, Alabama" without the country.
    std::vector<placeCrumb> trail;
    std::string question, sent;
  };
  const std::vector<row> rows = {
      {"no place", "", {}, "Move thread #104 to no place? y/n", "place="},
      {"a city",
       "us/al/birmingham",
       {{"us", "United States"}, {"us/al", "Alabama"}, {"us/al/birmingham", "Birmingham"}},
       "Move thread #104 to Birmingham, Alabama? y/n",
       "place=us/al/birmingham"},
  };
  for (const row& c : rows) {
    chooserRig r;
    // The thread starts in uk/leeds, so both no place and Birmingham are real moves and get past
    // the check for the current place.
    readerState& rd = r.open("garden", "beds", "uk/leeds");
    r.run(openThreadSysop(r.m(), rd));
    r.key("p");
    auto picker = std::dynamic_pointer_cast<placePicker>(r.m().overlay.share());
    ASSERT_NE(picker, nullptr) << c.what;
    EXPECT_EQ(picker->head, "Move thread #104 to a place");
    EXPECT_EQ(picker->parent, "") << "the district's top level";
    EXPECT_TRUE(picker->noPlace);
    // The choice is handed to the picker's callback directly, so no place has to be browsed or
    // loaded first.
    r.run(picker->pick(r.m(), c.path, c.trail));
    ASSERT_NE(r.form(), nullptr) << c.what;
    EXPECT_EQ(r.form()->head, "Move thread #104");
    r.key("enter");  // no note
    EXPECT_THAT(r.view(), HasSubstr(c.question)) << c.what;
    r.key("y");
    // The thread's own nuvrel goes along with the new place, so a move between places keeps it in
    // beds.
    EXPECT_THAT(r.board->calls(), Contains("SysopMoveThreadPlace 104 nuvrel=beds " + c.sent + " note=")) << c.what;
    EXPECT_EQ(r.status(), "Thread moved.");
  }
  // Covers both forms of staying put: from no place to no place, and from uk/leeds to itself.
  // Either closes the picker with a status text and opens no form.
  for (const std::string now : {"", "uk/leeds"}) {
    chooserRig r;
    readerState& rd = r.open("garden", "", now);
    r.run(openThreadSysop(r.m(), rd));
    r.key("p");
    auto picker = std::dynamic_pointer_cast<placePicker>(r.m().overlay.share());
    ASSERT_NE(picker, nullptr);
    r.run(picker->pick(r.m(), now, {}));
    EXPECT_EQ(r.m().overlay, nullptr) << now;
    EXPECT_EQ(r.status(), "The thread is already there.") << now;
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
