// The directory tree of the wide Home layout: its rows from the model, its keys and its mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/areas/areas.hpp"
#include "tui/areas/screens.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/press.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/hover.hpp"
#include "tui/draw/line.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui {
namespace {

using testing::rig;

// A zone without districts; districts whose nuvrels hold all, some or none of their threads, one
// without nuvrels, one whose nuvrels failed; a nuvrel with 9 subnuvrels.
struct treeRig {
  rig g;
  treeRig() {
    g.run->send(term::WindowSizeMsg{150, 40});
    Model& m = g.m();
    m.zones = {{.Slug = "empty", .Title = "Empty"}, {.Slug = "out", .Title = "Outdoors"}};
    auto d = [](std::string slug, int64_t threads, int64_t nuvrels) {
      return districtRow{.Slug = slug, .Zone = "out", .Title = "T" + slug, .Threads = threads, .NuvrelCount = nuvrels};
    };
    m.districts = {d("garden", 10, 2), d("park", 7, 2), d("lake", 5, 0), d("bare", 3, 1), d("broken", 4, 1)};
    zst(m, "garden") = {.rows = {{.Slug = "veg", .Title = "Veg", .Threads = 6, .SubCount = 9},
                                 {.Slug = "herbs", .Title = "Herbs", .Threads = 2}},
                        .loaded = true};
    zst(m, "park") = {.rows = {{.Slug = "a", .Title = "A", .Threads = 3}, {.Slug = "b", .Title = "B", .Threads = 4}},
                      .loaded = true};
    zst(m, "bare") = {.loaded = true};
    zst(m, "broken") = {.failed = true};
    subTreeState& t = subTree(m, "garden", "veg");
    for (int i = 1; i <= 9; ++i) t.rows.push_back({.Slug = "s" + std::to_string(i)});
    t.loaded = true;
    for (const char* k : {"d:empty", "d:out", "s:garden", "z:garden/veg", "s:park", "s:lake", "s:bare", "s:broken"}) {
      hp().tree.open[k] = true;
    }
  }
  Model& m() { return g.m(); }
  homePanes& hp() { return *g.m().panes; }
  std::vector<treeRow> rows() { return hp().tree.rows(m()); }
  int indexOf(const std::string& key) {
    auto rs = rows();
    for (size_t i = 0; i < rs.size(); ++i) {
      if (rs[i].key() == key) return static_cast<int>(i);
    }
    return -1;
  }
  void select(const std::string& key) {
    hp().foc = 0;
    hp().tree.cursor = indexOf(key);
  }
  void key(std::string_view name) {
    term::Key k = keyFor(name);
    const binding* b = lookup(k);
    if (b != nullptr) g.run->run(hp().key(m(), b->ID, k));
  }
};

// depth, title, fold ("" none, "+" closed, "-" open) and the right-hand count.
std::string shape(const treeRow& r) {
  std::string fold = r.open ? "-" : r.kids ? "+" : "";
  return std::to_string(r.depth) + " " + r.title + fold + (r.threads > 0 ? " " + std::to_string(r.threads) : "");
}

TEST(HomeTree, RowsFromTheModel) {
  treeRig t;
  std::vector<std::string> got;
  for (const auto& r : t.rows()) got.push_back(shape(r));
  const std::vector<std::string> want = {
      "0 Empty",         // no districts: no fold, even though its key was opened
      "0 Outdoors- 29",  // the district sums
      "1 Tgarden- 10",
      "2 general 2",  // the nuvrels hold 8 of 10
      "2 Veg- 6",
      "3 s/s1", "3 s/s2", "3 s/s3", "3 s/s4", "3 s/s5", "3 s/s6",
      "3 … 3 more",
      "2 Herbs 2",
      "1 Tpark- 7",  // the nuvrels hold every thread: no general
      "2 A 3", "2 B 4",
      "1 Tlake 5",      // no nuvrels: never opens
      "1 Tbare- 3",     // loaded and empty: no children, no general
      "1 Tbroken- 4",   // failed: the placeholder, and the row stays open
      "2 (nuvrels are not available now)",
  };
  EXPECT_EQ(got, want);
  auto rs = t.rows();
  EXPECT_EQ(rs[11].more, 3);
  EXPECT_EQ(rs[11].key(), "m:garden/veg");
  EXPECT_EQ(rs[5].key(), "b:s1");
  EXPECT_EQ(rs[3].key(), "g:garden");
  EXPECT_EQ(rs.back().key(), "") << "placeholders have no key";
  EXPECT_EQ(rs.back().hue, 0);
  EXPECT_EQ(rs[2].hue, 1) << "every row under a zone carries its hue";

  // Loading states replace the children; a closed zone keeps its districts' folds for later.
  zst(t.m(), "park") = {.loading = true};
  subTree(t.m(), "garden", "veg").loaded = false;
  rs = t.rows();
  EXPECT_EQ(shape(rs[5]), "3 Loading…");
  EXPECT_EQ(shape(rs[t.indexOf("s:park") + 1]), "2 Loading…");
  t.hp().tree.open["d:out"] = false;
  EXPECT_EQ(t.rows().size(), 2u);
  t.hp().tree.open["d:out"] = true;
  EXPECT_TRUE(t.rows()[2].open) << "reopening the zone shows the district as it was";
}

TEST(HomeTree, SubscriptionMarksFollowCoverage) {
  treeRig t;
  t.m().districts[0].Subscribed = true;
  auto rs = t.rows();
  EXPECT_TRUE(rs[2].sub);
  EXPECT_EQ(rs[4].via, "Tgarden") << "a nuvrel under a subscribed district is covered";
  EXPECT_EQ(rs[5].via, "Tgarden") << "its subnuvrels inherit what covers the nuvrel";
  t.m().zones[1].Subscribed = true;
  EXPECT_EQ(t.rows()[13].via, "Outdoors") << "a district of a subscribed zone";
}

TEST(HomeTree, Keys) {
  treeRig t;
  // h on a closed subnuvrel goes to its nuvrel; on a closed zone it stays.
  t.select("b:s3");
  t.key("h");
  EXPECT_EQ(t.hp().tree.cursor, t.indexOf("z:garden/veg"));
  t.select("d:empty");
  t.key("h");
  EXPECT_EQ(t.hp().tree.cursor, 0);
  // h on an open row closes it; l opens it again without opening its node.
  t.select("s:park");
  t.key("h");
  EXPECT_FALSE(t.hp().tree.open["s:park"]);
  t.key("l");
  EXPECT_TRUE(t.hp().tree.open["s:park"]);
  EXPECT_FALSE(t.hp().nodeOn);
  // The space bar is none of the tree's keys.
  t.key(" ");
  EXPECT_EQ(t.hp().tree.cursor, t.indexOf("s:park"));
  EXPECT_EQ(t.hp().foc, 0);
  EXPECT_FALSE(t.hp().nodeOn);
  // enter twice on one nuvrel keeps the list; another nuvrel replaces it.
  t.select("z:park/a");
  t.key("enter");
  ASSERT_TRUE(t.hp().nodeOn);
  EXPECT_EQ(t.hp().foc, 1) << "the feed takes the focus";
  auto first = t.hp().node.share();
  EXPECT_EQ(first->okNuvrel, "a");
  t.select("z:park/a");
  t.key("enter");
  EXPECT_EQ(t.hp().node, first);
  t.select("z:park/b");
  t.key("enter");
  EXPECT_NE(t.hp().node, first);
  EXPECT_EQ(t.hp().nodeKey, "z:park/b");
  // esc anywhere in the tree gives the feed the focus.
  t.select("d:out");
  t.key("esc");
  EXPECT_EQ(t.hp().foc, 1);
  // The cursor keys stay inside the rows.
  t.select("d:empty");
  t.key("up");
  EXPECT_EQ(t.hp().tree.cursor, 0);
  t.key("G");
  EXPECT_EQ(t.hp().tree.cursor, static_cast<int>(t.rows().size()) - 1);
}

TEST(HomeTree, OpenNodeByKind) {
  treeRig t;
  struct tc {
    std::string key;
    listKind kind;
    std::string slug, okNuvrel, subnuvrel;
    std::vector<std::string> crumbs;
  };
  const tc cases[] = {
      {"d:out", listZone, "out", "", "", {"Outdoors"}},
      {"s:garden", listDistrict, "garden", "", "", {"Outdoors", "Tgarden"}},
      {"z:garden/veg", listDistrict, "garden", "veg", "", {"Outdoors", "Tgarden", "Veg"}},
      {"b:s2", listDistrict, "garden", "veg", "s2", {"Outdoors", "Tgarden", "Veg", "s/s2"}},
      {"g:garden", listDistrict, "garden", "none", "", {"Outdoors", "Tgarden", "general"}},
  };
  for (const tc& c : cases) {
    t.select(c.key);
    t.key("enter");
    ASSERT_TRUE(t.hp().nodeOn) << c.key;
    const threadList& l = *t.hp().node;
    EXPECT_EQ(l.kind, c.kind) << c.key;
    EXPECT_EQ(l.slug, c.slug) << c.key;
    EXPECT_EQ(l.okNuvrel, c.okNuvrel) << c.key;
    EXPECT_EQ(l.subnuvrel, c.subnuvrel) << c.key;
    EXPECT_TRUE(l.pane) << c.key;
    EXPECT_EQ(nodeCrumbs(t.m(), t.hp()), c.crumbs) << c.key;
  }
  // The more row opens the SUBNUVRELS screen, sorted by activity, and the tree keeps the focus.
  t.select("m:garden/veg");
  t.key("enter");
  auto* s = dynamic_cast<subnuvrelList*>(t.m().stack.back().get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->sort, "active");
  EXPECT_EQ(s->nuvrel, "veg");
  EXPECT_EQ(t.hp().foc, 0);
}

TEST(HomeTree, SubscribeKey) {
  treeRig t;
  t.hp().foc = 1;
  t.key("S");
  EXPECT_EQ(t.m().status.text, "Select a zone, district, nuvrel or subnuvrel in the directory (tab), then S subscribes.");
  t.m().geo.homeWide = false;  // no directory pane at this size
  t.key("S");
  EXPECT_EQ(t.m().status.text,
            "Subscribing is done in Browse (g b): select a zone, district, nuvrel or subnuvrel there, then S.");
  t.m().geo.homeWide = true;
  t.select("g:garden");
  t.key("S");
  EXPECT_EQ(t.m().status.text,
            "General has no subscription of its own. Subscribe to the whole district on the row above.");
  t.m().status = {};
  for (const char* k : {"m:garden/veg", ""}) {
    t.select(k);
    if (*k == 0) t.hp().tree.cursor = static_cast<int>(t.rows().size()) - 1;  // the placeholder
    t.key("S");
    EXPECT_EQ(t.m().status.text, "") << "nothing on more rows and placeholders: " << k;
  }
  t.select("z:park/a");
  t.key("S");
  EXPECT_TRUE(nuvrelSubscribed(t.m(), "park", "a"));
  EXPECT_TRUE(t.rows()[static_cast<size_t>(t.indexOf("z:park/a"))].sub);
}

TEST(HomeTree, MouseAtBothIndents) {
  struct tc {
    int width;
    int foldX;  // the fold mark's column for a district (depth 1)
  };
  for (tc c : {tc{27, 3}, tc{28, 4}}) {
    treeRig t;
    t.hp().tree.open["s:park"] = false;
    t.m().geo.treeW = c.width;
    t.hp().tree.sync(t.m(), 30);
    int park = t.indexOf("s:park");
    std::string line =
        stripEscapes(t.hp().treeRowLine(drawCtx(t.m()), c.width, false, t.rows()[static_cast<size_t>(park)]));
    EXPECT_EQ(line.substr(static_cast<size_t>(c.foldX), 3), "▸") << "width " << c.width << ": " << line;
    // A click on the fold mark or the blank after it opens the district and keeps the tree focus.
    t.hp().foc = 1;
    t.g.run->run(t.hp().clickTree(t.m(), c.foldX, park + 1));
    EXPECT_TRUE(t.hp().tree.open["s:park"]) << c.width;
    EXPECT_EQ(t.hp().foc, 0);
    EXPECT_EQ(t.hp().tree.cursor, park);
    t.g.run->run(t.hp().clickTree(t.m(), c.foldX + 1, park + 1));
    EXPECT_FALSE(t.hp().tree.open["s:park"]) << c.width;
    EXPECT_FALSE(t.hp().nodeOn);
    // A click on the name opens the district's list and gives the feed the focus.
    t.g.run->run(t.hp().clickTree(t.m(), c.foldX + 2, park + 1));
    EXPECT_TRUE(t.hp().nodeOn) << c.width;
    EXPECT_EQ(t.hp().nodeKey, "s:park");
    EXPECT_EQ(t.hp().foc, 1);
    // The header and the lines below the rows only give the tree the focus.
    t.g.run->run(t.hp().clickTree(t.m(), 5, 0));
    EXPECT_EQ(t.hp().foc, 0);
    EXPECT_FALSE(t.hp().hoverTreeRow(t.m(), 0).kind == hoverKind::treeRow);
    EXPECT_EQ(t.hp().hoverTreeRow(t.m(), park + 1).i, park);
  }
}

TEST(HomeTree, BlockHeaderAndEmptyStates) {
  rig g;
  g.run->send(term::WindowSizeMsg{150, 40});
  homePanes& hp = *g.m().panes;
  auto second = [&] { return stripEscapes(hp.treeBlock(drawCtx(g.m()), 30)[1]); };
  auto block = hp.treeBlock(drawCtx(g.m()), 30);
  EXPECT_EQ(static_cast<int>(block.size()), g.m().geo.bodyH);
  EXPECT_EQ(stripEscapes(block[0]).substr(0, 8), "  Browse");
  EXPECT_TRUE(second().starts_with("  Loading…"));
  g.m().zonesFresh = true;
  EXPECT_TRUE(second().starts_with("  Nothing here yet."));
}

TEST(HomeTree, MouseThroughTheFrame) {
  treeRig t;
  t.hp().foc = 1;
  t.g.run->send(term::WindowSizeMsg{150, 40});  // lays the tree out
  ASSERT_TRUE(t.m().geo.homeWide);
  int top = bodyTop(t.m());
  t.g.run->send(term::MouseMotionMsg{{10, top + 2, term::MouseButton::None, 0}});
  EXPECT_EQ(t.m().hv.cur, (hoverT{.kind = hoverKind::treeRow, .i = 1})) << "the second row under the pointer";
  t.g.run->send(term::MouseMotionMsg{{10, top, term::MouseButton::None, 0}});
  EXPECT_EQ(t.m().hv.cur, hoverT{}) << "the header";
  t.g.run->send(term::MouseWheelMsg{{10, top + 2, term::MouseButton::WheelDown, 0}});
  EXPECT_EQ(t.hp().tree.cursor, 1) << "one notch, one row";
  int park = t.indexOf("s:park");
  t.g.run->send(term::MouseClickMsg{{12, top + 1 + park, term::MouseButton::Left, 0}});
  EXPECT_TRUE(t.hp().nodeOn);
  EXPECT_EQ(t.hp().nodeKey, "s:park");
}

TEST(HomeTree, BlockDrawsTheWindowWithHoverAndSelection) {
  treeRig t;
  t.hp().tree.sync(t.m(), 5);
  t.select("s:garden");
  t.m().hv.cur = hoverT{.kind = hoverKind::treeRow, .i = 1};
  auto block = t.hp().treeBlock(drawCtx(t.m()), 30);
  auto text = [&](size_t i) { return stripEscapes(block[i]); };
  EXPECT_TRUE(text(2).starts_with("› ▾ Outdoors")) << "the hovered row: " << text(2);
  EXPECT_TRUE(text(3).starts_with(">   ▾ Tgarden")) << "the selected row: " << text(3);
  EXPECT_TRUE(text(5).starts_with("      ▾ Veg")) << text(5);
  EXPECT_EQ(text(6).find_first_not_of(' '), std::string::npos) << "fit rows only: " << text(6);
  // The node open in the feed has its name in Accent.
  t.key("enter");
  auto line = t.hp().treeRowLine(drawCtx(t.m()), 30, false, t.rows()[2]);
  EXPECT_NE(line.bytes().find(sgrOpen(modelTheme(t.m()).Accent) + "Tgarden"), std::string::npos);
}

}  // namespace
}  // namespace nuvrel::tui
