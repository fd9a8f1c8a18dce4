// The Home slide: when it starts, its frames' layout, its end, and what forbids it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tui/core/help.hpp"
#include "tui/core/model.hpp"
#include "tui/core/press.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/slide.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui {
namespace {

using testing::rig;

// Test bed for a Home screen of 40 rows, 150 columns wide unless told otherwise, with the band
// "on". The values "off" and "static" forbid the slide, as WhatForbidsIt shows, so every test that
// expects a slide relies on this setting.
struct slideRig {
  rig g;
  explicit slideRig(int w = 150) {
    g.m().d.Config.UI.Band = "on";
    g.run->send(term::WindowSizeMsg{w, 40});
  }
  Model& m() { return g.m(); }
  // A thread opens beside the wide Home layout.
  term::Cmd open() {
    // The reader must exist before slideWatch is asked. The true passed next says that the wide
    // layout was on screen before the thread opened; with false no slide starts.
    m().reader.emplace();
    return slideWatch(m(), true);
  }
  // Computed afresh from the model at each call. Drawing takes its geometry from m().geo, so a
  // test assigns the result there before it builds blocks.
  geometry geo() { return computeGeometry(m()); }
};

// Steps through the slide by hand: the command from open() is never run, so a frame changes only
// where the loop calls onSlideTick.
TEST(HomeSlide, FramesAt150Columns) {
  slideRig r;
  ASSERT_TRUE(r.geo().homeWide);
  EXPECT_NE(r.open(), nullptr);
  ASSERT_TRUE(r.m().slide);
  // Ticks carry the generation of the slide they belong to, and a tick with another one is
  // dropped.
  int64_t gen = r.m().slide->gen;
  struct frame {
    int x, list, reader;
  };
  // In each frame the three numbers add up to 118 (26+75+17, 17+65+36, 9+54+55): what the tree and
  // the list give up goes to the reader.
  for (frame f : {frame{26, 75, 17}, frame{17, 65, 36}, frame{9, 54, 55}}) {
    geometry g = r.geo();
    EXPECT_TRUE(g.sliding);
    EXPECT_EQ(g.slideX, f.x);
    EXPECT_EQ(g.listCell, f.list);
    EXPECT_EQ(g.listW, f.list - 1);
    EXPECT_EQ(g.slideReaderW, f.reader);
    EXPECT_EQ(g.slideTreeW, 33);
    // The blocks and the rail fill the screen exactly.
    r.m().geo = g;
    // The reader's line is 80 columns, wider than its largest part, 55, so every frame has to cut
    // it.
    auto blocks = slideBlocks(drawCtx(r.m()), {textLine(4, "list", {})}, {textLine(80, std::string(80, 'r'), {})});
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].w + blocks[1].w + blocks[2].w + g.railCell + 3, 150);
    EXPECT_EQ(widthOf(blocks[2].lines[0].bytes()), f.reader) << "the reader's left part";
    EXPECT_EQ(static_cast<int>(blocks[0].lines.size()), g.bodyH);
    // The tree block is the tree's right-hand part, exactly as wide as its block.
    auto tree = r.m().panes->treeBlock(drawCtx(r.m()), g.slideTreeW - 1);
    ASSERT_FALSE(tree.empty());
    for (size_t y = 0; y < std::min(tree.size(), blocks[0].lines.size()); ++y) {
      const std::string shown = stripEscapes(blocks[0].lines[y]);
      EXPECT_EQ(widthOf(shown), f.x - 1) << "frame " << f.x << " line " << y;
      std::string whole = stripEscapes(tree[y]);
      // Pads the tree line with blanks to slideTreeW before comparing line ends. The max with 0
      // keeps a negative difference from turning into a huge size_t.
      whole += std::string(static_cast<size_t>(std::max(g.slideTreeW - widthOf(whole), 0)), ' ');
      EXPECT_TRUE(whole.ends_with(shown)) << "frame " << f.x << " line " << y << ": [" << shown << "] of [" << whole << "]";
    }
    // Moves to the next frame; after the third pass this tick ends the slide instead.
    r.g.run->run(onSlideTick(r.m(), gen));
  }
  EXPECT_FALSE(r.m().slide) << "no fourth frame";
  EXPECT_FALSE(r.geo().sliding);
  EXPECT_EQ(r.geo().listCell, 44);
}

TEST(HomeSlide, KeyEndsItAndOldTicksAreDropped) {
  slideRig r;
  r.g.run->run(r.open());  // the runner fires no tick until the clock moves
  int64_t first = r.m().slide->gen;
  r.g.run->run(onSlideTick(r.m(), first));
  // A slide starts at frame 1, so one tick makes it 2.
  ASSERT_EQ(r.m().slide->frame, 2);
  r.g.run->send(term::KeyPressMsg{keyFor("j")});
  EXPECT_FALSE(r.m().slide);
  EXPECT_FALSE(r.m().geo.sliding) << "the final layout shows";
  r.g.run->run(onSlideTick(r.m(), first));
  EXPECT_FALSE(r.m().slide) << "the ended slide's tick starts nothing";
  // A new slide ignores the old generation's ticks.
  r.m().reader.reset();
  r.g.run->run(r.open());
  ASSERT_TRUE(r.m().slide);
  // Generations grow, so a tick left over from the first slide can't match the second.
  EXPECT_GT(r.m().slide->gen, first);
  r.g.run->run(onSlideTick(r.m(), first));
  EXPECT_EQ(r.m().slide->frame, 1);
  // The clock drives it to the end by itself.
  r.g.run->advance(std::chrono::milliseconds(200));
  EXPECT_FALSE(r.m().slide);
}

// Each case changes one thing in a setup that would otherwise slide, so a failure names the one
// condition that was missed.
TEST(HomeSlide, WhatForbidsIt) {
  struct tc {
    const char* what;
    std::function<void(Model&)> set;
    bool wasWide = true;
  };
  const tc cases[] = {
      {"NoSlide", [](Model& m) { m.d.NoSlide = true; }},
      {"reduced motion", [](Model& m) { m.d.Config.UI.ReduceMotion = true; }},
      {"band off", [](Model& m) { m.d.Config.UI.Band = "off"; }},
      {"band static", [](Model& m) { m.d.Config.UI.Band = "static"; }},
      {"blurred, pausing on blur", [](Model& m) {
         // Both settings are needed; the check after the loop shows that blur alone allows the
         // slide.
         m.blurred = true;
         m.d.Config.UI.PauseOnBlur = true;
       }},
      {"an overlay", [](Model& m) { m.overlay = std::make_shared<helpOverlay>(); }},
      {"Home covered", [](Model& m) { m.stack.push_back(newDistrictList(m, "garden", "Garden")); }},
      {"the wide layout was not shown", [](Model&) {}, false},
  };
  for (const tc& c : cases) {
    // A new rig for each case, so that no setting carries over into the next one.
    slideRig r;
    c.set(r.m());
    r.m().reader.emplace();
    EXPECT_EQ(slideWatch(r.m(), c.wasWide), nullptr) << c.what;
    EXPECT_FALSE(r.m().slide) << c.what;
  }
  slideRig r;
  r.m().blurred = true;
  EXPECT_TRUE(slideOK(r.m())) << "blurred alone does not stop it";
}

TEST(HomeSlide, NarrowReaderIsNotDrawn) {
  slideRig r;
  r.m().reader.emplace();
  // Puts the state in place directly, without slideWatch, so slideGeometry can be called with
  // made-up cell widths.
  r.m().slide = slideState{.frame = 1, .gen = 1};
  geometry g = r.geo();
  g.listCell = 100;
  g.readerCell = 10;
  slideGeometry(drawCtx(r.m()), g, 110);
  EXPECT_EQ(g.slideX, 23);
  EXPECT_EQ(g.slideReaderW, 0);
  // Right of column 23 there are 110 - 23 = 87 columns. The list cell is one more than that, just
  // as listCell is one more than listW in the first test.
  EXPECT_EQ(g.listCell, 88) << "the list takes the room: reader 110 - 23 - 85 = 2";
  r.m().geo = g;
  // Only the tree and the list come back; the reader's line is passed in but gets no block when
  // its width is 0.
  EXPECT_EQ(slideBlocks(drawCtx(r.m()), {}, {textLine(6, "reader", {})}).size(), 2u);
}

}  // namespace
}  // namespace nuvrel::tui
