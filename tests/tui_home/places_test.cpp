// Place paths and trails, the loaded levels, the member's own place in config.toml, the openers'
// stacks and the PLACES screen's search.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "clientconfig/config.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/crumbs.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home.hpp"
#include "tui/home/places.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/keypress.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using tui::testing::rig;

TEST(PlacePath, ValidForms) {
  const std::string seg40(40, 'a');
  // 59 letters, a slash and 60 letters make exactly 120 bytes, the longest path accepted; one
  // letter more is refused below.
  std::string at120 = std::string(59, 'a') + "/" + std::string(60, 'b');
  ASSERT_EQ(at120.size(), 120u);
  struct Case {
    std::string path;
    bool ok;
  };
  // A path has one to three segments of lower-case letters and digits, with single hyphens only
  // between them. Empty segments fail, which covers a slash at either end and two in a row. The
  // case with a newline at the end makes sure that the whole string is checked.
  const std::vector<Case> cases = {
      {"us", true},          {"us/al", true},       {"us/al/birmingham", true}, {"us/al/b/c", false},
      {"Us", false},         {"us al", false},      {"-us", false},             {"us-", false},
      {"new--york", false},  {"new-york", true},    {"/us", false},             {"us/", false},
      {"us//al", false},     {"", false},           {at120, true},              {at120 + "b", false},
      {"us/al\n", false},    {"a1/b2-c3", true},
  };
  for (const Case& c : cases) EXPECT_EQ(okPlacePath(c.path), c.ok) << "'" << c.path << "'";
  // A segment turned into a title is cut from 40 to 32 bytes.
  EXPECT_EQ(placeSegTitle("us/" + seg40).size(), 32u) << "cut to the tag limit";
}

// The short form is the last title and the one above it. Of three crumbs only two parts remain, as
// the country is dropped, but a country by itself keeps its single part.
TEST(PlacePath, Trails) {
  const std::vector<placeCrumb> three{{"us", "United States"}, {"us/al", "Alabama"}, {"us/al/bhm", "Birmingham"}};
  EXPECT_EQ(placeShortOf(three), "Birmingham, Alabama");
  EXPECT_EQ(placeShortOf({three[0]}), "United States");
  EXPECT_EQ(placeCrumbParts(three).size(), 2u);
  EXPECT_EQ(placeCrumbParts({three[0]}).size(), 1u);

  // A reference's trail may already end at the place itself, so cleaning adds the place only when
  // it is not there yet.
  client::PlaceRef endsWithItself{"us/al", "Alabama", {{"us", "United States"}, {"us/al", "Alabama"}}};
  EXPECT_EQ(cleanPlaceTrail(&endsWithItself).size(), 2u) << "the place is not repeated";
  client::PlaceRef bare{"us/al", "  ", {}};
  EXPECT_EQ(cleanPlaceTrail(&bare), (std::vector<placeCrumb>{{"us/al", "al"}})) << "a blank title gives the segment";
  // The trail inside this reference is valid, but the path of the reference is not, and that alone
  // empties the result.
  client::PlaceRef invalid{"/eu", "Europe", {{"us", "United States"}}};
  EXPECT_TRUE(cleanPlaceTrail(&invalid).empty()) << "an invalid reference path gives no trail";
  EXPECT_EQ(cleanPlaceTitle("Two\nlines", "x"), "Two lines");

  // Before a title is known, each crumb shows the last segment of its path. Noting a title changes
  // only that path, and a title for an invalid path is not stored at all.
  rig g;
  EXPECT_EQ(placeTrailOf(g.m(), "us/al"), (std::vector<placeCrumb>{{"us", "us"}, {"us/al", "al"}}));
  notePlaceTitle(g.m(), "us/al", "Alabama");
  notePlaceTitle(g.m(), "Bad Path", "Nowhere");
  EXPECT_EQ(placeTrailOf(g.m(), "us/al").back().Title, "Alabama");
  EXPECT_FALSE(g.m().places->placeTitles.contains("Bad Path"));
}

// The thread count is negative on purpose: the loaded level has to show 0 for it.
client::PlaceList level(std::vector<client::PlaceItem> kids) {
  client::PlaceList l;
  l.District = "garden";
  l.Place = client::PlaceRef{"us", "United States", {}};
  l.ThreadCount = -4;
  l.Children = std::move(kids);
  return l;
}

TEST(PlaceLevels, AnswersAndFailures) {
  // Only one of the two children survives, because "US/x" has capitals and is not a valid path.
  // The counts of -1 and -2 on the other one have to come out as 0.
  const client::PlaceList good = level({{.Path = "us/al", .Title = "Alabama", .ThreadCount = -1, .LastActivity = {}, .ChildCount = -2, .Trail = {}},
                                        {.Path = "US/x", .Title = "Skipped", .ThreadCount = 0, .LastActivity = {}, .ChildCount = 0, .Trail = {}}});
  struct Case {
    std::string name;
    std::vector<placesMsg> msgs;
    size_t items;
    bool loaded, failed, modelOffline;
    std::string status;
  };
  auto ok = placesMsg{.district = "garden", .parent = "us", .list = good};
  auto net = placesMsg{.district = "garden", .parent = "us", .err = client::testkit::Unreachable("Places")};
  auto refused = placesMsg{.district = "garden", .parent = "us", .err = client::testkit::NotServed("Places")};
  // An unreachable network marks the model offline and writes no status, while a refusal on a
  // first load writes one. Once the level has loaded, a later refusal marks it failed but keeps
  // its items and stays quiet.
  const std::vector<Case> cases = {
      {"answer", {ok}, 1, true, false, false, ""},
      {"network failure first", {net}, 0, false, true, true, ""},
      {"refusal first", {refused}, 0, false, true, false, "Could not load the places"},
      {"refusal after a load keeps the level", {ok, refused}, 1, true, true, false, ""},
  };
  for (const Case& c : cases) {
    rig g;
    // The answers go through the program's message handling, not straight to onPlaces.
    for (const auto& msg : c.msgs) g.run->send(msg);
    const placeLoad& l = plist(g.m(), "garden", "us");
    EXPECT_EQ(l.items.size(), c.items) << c.name;
    EXPECT_EQ(l.loaded, c.loaded) << c.name;
    EXPECT_EQ(l.failed, c.failed) << c.name;
    EXPECT_FALSE(l.loading) << c.name;
    EXPECT_EQ(g.m().offline, c.modelOffline) << c.name;
    if (c.status.empty()) { EXPECT_EQ(g.m().status.kind, statusNone) << c.name << ": " << g.m().status.text; }
    else { EXPECT_THAT(g.m().status.text, HasSubstr(c.status)) << c.name; }
    // The cases with one item are those in which the good answer arrived, so only they can check
    // the counts and the trail.
    if (c.items == 1) {
      EXPECT_EQ(l.total, 0) << c.name;
      EXPECT_EQ(l.items[0].Threads, 0) << c.name;
      EXPECT_EQ(l.items[0].Children, 0) << c.name;
      EXPECT_EQ(l.trail, (std::vector<placeCrumb>{{"us", "United States"}})) << c.name;
    }
  }
  // With no service there is no command to run, and the level must not be marked as loading, since
  // no answer would come to clear that mark.
  rig none;
  EXPECT_FALSE(cmdPlaces(none.m(), "garden", "")) << "no command without a service";
  EXPECT_FALSE(plist(none.m(), "garden", "").loading);
}

// A folder with a config.toml holding another server's place and a setting of its own.
struct configDir {
  // The folder name holds the process id and a counter, so test processes running side by side,
  // and several folders within one process, do not share a config.toml.
  configDir() {
    dir = fs::temp_directory_path() / ("places_test_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    fs::create_directories(dir);
    clientconfig::Config c = clientconfig::Default();
    c.Server = "https://board.example";
    c.Handle = "mira";
    // The other server's entry comes first, so code that took or overwrote the first entry without
    // comparing servers would fail the tests.
    c.HomePlaces = {{"https://other.example", "de/by", "Bavaria"}, {"https://board.example", "us", "United States"}};
    EXPECT_TRUE(clientconfig::Save(dir, c));
  }
  ~configDir() {
    // One test takes away write permission on the folder. It has to be given back first, or the
    // files inside could not be removed.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  // Reads the file from disk on every call, so what a test compares is what was saved and not what
  // the model remembers.
  clientconfig::Config file() { return clientconfig::Load(dir).config; }
  // Gives the rig the saved config together with its folder, so that setHomePlace writes back to
  // this same file.
  Deps deps() {
    Deps d;
    d.Config = file();
    d.ConfigDir = dir.string();
    return d;
  }
  fs::path dir;
  static inline int n = 0;
};

TEST(HomePlace, SavedToThisServersEntryOnly) {
  configDir cd;
  rig g(cd.deps());
  Model& m = g.m();
  // The result is true although nothing was stored: false is kept for a save that failed, as the
  // test with the unwritable file shows.
  EXPECT_TRUE(setHomePlace(m, "Not/Valid", "x"));
  EXPECT_EQ(homePlace(m)->Path, "us") << "an invalid path changes nothing";
  EXPECT_EQ(cd.file().HomePlaces.size(), 2u);

  // The path replaces this server's entry in place of "us". The handle and the other server's
  // entry are read back to show that the save rewrote the rest of the file unchanged.
  EXPECT_TRUE(setHomePlace(m, "us/al/bhm", "Birmingham, Alabama"));
  EXPECT_EQ(homePlaceTitle(m), "Birmingham, Alabama");
  auto f = cd.file();
  EXPECT_EQ(f.Handle, "mira") << "the rest of the file survives";
  EXPECT_EQ(f.HomePlaceFor("https://other.example")->Path, "de/by");
  EXPECT_EQ(f.HomePlaceFor("https://board.example")->Path, "us/al/bhm");

  // An empty path removes the entry altogether and does not leave one with an empty path behind.
  EXPECT_TRUE(setHomePlace(m, "", ""));
  EXPECT_FALSE(homePlace(m));
  f = cd.file();
  ASSERT_EQ(f.HomePlaces.size(), 1u) << "only this server's entry goes";
  EXPECT_EQ(f.HomePlaces[0].Path, "de/by");
}

TEST(HomePlace, AwkwardAndLongTitlesStillSave) {
  configDir cd;
  rig g(cd.deps());
  // The quote and the backslash need escaping inside a TOML string, and "]]" is what closes a
  // table header, so a careless writer or reader would break on this title.
  const std::string odd = "Quote \" back \\ close ]] end";
  ASSERT_TRUE(setHomePlace(g.m(), "us", odd));
  EXPECT_EQ(cd.file().HomePlaceFor("https://board.example")->Title, odd);
  // A second parser checks that the file is proper TOML and not just something our own loader
  // accepts. Where python3 or its tomllib is not installed, this part is skipped.
  if (std::system("python3 -c 'import tomllib' 2>/dev/null") == 0) {
    std::string cmd = "python3 -c 'import tomllib,sys; d=tomllib.load(open(sys.argv[1],\"rb\")); "
                      "print([h[\"title\"] for h in d[\"home_place\"] if h[\"path\"]==\"us\"][0], end=\"\")' " +
                      (cd.dir / "config.toml").string();
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    // ch is an int so that EOF stays distinct from every byte value.
    for (int ch; (ch = fgetc(p)) != EOF;) out += static_cast<char>(ch);
    pclose(p);
    EXPECT_EQ(out, odd) << "python's TOML reader reads the same title back";
  }
  // Two long titles joined pass the file's 200-byte bound: the saved title is cut between characters.
  std::string longTitle;
  while (longTitle.size() < 199) longTitle += "a";
  // 199 letters and the two bytes of é make 201, one over the bound. Cutting at 200 would keep
  // half a character, so the cut goes back to 199 and drops é with all that follows.
  longTitle += "é, État";
  ASSERT_TRUE(setHomePlace(g.m(), "us/al", longTitle));
  std::string saved = cd.file().HomePlaceFor("https://board.example")->Title;
  EXPECT_EQ(saved, std::string(199, 'a')) << "the two-byte é does not fit and is not split";
}

TEST(HomePlace, AnUnwritableFileKeepsThePlaceForTheRun) {
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> spoil;
  };
  // Two ways to make the save fail: a folder that can be read but not written, and a folder
  // standing where the file should go, so that no file can take its name.
  const std::vector<Case> cases = {
      {"read-only folder", [](const fs::path& d) { fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec); }},
      {"config.toml a folder", [](const fs::path& d) {
         fs::remove(d / "config.toml");
         fs::create_directory(d / "config.toml");
       }},
  };
  for (const Case& c : cases) {
    if (c.name == "read-only folder" && ::geteuid() == 0) continue;  // root writes anywhere
    configDir cd;
    rig g(cd.deps());
    // The config is spoiled only after the rig has read it, so the start goes well and just the
    // save fails.
    c.spoil(cd.dir);
    // False reports the failed save, yet the new place is in force: homePlace gives it for the
    // rest of the run.
    EXPECT_FALSE(setHomePlace(g.m(), "us/ca", "California")) << c.name;
    EXPECT_EQ(g.m().status.text, "Your place is set for this session, but config.toml could not be saved.") << c.name;
    EXPECT_EQ(homePlace(g.m())->Path, "us/ca") << c.name;
  }
}

// Names the screens from index from upwards, which leaves out those that were open before the
// test. Place levels and thread lists show their path in brackets, and an empty one means the top
// level or a list without a place. Other screens give their own name.
std::vector<std::string> stackNames(Model& m, size_t from) {
  std::vector<std::string> out;
  for (size_t i = from; i < m.stack.size(); ++i) {
    auto& s = *m.stack[i];
    if (auto* p = dynamic_cast<placeList*>(&s)) out.push_back("places(" + p->parent + ")");
    else if (auto* l = dynamic_cast<threadList*>(&s)) out.push_back("threads(" + l->place + ")");
    else out.push_back(s.name());
  }
  return out;
}

TEST(PlaceOpeners, StacksDownToTheHomePlace) {
  struct Case {
    std::string home;
    std::vector<std::string> want;
  };
  // Opening the district walks down to the member's place and leaves every level above it on the
  // stack, so back goes up one level at a time. A city ends on its threads, while a country ends
  // on its own level of places. Without a home only the top level opens.
  const std::vector<Case> cases = {
      {"us/al/bhm", {"places()", "places(us)", "places(us/al)", "threads(us/al/bhm)"}},
      {"us", {"places()", "places(us)"}},
      {"", {"places()"}},
  };
  for (const Case& c : cases) {
    Deps d;
    d.Config.Server = "https://board.example";
    if (!c.home.empty()) d.Config.HomePlaces = {{"https://board.example", c.home, "Home"}};
    rig g(d);
    districtRow row{.Slug = "garden", .Title = "Gardening", .PlaceScoped = true};
    g.m().districts = {row};
    size_t base = g.m().stack.size();
    openDistrict(g.m(), row);
    EXPECT_EQ(stackNames(g.m(), base), c.want) << c.home;
  }
  // From level us, a hit three levels down pushes its parent level and then the place; us stays once.
  rig g;
  g.m().districts = {{.Slug = "garden", .Title = "Gardening", .PlaceScoped = true}};
  size_t base = g.m().stack.size();
  // With true as the last argument the chain ends on the level of "us"; with false, in the next
  // call, it ends on the thread list of the target. That call starts from "us", so only the levels
  // below it are pushed.
  openPlaceChain(g.m(), "garden", "Gardening", "", "us", true);
  openPlaceChain(g.m(), "garden", "Gardening", "us", "us/al/bhm", false);
  EXPECT_EQ(stackNames(g.m(), base), (std::vector<std::string>{"places(us)", "places(us/al)", "threads(us/al/bhm)"}));
}

// Outside places, a district with nuvrels opens on them and one without on its threads.
TEST(PlaceOpeners, ADistrictOpensOnItsNuvrelsOrItsThreads) {
  // The row is not place scoped, so only the count decides: 0 opens the threads and 2 opens the
  // list of nuvrels.
  for (int64_t nuvrels : {0, 2}) {
    rig g;
    districtRow row{.Slug = "garden", .Title = "Gardening", .NuvrelCount = nuvrels};
    g.m().districts = {row};
    size_t base = g.m().stack.size();
    openDistrict(g.m(), row);
    EXPECT_EQ(stackNames(g.m(), base), std::vector<std::string>{nuvrels > 0 ? "NUVRELS" : "threads()"}) << nuvrels;
  }
}

TEST(PlaceCrumbs, LeadBackUpTheTree) {
  rig g;
  Model& m = g.m();
  m.districts = {{.Slug = "garden", .Title = "Gardening", .PlaceScoped = true}};
  // No level is loaded in this test, so the crumbs can get their names only from the titles noted
  // here.
  notePlaceTitle(m, "us", "United States");
  notePlaceTitle(m, "us/al", "Alabama");
  notePlaceTitle(m, "us/al/bhm", "Birmingham");
  size_t base = m.stack.size();
  openDistrict(m, m.districts[0]);
  // openDistrict put the top level at base. This adds "us" at base + 1, "us/al" at base + 2 and
  // the city's thread list on top, which is what the indexes below rely on.
  openPlaceChain(m, "garden", "Gardening", "", "us/al/bhm", false);
  auto& top = *m.stack[base];
  auto& al = *m.stack[base + 2];
  // Pairs each crumb's text with the screen it leads to. The last crumb is the screen itself and
  // leads nowhere, so its pointer is null.
  auto crumbsOf = [&](screen& s) {
    std::vector<std::pair<std::string, const screen*>> out;
    for (const crumb& c : screenCrumbs(drawCtx(m), s)) out.emplace_back(c.text, c.to);
    return out;
  };
  using trailT = std::vector<std::pair<std::string, const screen*>>;
  EXPECT_EQ(crumbsOf(top), (trailT{{"Gardening", nullptr}}));
  EXPECT_EQ(crumbsOf(*m.stack[base + 1]), (trailT{{"Gardening", &top}, {"United States", nullptr}}));
  EXPECT_EQ(crumbsOf(al), (trailT{{"Gardening", &top}, {"Alabama", nullptr}})) << "the country is left out";
  EXPECT_EQ(crumbsOf(*m.stack.back()), (trailT{{"Gardening", &top}, {"Alabama", &al}, {"Birmingham", nullptr}}))
      << "the thread list of the city";
}

// Hits as the service sends them: the trail holds the places above the hit.
struct searchAPI : client::testkit::FakeAPI {
  // A test may replace the trail before it searches, to try the other shape an answer can have.
  std::vector<client::PlaceCrumb> trail = {{"us", "US"}, {"us/al", "Alabama"}};
  Result<client::PlaceList> SearchPlaces(const Context&, std::string_view, std::string_view,
                                         std::string_view q) override {
    // The query goes into the call log and into the title of the hit, so a test can tell both what
    // was asked and which answer the list took.
    note("SearchPlaces " + std::string(q));
    client::PlaceList l;
    l.Children = {{.Path = "us/al/bhm", .Title = "Hit for " + std::string(q), .ThreadCount = 0, .LastActivity = {}, .ChildCount = 0, .Trail = trail}};
    return l;
  }
};

// Builds a key that carries only text, as a typed letter does.
term::KeyPressMsg typedKey(std::string text) {
  term::Key k;
  k.text = std::move(text);
  return term::KeyPressMsg{k};
}

TEST(PlaceSearch, OnlyTheCurrentQueryCounts) {
  auto api = std::make_shared<searchAPI>();
  rig g({}, api);
  auto p = newPlaceList("garden", "Gardening", "");
  p->editing = true;
  Model& m = g.m();
  EXPECT_FALSE(p->typed(m, typedKey("b"))) << "one character sends nothing";
  // typed returns the search as a command and the test runs it by hand. It can therefore hold the
  // answer for "bi" back until "bir" has been typed, the order in which a slow service would
  // deliver it.
  term::Cmd two = p->typed(m, typedKey("i"));
  ASSERT_TRUE(two);
  term::Msg twoAnswer = two();
  term::Cmd three = p->typed(m, typedKey("r"));
  ASSERT_TRUE(three);
  // The late answer must change nothing: the list still reports that it is searching, and
  // "Everywhere" remains its only row.
  p->update(m, twoAnswer);
  EXPECT_EQ(p->emptyText(m), "Looking further down…") << "the answer for \"bi\" is dropped";
  EXPECT_EQ(p->rows(m).size(), 1u);
  p->update(m, three());
  EXPECT_EQ(p->emptyText(m), "");
  auto rows = p->rows(m);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].kind, placeHit);
  EXPECT_EQ(rows[1].label, "Hit for bir");
  // Both searches did go out, so it was the answer to the first that was dropped, not the request.
  // The single letter sent none.
  EXPECT_EQ(api->calls(), (std::vector<std::string>{"SearchPlaces bi", "SearchPlaces bir"}));
}

// An answer names the list that asked by its serial: another list waiting on the same query, or a
// list made where the asking one stood, does not take it.
TEST(PlaceSearch, TheAnswerFindsOnlyTheListThatAsked) {
  // Types "b" and then "i" and returns the second command, since one letter does not search yet.
  auto asks = [](Model& m, placeList& l) {
    l.editing = true;
    l.typed(m, typedKey("b"));
    return l.typed(m, typedKey("i"));
  };
  // The one asking, a second list with the same query pending, and a new list at the very address
  // of the first.
  enum class taker { asking, another, madeInItsPlace };
  struct row {
    const char* what;
    taker who;
    bool taken;
  };
  for (const row& c : std::vector<row>{{"the asking list", taker::asking, true},
                                       {"another list asking the same", taker::another, false},
                                       {"a list made where the asking one stood", taker::madeInItsPlace, false}}) {
    auto api = std::make_shared<searchAPI>();
    rig g({}, api);
    Model& m = g.m();
    auto asking = newPlaceList("garden", "Gardening", "");
    term::Cmd search = asks(m, *asking);
    ASSERT_TRUE(search) << c.what;
    term::Msg answer = search();
    std::shared_ptr<placeList> l = asking;
    if (c.who == taker::another) l = newPlaceList("garden", "Gardening", "");
    if (c.who == taker::madeInItsPlace) {
      placeList* at = asking.get();
      // Destroying the list and building another in the same storage gives a new list at an
      // unchanged address. Comparing addresses would wrongly accept the old answer here, while the
      // serial tells the two apart. The shared pointer stays valid because its storage holds a
      // live object again.
      std::destroy_at(at);
      std::construct_at(at);
      // The list is built here without newPlaceList, so the district has to be set by hand before
      // it can search.
      at->district = "garden";
    }
    // The other lists ask for "bi" too, so that the query matches and only the identity of the
    // list can turn the answer away.
    if (c.who != taker::asking) (void)asks(m, *l);
    ASSERT_EQ(l->search.query, "bi") << c.what;
    l->update(m, answer);
    // A list that takes the answer stops loading and gains the hit as a second row. One that does
    // not is still waiting, with "Everywhere" alone.
    EXPECT_EQ(l->search.loading, !c.taken) << c.what;
    EXPECT_EQ(l->rows(m).size(), c.taken ? 2u : 1u) << c.what;
  }
}

TEST(PlaceSearch, HOnAHitTwoLevelsDownSavesItsOwnTitle) {
  // The hit is two levels below the country and its trail comes in both shapes. The saved title
  // has to be the hit's own name and the state, whether or not the trail repeats the hit.
  const std::vector<std::pair<std::string, std::vector<client::PlaceCrumb>>> shapes = {
      {"the places above", {{"us", "US"}, {"us/al", "Alabama"}}},
      {"ending at the hit", {{"us", "US"}, {"us/al", "Alabama"}, {"us/al/bhm", "Hit for bi"}}},
  };
  for (const auto& [name, trail] : shapes) {
    auto api = std::make_shared<searchAPI>();
    api->trail = trail;
    Deps d;
    // Without a server address there would be no entry to keep the place under.
    d.Config.Server = "https://board.example";
    rig g(d, api);
    Model& m = g.m();
    auto p = newPlaceList("garden", "Gardening", "");
    p->editing = true;
    p->typed(m, typedKey("b"));
    term::Cmd search = p->typed(m, typedKey("i"));
    ASSERT_TRUE(search) << name;
    p->update(m, search());
    auto rows = p->rows(m);
    ASSERT_EQ(rows.size(), 2u) << name;
    EXPECT_EQ(rows[1].kind, placeHit) << name;
    p->editing = false;
    // Row 0 is "Everywhere" and row 1 is the hit.
    p->cursor = 1;
    p->key(m, keyMyPlace, {});
    const std::string want = "Hit for bi, Alabama";
    EXPECT_EQ(m.status.text, "Your place is now " + want + ". It is kept only on this computer; the board is never told.")
        << name;
    auto h = homePlace(m);
    ASSERT_TRUE(h) << name;
    EXPECT_EQ(h->Path, "us/al/bhm") << name;
    EXPECT_EQ(h->Title, want) << name;
  }
}

TEST(PlaceSearch, FilterCleaning) {
  auto p = newPlaceList("garden", "Gardening", "");
  // Each control character becomes one blank, which keeps the filter on a single line.
  p->addFilter("a\nb\tc");
  EXPECT_EQ(p->filter, "a b c");
  // The limit is on the whole filter and not on what is added: five characters are there already,
  // so only 55 of the hundred fit.
  p->addFilter(std::string(100, 'x'));
  EXPECT_EQ(p->filter.size(), 60u);
}

// A top level with United States (places under it) and France; Alabama loaded under us.
std::shared_ptr<placeList> placesOn(rig& g, const std::string& level) {
  // Loads both levels through onPlaces before the list is pushed. The thread counts of 3, 1 and 2
  // are the figures that the tests on drawing expect in the rows.
  Model& m = g.m();
  m.districts = {{.Slug = "garden", .Title = "Gardening", .PlaceScoped = true}};
  client::PlaceList top;
  top.Children = {{.Path = "us", .Title = "United States", .ThreadCount = 3, .LastActivity = {}, .ChildCount = 1, .Trail = {}},
                  {.Path = "fr", .Title = "France", .ThreadCount = 1, .LastActivity = {}, .ChildCount = 0, .Trail = {}}};
  onPlaces(m, {.district = "garden", .parent = "", .list = top});
  client::PlaceList us;
  us.Place = client::PlaceRef{"us", "United States", {}};
  us.ThreadCount = 3;
  us.Children = {{.Path = "us/al", .Title = "Alabama", .ThreadCount = 2, .LastActivity = {}, .ChildCount = 0, .Trail = {}}};
  onPlaces(m, {.district = "garden", .parent = "us", .list = us});
  auto p = newPlaceList("garden", "Gardening", level);
  push(m, p);
  return p;
}

std::vector<std::string> rowLabels(placeList& p, Model& m) {
  std::vector<std::string> out;
  for (const auto& r : p.rows(m)) out.push_back(r.label);
  return out;
}

TEST(PlacesScreen, MyPlaceWithH) {
  struct Case {
    std::string name, level, home;
    int cursor;
    std::string notice, homeAfter;
  };
  // Without a home, row 1 at the top is United States; with one, it is "Your place" and the
  // countries move down by one. That is why cursor 1 sets a place in the second case and clears it
  // in the last. Below the top, row 0 is the level itself and can be chosen as well.
  const std::vector<Case> cases = {
      {"Everywhere is no place", "", "", 0, "Everywhere is not a place. Pick a country, a state or a city and press H.", ""},
      {"a child", "", "", 1, "Your place is now United States. It is kept only on this computer; the board is never told.", "us"},
      {"the level row below the top", "us", "", 0,
       "Your place is now United States. It is kept only on this computer; the board is never told.", "us"},
      {"a state under its country", "us", "", 1,
       "Your place is now Alabama, United States. It is kept only on this computer; the board is never told.", "us/al"},
      {"Your place clears it", "", "fr", 1, "Your place is cleared. It was kept only on this computer.", ""},
  };
  for (const Case& c : cases) {
    Deps d;
    d.Config.Server = "https://board.example";
    if (!c.home.empty()) d.Config.HomePlaces = {{"https://board.example", c.home, "France"}};
    rig g(d);
    auto p = placesOn(g, c.level);
    p->cursor = c.cursor;
    p->key(g.m(), keyMyPlace, {});
    EXPECT_EQ(g.m().status.text, c.notice) << c.name;
    auto h = homePlace(g.m());
    // No home at all reads as an empty path here, the same as in the table.
    EXPECT_EQ(h ? h->Path : "", c.homeAfter) << c.name;
  }
}

TEST(PlacesScreen, RowsForTheFilter) {
  Deps d;
  d.Config.Server = "https://board.example";
  d.Config.HomePlaces = {{"https://board.example", "fr", "France"}};
  rig g(d);
  Model& m = g.m();
  auto p = placesOn(g, "");
  EXPECT_EQ(rowLabels(*p, m), (std::vector<std::string>{"Everywhere", "Your place: France", "United States", "France"}));
  // Row 3 is France. Typing "u" leaves two rows, so the cursor has to drop to 1 at once, before
  // any search answer comes, or it would point past the end.
  p->cursor = 3;
  p->editing = true;
  p->typed(m, typedKey("u"));
  EXPECT_EQ(rowLabels(*p, m), (std::vector<std::string>{"Everywhere", "United States"})) << "no Your place with a filter";
  EXPECT_EQ(p->cursor, 1) << "clamped to the fewer rows at once";
  p->typed(m, typedKey("n"));
  client::PlaceList hits;
  // Three hits, of which one may be added. United States is already listed because it matches the
  // filter itself. France does not contain "un", so it can only come as a hit, and it comes twice
  // in the answer.
  hits.Children = {{.Path = "us", .Title = "United States", .ThreadCount = 3, .LastActivity = {}, .ChildCount = 1, .Trail = {}},
                   {.Path = "fr", .Title = "France (hit)", .ThreadCount = 1, .LastActivity = {}, .ChildCount = 0, .Trail = {}},
                   {.Path = "fr", .Title = "France (hit)", .ThreadCount = 1, .LastActivity = {}, .ChildCount = 0, .Trail = {}}};
  p->update(m, placeSearchMsg{.uid = p.get(), .query = "un", .list = hits});
  EXPECT_EQ(rowLabels(*p, m), (std::vector<std::string>{"Everywhere", "United States", "France (hit)"}))
      << "a listed child is not repeated; one the filter missed comes as a hit, once";
  EXPECT_FALSE(p->typed(m, testing::press("up"))) << "moving while editing sends no search";
  // Back has two steps: with a filter set it clears the filter, and the screen stays on top of the
  // stack.
  p->key(m, keyBack, {});
  EXPECT_TRUE(p->filter.empty());
  EXPECT_EQ(&top(m), p.get()) << "back with a filter only clears it";
}

// The member's own place at the top level takes its figures from the loaded level that lists it, else
// from its own loaded level; while none is loaded it shows none, not a wrong 0.
TEST(PlacesScreen, YourPlaceTakesItsFiguresFromTheLevelThatListsIt) {
  struct Case {
    std::string home;
    bool counted;
    int64_t threads;
  };
  // The top level lists only "us" and "fr". "us/al" gets its 2 from the loaded level of "us", and
  // "de" is listed nowhere, so its 4 comes from the total of its own level. "us/al/bham" is in
  // neither, so it is not counted and its 0 must not be shown.
  const std::vector<Case> cases = {
      {"us", true, 3},           // the top level lists it
      {"us/al", true, 2},        // a deeper level once it is loaded
      {"de", true, 4},           // its own level
      {"us/al/bham", false, 0},  // no loaded level holds it
  };
  for (const Case& c : cases) {
    Deps d;
    d.Config.Server = "https://board.example";
    d.Config.HomePlaces = {{"https://board.example", c.home, "Home"}};
    rig g(d);
    Model& m = g.m();
    auto p = placesOn(g, "");
    client::PlaceList de;
    de.Place = client::PlaceRef{"de", "Germany", {}};
    de.ThreadCount = 4;
    onPlaces(m, {.district = "garden", .parent = "de", .list = de});
    // With a home set and no filter, "Your place" is the row right after "Everywhere".
    const placeRow mine = p->rows(m)[1];
    ASSERT_EQ(mine.kind, placeMine) << c.home;
    EXPECT_EQ(mine.counted, c.counted) << c.home;
    EXPECT_EQ(mine.Threads, c.threads) << c.home;
    p->cursor = 1;
    // The screen is synced to the same size it is then drawn at.
    p->sync(m, 60, 10);
    const lines drawn = p->view(drawCtx(m), 60, 10);
    // The header, the filter line and "Everywhere" come first, so "Your place" is the fourth line.
    const std::string row = tuikit::PlainText(lines{drawn[3]});
    EXPECT_THAT(row, HasSubstr("> Your place: Home ")) << c.home;
    // The title "Home" has no digit in it, so a digit anywhere in the row can only be a figure.
    EXPECT_EQ(row.find_first_of("0123456789") != std::string::npos, c.counted) << c.home << ": " << row;
    EXPECT_EQ(tuikit::Words(p->detail(drawCtx(m), 40, 12)).find("Last activity") != std::string::npos, c.counted)
        << c.home;
  }
}

// The rows' columns are sized once for the level: the figures as wide as their widest, the label the
// rest, cut readably only where the columns leave no room; "Your place: " and the marks stay whole.
TEST(PlacesScreen, TheLabelTakesTheRoomTheFiguresLeave) {
  Deps d;
  d.Config.Server = "https://board.example";
  // With its prefix the label is 45 characters and the mark takes 2 more, 47 in all. It is long
  // enough to fit at the widest case and to be cut at the two narrower ones.
  d.Config.HomePlaces = {{"https://board.example", "us/al", "Alabama, United States of America"}};
  rig g(d);
  Model& m = g.m();
  auto p = placesOn(g, "");
  struct Case {
    int w;
    std::vector<std::string> rows;  // the header, the filter line, the rows
  };
  // At 60 the label's 47 and the 13 of " threads last" fill the line exactly. At 48 the figures
  // shrink to their own width and the label ends after a whole word with "…". At 30 more words go,
  // but "Your place: " stays whole, and so does the "›" of the place that has others under it.
  const std::vector<Case> cases = {
      // Room to spare: the figures are as wide as their headings, as far as it goes.
      {60,
       {"Places                                          threads last", "/ to find a place by name",
        "> Everywhere                                          0    -",
        "  Your place: Alabama, United States of America       2    -",
        "  United States \u203a                                     3    -",
        "  France                                              1    -"}},
      // Headings as wide as the figures' columns would cut the label: the figures keep only their own.
      {48,
       {"Places                              threads last", "/ to find a place by name",
        "> Everywhere                                0  -", "  Your place: Alabama, United States of\u2026    2  -",
        "  United States \u203a                           3  -", "  France                                    1  -"}},
      {30,
       {"Places            threads last", "/ to find a place by name", "> Everywhere              0  -",
        "  Your place: Alabama,\u2026   2  -", "  United States \u203a         3  -",
        "  France                  1  -"}},
  };
  for (const Case& c : cases) {
    // The same screen is used for every width, so sync has to size the columns anew each time and
    // keep nothing from the wider case.
    p->sync(m, c.w, 8);
    std::vector<std::string> shown;
    for (const styledLine& l : p->view(drawCtx(m), c.w, 8)) {
      std::string t = stripEscapes(l);
      // For a line of nothing but blanks find_last_not_of gives npos, and adding 1 wraps it to 0,
      // so the whole text is erased and the line is left out of the comparison.
      t.erase(t.find_last_not_of(' ') + 1);
      if (!t.empty()) shown.push_back(t);
    }
    EXPECT_EQ(shown, c.rows) << c.w;
  }
}

// Without a service no load starts, so a level nothing was ever asked for is not drawn as loading,
// from its first frame on and from a context that cannot write the model.
TEST(PlacesScreen, ALevelNothingAskedForIsNotShownLoading) {
  // A rig made without a service, so pushing the level starts no load for it.
  rig g;
  Model& m = g.m();
  m.districts = {{.Slug = "garden", .Title = "Gardening", .PlaceScoped = true}};
  auto p = newPlaceList("garden", "Gardening", "us");
  push(m, p);
  // The const model makes sure that drawing alone gets this right, with no chance to write a flag
  // on the way.
  const std::string drawn = tuikit::Words(p->view(drawCtx(std::as_const(m)), 60, 8));
  // The level's own row is drawn, so the check for "Loading" below does not pass merely because
  // the screen is blank.
  EXPECT_THAT(drawn, HasSubstr("All of"));
  EXPECT_THAT(drawn, Not(HasSubstr("Loading")));
}

}  // namespace
}  // namespace nuvrel::tui
