/*
 * Feeds client records for threads, posts, districts and zones through the row builders and checks
 * the fields that drawing relies on. The two large tables start from a plain record, let one case
 * alter it, build the row and put a yes or no question to it, so cases share nothing. Other tests
 * look at row equality, fit title markers to exact widths, draw difficult text through several
 * builders together, and follow place trails and listings through rowThread.
 */
#include "tui/draw/rows_threads.hpp"

#include <gtest/gtest.h>

#include "tui_draw/lines.hpp"

#include <functional>

#include "client/records.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/theme.hpp"
#include "tui/draw/titles.hpp"

namespace nuvrel::tui {
namespace {

TEST_F(ThreadRow, EdgeCases) {
  // One edge case: set changes a plain summary before the row is built, and holds judges the
  // finished row. Since holds only answers yes or no, the name is what tells a failing case apart.
  struct tc {
    const char* name;
    std::function<void(client::ThreadSummary&)> set;
    std::function<bool(const threadRow&)> holds;
  };
  // Shown text is cleaned and falls back to something readable, while the key fields keep what was
  // sent. A place whose slug cleans to nothing vanishes whole: its name, its key and, for a
  // subnuvrel, its held mark. Words are matched exactly, so "agent" is no bot and "AGENT" is, and
  // an unknown question phase is left empty. Feedback without a status counts as "new".
  const std::vector<tc> cases = {
      {"empty title", [](auto& t) { t.Title = ""; }, [](const threadRow& r) { return r.Title == "(untitled)"; }},
      {"blank title", [](auto& t) { t.Title = " \t "; }, [](const threadRow& r) { return r.Title == "(untitled)"; }},
      {"control-only title", [](auto& t) { t.Title = "\x1b[2J\x07"; },
       [](const threadRow& r) { return r.Title == "(untitled)"; }},
      {"negative counts clamp", [](auto& t) { t.UnreadCount = -3, t.TitleHiddenRule = -1; },
       [](const threadRow& r) { return r.Unread == 0 && r.TitleRule == 0; }},
      {"boosted by me", [](auto& t) { t.BoostedByMe = true; }, [](const threadRow& r) { return r.Boosted; }},
      {"lower-case agent class", [](auto& t) { t.AuthorClass = "agent"; }, [](const threadRow& r) { return !r.Bot; }},
      {"AGENT class", [](auto& t) { t.AuthorClass = "AGENT"; }, [](const threadRow& r) { return r.Bot; }},
      {"nuvrel without title shows slug", [](auto& t) { t.Nuvrel = client::NuvrelRef{.Slug = "gear", .Title = ""}; },
       [](const threadRow& r) { return r.Nuvrel == "gear" && r.NuvrelKey == "gear"; }},
      {"nuvrel title on one line", [](auto& t) { t.Nuvrel = client::NuvrelRef{.Slug = "g", .Title = "A  B"}; },
       [](const threadRow& r) { return r.Nuvrel == "A B"; }},
      {"nuvrel with empty slug", [](auto& t) { t.Nuvrel = client::NuvrelRef{.Slug = "", .Title = "T"}; },
       [](const threadRow& r) { return r.Nuvrel.empty() && r.NuvrelKey.empty(); }},
      {"subnuvrel slug cleaning to nothing",
       [](auto& t) { t.Subnuvrel = client::SubnuvrelRef{.Slug = "\x1b\x07", .Held = true}; },
       [](const threadRow& r) { return r.Subnuvrel.empty() && r.SubnuvrelKey.empty() && !r.SubHeld; }},
      {"subnuvrel", [](auto& t) { t.Subnuvrel = client::SubnuvrelRef{.Slug = "knots", .Held = true}; },
       [](const threadRow& r) { return r.Subnuvrel == "s/knots" && r.SubnuvrelKey == "knots" && r.SubHeld; }},
      {"sponsored without reference", [](auto& t) { t.Sponsored = true; },
       [](const threadRow& r) { return r.ThreadAd == "[AD]"; }},
      {"owner sponsor", [](auto& t) { t.Sponsored = true, t.Sponsor = client::SponsorRef{.OwnerConnection = true}; },
       [](const threadRow& r) { return r.ThreadAd == "[AD\u00b7OWNER]"; }},
      {"tag cleaning to nothing dropped", [](auto& t) { t.Tags = {"a", "\x1b\x07", "b"}; },
       [](const threadRow& r) {
         // Tags and TagPairs must stay in step. Dropping the middle tag from both puts b at index
         // 1 of each; dropping it from one only would pair a name with the wrong key.
         return r.Tags == std::vector<std::string>{"a", "b"} && r.TagPairs.size() == 2 && r.TagPairs[1].Key == "b";
       }},
      {"unknown question phase", [](auto& t) { t.QuestionPhase = "voting"; },
       [](const threadRow& r) { return r.Question.empty(); }},
      {"known question phase", [](auto& t) { t.QuestionPhase = "workroom"; },
       [](const threadRow& r) { return r.Question == "workroom"; }},
      {"raw keys kept", [](auto& t) { t.Author = "bad name"; },
       [](const threadRow& r) { return r.AuthorKey == "bad name" && r.Author != r.AuthorKey; }},
      {"feedback without status", [](auto& t) { t.Feedback = client::FeedbackTag{.DuplicateOf = -4}; },
       [](const threadRow& r) { return r.Feedback && r.Feedback->Status == "new" && r.Feedback->Dup == 0; }},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh summary with ordinary values, so what set changes is the one thing
    // that can alter the answer.
    client::ThreadSummary t{.ID = 7, .District = "d", .Title = "T", .Author = "ann"};
    c.set(t);
    EXPECT_TRUE(c.holds(rowThread(t))) << c.name;
  }
}

TEST_F(PostRow, Kinds) {
  struct tc {
    const char* name;
    std::function<void(client::Post&)> set;
    std::function<bool(const postRow&)> holds;
  };
  // Muting comes before hiding, and a muted or hidden post loses its author, while a deleted one
  // keeps it and loses only the body. The rule number is read from the key, "rule-7" giving 7,
  // unless an ID is given, which wins. Expandable has a third state, -1, for a post that does not
  // say. A sponsored post needs a sponsor reference to get a label, whereas a sponsored thread
  // shows "[AD]" without one.
  const std::vector<tc> cases = {
      {"odd muted value", [](auto& p) { p.Muted = "thread"; },
       [](const postRow& r) { return r.Muted == postMute::muted && r.Author.empty() && r.Body.empty(); }},
      {"muted and hidden is muted", [](auto& p) { p.Muted = "user", p.HiddenRule = "rule-7"; },
       [](const postRow& r) { return r.Muted == postMute::user && !r.Hidden; }},
      {"rule number from the key", [](auto& p) { p.HiddenRule = "rule-7"; },
       [](const postRow& r) { return r.Hidden && r.Rule() == "7" && r.RuleID() == 7 && r.Author.empty(); }},
      {"bare rule prefix", [](auto& p) { p.HiddenRule = "rule-"; },
       [](const postRow& r) { return r.Rule() == "?" && r.RuleID() == 0; }},
      {"rule key of letters", [](auto& p) { p.HiddenRule = "spam"; },
       [](const postRow& r) { return r.Rule() == "spam" && r.RuleID() == 0; }},
      {"rule id given wins", [](auto& p) { p.HiddenRule = "rule-7", p.HiddenRuleID = 9; },
       [](const postRow& r) { return r.RuleID() == 9; }},
      {"expandable absent", [](auto& p) { p.HiddenRule = "x"; }, [](const postRow& r) { return r.Expandable == -1; }},
      {"expandable false", [](auto& p) { p.HiddenRule = "x", p.Expandable = false; },
       [](const postRow& r) { return r.Expandable == 0; }},
      {"deleted keeps author", [](auto& p) { p.Deleted = true; },
       [](const postRow& r) { return r.Author == "ann" && r.Body.empty() && r.Deleted; }},
      {"sponsored without reference has no label", [](auto& p) { p.Sponsored = true; },
       [](const postRow& r) { return r.Ad().empty(); }},
      {"sponsored with reference", [](auto& p) { p.Sponsored = true, p.Sponsor = client::SponsorRef{}; },
       [](const postRow& r) { return r.Ad() == "[AD]"; }},
      {"body keeps line breaks", [](auto& p) { p.Body = "a\nb"; }, [](const postRow& r) { return r.Body == "a\nb"; }},
      {"plain post holds nothing apart", [](auto&) {},
       [](const postRow& r) { return r.AuthorKey() == "ann" && r.Sent().empty() && !r.more.has_value(); }},
      {"cleaned body keeps the text sent", [](auto& p) { p.Body = "a\x1b[31mb"; },
       [](const postRow& r) { return r.Body != r.Sent() && r.Sent() == "a\x1b[31mb"; }},
      {"raw handle differs from the shown one", [](auto& p) { p.Author = "bad name"; },
       [](const postRow& r) { return r.AuthorKey() == "bad name" && r.Author != r.AuthorKey(); }},
      {"on behalf of", [](auto& p) { p.IsBot = true, p.OnBehalfOf = client::OnBehalf{.Handle = "bea"}; },
       [](const postRow& r) { return r.Bot && r.For() == "bea"; }},
      {"every rare field at once",
       [](auto& p) {
         // A raw author key, the text as sent, an owner and a label are all needed here together,
         // so setting one must not wipe out another that was stored before it.
         p.Author = "bad name", p.Body = "x\x07", p.OnBehalfOf = client::OnBehalf{.Handle = "bea"};
         p.Sponsored = true, p.Sponsor = client::SponsorRef{};
       },
       [](const postRow& r) { return !r.Sent().empty() && r.For() == "bea" && r.Ad() == "[AD]"; }},
  };
  for (const auto& c : cases) {
    client::Post p{.ID = 3, .ParentPost = 1, .Author = "ann", .Body = "hi"};
    c.set(p);
    postRow r = rowPost(p);
    EXPECT_TRUE(c.holds(r)) << c.name;
    // The parent has to survive in each kind, muted and deleted included, because replies are
    // placed in the tree by it.
    EXPECT_EQ(r.Parent, std::optional<int64_t>(1)) << c.name;
    // Made from a post given up, the row is the same and the post keeps its place in the tree.
    client::Post given = p;
    // The row built from the moved post must equal the one built from p, which was not moved from.
    // After this call the strings in given may be gone, so only its two IDs are read again.
    EXPECT_EQ(rowPost(std::move(given)), r) << c.name;
    EXPECT_TRUE(given.ID == p.ID && given.ParentPost == p.ParentPost) << c.name;
    // Copying a row must carry over the fields held in more as well, or the copy would compare
    // unequal for the posts that use them.
    postRow copied = r;
    EXPECT_EQ(copied, r) << c.name;
  }
}

// Equality reads the fields held apart: a row differing in one of them only is not the same row.
TEST_F(PostRow, EqualityReadsEveryRareField) {
  postRow base{.ID = 1, .Author = "ann", .Body = "hi"};
  // The key is the same as the shown author, as it is for an ordinary post, so the "author key"
  // change below is a real difference and not a first setting.
  base.setAuthorKey("ann");
  // Each change touches one field. Most go through setters because those fields are held apart
  // from the row, while Muted is written directly. A new rare field needs an entry here, or
  // equality could overlook it unnoticed.
  const std::vector<std::pair<const char*, std::function<void(postRow&)>>> changes = {
      {"rule", [](postRow& r) { r.setRule("7"); }},
      {"rule id", [](postRow& r) { r.setRuleID(7); }},
      {"sent", [](postRow& r) { r.setSent("hi!"); }},
      {"author key", [](postRow& r) { r.setAuthorKey("ann2"); }},
      {"for", [](postRow& r) { r.setFor("bea"); }},
      {"ad", [](postRow& r) { r.setAd("[AD]"); }},
      {"muted", [](postRow& r) { r.Muted = postMute::keyword; }},
  };
  for (const auto& [name, change] : changes) {
    postRow r = base;
    change(r);
    EXPECT_NE(r, base) << name;
    // Equality must also hold between two separate copies, so it has to compare the values held
    // apart and not where they are stored.
    EXPECT_EQ(postRow(r), r) << name;
  }
  // A field set and cleared again leaves the row equal to the one never given it.
  postRow apart = base;
  // Clearing the only rare field must count the same as having none. If an emptied holder made a
  // difference, rows that look alike would compare unequal.
  apart.setFor("bea");
  apart.setFor("");
  EXPECT_EQ(apart, base);
}

TEST_F(Titles, HiddenMarker) {
  // The title gets no marker when the text given already names the same rule, since the reader
  // would see it twice. Rule 5 against a text naming rule 4 is marked, and rule 0 gives the short
  // marker without a number.
  EXPECT_EQ(hiddenMarker(true, 4, "[hidden under rule 4]"), "");
  EXPECT_EQ(hiddenMarker(true, 5, "[hidden under rule 4]"), "[title hidden under rule 5]");
  EXPECT_EQ(hiddenMarker(true, 0, "[hidden under rule 4]"), "[title hidden]");
  EXPECT_EQ(hiddenMarker(false, 4, "x"), "");
  const std::string title(10, 't');
  // The title takes 10 cells, the gap 1 and the full marker 28, which makes 39 the narrowest width
  // that holds them all.
  EXPECT_EQ(markerFit(title, true, 12, 39), "[title hidden under rule 12]");
  // One cell less and the marker falls back to its short form of 14 cells, which needs 10 + 1 + 14
  // = 25.
  EXPECT_EQ(markerFit(title, true, 12, 38), "[title hidden]");
  // At 24 even the short marker does not fit, so none is given.
  EXPECT_EQ(markerFit(title, true, 12, 24), "");
  // A negative width means no limit, so the full marker comes back.
  EXPECT_EQ(markerFit(title, true, 12, -1), "[title hidden under rule 12]");
}

TEST_F(Titles, AdTitledNeverAsksForZero) {
  const Theme th = houseTheme();
  int asked = -1;
  // The label takes 4 cells and the gap after it 1, which leaves 5 - 4 - 1 = 0 for the title; the
  // request is raised to 1. Starting asked at -1 also shows that the function was called at all.
  adTitled("[AD]", 5, [&](int w) { asked = w; return std::vector<seg>{}; }, th);
  EXPECT_EQ(asked, 1);
  // Without a label nothing is taken off, and the title is offered the full 5 cells.
  adTitled("", 5, [&](int w) { asked = w; return std::vector<seg>{}; }, th);
  EXPECT_EQ(asked, 5);
}

TEST_F(DistrictRow, Cleaning) {
  // The blank title falls back to the slug, the tag holding only a control byte is dropped, and
  // the negative count becomes 0.
  client::District d{.Slug = "tea", .Zone = "z", .Title = "  ", .Tags = {"x", "\x07"}, .NuvrelCount = -2};
  districtRow r = rowDistrict(d);
  EXPECT_EQ(r.Title, "tea");
  EXPECT_EQ(r.Tags, std::vector<std::string>{"x"});
  EXPECT_EQ(r.NuvrelCount, 0);
  // No last activity is given in the record, and the row reports that as 0.
  EXPECT_EQ(r.Last, 0);
  auto zs = rowZones({client::Zone{.Slug = "north", .Title = "", .Sponsored = true}});
  ASSERT_EQ(zs.size(), 1u);
  EXPECT_EQ(zs[0].Title, "north");
  EXPECT_TRUE(zs[0].Sponsored);
}

// Hostile board text in every row kind still draws lines of exactly the width.
TEST_F(RowText, HostileTextKeepsTheWidth) {
  std::string marks = "e";
  for (int i = 0; i < 10000; ++i) marks += "\u0301";
  // The last text ends in a character two cells wide after 3000 narrow ones. At width 1 no line
  // has room for it, and at other widths a cut through it must still leave lines of exactly w
  // cells.
  const std::vector<std::string> hostile = {"\x1b[31mred\x1b]8;;http://x\x07link\x1b]8;;\x07", "\u202eevil\u2066x\u2069",
                                            marks, "\t\r\n\x7f\x9b" "2J", std::string(3000, 'W') + "\u4e00"};
  const Theme th = houseTheme();
  for (const std::string& h : hostile) {
    client::ThreadSummary t{.Title = h, .Author = h, .Tags = {h}};
    t.Nuvrel = client::NuvrelRef{.Slug = h, .Title = h};
    threadRow tr = rowThread(t);
    client::District d{.Slug = h, .Title = h, .Blurb = h, .Steward = h};
    districtRow dr = rowDistrict(d);
    client::Post p{.Author = h, .Body = h};
    postRow pr = rowPost(p);
    for (int w : {1, 7, 40, 120}) {
      for (bool hidden : {false, true}) {
        // The added x makes sure there is a label, so adTitled has to take room from the title. At
        // width 1 the label and its gap already need more than there is, and the title function
        // must still be asked for at least one cell.
        auto line = row(w, false, adTitled(tr.ThreadAd + "x", w, [&](int x) {
                          return titleSegsOf(tr.Title, hidden, 3, true, x, th);
                        }, th), {plain(tr.Nuvrel), plain(tr.Author)}, th.Selected);
        EXPECT_EQ(measured(line), w);
      }
      // A tag that cleans to nothing is dropped from the row, so the first tag is read only if
      // there is one, and an empty text stands in otherwise. An empty text must fill the width
      // too.
      for (const std::string& text : {dr.Title, dr.Blurb, dr.Steward, pr.Author, pr.Body, tr.Tags.empty() ? "" : tr.Tags[0]}) {
        // The second argument is true here and false in the title row above, so both forms of row
        // are measured.
        EXPECT_EQ(measured(row(w, true, {plain(text)}, {}, th.Selected)), w);
        for (const styledLine& l : wrapStyled(text, w, th.Text)) EXPECT_EQ(measured(l), w);
      }
      for (const styledLine& l : titleLines(tr.Title, true, 2, w, th.Primary, th.Dim)) EXPECT_EQ(measured(l), w);
    }
  }
}

}  // namespace
}  // namespace nuvrel::tui

namespace nuvrel::tui {
namespace {

TEST_F(ThreadRow, PlaceTrail) {
  using client::PlaceCrumb;
  using client::PlaceRef;
  struct tc {
    const char* name;
    std::optional<PlaceRef> place;
    std::vector<placeCrumb> want;
  };
  // A path in capitals makes the whole place invalid, but a bad path inside the trail drops only
  // that crumb. A crumb without a title shows its path. The place itself is added at the end
  // unless the trail already ends there, in which case the trail's own title, "Ala", is kept and
  // the place's "A" is not used.
  const std::vector<tc> cases = {
      {"no place", std::nullopt, {}},
      {"invalid path", PlaceRef{.Path = "US/AL", .Title = "x"}, {}},
      {"place appended after its trail",
       PlaceRef{.Path = "us/al", .Title = "Alabama", .Trail = {{.Path = "us", .Title = ""}, {.Path = "bad path", .Title = "x"}}},
       {{"us", "us"}, {"us/al", "Alabama"}}},
      {"trail already ends at the place",
       PlaceRef{.Path = "us/al", .Title = "A", .Trail = {{.Path = "us", .Title = "USA"}, {.Path = "us/al", .Title = "Ala\x1b[1m"}}},
       {{"us", "USA"}, {"us/al", "Ala"}}},
  };
  for (const auto& c : cases) {
    client::ThreadSummary t;
    t.Place = c.place;
    threadRow r = rowThread(t);
    EXPECT_EQ(r.PlaceTrail, c.want) << c.name;
    // The key is set only when there is a trail to show. The expected trail is tested first
    // because the case without a place has no path to read.
    EXPECT_EQ(r.PlaceKey, c.want.empty() ? "" : c.place->Path) << c.name;
  }
}

}  // namespace
}  // namespace nuvrel::tui

namespace nuvrel::tui {
namespace {

TEST_F(ThreadRow, Listing) {
  client::ThreadSummary t;
  EXPECT_FALSE(rowThread(t).Listing);
  // None of the price fields is acceptable here: the kind is unknown, the amount is negative and
  // the currency is in lower case. The row must leave all three empty and still keep the listing.
  client::Listing l{.Price = client::Price{.Kind = "barter", .Amount = -5, .Currency = "usd"}, .Condition = "new\x1b[1m"};
  for (int i = 0; i < 7; ++i) l.Photos.push_back("https://img.example/" + std::to_string(i) + ".jpg");
  // Two links that must be refused, one for its scheme and one for the user name in it, go in
  // front of the seven good ones. Of the nine, seven pass and five are kept, so the first photo in
  // the row is number 0. Counting to five before refusing would leave only three.
  l.Photos.insert(l.Photos.begin(), {"javascript:alert(1)", "https://user@evil.example/x.jpg"});
  t.Listing = l;
  threadRow r = rowThread(t);
  ASSERT_TRUE(r.Listing);
  EXPECT_EQ(r.Listing->Kind, "");
  EXPECT_FALSE(r.Listing->Minor);
  EXPECT_EQ(r.Listing->Currency, "");
  EXPECT_EQ(r.Listing->Condition.find('\x1b'), std::string::npos);
  ASSERT_EQ(r.Listing->Photos.size(), 5u);
  EXPECT_EQ(r.Listing->Photos[0], "https://img.example/0.jpg");
  l.Price = client::Price{.Kind = "amount", .Amount = 1250, .Currency = "EUR"};
  // The listing was copied into t earlier, so the new price reaches the row only after l is
  // assigned again and the row is rebuilt.
  t.Listing = l;
  r = rowThread(t);
  EXPECT_EQ(r.Listing->Kind, "amount");
  // With a known kind and an upper-case currency, the amount passes through unchanged.
  EXPECT_EQ(r.Listing->Minor, 1250);
  EXPECT_EQ(r.Listing->Currency, "EUR");
}

}  // namespace
}  // namespace nuvrel::tui
