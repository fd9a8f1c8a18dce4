// Sponsored content over a fake service: the one fetch of the sponsor list and its retry, the card
// the district in view picks, the card's rows and clicks, WHY THIS AD, the help's label legend, the
// author badges' cells, and the glint over a sponsored zone's name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/build_settings.hpp"
#include "term/messages.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/help.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/theme.hpp"
#include "tui/reading/reading.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/keypress.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The district list goes into RelevantDistricts, while District is fixed at "elsewhere". A match
// in a test therefore has to come from the relevant list. The card is set even when lines is
// empty, which gives "a card with no lines"; a sponsor with no card at all needs Card.reset().
client::Sponsor sponsorOf(std::string slug, std::vector<std::string> lines, std::vector<std::string> districts,
                          std::string link = {}, bool owner = false) {
  client::Sponsor s;
  s.Slug = slug;
  s.Name = "Sponsor " + slug;
  s.OwnerConnection = owner;
  s.District = "elsewhere";
  s.Card = client::SponsorCard{.Lines = std::move(lines), .Link = std::move(link)};
  s.RelevantDistricts = std::move(districts);
  return s;
}

// Fills in the Sponsors section even for enabled = false. A default BoardInfo stands for a
// document that lacks the section, and the first test feeds in both kinds.
client::BoardInfo boardWith(bool enabled, int64_t page) {
  client::BoardInfo b;
  b.Sponsors = client::BoardSponsors{.Enabled = enabled, .PageThread = page};
  return b;
}

// Tests share this object with the model, so setting sponsors or down changes what the next fetch
// answers.
struct sponsorsAPI : tuikit::FakeAPI {
  std::vector<client::Sponsor> sponsors;
  bool down = false;
  Result<std::vector<client::Sponsor>> Sponsors(const Context&) override {
    // Noted before the down check, so a call that fails still counts in fetches().
    note("Sponsors");
    if (down) return std::unexpected(tuikit::Unreachable("GET /v1/sponsors"));
    return sponsors;
  }
};

std::string bare(const styledLine& l) { return stripEscapes(l); }

// Escapes are stripped first, so padding that sits before a closing escape is at the end of the
// string and can be removed. Leading spaces stay, which lets a test notice an unwanted indent.
std::string trimmed(const styledLine& l) {
  std::string t = bare(l);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// Holds a model over the fake service and fake clock, with a runner that carries out its commands.
// The defaults, no colour and the band off, keep the glint still; glintRig overrides both. The api
// and clock members have initialisers and so exist before the constructor body uses them.
struct sponsorsRig {
  explicit sponsorsRig(Theme th = monoTheme(), std::string band = "off") {
    Deps d;
    d.NoSplash = true;
    d.NoWelcome = true;
    d.Config.UI.Band = std::move(band);
    d.Handle = "mira";
    d.Theme = std::make_shared<Theme>(std::move(th));
    d.API = api;
    tuikit::useClock(d, clock);
    model = New(std::move(d));
    run = std::make_unique<tuikit::Runner>(model, clock);
    run->send(term::WindowSizeMsg{140, 40});
    // Drops whatever overlay is up after the first layout, so a test that finds an overlay knows
    // its own action opened it.
    model->overlay.reset();
  }
  Model& m() { return *model; }
  // A board document as the board handler hands it on, its fetch run to the end.
  void board(bool enabled, int64_t page = 0) { run->run(noteBoardSponsors(m(), boardWith(enabled, page))); }
  // Counts log entries, not successes: one failed fetch followed by one good one gives 2.
  int fetches() const {
    auto c = api->calls();
    return static_cast<int>(std::ranges::count(c, std::string("Sponsors")));
  }
  // Sponsors on and loaded with the list, as after a good fetch.
  void loaded(std::vector<client::Sponsor> list, int64_t page = 0) {
    // The list must be in place before board(), which runs the fetch to its end and would
    // otherwise load the old list.
    api->sponsors = std::move(list);
    board(true, page);
  }
  // Pushing the screen is not enough: the district in view follows the focused pane, so the list
  // pane gets the focus too.
  void onDistrictList(const std::string& slug) {
    m().stack.push_back(asScreen(newDistrictList(m(), slug, slug)));
    m().focus = paneList;
  }
  // Pairs each row's text with its click code. In the expected rows below, -7 marks the head, -8
  // the link and -1 plain card text.
  std::vector<std::pair<std::string, int>> card(int w) {
    std::vector<std::pair<std::string, int>> rows;
    for (const auto& [line, code] : infoSponsorCard(m(), w)) rows.emplace_back(trimmed(line), code);
    return rows;
  }
  std::shared_ptr<sponsorsAPI> api = std::make_shared<sponsorsAPI>();
  std::shared_ptr<tuikit::FakeClock> clock = std::make_shared<tuikit::FakeClock>();
  std::shared_ptr<Model> model;
  std::unique_ptr<tuikit::Runner> run;
};

// Follows four pieces of state through a series of board documents: on, page, asked and loaded.
// The fetch count shows which documents led to a request.
TEST(Sponsors, FetchedOnceRetriedAfterAFailure) {
  sponsorsRig r;
  // Off, or a document without the section: no fetch.
  r.board(false);
  r.run->run(noteBoardSponsors(r.m(), client::BoardInfo{}));
  EXPECT_EQ(r.fetches(), 0);
  EXPECT_FALSE(r.m().spons->on);

  // A failed fetch is silent and the next document asks again; a good one is never repeated.
  r.api->down = true;
  r.board(true, 7);
  EXPECT_EQ(r.fetches(), 1);
  EXPECT_TRUE(r.m().spons->on);
  EXPECT_EQ(r.m().spons->page, 7);
  // The failure has cleared asked again. That is what lets the next document fetch; if it stayed
  // set, the list would not be asked for a second time.
  EXPECT_FALSE(r.m().spons->asked);
  EXPECT_FALSE(r.m().spons->loaded);
  EXPECT_EQ(r.m().status.text, "");
  r.api->down = false;
  r.api->sponsors = {sponsorOf("a", {"one"}, {"programming"})};
  r.board(true, -3);  // a negative page reads as none
  EXPECT_EQ(r.fetches(), 2);
  EXPECT_TRUE(r.m().spons->loaded);
  EXPECT_EQ(r.m().spons->page, 0);
  ASSERT_EQ(r.m().spons->list.size(), 1u);
  // Later documents still update the page, here from 0 to 5, though the fetch count stays at 2.
  r.board(true, 5);
  r.board(true, 5);
  EXPECT_EQ(r.fetches(), 2);
  EXPECT_EQ(r.m().spons->page, 5);

  // Off hides the card and the legend's ad lines at once; the list stays for a document turning them on.
  r.onDistrictList("programming");
  EXPECT_THAT(r.card(30), Not(IsEmpty()));
  // One line for [CONNECTED] and two for the ad labels. At 200 cells no entry wraps, so the size
  // is the number of entries.
  EXPECT_EQ(labelLegend(drawCtx(r.m()), 200).size(), 3u);
  // The page of a document that turns sponsors off is not taken over: 9 is sent and 5 stays.
  r.board(false, 9);
  EXPECT_THAT(r.card(30), IsEmpty());
  EXPECT_EQ(labelLegend(drawCtx(r.m()), 200).size(), 1u);
  EXPECT_EQ(r.m().spons->page, 5);
  r.board(true, 5);
  EXPECT_THAT(r.card(30), Not(IsEmpty()));
  // The card came back from the list kept since the second fetch, so the count has not moved.
  EXPECT_EQ(r.fetches(), 2);
}

// Deps has no API here. The document is still recorded, so on becomes true, but the returned
// command is empty and asked stays false.
TEST(Sponsors, NoServiceNoFetch) {
  Deps d;
  d.NoSplash = true;
  d.NoWelcome = true;
  d.Theme = std::make_shared<Theme>(monoTheme());
  auto m = New(std::move(d));
  EXPECT_FALSE(static_cast<bool>(noteBoardSponsors(*m, boardWith(true, 1))));
  EXPECT_FALSE(m->spons->asked);
  EXPECT_TRUE(m->spons->on);
}

TEST(Sponsors, TheDistrictInViewPicksTheCard) {
  // "programming-extra" begins with the slug the cases look for, so a prefix or substring
  // comparison would wrongly pick this sponsor.
  const client::Sponsor other = sponsorOf("other", {"Other's card"}, {"hardware", "programming-extra"});
  // Has a card with zero lines, unlike noCard below, whose optional card is absent. The two take
  // different paths to being skipped.
  const client::Sponsor empty = sponsorOf("empty", {}, {"programming"});
  const client::Sponsor noCard = [] {
    client::Sponsor s = sponsorOf("nocard", {}, {"programming"});
    s.Card.reset();
    return s;
  }();
  const client::Sponsor prog = sponsorOf("prog", {"Prog's card"}, {"cooking", "programming"});
  const client::Sponsor second = sponsorOf("second", {"Second's card"}, {"programming"});
  // Its own District equals the district in view while its relevant list names another, so a
  // lookup that read the wrong field would return it.
  const client::Sponsor ownDistrict = [] {
    client::Sponsor s = sponsorOf("own", {"Own district's card"}, {"cooking"});
    s.District = "programming";
    return s;
  }();
  struct {
    const char* what;
    std::vector<client::Sponsor> list;
    std::string district;
    std::string want;  // the slug, "" for none
  } cases[] = {
      {"a sponsor whose districts lack it is passed over", {other, prog, second}, "programming", "prog"},
      {"an empty card is skipped", {empty, second}, "programming", "second"},
      {"no card is skipped", {noCard, second}, "programming", "second"},
      {"only exact slugs match", {other}, "programming", ""},
      {"the sponsor's own district plays no part", {ownDistrict}, "programming", ""},
      {"no district, no card", {prog}, "", ""},
  };
  for (const auto& c : cases) {
    // A fresh rig for each case, because a list that has loaded is not fetched again and the first
    // case's sponsors would stay.
    sponsorsRig r;
    r.loaded(c.list);
    const client::Sponsor* s = sponsorFor(r.m(), c.district);
    // A null result is turned into "", which lets one column of the table express both a slug and
    // no match.
    EXPECT_EQ(s ? s->Slug : "", c.want) << c.what;
  }

  sponsorsRig r;
  r.loaded({prog});
  EXPECT_EQ(districtInView(r.m()), "");  // Home
  r.onDistrictList("cooking");
  EXPECT_EQ(districtInView(r.m()), "cooking");
  // Row 0 is the "Ad · why?" head, so the card's first line is at index 1. prog lists cooking
  // first and programming second; both are used in this test.
  EXPECT_EQ(r.card(30).at(1).first, "Prog's card");
  // A conversation in the reader with the focus: no district, no card.
  newConvReader(r.m(), 12, "teo", "teo", false, "");
  // Moving the focus is what hides the district. The cooking list is still on the stack, as the
  // return to paneList shows.
  r.m().focus = paneReader;
  EXPECT_EQ(districtInView(r.m()), "");
  EXPECT_THAT(r.card(30), IsEmpty());
  // The list has the focus again.
  r.m().focus = paneList;
  EXPECT_EQ(districtInView(r.m()), "cooking");
  // A thread in the reader: its district.
  threadRow t;
  t.ID = 3;
  t.Title = "Bread";
  t.DistrictKey = "programming";
  r.run->run(openThread(r.m(), t));
  EXPECT_EQ(r.m().focus, paneReader);
  // The answer comes from the thread's DistrictKey, although the list beside the reader is still
  // cooking's.
  EXPECT_EQ(districtInView(r.m()), "programming");
  // Sponsors not loaded yet: none.
  sponsorsRig fresh;
  fresh.onDistrictList("programming");
  // This rig has received no board document, so its list is empty and the lookup must return null
  // even with a district in view.
  EXPECT_EQ(sponsorFor(fresh.m(), "programming"), nullptr);
}

// Checks the rows for several widths. The limit of two text lines counts lines before cleaning: in
// the second case the first line cleans to nothing, and "Third" still does not move up to take its
// place.
TEST(Sponsors, CardRows) {
  using rows = std::vector<std::pair<std::string, int>>;
  // Widths are chosen at the edges. "Ad · owner's co · why?" is exactly 22 cells, so at 20 it
  // splits into two rows that both carry -7. "→ lumen.example:8443/cpp?ref=x" is exactly 30 and
  // fits uncut, with the user part gone and the host in lower case. At 16 cells a cut row is 15
  // cells of text plus the ellipsis.
  struct {
    const char* what;
    client::Sponsor s;
    int w;
    rows want;
  } cases[] = {
      {"three lines show the first two; the link as host and path",
       sponsorOf("a", {"First line", "Second line", "Third line"}, {"programming"},
                 "https://user@Lumen.example:8443/cpp?ref=x"),
       30,
       {{"Ad · why?", -7}, {"First line", -1}, {"Second line", -1}, {"→ lumen.example:8443/cpp?ref=x", -8}}},
      {"a first line that cleans to nothing leaves the second",
       sponsorOf("b", {" \x1b[31m \u200b ", "  Second\n  line  ", "Third"}, {"programming"}), 30,
       {{"Ad · why?", -7}, {"Second line", -1}}},
      {"an owner's ad at 20 cells: two head rows", sponsorOf("c", {"Ours"}, {"programming"}, "", true), 20,
       {{"Ad · owner's co", -7}, {"why?", -7}, {"Ours", -1}}},
      {"from 22 cells: one", sponsorOf("c", {"Ours"}, {"programming"}, "", true), 22,
       {{"Ad · owner's co · why?", -7}, {"Ours", -1}}},
      {"a link without a scheme: no link row", sponsorOf("d", {"Text"}, {"programming"}, "lumen.example/cpp"), 30,
       {{"Ad · why?", -7}, {"Text", -1}}},
      {"long lines and links are cut",
       sponsorOf("e", {"A line much longer than the rail"}, {"programming"}, "https://lumen.example/a/long/path"), 16,
       {{"Ad · why?", -7}, {"A line much lon…", -1}, {"→ lumen.example…", -8}}},
  };
  for (const auto& c : cases) {
    sponsorsRig r;
    r.loaded({c.s});
    r.onDistrictList("programming");
    EXPECT_EQ(r.card(c.w), c.want) << c.what;
    // Measured on the raw rows, since card() has trimmed the padding away. Each row must fill the
    // width exactly, short or cut.
    for (const auto& [line, code] : infoSponsorCard(r.m(), c.w)) EXPECT_EQ(term::Width(line.bytes()), c.w) << c.what;
  }
}

TEST(Sponsors, TheLinkRowOpensTheLinkCard) {
  sponsorsRig r;
  client::Sponsor s = sponsorOf("lumen", {"Fast builds"}, {"programming"}, "https://lumen.example/cpp");
  // The name carries a line break, extra spaces and the terminal's clear-screen sequence. The card
  // must show it as "Lumen Tools", with runs of space folded into one and the escape gone.
  s.Name = "Lumen\n  Tools\x1b[2J";
  r.loaded({s});
  r.onDistrictList("programming");
  r.run->run(clickSponsorLink(r.m()));
  ASSERT_TRUE(r.m().overlay);
  EXPECT_EQ(r.m().overlay->title(), "Open link");
  std::string card = r.run->text();
  EXPECT_THAT(card, HasSubstr("Lumen Tools"));
  EXPECT_THAT(card, HasSubstr("This is a sponsor's link."));
  EXPECT_THAT(card, HasSubstr("lumen.example"));

  // No scheme: no row and the click does nothing; nor without a card.
  for (std::string link : {"lumen.example/cpp", ""}) {
    sponsorsRig q;
    q.loaded({sponsorOf("lumen", {"Fast builds"}, {"programming"}, link)});
    q.onDistrictList("programming");
    q.run->run(clickSponsorLink(q.m()));
    EXPECT_FALSE(q.m().overlay) << link;
    // The status line stays empty as well: a click with nothing to open is silent and reports no
    // error.
    EXPECT_EQ(q.m().status.text, "") << link;
  }
  sponsorsRig none;
  // No sponsors are loaded and no district is in view, so the click has to cope with finding no
  // sponsor at all.
  none.run->run(clickSponsorLink(none.m()));
  EXPECT_FALSE(none.m().overlay);
}

TEST(Sponsors, WhyThisAd) {
  sponsorsRig r;
  // Page 40 is the thread that enter opens further down.
  r.loaded({sponsorOf("a", {"Card"}, {"programming"})}, 40);
  r.onDistrictList("programming");
  showSponsorWhy(r.m());
  ASSERT_TRUE(r.m().overlay);
  EXPECT_EQ(ScreenName(r.m()), "WHY THIS AD");
  lines v = r.m().overlay->view(drawCtx(r.m()), 60, 30);
  // The view fills the height it is given, 30 rows here and 3 below. This is asserted before v[0]
  // is read.
  ASSERT_EQ(v.size(), 30u);
  EXPECT_EQ(trimmed(v[0]), "Why this ad");
  std::string all;
  // Rows are joined with a space, so a sentence that wraps at 60 cells can still be matched as one
  // string.
  for (const auto& l : v) all += trimmed(l) + " ";
  EXPECT_THAT(all, HasSubstr("This is an ad. A sponsor paid for this space"));
  EXPECT_THAT(all, HasSubstr("Ads cannot currently be turned off."));
  EXPECT_THAT(all, HasSubstr("enter reads \"How NUVREL pays for itself\" · esc closes"));
  EXPECT_EQ(r.m().overlay->view(drawCtx(r.m()), 60, 3).size(), 3u);
  // Keys that do nothing keep it; enter opens the explaining thread.
  r.run->send(press("x"));
  ASSERT_TRUE(r.m().overlay);
  r.run->send(press("enter"));
  EXPECT_FALSE(r.m().overlay);
  // The reader is for thread 40, the page number from the board document, and enter has also moved
  // the focus to it.
  EXPECT_NE(threadReader(r.m(), 40), nullptr);
  EXPECT_EQ(r.m().focus, paneReader);

  // Without an explaining thread: "esc closes", and enter only closes.
  sponsorsRig q;
  q.loaded({sponsorOf("a", {"Card"}, {"programming"})}, 0);
  // No district list is open in this rig, so the overlay does not depend on a card being in view.
  showSponsorWhy(q.m());
  std::string text;
  for (const auto& l : q.m().overlay->view(drawCtx(q.m()), 60, 30)) text += trimmed(l) + " ";
  EXPECT_THAT(text, HasSubstr("esc closes"));
  EXPECT_THAT(text, Not(HasSubstr("enter reads")));
  q.run->send(press("enter"));
  EXPECT_FALSE(q.m().overlay);
  EXPECT_FALSE(q.m().reader);
  for (std::string key : {"esc", "h", "q"}) {
    // Reopened in each round, because the key before has closed it.
    showSponsorWhy(q.m());
    q.run->send(press(key));
    EXPECT_FALSE(q.m().overlay) << key;
  }
}

TEST(Sponsors, TheHelpShowsTheLegend) {
  sponsorsRig r;
  auto helpText = [&] {
    // The help is built anew on each call, so its text reflects the sponsor state at that moment.
    // That is how one lambda can check before and after.
    auto h = newHelp(r.m());
    std::string out;
    for (const auto& l : h->all(drawCtx(r.m()), 200)) out += trimmed(l) + "\n";
    return out;
  };
  EXPECT_THAT(helpText(), HasSubstr("[CONNECTED]: the author owns, works for or is paid by something this post is about."));
  EXPECT_THAT(helpText(), Not(HasSubstr("[AD]")));
  // An empty list is enough: the ad lines depend on sponsors being switched on, not on there being
  // one.
  r.loaded({});
  EXPECT_THAT(helpText(), HasSubstr("[AD]: a sponsor's account, post or message: paid for."));
  // The operator's name is read from the build settings, so the test holds for a build that sets
  // another name.
  EXPECT_THAT(helpText(), HasSubstr("[AD·OWNER]: an ad from " + std::string(settings::SponsorOperator) +
                                        ", the company that runs NUVREL."));
  // Wrapped to the width.
  for (const auto& l : labelLegend(drawCtx(r.m()), 30)) EXPECT_EQ(term::Width(l.bytes()), 30);
}

// The legend of post labels stands between the keys of this screen and the keys that work
// everywhere, with one empty line on each side.
TEST(Sponsors, TheHelpsLegendStandsBeforeTheKeysEverywhere) {
  sponsorsRig r;
  // Sponsors must be on, or the legend would end at [CONNECTED] and the [AD·OWNER] check below
  // would fail.
  r.loaded({});
  std::vector<std::string> ls;
  for (const auto& l : newHelp(r.m())->all(drawCtx(r.m()), 200)) ls.push_back(trimmed(l));
  // Gives the index of the first line with that start, or ls.size() when there is none, which the
  // assertion on everywhere catches.
  auto at = [&](std::string_view start) {
    return static_cast<size_t>(std::ranges::find_if(ls, [&](const std::string& l) { return l.starts_with(start); }) -
                               ls.begin());
  };
  const size_t legend = at("[CONNECTED]"), everywhere = at("Keys everywhere");
  ASSERT_LT(everywhere, ls.size());
  // Keeps ls[legend - 2] inside the vector; with an unsigned index, 1 - 2 would wrap round to a
  // huge number.
  ASSERT_GE(legend, 2u);
  EXPECT_NE(ls[legend - 2], "") << "a key of this screen";
  EXPECT_EQ(ls[legend - 1], "");
  // The line just before the heading is the empty one, so the last line of the legend is two above
  // it.
  EXPECT_TRUE(ls[everywhere - 2].starts_with("[AD·OWNER]")) << ls[everywhere - 2];
  EXPECT_EQ(ls[everywhere - 1], "");
}

// A label takes its width plus one cell: "[AD]" is 4 + 1 = 5 and "[AD·OWNER]" is 10 + 1 = 11, the
// dot being one cell though two bytes. The agent badge adds 8, so both together are 13.
TEST(Sponsors, BadgeCells) {
  struct {
    bool agent;
    std::string label;
    int want;
  } cases[] = {{false, "", 0}, {true, "", 8}, {false, "[AD]", 5}, {true, "[AD]", 13}, {false, "[AD·OWNER]", 11}};
  for (const auto& c : cases) EXPECT_EQ(badgeCells(c.agent, c.label), c.want) << c.agent << " " << c.label;
}

// ---- the glint ----

const RGB baseColour{120, 160, 200};

// Starts from the house theme and replaces just the background. The dark default leaves bright
// letters readable; the white one used in the colour test does not.
Theme glintTheme(std::optional<RGB> bg = RGB{16, 16, 16}) {
  Theme th = houseTheme();
  th.look.bg = bg;
  return th;
}

// A true colour, which the glint needs: with a basic palette colour the name stays plain.
term::Style baseStyle(RGB c = baseColour) { return term::Style().Foreground(term::Color::RGB(c.R, c.G, c.B)); }

// The segments as (text, colour key): "" for a piece in the plain style.
using keyed = std::vector<std::pair<std::string, std::string>>;
keyed keysOf(const std::vector<seg>& segs, const term::Style& plainStyle) {
  keyed out;
  for (const auto& s : segs) {
    std::string key;
    // A segment without a style, or with one equal to the plain style, gets an empty key. Tests
    // therefore see a colour just where the glint changed something.
    if (s.st && !(*s.st == plainStyle)) {
      term::Color c = s.st->fg();
      key = art::Hex({c.r(), c.g(), c.b()});
    }
    out.emplace_back(s.s, key);
  }
  return out;
}

// Turns on what the glint needs, a coloured theme and the band, in place of the base rig's
// defaults.
struct glintRig : sponsorsRig {
  explicit glintRig(Theme th = glintTheme(), std::string band = "on") : sponsorsRig(std::move(th), std::move(band)) {}
  keyed at(int64_t frame, const std::string& name, const term::Style& st = baseStyle()) {
    // The frame is set directly, so any moment of the sweep can be drawn without running the
    // clock, and in any order.
    m().animFrame = frame;
    return keysOf(sponsorNameSegs(drawCtx(m()), name, st), st);
  }
};

TEST(SponsorGlint, SweepsNowAndThen) {
  glintRig r;
  ASSERT_GT(r.m().geo.bandRows + r.m().geo.mastRows, 0);
  const std::string name = "Technology and more";
  std::set<int64_t> lit;
  // Two full periods of 32 frames, so the repeat is tested along with the first sweep.
  for (int64_t f = 0; f < 64; ++f) {
    keyed k = r.at(f, name);
    // The sweep takes the first 12 frames of each period. In the other 20 the name must come back
    // as one plain segment.
    if (f % 32 >= 12) {
      EXPECT_EQ(k, (keyed{{name, ""}})) << f;
    }
    if (k.size() > 1) lit.insert(f % 32);
    std::string joined;
    for (const auto& [text, key] : k) joined += text;
    // Splitting into segments must neither lose nor repeat a character, whatever the frame.
    EXPECT_EQ(joined, name) << f;
  }
  EXPECT_FALSE(lit.empty());
  EXPECT_TRUE(std::ranges::all_of(lit, [](int64_t f) { return f < 12; }));
  // One character: t = 0.5, lit at frames 5, 6 and 7 of each 32.
  std::set<int64_t> one;
  for (int64_t f = 0; f < 64; ++f) {
    if (r.at(f, "Z") != keyed{{"Z", ""}}) one.insert(f);
  }
  EXPECT_THAT(one, ElementsAre(5, 6, 7, 37, 38, 39));
  // An empty name gives one empty segment, not an empty list.
  EXPECT_EQ(r.at(6, ""), (keyed{{"", ""}}));
  // A foreground that is not a true colour: plain.
  EXPECT_EQ(r.at(6, name, term::Style().Foreground(term::Color::Basic(4))), (keyed{{name, ""}}));
}

// Each case changes one condition of a setup that would otherwise glint, so a failure points to
// the switch that was ignored.
TEST(SponsorGlint, StillWhereMotionIsOff) {
  Theme snapping = glintTheme();
  snapping.look.snap = true;
  struct {
    const char* what;
    Theme th;
    std::string band;
    bool reduce;
  } cases[] = {
      {"reduce_motion", glintTheme(), "on", true},
      {"band static", glintTheme(), "static", false},
      {"band off", glintTheme(), "off", false},
      {"no colour", monoTheme(), "on", false},
      {"a theme that snaps to the palette", snapping, "on", false},
  };
  for (const auto& c : cases) {
    glintRig r(c.th, c.band);
    // Set on the live model after construction, so the setting must be read when the name is
    // drawn.
    r.m().d.Config.UI.ReduceMotion = c.reduce;
    // Frames 0 to 11 are the ones in which a sweep could show; the rest of the period is plain
    // anyway.
    for (int64_t f = 0; f < 12; ++f) EXPECT_EQ(r.at(f, "Technology"), (keyed{{"Technology", ""}})) << c.what << f;
  }
}

// Counts segments: one means a plain name, more than one means the glint has split it.
TEST(SponsorGlint, ZoneNamesGlintOnlyWhereTheyFit) {
  glintRig r;
  const term::Style st = baseStyle();
  // The middle of the 12-frame sweep, when the light stands over the centre of the name.
  r.m().animFrame = 6;
  auto segs = [&](bool sponsored, bool selected, int width, int used) {
    return zoneNameSegs(drawCtx(r.m()), "tech", "Technology", false, sponsored, selected, width, st, used).size();
  };
  // "Technology" is 10 cells, so with 30 used it fills the width of 40 exactly. With 31 used it
  // needs 41, and the glint is dropped.
  EXPECT_GT(segs(true, false, 40, 30), 1u);
  EXPECT_EQ(segs(true, false, 40, 31), 1u);  // the title does not fit beside the rest
  EXPECT_EQ(segs(true, true, 40, 10), 1u);   // selected
  EXPECT_EQ(segs(false, false, 40, 10), 1u);
}

TEST(SponsorGlint, Colours) {
  // The golden segments of one name, theme and frame.
  glintRig r;
  // At frame 6 the light is centred on the name, between the sixth and seventh of its 12
  // characters. The colours fall off evenly on both sides: "or" is brightest, then "s" and the
  // space, then "n" and "Z".
  EXPECT_EQ(r.at(6, "Sponsor Zone"), (keyed{{"Spo", ""},
                                            {"n", "#80b0d0"},
                                            {"s", "#b0c0e0"},
                                            {"or", "#e0e0f0"},
                                            {" ", "#b0c0e0"},
                                            {"Z", "#80b0d0"},
                                            {"one", ""}}));
  EXPECT_EQ(r.at(3, "Sponsor Zone"),
            (keyed{{"S", "#e0e0f0"}, {"p", "#b0c0e0"}, {"o", "#80b0d0"}, {"nsor Zone", ""}}));
  // Frame 41 is frame 9 of the second period, three after the middle. It mirrors frame 3, three
  // before it, with the brightest letter now the last one instead of the first.
  EXPECT_EQ(r.at(41, "Sponsor Zone"),
            (keyed{{"Sponsor Z", ""}, {"o", "#80b0d0"}, {"n", "#b0c0e0"}, {"e", "#e0e0f0"}}));

  // A text colour near white takes its highlight from the gradient; one gradient stop: the built-in four.
  const term::Style pale = baseStyle({250, 250, 250});
  const keyed fromGradient{{"Spo", ""},        {"n", "#f0f0ff"}, {"s", "#d0c0ff"}, {"or", "#b080ff"},
                           {" ", "#e0c0ff"},   {"Z", "#f0f0ff"}, {"one", ""}};
  EXPECT_EQ(r.at(6, "Sponsor Zone", pale), fromGradient);
  Theme oneStop = glintTheme();
  oneStop.look.grad = {RGB{255, 0, 0}};
  glintRig single(oneStop);
  // The single red stop is ignored: the colours equal those of the house theme's gradient.
  EXPECT_EQ(single.at(6, "Sponsor Zone", pale), fromGradient);

  // Every lit channel is a multiple of 16 or 255.
  for (int64_t f = 0; f < 12; ++f) {
    // Three text colours that reach different parts of the calculation: the usual one, one near
    // white that takes the gradient, and one with channels far apart.
    for (const auto& st : {baseStyle(), pale, baseStyle({10, 200, 90})}) {
      for (const auto& [text, key] : r.at(f, "A sponsored zone's long title", st)) {
        if (key.empty()) continue;
        auto c = ParseHex(key);
        ASSERT_TRUE(c) << key;
        // 255 is the one exception because the next multiple of 16, which is 256, does not fit in
        // a channel.
        for (int ch : {c->R, c->G, c->B}) EXPECT_TRUE(ch % 16 == 0 || ch == 255) << key;
      }
    }
  }

  // On a white background the brightest letters would not read: they keep the plain style.
  glintRig light(glintTheme(RGB{255, 255, 255}));
  const term::Style dark = baseStyle({40, 40, 40});
  keyed k = light.at(6, "Z", dark);
  // On the dark background a one-character name is lit at frame 6. Here its highlight would be too
  // close to white, so the letter falls back to plain.
  EXPECT_EQ(k, (keyed{{"Z", ""}}));
  for (int64_t f = 0; f < 12; ++f) {
    for (const auto& [text, key] : light.at(f, "Sponsor Zone", dark)) {
      if (!key.empty()) {
        // Letters at the edge of the light may still be coloured on white, provided each keeps a
        // contrast of at least 3 with the background.
        EXPECT_GE(Contrast(*ParseHex(key), RGB{255, 255, 255}), 3) << f << key;
      }
    }
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
