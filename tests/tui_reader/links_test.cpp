// Links mapped onto wrapped rows, their zones and hyperlinks, and the photo lines of a listing.
#include <gtest/gtest.h>

#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/reading/links.hpp"
#include "tui_reader/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

// Checks how URLs in a post's text survive wrapping and drawing: wrapLinked gives the byte ranges
// of a link on each row, linkSegs turns them into styled segments and clickable zones, and a
// synced reader answers hitAt from its zones by line and cell. It also pins the ids and escape
// sequences of terminal hyperlinks, and the separate listing that photoLines makes. Ranges index
// the bytes of a row while zones count cells, so the two must not be mixed.
size_t count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// As a worked value, "a" hashes to 0xe40c292c in 32 bits, which is 3826002220 in decimal and
// 1r9wi7g in base 36.
TEST(Hyperlink, IDsAreFNV1aInBase36) {
  EXPECT_EQ(hyperlinkID(""), "id=nuvrel-ztntfp");
  EXPECT_EQ(hyperlinkID("a"), "id=nuvrel-1r9wi7g");
  EXPECT_EQ(hyperlinkID("foobar"), "id=nuvrel-1h5yxyg");
}

TEST(WrapLinked, ALinkOverThreeRowsGivesThreePiecesOfOneURL) {
  const std::string url = "https://example.org/abcdefghij/klmnopqrst";
  wrappedLinks wl = wrapLinked("see " + url, 16);
  // The URL is 41 characters long, so at 16 columns it needs three rows after the one that holds
  // "see".
  ASSERT_EQ(wl.rows.size(), 4u);
  ASSERT_EQ(wl.pieces.size(), 4u);
  EXPECT_TRUE(wl.pieces[0].empty());
  std::string joined;
  for (size_t r = 1; r < 4; ++r) {
    ASSERT_EQ(wl.pieces[r].size(), 1u) << r;
    const linkPiece& p = wl.pieces[r][0];
    EXPECT_EQ(p.url, url);
    // The ranges are half open, so the pieces joined in row order give back the URL with nothing
    // lost or doubled at a break.
    joined += wl.rows[r].substr(p.a, p.b - p.a);
  }
  EXPECT_EQ(joined, url);
  EXPECT_EQ(wl.pieces[2][0].a, 0);
  EXPECT_EQ(wl.pieces[2][0].b, static_cast<int>(wl.rows[2].size()));
}

TEST(WrapLinked, LeadingTabsMapExactly) {
  wrappedLinks wl = wrapLinked("\t\thttps://example.org/x y", 40);
  ASSERT_EQ(wl.pieces.size(), 1u);
  ASSERT_EQ(wl.pieces[0].size(), 1u);
  const linkPiece& p = wl.pieces[0][0];
  // The range has to fit the row as returned, however the tabs stand in it, and end at the space
  // before y.
  EXPECT_EQ(wl.rows[0].substr(p.a, p.b - p.a), "https://example.org/x");
}

TEST(WrapLinked, NoLinkGivesNoPieces) {
  // Here pieces is empty as a whole, unlike the empty list for row 0 of the wrapped link, so a
  // caller must check it before indexing by row.
  EXPECT_TRUE(wrapLinked("plain words only", 5).pieces.empty());
  EXPECT_TRUE(wrapLinked("a :// that is no link", 50).pieces.empty());
}

TEST(LinkSegs, TwoLinksGiveTwoZonesAndNothingBetween) {
  const Theme th = monoTheme();
  auto m = readerModel();
  client::Thread t = flatThread(1);
  t.Posts[0].Body = "https://a.example/ and https://b.example/";
  readerState& r = openWith(*m, t);
  r.sync(*m, 60, 10);
  const int line = static_cast<int>(r.last->starts[0]) + 1;
  ASSERT_EQ(r.last->hits.at(line).size(), 2u);
  // The body is indented by two cells and the first URL is 18 long, so it covers cells 2 to 19 and
  // x1 is 20. The word between takes five cells with its blanks, which puts the second link at 25;
  // cell 22 hits nothing.
  const linkHit first = r.last->hits.at(line)[0], second = r.last->hits.at(line)[1];
  EXPECT_EQ(first.url, "https://a.example/");
  EXPECT_EQ(first.x0, 2);
  EXPECT_EQ(second.x0, first.x1 + 5);
  EXPECT_EQ(r.hitAt(line, first.x0)->url, first.url);
  EXPECT_EQ(r.hitAt(line, second.x1 - 1)->url, second.url);
  EXPECT_FALSE(r.hitAt(line, first.x1 + 2));
  EXPECT_FALSE(r.hitAt(line + 1, first.x0));
}

TEST(LinkSegs, OnlySafeLinksBecomeTerminalHyperlinks) {
  const Theme th = monoTheme();
  struct Case {
    std::string url;
    bool linked;
  };
  for (const Case& c : std::vector<Case>{{"https://example.org/page", true},
                                         {"https://user@example.org/", false},
                                         {"http://192.168.1.1/", false},
                                         {"https://xn--pypal-4ve.com/", false},
                                         {"https://раураl.com/", false},
                                         {"https://bit.ly/abc", false},
                                         {"https://example.org/caf\xc3\xa9", false}}) {
    auto [segs, zones] = linkSegs(c.url + " x", {{0, static_cast<int>(c.url.size()), c.url}}, 0, th.Text, th.Link);
    // A refused URL keeps its zone and loses just the terminal's own hyperlink.
    ASSERT_EQ(zones.size(), 1u) << c.url;
    std::string raw = layoutSegs(segs, 80).styled.bytes();
    // The sequence that closes a hyperlink carries no id, so this counts openings.
    EXPECT_EQ(count(raw, "\x1b]8;id="), c.linked ? 1u : 0u) << c.url;
  }
}

TEST(LinkSegs, BothRowsOfAWrappedSafeLinkCarryOneID) {
  auto m = readerModel();
  client::Thread t = flatThread(1);
  const std::string url = "https://example.org/0123456789/0123456789";
  t.Posts[0].Body = url;
  readerState& r = openWith(*m, t);
  r.sync(*m, 24, 10);
  // A terminal joins cells into one link when both id and URL match, so each row has to open with
  // this exact sequence.
  const std::string open = "\x1b]8;" + hyperlinkID(url) + ";" + url + "\a";
  int rows = 0;
  for (const auto& l : r.last->lines_.all()) rows += count(l.bytes(), open) > 0 ? 1 : 0;
  EXPECT_GE(rows, 2);
}

TEST(PhotoLines, TheThirdItemStartsTheSecondLineUnderEightBlanks) {
  const Theme th = monoTheme();
  // The label takes 8 cells, photo 1 runs from 8 to 15, the separator takes 3 and photo 2 runs
  // from 18 to 25. A third item on that line would end at 35, past the 30 columns.
  auto [ls, hs] = photoLines(th, {"https://p.example/1", "https://p.example/2", "https://p.example/3"}, 30);
  ASSERT_EQ(ls.size(), 2u);
  EXPECT_EQ(stripEscapes(ls[0]), padRight("Photos: photo 1 · photo 2", 30));
  EXPECT_EQ(stripEscapes(ls[1]), padRight("        photo 3", 30));
  ASSERT_EQ(hs[1].size(), 1u);
  EXPECT_EQ(hs[1][0], (linkHit{8, 15, "https://p.example/3", "Photo 3 of this listing"}));
  EXPECT_EQ(hs[0][1].x0, 18);
  EXPECT_EQ(count((ls[0] + ls[1]).bytes(), "\x1b]8;"), 0u) << "photo links are never hyperlinks";

  // Label and item need 15 cells; at 10 the line is cut to the width, not dropped.
  auto narrow = photoLines(th, {"https://p.example/1"}, 10);
  ASSERT_EQ(narrow.first.size(), 1u);
  EXPECT_EQ(widthOf(narrow.first[0].bytes()), 10);
  EXPECT_EQ(narrow.first[0].cells(), 10);
  EXPECT_TRUE(photoLines(th, {}, 30).first.empty());
}

}  // namespace
}  // namespace nuvrel::tui::testing
