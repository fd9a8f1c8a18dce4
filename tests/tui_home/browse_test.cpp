// The Browse list: the subscription group, the cursor that never rests on the header, and the
// quiet and activity rules other screens borrow.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "tui/core/bindings.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/line.hpp"
#include "tui/home/browse.hpp"
#include "tui/home/subs.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/fake_api.hpp"

namespace nuvrel::tui {
namespace {

using namespace std::chrono_literals;
using testing::rig;

std::vector<std::string> titles(const std::vector<browseItem>& its) {
  std::vector<std::string> out;
  for (const auto& it : its) out.push_back(it.title);
  return out;
}

// Two zones, their districts, and subscriptions at three levels.
void directory(Model& m, bool withSubs) {
  m.zones = {{.Slug = "tech", .Title = "Technology"}, {.Slug = "life", .Title = "Life"}};
  m.districts = {{.Slug = "prog", .Zone = "tech", .Title = "Programming", .Threads = 4, .Last = 9},
                 {.Slug = "cook", .Zone = "life", .Title = "Cooking", .Threads = 2, .Last = 5},
                 {.Slug = "hw", .Zone = "tech", .Title = "Hardware", .Threads = 1, .Last = 12}};
  client::Subscriptions s;
  if (withSubs) {
    s.Districts.push_back({.Slug = "prog", .Zone = "tech", .Title = "Programming"});
    s.Nuvrels.push_back({.District = "prog", .DistrictTitle = "Programming", .Slug = "cpp", .Title = "C++"});
    s.Subnuvrels.push_back({.Slug = "mods", .District = "prog", .Nuvrel = "cpp"});
  }
  onSubs(m, subsMsg{.e = {.Value = s}, .fresh = true});
}

// Browse on top of a body of that width.
browse& onTop(rig& g, int width) {
  g.run->run(goBrowse(g.m()));
  g.run->send(term::WindowSizeMsg{width, 20});
  return dynamic_cast<browse&>(*g.m().stack.back());
}

TEST(Browse, GroupOrderAndPlacement) {
  rig g;
  browse& b = onTop(g, 50);
  ASSERT_LE(g.m().geo.readerW, 0);
  directory(g.m(), true);
  b.placed = false;
  auto its = b.items(g.m());
  EXPECT_EQ(titles(its), (std::vector<std::string>{"s/mods", "Programming / C++", "Programming", "Zones",
                                                   "Technology", "Life"}));
  EXPECT_TRUE(its[0].unknown) << "no subnuvrel row known without loading";
  EXPECT_TRUE(its[1].unknown) << "the district's nuvrels are not loaded";
  EXPECT_FALSE(its[2].unknown);
  EXPECT_EQ(its[2].threads, 4);
  EXPECT_EQ(its[4].districtsN, 2);
  EXPECT_EQ(its[4].threads, 5);
  EXPECT_EQ(its[4].last, 12);
  b.sync(g.m(), 50, 10);
  EXPECT_EQ(b.cursor, 4) << "first placement on the first zone";
  b.cursor = 0;
  b.sync(g.m(), 50, 10);
  EXPECT_EQ(b.cursor, 0) << "placed once only";
  auto lines = b.view(drawCtx(g.m()), 50, 10);
  EXPECT_NE(stripEscapes(lines[0]).find("Subscribed"), std::string::npos);
}

TEST(Browse, CursorNeverRestsOnHeader) {
  rig g;
  browse& b = onTop(g, 50);
  directory(g.m(), true);
  b.sync(g.m(), 50, 10);
  struct step {
    int from;
    keyID key;
    int to;
  };
  const std::vector<step> steps = {
      {2, keyDown, 4},      // last subscription → first zone
      {4, keyUp, 2},        // first zone → last subscription
      {5, keyPageUp, 0},    // page up to the top
      {0, keyLast, 5},
      {5, keyDown, 5},      // clamped at the end
  };
  for (const auto& s : steps) {
    b.cursor = s.from;
    b.key(g.m(), s.key, {});
    EXPECT_EQ(b.cursor, s.to) << "from " << s.from << " key " << s.key;
  }
  b.fit = 2;
  b.cursor = 5;
  b.key(g.m(), keyPageUp, {});  // lands on the header, moves one above it
  EXPECT_EQ(b.cursor, 2);
  b.cursor = 3;
  b.sync(g.m(), 50, 10);
  EXPECT_EQ(b.cursor, 4) << "sync moves off the header";
}

// The subscriptions answering after the zones put rows above the cursor: it stays on its zone, so
// that S does not act on a row the member never chose.
TEST(Browse, CursorKeepsItsRowWhenRowsComeInAbove) {
  rig g;
  browse& b = onTop(g, 50);
  directory(g.m(), false);
  b.sync(g.m(), 50, 10);
  ASSERT_EQ(b.items(g.m())[static_cast<size_t>(b.cursor)].title, "Technology");
  b.key(g.m(), keyDown, {});
  b.sync(g.m(), 50, 10);
  directory(g.m(), true);
  b.sync(g.m(), 50, 10);
  EXPECT_EQ(b.items(g.m())[static_cast<size_t>(b.cursor)].title, "Life");
  b.key(g.m(), keyUp, {});
  b.sync(g.m(), 50, 10);
  EXPECT_EQ(b.items(g.m())[static_cast<size_t>(b.cursor)].title, "Technology") << "a key still moves it";
}

// The subscriptions answering before the zones: the header stands alone for a while, and the
// cursor is placed on the first zone once it comes, not left on the last subscription.
TEST(Browse, PlacedOnTheFirstZoneWhenTheZonesComeLast) {
  rig g;
  browse& b = onTop(g, 50);
  directory(g.m(), true);
  auto zones = std::exchange(g.m().zones, {});
  b.sync(g.m(), 50, 10);
  ASSERT_EQ(b.items(g.m()).back().title, "Zones");
  g.m().zones = zones;
  b.sync(g.m(), 50, 10);
  EXPECT_EQ(b.items(g.m())[static_cast<size_t>(b.cursor)].title, "Technology");
}

TEST(Browse, GroupOnlyWhereItBelongs) {
  struct cse {
    const char* what;
    int width;
    bool subs;
    std::string zone;
    std::string header;
  };
  const std::vector<cse> cases = {
      {"reader column", 100, true, "", "Zones"},
      {"no subscriptions", 50, false, "", "Zones"},
      {"a zone's screen", 50, true, "tech", "Districts"},
  };
  for (const auto& c : cases) {
    rig g;
    browse& b = onTop(g, c.width);
    directory(g.m(), c.subs);
    b.zone = c.zone;
    auto its = b.items(g.m());
    EXPECT_TRUE(std::ranges::none_of(its, [](const browseItem& i) { return i.head || i.mine; })) << c.what;
    EXPECT_TRUE(stripEscapes(b.view(drawCtx(g.m()), c.width / 2, 10)[0]).starts_with(c.header)) << c.what;
  }
}

TEST(Browse, EmptyListSaysLoadingOrNothing) {
  rig g;
  onTop(g, 50);
  browse top, zone;
  zone.zone = "tech";
  auto second = [&](browse& b) { return stripEscapes(b.view(drawCtx(g.m()), 40, 5)[1]); };
  EXPECT_TRUE(second(top).starts_with("Loading…"));
  EXPECT_TRUE(second(zone).starts_with("Loading…"));
  g.m().districtsFresh = true;
  EXPECT_TRUE(second(zone).starts_with("Nothing here yet.")) << "a zone's screen needs only the districts";
  EXPECT_TRUE(second(top).starts_with("Loading…"));
  g.m().zonesFresh = true;
  EXPECT_TRUE(second(top).starts_with("Nothing here yet."));
}

TEST(Browse, QuietAndActivityOrder) {
  rig g;
  auto now = std::chrono::sys_days{std::chrono::year{2026} / 1 / 1} + 0s;
  g.clock->set(now);
  auto ms = [&](auto ago) {
    return std::chrono::duration_cast<std::chrono::milliseconds>((now - ago).time_since_epoch()).count();
  };
  EXPECT_FALSE(quiet(drawCtx(g.m()), ms(720h))) << "exactly ui.quiet_after is not quiet";
  EXPECT_TRUE(quiet(drawCtx(g.m()), ms(720h + 1ms)));
  EXPECT_TRUE(quiet(drawCtx(g.m()), 0));
  EXPECT_FALSE(quiet(drawCtx(g.m()), ms(1h)));

  std::vector<districtRow> in = {{.Slug = "a", .Last = 5}, {.Slug = "b", .Last = 0}, {.Slug = "c", .Last = 9},
                                 {.Slug = "d", .Last = 5}};
  std::vector<std::string> got;
  for (const auto& d : districtsByActivity(in)) got.push_back(d.Slug);
  EXPECT_EQ(got, (std::vector<std::string>{"c", "a", "d"}));
  EXPECT_EQ(in[0].Slug, "a") << "the input is not changed";
}

TEST(Browse, LocationAndDetail) {
  rig g;
  directory(g.m(), false);
  g.m().zones[0].Subscribed = true;
  browse b;
  b.zone = "tech";
  b.title = "Technology";
  EXPECT_EQ(b.location(g.m()), "Browse · Technology");
  b.cursor = 1;  // Hardware, covered by its zone
  std::string all;
  for (const auto& l : b.detail(drawCtx(g.m()), 60, 20)) all += stripEscapes(l) + "\n";
  EXPECT_NE(all.find("Subscribed: through Technology"), std::string::npos) << all;
  EXPECT_NE(all.find("You still see it through Technology."), std::string::npos) << all;
  EXPECT_NE(all.find("Posting:  · Agents: "), std::string::npos) << all;
}

// Beside a reader column, which tells the selected entry's counts, the count columns give way,
// threads first, until every name fits whole; without one they stay and a long name is cut.
TEST(Browse, CountColumnsGiveWayToNamesBesideTheReader) {
  struct Case {
    const char* what;
    int width;  // of the terminal: 80 has a reader column, 50 none
    std::string name;
    bool threads, last, whole;
  };
  const std::string longName(44, 'n');
  const std::vector<Case> cases = {
      {"both fit", 80, "Life", true, true, true},
      {"threads give way", 80, "Everyday life", false, true, true},
      {"then last", 80, "Everyday life and home", false, false, true},
      {"a name too long for the list is cut with none", 80, longName, false, false, false},
      {"no reader column: both stay", 50, longName, true, true, false},
  };
  for (const Case& c : cases) {
    rig g;
    browse& b = onTop(g, c.width);
    ASSERT_EQ(g.m().geo.readerW > 0, c.width == 80) << c.what;
    g.m().zones = {{.Slug = "tech", .Title = "Tech"}, {.Slug = "z", .Title = c.name}};
    b.sync(g.m(), g.m().geo.listW, 10);
    auto lines = b.view(drawCtx(g.m()), g.m().geo.listW, 10);
    std::string head = stripEscapes(lines[0]), named = stripEscapes(lines[2]);
    EXPECT_EQ(head.find("threads") != std::string::npos, c.threads) << c.what << ": " << head;
    EXPECT_EQ(head.find("last") != std::string::npos, c.last) << c.what << ": " << head;
    EXPECT_EQ(named.find(c.name) != std::string::npos, c.whole) << c.what << ": " << named;
  }
}

// A directory that answers with the flags it holds now and takes subscription changes.
struct directoryAPI : client::testkit::FakeAPI {
  bool zoneSubbed = false, districtSubbed = false;
  Result<std::vector<client::Zone>> Zones(const Context&) override {
    client::Zone z;
    z.Slug = "tech";
    z.Title = "Technology";
    z.Subscribed = zoneSubbed;
    return std::vector<client::Zone>{z};
  }
  Result<std::vector<client::District>> Districts(const Context&, std::string_view) override {
    client::District d;
    d.Slug = "prog";
    d.Zone = "tech";
    d.Title = "Programming";
    d.Subscribed = districtSubbed;
    return std::vector<client::District>{d};
  }
  Status SubscribeZone(const Context&, std::string_view) override { return {}; }
  Status SubscribeDistrict(const Context&, std::string_view) override { return {}; }
};

TEST(Browse, SubscribeSurvivesADirectoryAnswerAskedBeforeIt) {
  for (bool zone : {true, false}) {
    auto api = std::make_shared<directoryAPI>();
    rig g({}, api);
    g.run->run(cmdTaxonomy(g.m()));
    g.run->run(goBrowse(g.m()));
    if (!zone) push(g.m(), newBrowse("tech", "Technology"));
    auto& b = dynamic_cast<browse&>(*g.m().stack.back());
    b.cursor = 0;
    auto shown = [&] { return b.items(g.m()).at(0).subscribed; };
    ASSERT_FALSE(shown()) << zone;

    term::Cmd late = cmdTaxonomy(g.m());  // Browse's reload, still out
    g.run->run(b.key(g.m(), keySubscribe, term::Key{}));
    ASSERT_TRUE(shown()) << zone;
    g.run->run(std::move(late));
    EXPECT_TRUE(shown()) << zone << ": the late answer keeps the change";

    // A reload asked after the change speaks for the board again.
    g.run->run(cmdTaxonomy(g.m()));
    EXPECT_FALSE(shown()) << zone << ": the board says no now";
    (zone ? api->zoneSubbed : api->districtSubbed) = true;
    g.run->run(cmdTaxonomy(g.m()));
    EXPECT_TRUE(shown()) << zone;
  }
}

}  // namespace
}  // namespace nuvrel::tui
