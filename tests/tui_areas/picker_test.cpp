// The switch-nuvrel overlay of a district thread list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "term/key.hpp"
#include "tui/core/press.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_areas/areas_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The rig shares the picker with the model's overlay and the list with its stack. Tests can
// therefore still read the picker and the chosen nuvrel after a key has closed the overlay.
struct pickerRig : areaRig {
  explicit pickerRig(std::string nuvrel = "") {
    list = newThreadList(m(), listDistrict, "kitchen", "Kitchen");
    list->nuvrel = std::move(nuvrel);
    m().stack.push_back(list);
    picker = std::make_shared<nuvrelPicker>(m(), list);
    m().overlay = picker;
  }
  // Kept apart from the constructor so that a test can look at the picker before the nuvrels
  // arrive.
  void loadNuvrels(int n) {
    std::vector<client::Nuvrel> ns;
    for (int i = 1; i <= n; ++i) ns.push_back(nuv("n" + std::to_string(i), "Nuvrel " + std::to_string(i)));
    noteNuvrels(m(), districtRecord("kitchen", ns));
  }
  std::vector<std::string> view(int h = 10) { return tuikit::PlainLines(picker->view(drawCtx(m()), 60, h)); }
  term::Cmd key(const std::string& k) { return picker->update(m(), term::KeyPressMsg{keyFor(k)}); }
  std::shared_ptr<threadList> list;
  std::shared_ptr<nuvrelPicker> picker;
};

// n2 is the current choice but has no row yet, so the cursor starts on the first one. When the
// rows arrive it stays there and does not jump to n2 under the reader's hand.
TEST(NuvrelPicker, OpenedBeforeTheLoadTheCursorStaysWhenTheNuvrelsArrive) {
  pickerRig r("n2");
  EXPECT_THAT(r.view(6), ElementsAre("Pick a nuvrel of Kitchen", "", "Loading…", "> (all nuvrels)", "  general", ""));
  r.loadNuvrels(2);
  EXPECT_THAT(r.view(6),
              ElementsAre("Pick a nuvrel of Kitchen", "", "> (all nuvrels)", "  general", "  Nuvrel 1", "  Nuvrel 2"));
  EXPECT_EQ(r.picker->title(), "Switch nuvrel");
}

TEST(NuvrelPicker, TheWaitingLineSaysWhyTheListIsMissing) {
  for (bool net : {true, false}) {
    pickerRig r;
    r.send(nuvrelsMsg{.district = "kitchen",
                      .err = net ? client::testkit::Unreachable("District") : client::testkit::NotServed("District"),
                      .quiet = true});
    EXPECT_EQ(r.view()[2], net ? "You are offline; the nuvrel list is not available." : "Could not load the nuvrels.");
  }
}

TEST(NuvrelPicker, TheCursorStartsOnTheCurrentChoiceAndPickingItChangesNothing) {
  pickerRig r("none");
  r.loadNuvrels(2);
  EXPECT_EQ(r.view()[3], "> general");
  term::Cmd c = r.key("enter");
  EXPECT_FALSE(c) << "no reload";
  EXPECT_EQ(r.m().overlay, nullptr);
}

// A taller window shows the choices from the top again rather than blank rows under the last.
TEST(NuvrelPicker, ATallerWindowShowsEveryChoice) {
  pickerRig r;
  r.loadNuvrels(9);
  r.key("G");
  EXPECT_EQ(r.view(6)[5], "> Nuvrel 9");
  const auto tall = r.view(20);
  EXPECT_EQ(tall[2], "  (all nuvrels)");
  EXPECT_EQ(tall[12], "> Nuvrel 9");
}

TEST(NuvrelPicker, KeysMoveWithinTheChoicesPickOrClose) {
  pickerRig r;
  r.loadNuvrels(2);
  r.key("k");
  // There are four choices, 0 to 3, and every movement stops at the ends without wrapping.
  EXPECT_EQ(r.picker->cursor, 0) << "k on the first stays";
  r.key("G");
  r.key("down");
  EXPECT_EQ(r.picker->cursor, 3) << "j on the last stays";
  r.key("pgdown");
  EXPECT_EQ(r.picker->cursor, 3);
  EXPECT_EQ(r.m().overlay, r.picker);
  r.key("home");
  r.key("j");
  r.key("j");
  EXPECT_TRUE(r.key("l")) << "a reload";
  EXPECT_EQ(r.list->nuvrel, "n1");
  EXPECT_EQ(r.m().overlay, nullptr);
  // Leaving keys must drop the moved cursor without applying it.
  for (const char* k : {"q", "h", "left", "esc"}) {
    pickerRig c;
    c.key("j");
    c.key(k);
    EXPECT_EQ(c.m().overlay, nullptr) << k;
    EXPECT_EQ(c.list->nuvrel, "") << k;
  }
}

// Five lines less two for the heading leave three choices. With the cursor at 3, the window has to
// start at 1.
TEST(NuvrelPicker, AWindowOfThreeScrollsByOne) {
  pickerRig r;
  r.loadNuvrels(8);
  for (int i = 0; i < 3; ++i) r.key("j");
  auto v = r.view(5);
  EXPECT_THAT(v, ElementsAre("Pick a nuvrel of Kitchen", "", "  general", "  Nuvrel 1", "> Nuvrel 2"));
  EXPECT_EQ(*r.picker->offset, 1);
}

// While loading, the waiting line pushes the choices down by one: the first is at y 3 instead of
// 2.
TEST(NuvrelPicker, ClicksPickTheRowDrawnUnderThemWhileLoadingAndLoaded) {
  struct Case {
    std::string name;
    int loaded;  // nuvrels loaded, -1 for none yet
    int y;
    std::string picked;  // "-" when nothing is picked
  };
  const std::vector<Case> cases = {
      {"title line", 2, 0, "-"},
      {"loaded: first choice", 2, 2, ""},
      {"loaded: a nuvrel", 2, 4, "n1"},
      {"loading: the waiting line", -1, 2, "-"},
      {"loading: first choice", -1, 3, ""},
      {"loading: general", -1, 4, "none"},
      {"loading: below the choices", -1, 5, "-"},
      {"loaded: below the window", 8, 6, "-"},
  };
  for (const Case& c : cases) {
    // Starting from n3 makes every pick visible, including the empty one for all nuvrels.
    pickerRig r("n3");
    if (c.loaded >= 0) r.loadNuvrels(c.loaded);
    (void)r.view(6);
    // Asked before the click, because a successful click closes the overlay.
    bool hovered = r.picker->hoverArea(r.m(), 1, c.y, 40, 6).has_value();
    (void)r.picker->click(r.m(), 1, c.y, 40, 6);
    if (c.picked == "-") {
      EXPECT_EQ(r.list->nuvrel, "n3") << c.name;
      EXPECT_EQ(r.m().overlay, r.picker) << c.name;
      EXPECT_FALSE(hovered) << c.name;
    } else {
      EXPECT_EQ(r.list->nuvrel, c.picked) << c.name;
      EXPECT_TRUE(hovered) << c.name;
    }
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
