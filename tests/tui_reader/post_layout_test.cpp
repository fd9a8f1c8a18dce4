// One entry of the reader laid out: indentation, quotes, special entries and the body cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tui/core/bindings.hpp"
#include "tui/draw/line.hpp"
#include "tui/writing/composer.hpp"
#include "tui_kit/runner.hpp"
#include "tui_reader/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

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
  auto [ls, hs] = r.postLinesHits(drawCtx(*m), 24, 0, r.posts[0]);
  auto text = tuikit::StrippedLines(ls);
  ASSERT_GE(text.size(), 5u);
  EXPECT_EQ(text[1].substr(0, 5), "  >> ");
  EXPECT_EQ(text[2].substr(0, 5), "  >> ");
  // The empty line between paragraphs stays, holding only the lead.
  auto blankRow = std::find(text.begin() + 1, text.end(), std::string(24, ' '));
  EXPECT_NE(blankRow, text.end());
  EXPECT_EQ(text.back(), padRight("  plain", 24));
  for (const auto& l : ls) EXPECT_EQ(widthOf(l.bytes()), 24);
  EXPECT_TRUE(hs.size() == 1 && hs[0].empty()) << "a body without links gives no hits";
}

TEST(PostLayout, MutedWinsOverHiddenAndDeleted) {
  auto m = readerModel();
  readerState& r = openWith(*m, flatThread(1));
  postRow p = r.posts[0];
  p.Muted = postMute::keyword;
  p.Hidden = true;
  p.Deleted = true;
  auto [ls, hs] = r.postLinesHits(drawCtx(*m), 30, 0, p);
  ASSERT_EQ(ls.size(), 1u);
  EXPECT_EQ(stripEscapes(ls[0]), padRight(">muted (keyword)", 30));
  p.Muted = postMute::none;
  p.Hidden = false;
  auto del = r.postLinesHits(drawCtx(*m), 30, 0, p).first;
  EXPECT_EQ(stripEscapes(del[0]), padRight(">Hidden by its author", 30));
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
  auto ls = tuikit::StrippedLines(r.postLinesHits(drawCtx(*m), 60, 1, r.posts[1]).first);
  EXPECT_EQ(ls[0], padRight("»ana · 16m (edited) (replying)", 60));
  EXPECT_EQ(ls[1], padRight("  [CONNECTED]", 60));
}

TEST(PostLayout, TheCacheRewrapsOnlyWhenTheWidthChanges) {
  auto m = readerModel();
  readerState& r = openWith(*m, flatThread(30));
  r.sync(*m, 60, 20);
  EXPECT_EQ(r.last->wraps, 30);
  r.sync(*m, 60, 20);
  r.sync(*m, 60, 20);
  EXPECT_EQ(r.last->wraps, 30) << "a build at the same width wraps nothing";
  r.sync(*m, 61, 20);
  EXPECT_EQ(r.last->wraps, 60) << "one cell wider wraps every body";
  EXPECT_EQ(r.last->laid.size(), 30u);
}

// The header (title, tags, counts) and the closing line are laid out again only when what they show
// or their width changes, not on every build: a list step beside the reader builds the pane each time.
TEST(PostLayout, TheHeaderIsLaidOutAgainOnlyWhenWhatItShowsChanges) {
  struct tc {
    const char* name;
    std::function<void(Model&, readerState&, int&)> change;
    int64_t laid;
    const char* shows;  // a text of the header once built again
  };
  const std::vector<tc> cases = {
      {"nothing", [](Model&, readerState&, int&) {}, 0, "2 replies"},
      {"every post shown, no closing line", [](Model&, readerState& r, int&) { r.shown = 3; }, 0, "2 replies"},
      {"the selection moved", [](Model&, readerState& r, int&) { r.sel = 1; }, 0, "2 replies"},
      {"a boost", [](Model&, readerState& r, int&) { r.setBoost(r.id, true); }, 1, "you boosted"},
      {"one cell wider: the header and the closing line", [](Model&, readerState&, int& w) { ++w; }, 2, "2 replies"},
      {"a new title", [](Model&, readerState& r, int&) { r.head.Title = "Renamed"; }, 1, "Renamed"},
      {"another theme, even of the same roles",
       [](Model& m, readerState&, int&) { m.d.Theme = std::make_shared<const Theme>(paneTheme(m)); }, 2, "2 replies"},
      {"the other width mode: the terminal answered the grapheme query",
       [](Model&, readerState&, int&) {
         term::SetWidthMode(term::CurrentWidthMode() == term::WidthMode::Grapheme ? term::WidthMode::CodePoint
                                                                                  : term::WidthMode::Grapheme);
       },
       2, "2 replies"},
  };
  const term::WidthMode mode = term::CurrentWidthMode();
  for (const tc& c : cases) {
    term::SetWidthMode(mode);
    Deps d;
    d.MaxPosts = 2;  // the third post is left for the closing line
    auto m = readerModel(std::move(d));
    readerState& r = openWith(*m, flatThread(3));
    r.head.Replies = 2;
    int w = 60;
    r.sync(*m, w, 20);
    const int64_t before = r.last->heads;
    c.change(*m, r, w);
    r.sync(*m, w, 20);
    r.sync(*m, w, 20);
    EXPECT_EQ(r.last->heads - before, c.laid) << c.name;
    const auto head = tuikit::StrippedLines(r.last->lines_.head);
    EXPECT_TRUE(std::ranges::any_of(head, [&](const std::string& l) { return l.find(c.shows) != std::string::npos; }))
        << c.name;
    EXPECT_EQ(r.last->lines_.tail.empty(), r.shown >= 3) << c.name;
  }
  term::SetWidthMode(mode);
}

// A live answer that adds or changes a few posts of a long thread lays out only those entries, and
// the pane then reads exactly as a pane that took the same answer in from scratch.
TEST(PostLayout, ALiveAnswerLaysOutOnlyTheEntriesThatChanged) {
  client::Thread base = flatThread(30);
  base.Posts[3].ParentPost = 2;
  base.Posts[4].ParentPost = 4;
  base.Posts[11].ParentPost = 40;  // answers a post the board has not sent
  struct tc {
    const char* name;
    std::function<void(client::Thread&)> change;
    int64_t laid;
  };
  const std::vector<tc> cases = {
      {"a reply to a post in the middle", [](client::Thread& t) { t.Posts.push_back(post(31, "new", 2)); }, 1},
      {"a reply to a reply", [](client::Thread& t) { t.Posts.push_back(post(31, "new", 5)); }, 1},
      {"a post that answers the thread", [](client::Thread& t) { t.Posts.push_back(post(31, "new")); }, 1},
      {"two posts, one answering the other",
       [](client::Thread& t) {
         t.Posts.push_back(post(31, "new", 3));
         t.Posts.push_back(post(32, "newer", 31));
       },
       2},
      {"an edited body", [](client::Thread& t) { t.Posts[9].Body = "changed"; }, 1},
      {"a post hidden by the moderators", [](client::Thread& t) { t.Posts[9].HiddenRule = "spam"; }, 1},
      {"the post an earlier one answers arrives",
       [](client::Thread& t) { t.Posts.push_back(post(40, "late parent")); }, 2},
      {"a post gone", [](client::Thread& t) { t.Posts.erase(t.Posts.begin() + 6); }, 0},
      {"nothing new", [](client::Thread&) {}, 0},
  };
  for (const tc& c : cases) {
    auto m = readerModel();
    readerState& r = openWith(*m, base);
    r.sync(*m, 60, 40);
    client::Thread next = base;
    c.change(next);
    const int64_t before = r.last->lays;
    r.setThread(next);
    r.sync(*m, 60, 40);
    EXPECT_EQ(r.last->lays - before, c.laid) << c.name;

    auto m2 = readerModel();
    readerState& fresh = openWith(*m2, next);
    fresh.sync(*m2, 60, 40);
    EXPECT_EQ(r.last->lines_, fresh.last->lines_) << c.name;
    EXPECT_EQ(r.last->starts, fresh.last->starts) << c.name;
    EXPECT_EQ(r.depth, fresh.depth) << c.name;
  }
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
    for (size_t i = 0; i < r.last->lines_.size(); ++i) {
      if (!r.last->lines_[i].empty()) {
        EXPECT_EQ(widthOf(r.last->lines_[i].bytes()), w) << "line " << i << " at " << w;
      }
    }
  }
}

// A long thread of bodies one to several rows long, with links and replies at several depths.
client::Thread longThread(int n) {
  client::Thread t = flatThread(n);
  for (int i = 0; i < n; ++i) {
    client::Post& p = t.Posts[static_cast<size_t>(i)];
    if (i % 3 == 1) p.ParentPost = p.ID - 1;
    if (i % 5 == 2) p.Body += " with https://example.org/" + std::to_string(i) + " and words enough to wrap twice or more";
    if (i % 7 == 3) p.Body += "\n> a quoted line\nand its answer";
  }
  return t;
}

// The pane as a pane laid out from scratch shows it with the same selection, window and scroll.
void expectAsFresh(Model& m, readerState& r, const client::Thread& t, int w, int h, const std::string& what) {
  auto m2 = readerModel(m.d);
  readerState& fresh = openWith(*m2, t);
  fresh.sel = r.sel;
  fresh.shown = r.shown;
  fresh.scroll = r.scroll;
  fresh.sync(*m2, w, h);
  EXPECT_EQ(r.last->starts, fresh.last->starts) << what;
  EXPECT_EQ(r.last->ends, fresh.last->ends) << what;
  EXPECT_EQ(r.last->lines_.size(), fresh.last->lines_.size()) << what;
  EXPECT_EQ(tuikit::StrippedLines(r.threadView(h)), tuikit::StrippedLines(fresh.threadView(h))) << what;
  for (int64_t k = r.scroll; k < r.scroll + h; ++k) {
    EXPECT_EQ(r.hitAt(static_cast<int>(k), 20).has_value(), fresh.hitAt(static_cast<int>(k), 20).has_value())
        << what << ", line " << k;
  }
}

size_t entriesHeld(const readerState& r) {
  return static_cast<size_t>(std::ranges::count_if(r.last->laid, [](const laidEntry& e) { return e.held != nullptr; }));
}

// Read a key at a time to the end of a long thread, the pane holds the lines of the entries around
// the view only, a key lays out no more than the entries it changed, and every screen on the way
// reads as a fresh layout of it.
TEST(ReaderWindow, ReadingToTheEndHoldsAFewScreensAndLaysOutOnlyWhatAKeyChanged) {
  Deps d;
  d.MaxPosts = 100;
  auto m = readerModel(d);
  const client::Thread t = longThread(260);
  readerState& r = openWith(*m, t);
  r.sync(*m, 60, 20);
  size_t most = 0;
  int64_t laidByKeys = 0;
  for (int k = 0; k < 259; ++k) {
    const int64_t before = r.last->lays;
    r.key(*m, keyDown);
    r.sync(*m, 60, 20);
    most = std::max(most, entriesHeld(r));
    // Crossing into a new page measures its entries once; any other key lays out the entries it
    // changed and those that came into view.
    if ((k + 1) % 100 != 0) {
      EXPECT_LE(r.last->lays - before, 8) << "key " << k;
      laidByKeys += r.last->lays - before;
    }
    if (k % 37 == 0 || k == 258) expectAsFresh(*m, r, t, 60, 20, "after key " + std::to_string(k));
  }
  EXPECT_LE(laidByKeys, 3 * 259);
  EXPECT_EQ(r.sel, 259);
  EXPECT_EQ(r.last->laid.size(), 260u);
  EXPECT_LE(most, 30u) << "the lines of a few screens, not of every entry shown";
  EXPECT_NE(stripEscapes(r.threadView(20)[static_cast<size_t>(r.last->starts[259] - r.scroll)]).find("ana"),
            std::string::npos);
}

// Changes away from the view move what follows them: the pane far down reads as a fresh layout of
// the changed thread, or of the same thread at the new width.
TEST(ReaderWindow, ChangesAboveTheViewMoveTheEntriesBelowThem) {
  struct tc {
    const char* name;
    std::function<void(client::Thread&)> change;
    int w = 60;
  };
  const std::vector<tc> cases = {
      {"a body grown to many rows", [](client::Thread& t) { t.Posts[4].Body = std::string(400, 'x'); }},
      {"a body cut to one row", [](client::Thread& t) { t.Posts[7].Body = "short"; }},
      {"a post hidden by the moderators", [](client::Thread& t) { t.Posts[9].HiddenRule = "spam"; }},
      {"a reply near the top", [](client::Thread& t) { t.Posts.push_back(post(900, "new reply", 2)); }},
      {"a post gone", [](client::Thread& t) { t.Posts.erase(t.Posts.begin() + 3); }},
      {"a narrower pane", [](client::Thread&) {}, 45},
  };
  for (const tc& c : cases) {
    auto m = readerModel();
    const client::Thread t = longThread(120);
    readerState& r = openWith(*m, t);
    r.sel = 100;
    r.follow = true;
    r.sync(*m, 60, 20);
    client::Thread next = t;
    c.change(next);
    r.setThread(next);
    r.sync(*m, c.w, 20);
    EXPECT_EQ(r.posts[r.sel].ID, 101) << c.name;
    expectAsFresh(*m, r, next, c.w, 20, c.name);
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
