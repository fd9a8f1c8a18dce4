// The overlays of the core draw with the theme's roles: each cell is checked as a terminal shows it.
#include <gtest/gtest.h>

#include "e2e/vtscreen.hpp"
#include "tui/core/help.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/view.hpp"
#include "tui/reading/tag_picker.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/keypress.hpp"

namespace nuvrel::tui::testing {
namespace {

// Colours on for the test, whatever the environment says; the previous profile comes back after.
struct colourOn {
  term::Profile was = term::DefaultProfile();
  colourOn() { term::SetDefaultProfile(term::Profile::TrueColor); }
  ~colourOn() { term::SetDefaultProfile(was); }
};

// An overlay's lines as a terminal shows them.
class shown {
 public:
  shown(const lines& ls, int w) : vt_(w, static_cast<int>(ls.size())) {
    for (size_t y = 0; y < ls.size(); ++y) vt_.Write("\x1b[" + std::to_string(y + 1) + ";1H" + ls[y].bytes() + "\x1b[m");
  }

  // Whether the first cell of the text is drawn in the style; false when the text is not shown.
  bool in(std::string_view text, const term::Style& st) const {
    auto [x, y] = vt_.Find(text);
    if (y < 0) {
      ADD_FAILURE() << "not shown: " << text << "\n" << vt_.Text();
      return false;
    }
    e2e::VTScreen ref(2, 1);
    ref.Write(st.Render("x"));
    auto c = vt_.At(x, y), want = ref.At(0, 0);
    return c.fg == want.fg && c.bg == want.bg && c.bold == want.bold && c.faint == want.faint &&
           c.reverse == want.reverse && c.underline == want.underline;
  }

 private:
  e2e::VTScreen vt_;
};

// A model drawing in colour, with the theme it draws with.
struct colourRig {
  colourOn colour;
  rig r{{}, std::make_shared<tuikit::FakeAPI>()};
  Model& m = r.m();
  const Theme& th = modelTheme(m);
};

// The roles told apart below must look different in the theme the model draws with.
void expectDistinct(const Theme& th) {
  const term::Style* roles[] = {&th.Primary, &th.Accent, &th.Text, &th.Dim, &th.Selected, &th.Warning, &th.Error};
  for (const auto* a : roles) {
    for (const auto* b : roles) {
      if (a != b) { ASSERT_NE(a->Render("x"), b->Render("x")); }
    }
  }
}

TEST(Roles, Palette) {
  colourRig c;
  Model& m = c.m;
  const Theme& th = c.th;
  expectDistinct(th);
  c.r.run->send(key(":"));
  auto& p = dynamic_cast<palette&>(*m.overlay);
  shown s(p.view(drawCtx(m), 60, 80), 60);
  EXPECT_TRUE(s.in(":", th.Accent));
  EXPECT_TRUE(s.in("> go home", th.Selected)) << "the cursor's row";
  EXPECT_TRUE(s.in("go home", th.Selected));
  EXPECT_TRUE(s.in("quit", th.Text));
  EXPECT_TRUE(s.in("reply", th.Dim)) << "refused on Home: no thread is open";
  EXPECT_TRUE(s.in("Open your home feed.", th.Dim)) << "the note";

  p.input = "zzz";
  EXPECT_TRUE(shown(p.view(drawCtx(m), 60, 5), 60).in("No command matches", th.Dim));
}

TEST(Roles, Help) {
  colourRig c;
  Model& m = c.m;
  const Theme& th = c.th;
  auto h = newHelp(m);
  for (int w : {100, 20}) {  // labels beside their texts, and on lines of their own
    SCOPED_TRACE(w);
    shown s(h->all(drawCtx(m), w), w);
    EXPECT_TRUE(s.in("Keys on this screen", th.Primary));
    EXPECT_TRUE(s.in("Keys everywhere", th.Primary));
    EXPECT_TRUE(s.in("Move", th.Dim)) << "a group's name";
    EXPECT_TRUE(s.in("g h", th.Accent)) << "a label";
    EXPECT_TRUE(s.in("The board's", th.Dim));
  }
  // Scrolled, the title keeps its role beside the marker.
  shown top(h->view(drawCtx(m), 100, 10), 100);
  EXPECT_TRUE(top.in("Keys on this screen", th.Primary));
  EXPECT_TRUE(top.in("↓ more", th.Dim));
}

TEST(Roles, Limits) {
  colourRig c;
  Model& m = c.m;
  const Theme& th = c.th;
  auto [o, load] = newLimits(m);
  m.overlay = o;
  shown loading(o->view(drawCtx(m), 60, 5), 60);
  EXPECT_TRUE(loading.in("Your limits today", th.Primary));
  EXPECT_TRUE(loading.in("Loading…", th.Dim));

  client::QuotaView q;
  q.Counters = {{"reads", {5, 1, 4}}, {"agent_posts", {3, 3, 0}}, {"reports", {2, 5, 0}}};
  c.r.run->send(limitsMsg{q, {}});
  shown loaded(o->view(drawCtx(m), 60, 10), 60);
  EXPECT_TRUE(loaded.in("Reads", th.Text));
  EXPECT_TRUE(loaded.in("1 of 5 used", th.Text));
  EXPECT_TRUE(loaded.in("Agent posts (shared)", th.Warning)) << "used up";
  EXPECT_TRUE(loaded.in("3 of 3 used", th.Warning));
  EXPECT_TRUE(loaded.in("5 of 2 used", th.Warning)) << "over the limit";
  EXPECT_TRUE(loaded.in("Limits count what you write.", th.Dim));

  c.r.run->send(limitsMsg{{}, errors::New("offline")});
  EXPECT_TRUE(shown(o->view(drawCtx(m), 60, 5), 60).in("Could not load your limits", th.Error));
}

TEST(Roles, TagPicker) {
  colourRig c;
  Model& m = c.m;
  const Theme& th = c.th;
  auto list = newThreadList(m, listDistrict, "tea", "Tea");
  auto p = std::make_shared<tagPicker>(list);
  m.overlay = p;
  shown loading(p->view(drawCtx(m), 30, 6), 30);
  EXPECT_TRUE(loading.in("Pick a tag to filter by", th.Primary));
  EXPECT_TRUE(loading.in("Loading…", th.Dim));
  EXPECT_TRUE(loading.in("> (all threads)", th.Selected));

  list->vocabLoaded = true;
  EXPECT_TRUE(shown(p->view(drawCtx(m), 30, 6), 30).in("This district has no tags.", th.Dim));
  list->vocab = {"oolong", "green"};
  c.r.run->send(key("j"));
  shown tags(p->view(drawCtx(m), 30, 6), 30);
  EXPECT_TRUE(tags.in("> #oolong", th.Selected));
  EXPECT_FALSE(tags.in("(all threads)", th.Selected)) << "only the cursor's row is selected";
}

}  // namespace
}  // namespace nuvrel::tui::testing
