#include "tui/draw/header.hpp"

#include <gtest/gtest.h>

#include "tui_draw/lines.hpp"

#include "term/width.hpp"

namespace nuvrel::tui {
namespace {

class DrawHeader : public inColour {
 protected:
  DrawHeader() {
    in.w = 60;
    in.theme = &th;
    in.boardName = "Board";
    in.crumbs = {{"Home", nullptr, true}, {"Arts", nullptr, false}};
  }
  std::string text() { return stripEscapes(header(in)); }
  Theme th = houseTheme();
  headerInput in;
};

TEST_F(DrawHeader, PartsAreWhereTheyAreDrawn) {
  in.noticeUnseen = true;
  in.mailUnread = 3;
  in.replies = {plain("replies "), plain("2")};
  in.handle = "mira";
  auto l = headerLayout(in);
  std::string line = text();
  EXPECT_EQ(measured(header(in)), 60);
  EXPECT_EQ(line, "Board · Home › Arts" + std::string(60 - 19 - 29, ' ') + " notice mail 3 replies 2 mira");
  auto at = [&](std::string_view s) { return static_cast<int>(term::Width(line.substr(0, line.find(s)))); };
  EXPECT_EQ(l.parts, (std::vector<hdrPart>{{hdrKind::home, 0, 0, 5},
                                           {hdrKind::crumb, 0, 8, 4},
                                           {hdrKind::replies, 0, at("replies"), 9},
                                           {hdrKind::notice, 0, at("notice"), 6},
                                           {hdrKind::mail, 0, at("mail"), 6},
                                           {hdrKind::handle, 0, 56, 4}}));
}

TEST_F(DrawHeader, StatusGroupAsWideAsTheLineIsDropped) {
  in.w = 10;
  in.boardName.clear();
  in.handle = "abcdefghi";  // with its leading blank: 10 cells
  EXPECT_EQ(text(), "… › Arts  ");
  EXPECT_TRUE(std::none_of(headerLayout(in).parts.begin(), headerLayout(in).parts.end(),
                           [](const hdrPart& p) { return p.kind == hdrKind::handle; }));
  in.handle = "abcdefgh";
  EXPECT_EQ(text(), "  abcdefgh");  // one cell is no room for a readable part of the left group
}

TEST_F(DrawHeader, TheRailShowsCountersInstead) {
  in.railShown = true;
  in.mailUnread = 3;
  in.handle = "mira";
  in.liveLabel = "offline";
  EXPECT_EQ(text(), "Board · Home › Arts" + std::string(33, ' ') + " offline");
}

TEST_F(DrawHeader, NoteReplacesTheTrailAndListsNoParts) {
  in.note = "Saved.";
  in.handle = "mira";
  EXPECT_TRUE(headerLayout(in).parts.empty());
  EXPECT_EQ(text(), "Saved." + std::string(49, ' ') + " mira");
}

TEST_F(DrawHeader, DroppedCrumbsKeepTheirIndices) {
  in.w = 24;
  in.crumbs = {{"Arts", nullptr, true}, {"Painting", nullptr, true}, {"Oils", nullptr, false}};
  auto l = headerLayout(in);
  EXPECT_EQ(text(), "Board · … › Pain… › Oils");
  EXPECT_EQ(l.parts, (std::vector<hdrPart>{{hdrKind::home, 0, 0, 5}, {hdrKind::crumb, 1, 12, 5}}));
}

// Beside the counters and the handle the board name would leave the trail too few cells ("… › …"
// says nothing): the name gives way to a trail that fits whole without it, else stands alone, and is
// never followed by a separator with nothing after it.
TEST_F(DrawHeader, TheBoardNameGivesWayToATrailWithNoRoom) {
  in.boardName = "Oracle Board";
  in.crumbs = {{"Home", nullptr, true}, {"Subscribed", nullptr, false}};
  in.mailUnread = 1;
  in.replies = {plain("replies 59")};
  in.handle = "mira";
  const std::string status = " mail 1 replies 59 mira";
  struct Case {
    int w;
    std::vector<crumb> crumbs;
    std::string left;  // the line up to the status group, blanks trimmed
    bool homeCrumb;    // the Home crumb is drawn and listed for clicks
  };
  const std::vector<Case> cases = {
      {52, in.crumbs, "Oracle Board · … › Subscribed", false},
      {40, in.crumbs, "Home › Subscribed", true},
      {29, in.crumbs, "Oracl…", false},
      {39, in.crumbs, "Oracle Board · …", false},
      {37, in.crumbs, "Oracle Board", false},
      {40, {}, "Oracle Board", false},
  };
  for (const Case& c : cases) {
    in.w = c.w;
    in.crumbs = c.crumbs;
    std::string line = text();
    ASSERT_TRUE(line.ends_with(status)) << line;
    std::string left = line.substr(0, line.size() - status.size());
    EXPECT_EQ(left.substr(0, left.find_last_not_of(' ') + 1), c.left) << c.w;
    bool parts = std::ranges::any_of(headerLayout(in).parts, [](const hdrPart& p) { return p.kind == hdrKind::crumb; });
    EXPECT_EQ(parts, c.homeCrumb) << c.w;
  }
}

// A board name that leaves the trail no room beside it is cut at the edge of its room, never left
// out for a trail that would leave most of the row blank.
TEST_F(DrawHeader, ALongBoardNameIsCutAtTheEdgeRatherThanLeftOut) {
  const std::string name = "The Very Long Name of a Board Where Members Write Software Togetherness";
  ASSERT_EQ(name.size(), 71u);
  in.w = 100;
  in.boardName = name;
  in.crumbs = {{"Home", nullptr, true}, {"Subscribed", nullptr, false}};
  in.suffix = " · hot";
  in.noticeUnseen = true;
  in.mailUnread = 1;
  in.replies = {plain("replies 59")};
  in.handle = "mira";
  const std::string status = " notice mail 1 replies 59 mira";
  EXPECT_EQ(text(), name.substr(0, 69) + "…" + status);
  EXPECT_EQ(headerLayout(in).parts.front(), (hdrPart{hdrKind::home, 0, 0, 70}));
}

// From 20 to 40 columns the left group fills its room short of the trail's whole: the trail cut
// beside the name, or the name with the trail cut at the edge (" · …"); fewer than four cells stay
// blank (where " · …" does not fit), and a separator never ends the group.
TEST_F(DrawHeader, TheLeftGroupIsCutAtTheEdgeFrom20To40Columns) {
  in.boardName = "Oracle Board";
  in.crumbs = {{"Home", nullptr, true}};
  in.suffix = " · hot";
  in.handle = "ana";
  for (int w = 20; w <= 40; ++w) {
    in.w = w;
    const std::string line = text();
    ASSERT_TRUE(line.ends_with(" ana")) << line;
    std::string left = line.substr(0, line.size() - 4);
    const size_t end = left.find_last_not_of(' ') + 1;
    const int blanks = static_cast<int>(left.size() - end);
    left.resize(end);
    EXPECT_FALSE(left.ends_with("·")) << w << ": " << line;
    if (left.find("Home") != std::string::npos) continue;  // the trail whole: the suffix's own rule
    EXPECT_LT(blanks, 4) << w << ": " << line;
  }
  in.w = 20;
  EXPECT_EQ(text(), "Oracle Board · … ana");
}

TEST_F(DrawHeader, SuffixGoesBeforeAnyCrumbDoes) {
  in.boardName.clear();
  in.suffix = " · new";
  in.w = 30;
  EXPECT_EQ(text(), "Home › Arts · new" + std::string(13, ' '));
  in.crumbs = {{"Arts", nullptr, true}, {"Painting", nullptr, true}, {"Oils", nullptr, false}};
  in.w = 24;  // keeping the suffix would cost the first crumb
  EXPECT_EQ(text(), "Arts › Painting › Oils  ");
}

// A list's sort stays whole; its filter after it is shortened before it goes, never inside a figure,
// and all of the suffix goes before any crumb does.
TEST_F(DrawHeader, SuffixShortensItsFilterBeforeDroppingIt) {
  in.boardName.clear();
  in.crumbs = {
      {"Home", nullptr, true}, {"Town", nullptr, false}, {"Bazaar", nullptr, false}, {"Market", nullptr, false}};
  in.suffix = " · hot · listings available, 10 EUR to 50 EUR";
  const std::string trail = "Home › Town › Bazaar › Market";
  struct Case {
    int w;
    std::string want;
  };
  const Case cases[] = {
      {74, trail + " · hot · listings available, 10 EUR to 50 EUR"},
      {66, trail + " · hot · listings available, 10 EUR…"},
      {64, trail + " · hot · listings available, 10…"},
      {60, trail + " · hot · listings available…"},
      {57, trail + " · hot · listings available…"},
      {43, trail + " · hot · list…"},
      {42, trail + " · hot"},
      {35, trail + " · hot"},
      {34, trail},
      {28, "… › Town › Bazaar › Market"},
  };
  for (const Case& c : cases) {
    in.w = c.w;
    std::string line = text();
    EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), c.want) << c.w;
  }
}

TEST_F(DrawHeader, HoveredPartsUseTheHoverStyle) {
  in.hover = {hoverKind::crumb, 0};
  EXPECT_NE(header(in).bytes().find(hoverStyle(th).Render("Home")), std::string::npos);
  in.hover = {hoverKind::crumb, 1};  // not clickable: never hovered
  EXPECT_EQ(header(in).bytes().find(hoverStyle(th).Render("Arts")), std::string::npos);
}

TEST_F(DrawHeader, RadioNoteKeepsItsRoom) {
  in.w = 40;
  in.radioPlaying = true;
  int asked = -1;
  in.radioSegs = [&](int room, bool) {
    asked = room;
    return std::vector<seg>{plain("♪ jazz")};
  };
  auto l = headerLayout(in);
  EXPECT_EQ(text(), "Board · Home › Arts" + std::string(14, ' ') + "♪ jazz ");
  EXPECT_EQ(asked, 40 - 1 - 19 - 2);
  EXPECT_EQ(l.parts.back(), (hdrPart{hdrKind::radio, 0, 33, 6}));
}

}  // namespace
}  // namespace nuvrel::tui
