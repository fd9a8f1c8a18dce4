// One entry of the reader laid out: indentation, quotes, special entries and the body cache.
#include <gtest/gtest.h>

#include "tui/draw/line.hpp"
#include "tui/writing/composer.hpp"
#include "tui_reader/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

std::vector<std::string> plainLines(const std::vector<std::string>& ls) {
  std::vector<std::string> out;
  for (const auto& l : ls) out.push_back(stripEscapes(l));
  return out;
}

TEST(PostLayout, IndentationIsLimitedByTheWidth) {
  struct Case {
    int64_t depth;
    int w;
    int indent;
  };
  for (const Case& c : std::vector<Case>{{10, 30, 8}, {10, 22, 0}, {3, 10, 0}, {1, 80, 2}, {0, 80, 0}, {-2, 80, 0}}) {
    EXPECT_EQ(indentFor(c.depth, c.w), c.indent) << c.depth << " at " << c.w;
  }
}

TEST(PostLayout, QuoteMarkers) {
  struct Case {
    std::string line, prefix, rest;
    bool ok;
  };
  for (const Case& c : std::vector<Case>{{">> x", ">> ", "x", true},
                                         {"\t> x", "    > ", "x", true},
                                         {">", ">", "", true},
                                         {"> > text", "> > ", "text", true},
                                         {">>text", ">>", "text", true},
                                         {"  >a", "  >", "a", true},
                                         {"a > b", "", "", false},
                                         {"", "", "", false}}) {
    quoted q = quoteMarker(c.line);
    EXPECT_EQ(q.ok, c.ok) << c.line;
    EXPECT_EQ(q.prefix, c.prefix) << c.line;
    EXPECT_EQ(q.rest, c.rest) << c.line;
  }
  for (auto [tw, cont] : std::vector<std::pair<int, std::string>>{{4, "> "}, {2, ">"}, {40, ">> "}}) {
    EXPECT_EQ(quoteContinuation(">> ", tw), cont) << tw;
  }
}

TEST(PostLayout, QuotedLinesKeepTheirPrefixOnEveryRow) {
  auto m = readerModel();
  client::Thread t = flatThread(1);
  t.Posts[0].Body = ">> one two three four five six seven eight nine ten\n\nplain";
  readerState& r = openWith(*m, t);
  auto [ls, hs] = r.postLinesHits(*m, 24, 0, r.posts[0]);
  auto text = plainLines(ls);
  ASSERT_GE(text.size(), 5u);
  EXPECT_EQ(text[1].substr(0, 5), "  >> ");
  EXPECT_EQ(text[2].substr(0, 5), "  >> ");
  // The empty line between paragraphs stays, holding only the lead.
  auto blankRow = std::find(text.begin() + 1, text.end(), std::string(24, ' '));
  EXPECT_NE(blankRow, text.end());
  EXPECT_EQ(text.back(), padTo("  plain", 24));
  for (const auto& l : ls) EXPECT_EQ(widthOf(l), 24);
  EXPECT_TRUE(hs.size() == 1 && hs[0].empty()) << "a body without links gives no hits";
}

TEST(PostLayout, MutedWinsOverHiddenAndDeleted) {
  auto m = readerModel();
  readerState& r = openWith(*m, flatThread(1));
  postRow p = r.posts[0];
  p.Muted = "keyword";
  p.Hidden = true;
  p.Deleted = true;
  auto [ls, hs] = r.postLinesHits(*m, 30, 0, p);
  ASSERT_EQ(ls.size(), 1u);
  EXPECT_EQ(stripEscapes(ls[0]), padTo(">muted (keyword)", 30));
  p.Muted.clear();
  p.Hidden = false;
  auto del = r.postLinesHits(*m, 30, 0, p).first;
  EXPECT_EQ(stripEscapes(del[0]), padTo(">Hidden by its author", 30));
}

TEST(PostLayout, TheHeadLineCarriesTheMarksAndTheDockedWord) {
  auto m = readerModel();
  client::Thread t = flatThread(2);
  t.Posts[1].EditedAt = client::Time{};
  t.Posts[1].Connected = true;
  readerState& r = openWith(*m, t);
  r.dock = std::make_shared<composer>();
  r.mark = 2;
  r.markWord = "replying";
  auto ls = plainLines(r.postLinesHits(*m, 60, 1, r.posts[1]).first);
  EXPECT_EQ(ls[0], padTo("»ana · 16m (edited) (replying)", 60));
  EXPECT_EQ(ls[1], padTo("  [CONNECTED]", 60));
}

TEST(PostLayout, TheCacheRewrapsOnlyWhenTheWidthChanges) {
  auto m = readerModel();
  readerState& r = openWith(*m, flatThread(30));
  r.sync(*m, 60, 20);
  EXPECT_EQ(r.wraps, 30);
  r.sync(*m, 60, 20);
  r.sync(*m, 60, 20);
  EXPECT_EQ(r.wraps, 30) << "a build at the same width wraps nothing";
  r.sync(*m, 61, 20);
  EXPECT_EQ(r.wraps, 60) << "one cell wider wraps every body";
  EXPECT_EQ(r.bodies.size(), 30u);
}

TEST(PostLayout, EveryRowIsExactlyThePaneWide) {
  auto m = readerModel();
  client::Thread t;
  t.ID = 1;
  t.Posts = {post(1, "日本語のテキスト and https://example.org/a/very/long/path/that/wraps over rows\n\tindented > x"),
             post(2, "> quoted https://example.com", 1), post(3, "deep", 2)};
  readerState& r = openWith(*m, t);
  for (int w : {1, 5, 23, 40, 97}) {
    r.sync(*m, w, 20);
    for (size_t i = 0; i < r.lines_.size(); ++i) {
      if (!r.lines_[i].empty()) EXPECT_EQ(widthOf(r.lines_[i]), w) << "line " << i << " at " << w;
    }
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
