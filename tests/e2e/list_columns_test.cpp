// Reading a list's columns off a fixed screen: what lines up, what does not, and a cut beside room.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "e2e/vtscreen.hpp"

namespace nuvrel::e2e {
namespace {

// A screen of these rows, each written from its first cell.
std::unique_ptr<VTScreen> screenOf(const std::vector<std::string>& rows, int cols = 90) {
  auto s = std::make_unique<VTScreen>(cols, static_cast<int>(rows.size()) + 1);
  for (size_t y = 0; y < rows.size(); ++y) s->Write("\x1b[" + std::to_string(y + 1) + ";1H" + rows[y]);
  return s;
}

// The roles' colours of these screens.
const term::Color dimC = term::Color::Indexed(244), unreadC = term::Color::Indexed(84);
std::string dim(const std::string& t) { return "\x1b[38;5;244m" + t + "\x1b[m"; }
std::string unread(const std::string& t) { return "\x1b[1;38;5;84m" + t + "\x1b[m"; }

std::string faultIn(const std::vector<std::string>& rows, int linesPerRow = 1) {
  auto s = screenOf(rows);
  return ColumnFault(*s, {.x0 = 0, .y0 = 0, .x1 = s->cols(), .y1 = s->rows() - 1}, {dimC, unreadC}, linesPerRow);
}

// A row of texts, each from its cell.
std::string placed(const std::vector<std::pair<int, std::string>>& texts) {
  std::string out;
  for (const auto& [x, t] : texts) out += "\x1b[" + std::to_string(x + 1) + "G" + t;
  return out;
}

TEST(ListColumns, RowsThatKeepTheirColumnsPass) {
  EXPECT_EQ(
      faultIn({
          // The selection: one pen from the marks to the age.
          "\x1b[7;38;5;206m>*Welcome to programming" + std::string(11, ' ') + " 2 new programming" +
              std::string(7, ' ') + "board_team         1  3d\x1b[m",
          placed({{2, unread("Tabs, spaces and peace")},
                  {35, unread(" 7 new")},
                  {42, dim("programming / C++")},
                  {60, "sofi"},
                  {80, "6"},
                  {82, dim("40h")}}),
          "",
          placed({{2, unread("Reading other people's code and\u2026")},
                  {35, unread("11 new")},
                  {42, dim("s/cpp-async      ")},
                  {60, "helper-bot [AGENT]"},
                  {79, "10"},
                  {82, dim(" 2d")}}),
          placed(
              {{2, dim("[title hidden]")}, {42, dim("cooking          ")}, {60, "ana"}, {80, "0"}, {82, dim("now")}}),
      }),
      "");
  // A mark led by its own blank goes on from its name; it is no column.
  EXPECT_EQ(faultIn({">mira" + dim(" (you)") + placed({{30, dim("0 followers")}}),
                     " teo" + dim(" following") + placed({{30, dim(" 1 follower")}})}),
            "");
  // Wide characters take their two cells.
  EXPECT_EQ(
      faultIn({placed({{2, "\u6f22\u5b57\u306e\u30bf\u30a4\u30c8\u30eb"}, {18, "garden"}, {26, "tom"}, {31, "3"}}),
               placed({{2, "Short"}, {18, "garden"}, {26, "ana"}, {31, "1"}})}),
      "");
}

// The rows as lists drew them when each row laid its columns out for itself.
TEST(ListColumns, AColumnStartingElsewhereOnOneRowIsAFault) {
  struct Case {
    std::string name;
    std::vector<std::string> rows;
    std::string says;
  };
  const std::vector<Case> cases{
      {"the author six cells left",
       {"  Tmux or screen in 2026?   transit   helper-bot [AGENT]   4   7h",
        "  Colour themes with good contrast   terminals   eli   5   6h"},
       "row 1 holds \"eli\" and \"5\""},
      {"prices at different cells",
       {"  Lamp two   $5 ana", "  Lamp for sale   $10 pending ana", "  Five dollar bell 1 new 5 cyd"},
       "\"$5 ana\""},
      {"the district three cells left beside a long one",
       {">*Welcome to programming                    " + unread("2 new") + " " + dim("programming ") +
            " board_team     1 " + dim("  3d"),
        "  Tabs, spaces and peace               " + unread("7 new") + " " + dim("programming / C++") +
            " sofi           6 " + dim(" 40h")},
       "\"programming / C++\" starts at 45 on row 1, \"programming \" at 50 on row 0"},
      {"a count one blank after each title, the author at cells 38, 41 and 45",
       {placed({{2, "Report blocked"}, {32, unread("1 new")}, {38, "dee"}}),
        placed({{2, "Crash when resizing"}, {35, unread("1 new")}, {41, "dee"}}),
        placed({{2, "Crash when resizing the window twice"}, {39, unread("1 new")}, {45, "dee"}})},
       "\"1 new\" starts at 35 on row 1, \"1 new\" at 32 on row 0"},
  };
  for (const Case& c : cases) {
    const std::string fault = faultIn(c.rows);
    EXPECT_NE(fault.find(c.says), std::string::npos) << c.name << ": " << fault;
  }
}

TEST(ListColumns, ACutBesideRoomLeftOnEveryRowIsAFault) {
  const std::string cut = faultIn({placed({{2, "Error handling withou\u2026"}, {25, "sofi"}, {34, "3"}}),
                                   placed({{2, "Short title"}, {25, "ana"}, {34, "12"}})});
  EXPECT_NE(cut.find("row 0 is cut while 5 cells from 29 are blank"), std::string::npos) << cut;
  // The blank that parts two columns is no room, nor what a text cut readably leaves at its column's end.
  EXPECT_EQ(faultIn({placed({{2, "Error handling withou\u2026"}, {25, "sofi"}, {30, "3"}}),
                     placed({{2, "Short title"}, {25, "ana"}, {30, "12"}})}),
            "");
  EXPECT_EQ(faultIn({placed({{2, "Error handling\u2026"}, {25, "sofi"}}), placed({{2, "Short title"}, {25, "ana"}})}),
            "");
}

TEST(ListColumns, TwoLineRowsAreReadByTheirFirstLines) {
  const std::vector<std::string> rows{
      "  Welcome to programming  2 new",
      "  board_team \u00b7 10 replies \u00b7 3d",
      "",
      "  Tabs, spaces and peace  7 new",
      "  sofi \u00b7 6 replies \u00b7 40h \u00b7 programming",
  };
  EXPECT_EQ(faultIn(rows, 2), "");
  EXPECT_NE(faultIn(rows, 1), "");
}

TEST(ListColumns, TheListBelowATextReachesAsFarAsItsPaneRules) {
  auto s = screenOf({
      "Home \u203a Subscribed",
      "  tree     \u2502  [Subscribed]  Hot   \u2502  rail",
      "  node     \u2502  A row               \u2502  rail",
      "           \u2502                      \u2502",
      "footer hints",
  });
  const auto a = ListBelow(*s, "[Subscribed]");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->x0, 12);
  EXPECT_EQ(a->x1, 34);
  EXPECT_EQ(a->y0, 2);
  EXPECT_EQ(a->y1, 4);
  // A text with no rules on its row (a list just under the header) takes the pane's from the row below.
  const auto under = ListBelow(*s, "Home");
  ASSERT_TRUE(under);
  EXPECT_EQ(under->x0, 0);
  EXPECT_EQ(under->x1, 11);
  EXPECT_EQ(under->y1, 4);
  // With no rules at all the list reaches the edges, down to the footer or a rule across it.
  auto plain = screenOf({"Mail", "  teo  1 new", "  ana", "\u2500\u2500\u2500\u2500\u2500", "footer hints"});
  const auto full = ListBelow(*plain, "Mail");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->x0, 0);
  EXPECT_EQ(full->x1, plain->cols());
  EXPECT_EQ(full->y1, 3);
  EXPECT_FALSE(ListBelow(*s, "not there"));
}

}  // namespace
}  // namespace nuvrel::e2e
