/*
 * Checks how a terminal size is divided into panes and rows. computeGeometry picks a tier from the
 * size, then shares the columns among list, reader, rail or Home's tree, and the rows among
 * header, banner, strip, body and footer. Fixed widths are checked against worked numbers, and a
 * sweep over sizes checks that the shares add up to the whole.
 */
#include "tui/draw/geometry.hpp"

#include <gtest/gtest.h>

namespace nuvrel::tui {
namespace {

TEST(DrawGeometry, WorkedWidths) {
  struct Case {
    int w;
    Tier tier;
    int listCell, listW, readerCell, readerW, railCell, railW;
  };
  // The cells and the one-column separators between them fill the width: at 112, 32 + 1 + 54 + 1 +
  // 24. The W figures are the narrower content widths: 31, 51 and 21 there. Compact has a single
  // pane, so its cell and content are equal.
  std::vector<Case> cases{
      {39, Tier::TooSmall, 0, 0, 0, 0, 0, 0},     {59, Tier::Compact, 59, 59, 0, 0, 0, 0},
      {60, Tier::Standard, 28, 27, 31, 29, 0, 0}, {100, Tier::Standard, 40, 39, 59, 57, 0, 0},
      {112, Tier::Wide, 32, 31, 54, 51, 24, 21},  {160, Tier::Wide, 48, 47, 80, 77, 30, 27},
      {200, Tier::Wide, 63, 62, 105, 102, 30, 27},
  };
  for (const auto& c : cases) {
    geoInput in;
    in.w = c.w;
    in.h = 40;
    geometry g = computeGeometry(in);
    EXPECT_EQ(g.tier, c.tier) << c.w;
    EXPECT_EQ(g.listCell, c.listCell) << c.w;
    EXPECT_EQ(g.listW, c.listW) << c.w;
    EXPECT_EQ(g.readerCell, c.readerCell) << c.w;
    EXPECT_EQ(g.readerW, c.readerW) << c.w;
    EXPECT_EQ(g.railCell, c.railCell) << c.w;
    EXPECT_EQ(g.railW, c.railW) << c.w;
  }
}

TEST(DrawGeometry, HomeWide) {
  geoInput in;
  in.h = 40;
  in.homeOnTop = true;
  for (auto [w, tree, treeW, list, listW, rail, railW] :
       std::vector<std::array<int, 7>>{{112, 26, 25, 60, 59, 24, 21}, {200, 36, 35, 132, 131, 30, 27}}) {
    in.w = w;
    geometry g = computeGeometry(in);
    EXPECT_TRUE(g.homeWide);
    EXPECT_EQ(g.treeCell, tree);
    EXPECT_EQ(g.treeW, treeW);
    EXPECT_EQ(g.listCell, list);
    EXPECT_EQ(g.listW, listW);
    EXPECT_EQ(g.railCell, rail);
    EXPECT_EQ(g.railW, railW);
    EXPECT_TRUE(g.stripInList);
  }
  in.overlayOpen = true;  // an overlay over Home: list, reader and rail
  // The width is still 200 from the loop's last round, so only the overlay can have turned the
  // wide Home off.
  EXPECT_FALSE(computeGeometry(in).homeWide);
}

TEST(DrawGeometry, TiersAndEdges) {
  uiThresholds ui;
  EXPECT_EQ(TierFor(39, 40, ui), Tier::TooSmall);
  EXPECT_EQ(TierFor(80, 11, ui), Tier::TooSmall);
  EXPECT_EQ(TierFor(59, 40, ui), Tier::Compact);
  EXPECT_EQ(TierFor(60, 40, ui), Tier::Standard);
  EXPECT_EQ(TierFor(112, 40, ui), Tier::Wide);
  EXPECT_EQ(String(static_cast<Tier>(7)), "unknown");
  EXPECT_EQ(String(Tier::TooSmall), "too-small");

  geoInput in;
  in.w = 50;
  in.h = 12;
  in.footerRows = 2;
  in.bannerRows = 1;
  // Lowered so that four rows pass the height minimum; otherwise TooSmall would come from that
  // check and not from the missing body row.
  in.ui.minRows = 4;
  in.h = 4;  // header, banner and two footer rows leave no body row
  EXPECT_EQ(computeGeometry(in).tier, Tier::TooSmall);

  // A reader of 9 content cells falls back to one pane.
  in = geoInput{};
  in.ui.compactBelow = 40;
  in.h = 30;
  in.w = 41;
  EXPECT_EQ(computeGeometry(in).tier, Tier::Standard);
  // The reader's cell is two wider than its content: 41 - 1 - 12 leaves 28 for the list.
  EXPECT_EQ(computeGeometry(in).readerW, 10);
  in.w = 40;
  EXPECT_EQ(computeGeometry(in).tier, Tier::Compact);

  // Compact: the focused reader takes the whole width and there is no strip.
  in = geoInput{};
  in.w = 50;
  in.h = 30;
  // An open reader without the focus does not take the single pane: the list keeps all 50 columns
  // until readerFocused is set.
  in.readerOpen = true;
  in.homeOnTop = true;
  geometry g = computeGeometry(in);
  EXPECT_EQ(g.listW, 50);
  EXPECT_EQ(g.stripRows, 1);
  in.readerFocused = true;
  g = computeGeometry(in);
  EXPECT_EQ(g.readerW, 50);
  EXPECT_EQ(g.listW, 0);
  EXPECT_EQ(g.stripRows, 0);
}

TEST(DrawGeometry, RowsAndColumnsAddUp) {
  for (int w = 1; w <= 300; ++w) {
    for (int h = 1; h <= 80; ++h) {
      for (bool home : {false, true}) {
        geoInput in;
        in.w = w;
        in.h = h;
        in.homeOnTop = home;
        in.readerOpen = !home;
        in.bannerRows = h % 2;
        in.chromeRows = [h](const geometry& g) {
          // Extra rows are asked for only while the body keeps eight: a bodyH of 11 allows the
          // single row (10 left) but not the three more (7 left), and 12 allows both.
          return h >= 24 && g.bodyH - 1 >= 8 ? chromeRowsT{1, g.bodyH - 4 >= 8 ? 3 : 0, 0} : chromeRowsT{};
        };
        geometry g = computeGeometry(in);
        if (g.tier == Tier::TooSmall) continue;
        ASSERT_EQ(g.bandRows + g.mastRows + 1 + in.bannerRows + g.stripRows + g.bodyH + in.footerRows, h) << w << "x" << h;
        // homeWide is tested before railCell because that layout has a rail as well, but a tree in
        // place of the reader.
        int cols = g.tier == Tier::Compact ? g.listCell + g.readerCell
                   : g.homeWide            ? g.treeCell + 1 + g.listCell + 1 + g.railCell
                   : g.railCell > 0        ? g.listCell + 1 + g.readerCell + 1 + g.railCell
                                           : g.listCell + 1 + g.readerCell;
        ASSERT_EQ(cols, w) << w << "x" << h;
      }
    }
  }
}

}  // namespace
}  // namespace nuvrel::tui
