/*
 * Checks the store's typed put and get methods: a client value must come back equal, from its own
 * item, marked as cached but not offline. Some tests write an item's JSON or copy its file
 * directly, so that a getter meets data that is misshapen or belongs elsewhere. The fixture limits
 * threads to two, which lets a third store show which one is dropped. The last test shares one
 * store between several workers and looks at the folder only after they have finished.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "cache/fixture.hpp"
#include "cache/folder.hpp"
#include "cache/records.hpp"
#include "cache/store.hpp"
#include "client/json.hpp"

namespace nuvrel::cache {
namespace {

using namespace testing;

struct KeptTest : ::testing::Test {
  ScratchHome home;
  // Declared after home because its path comes from there.
  std::shared_ptr<Cache> c = Cache::Open((home.path / "root").string(), "https://b.example", "ann", 2).value();

  // The data of an item as its envelope holds it.
  std::string data(const std::string& name) {
    std::string got = "(missing)";
    c->GetJSON(name, [&](std::string& json) {
      got = json;
      return true;
    });
    return got;
  }
};

TEST_F(KeptTest, ThreadComesBackWholeAndTheLeastRecentGoes) {
  const auto t1 = sampleThread(1), t2 = sampleThread(2), t3 = sampleThread(3);
  ASSERT_TRUE(c->PutThread(t1));
  ASSERT_TRUE(c->PutThread(t2));
  // This read matters for what follows: it turns the order from 2,1 into 1,2, and storing 3 then
  // leaves 3,1.
  auto got = c->Thread(1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Value, t1);
  EXPECT_TRUE(got->FromCache);
  // Reading the store says nothing about the network, so only FromCache is set.
  EXPECT_FALSE(got->Offline);
  ASSERT_TRUE(c->PutThread(t3));  // 1 was used last, so 2 goes
  EXPECT_FALSE(c->Thread(2));
  EXPECT_FALSE(fs::exists(c->Dir() / "thread-2.json"));
  EXPECT_TRUE(c->Thread(1));
  EXPECT_TRUE(c->Thread(3));
}

// A thread long enough to be written in many pieces is kept as one envelope holding exactly its
// encoding, and comes back whole.
TEST_F(KeptTest, ALongThreadIsKeptAsOneEnvelopeOfItsEncoding) {
  const auto t = sampleThread(9, 5000);
  ASSERT_TRUE(c->PutThread(t));
  EXPECT_EQ(data("thread-9.json"), client::json::Encode(t));
  const std::string file = ReadFile(c->Dir() / "thread-9.json");
  EXPECT_TRUE(file.starts_with(R"({"v":2,"saved_at":)")) << file.substr(0, 40);
  // The encoding is followed by a single closing brace, so the data is the last member of the
  // envelope and nothing trails it.
  EXPECT_TRUE(file.ends_with(client::json::Encode(t) + "}"));
  auto got = c->Thread(9);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Value, t);
}

TEST_F(KeptTest, AThreadFileHoldingAnotherThreadIsAMiss) {
  ASSERT_TRUE(c->PutThread(sampleThread(7)));
  fs::copy_file(c->Dir() / "thread-7.json", c->Dir() / "thread-8.json");
  // Lists 8 as a proper key, so the index alone cannot reject it. Only the id inside the copied
  // file, still 7, shows that it is the wrong thread.
  ASSERT_TRUE(c->PutJSON("threads-index.json", R"({"ids":[8,7]})"));
  EXPECT_FALSE(c->Thread(8));
  // Turning down 8 must not cost 7 its key or its file.
  EXPECT_TRUE(c->Thread(7));
}

TEST_F(KeptTest, KeyedItemsNeverShareAName) {
  // Together with the next line this is the case where plain joining fails: "ab" with "c" and "a"
  // with "bc" both run together as "abc".
  ASSERT_TRUE(c->PutDistrictThreads("ab", "c", samplePage("one")));
  ASSERT_TRUE(c->PutDistrictThreads("a", "bc", samplePage("two")));
  ASSERT_TRUE(c->PutFeed("", samplePage("default")));
  ASSERT_TRUE(c->PutFeed("new", samplePage("new")));
  ASSERT_TRUE(c->PutDiscover("", samplePage("discover")));
  // Uses the same pair as the first district page, so zones and districts must differ in their
  // names as well.
  ASSERT_TRUE(c->PutZoneThreads("ab", "c", samplePage("zone")));
  EXPECT_EQ(c->DistrictThreads("ab", "c")->Value.NextCursor, "one");
  EXPECT_EQ(c->DistrictThreads("a", "bc")->Value.NextCursor, "two");
  EXPECT_EQ(c->Feed("")->Value.NextCursor, "default");
  EXPECT_EQ(c->Feed("new")->Value.NextCursor, "new");
  EXPECT_EQ(c->Discover("")->Value.NextCursor, "discover");
  EXPECT_EQ(c->ZoneThreads("ab", "c")->Value.NextCursor, "zone");
  // This pair was stored for a district only, so a hit would mean that the two kinds share a name.
  EXPECT_FALSE(c->ZoneThreads("a", "bc"));
  EXPECT_EQ(c->Feed("")->Value, samplePage("default"));
  // Six puts give six files: none overwrote another, and these kinds bring no index file.
  EXPECT_EQ(entries(c->Dir()).size(), 6u);
}

TEST_F(KeptTest, DataOfTheWrongShapeIsDeleted) {
  // A list where an object is expected; the getter must report a miss and remove the item.
  ASSERT_TRUE(c->PutJSON("board.json", "[1,2]"));
  EXPECT_FALSE(c->Board());
  EXPECT_FALSE(fs::exists(c->Dir() / "board.json"));
  // A key the type does not know is skipped and does not make the item damaged.
  ASSERT_TRUE(c->PutJSON("board.json", R"({"name":"B","unknown_key":{"x":[1]}})"));
  EXPECT_EQ(c->Board()->Value.Name, "B");
  // A null counts as readable: it gives a hit with a default value, not a miss, and the item is
  // not treated as misshapen.
  ASSERT_TRUE(c->PutJSON("board.json", "null"));
  auto empty = c->Board();
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Value, client::BoardInfo{});
}

TEST_F(KeptTest, AProfileIsKeptUnderTheHandleGivenWhateverItsCase) {
  client::Profile p;
  // Differs from the handle used for storing, so the test can tell which of the two names the
  // item.
  p.Handle = "someone-else";
  p.Bio = "kept";
  ASSERT_TRUE(c->PutProfile("Élan", p));
  // The first letter is outside ASCII, so folding only a to z would miss some of these spellings.
  for (const char* handle : {"Élan", "élan", "ÉLAN"}) {
    auto got = c->Profile(handle);
    ASSERT_TRUE(got) << handle;
    EXPECT_EQ(got->Value, p);
    EXPECT_TRUE(got->FromCache);
  }
  EXPECT_FALSE(c->Profile("someone-else"));
  p.Bio = "replaced";
  // A fourth spelling must replace the same item, which is why one profile file and one index
  // entry remain below.
  ASSERT_TRUE(c->PutProfile("éLAN", p));
  EXPECT_EQ(c->Profile("Élan")->Value.Bio, "replaced");
  EXPECT_EQ(entries(c->Dir()),
            (std::vector<std::string>{"profile-" + hashKey("élan") + ".json", "profiles-index.json"}));
  EXPECT_EQ(data("profiles-index.json"), R"({"handles":["élan"]})");
}

// An empty list is kept as an empty array, never as null.
TEST_F(KeptTest, EmptyListsAreWrittenAsArrays) {
  struct Case {
    std::string item;
    std::function<Status()> put;
    // The exact data expected in the envelope, compared as text.
    std::string data;
  };
  const Case cases[] = {
      {"agents.json", [&] { return c->PutAgents({}); }, "[]"},
      {"notices.json", [&] { return c->PutNotices({}); }, "[]"},
      {"radio.json", [&] { return c->PutRadio({}); }, "[]"},
      {"following.json", [&] { return c->PutFollowing({}); }, "[]"},
      {"mod-log.json", [&] { return c->PutModLog({}); }, R"({"entries":[]})"},
      {"rules.json", [&] { return c->PutRules({}); }, R"({"status":"","rules":[],"version":""})"},
  };
  for (const auto& tc : cases) {
    ASSERT_TRUE(tc.put()) << tc.item;
    EXPECT_EQ(data(tc.item), tc.data) << tc.item;
  }
}

}  // namespace
}  // namespace nuvrel::cache

namespace nuvrel::cache {
namespace {

// Many tasks store and read at once; the one lock keeps every index read-modify-write whole.
TEST(KeptConcurrency, IndexStaysConsistentUnderParallelUse) {
  testing::ScratchHome home;
  auto c = Cache::Open((home.path / "root").string(), "https://b.example", "ann", 5).value();
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&c, w] {
      for (int i = 0; i < 12; ++i) {
        // Gives each worker its own range, 0 to 11, 100 to 111 and so on up to 311, so 48
        // different threads compete for five places.
        const int64_t id = w * 100 + i;
        // Only the store must succeed. The read after it may miss, because other workers can push
        // the thread out in between, so its result is ignored.
        EXPECT_TRUE(c->PutThread(testing::sampleThread(id, 1)));
        (void)c->Thread(id);
        (void)c->SetLastEventID(id);
      }
    });
  }
  // The folder is inspected only once no worker can change it any more.
  for (auto& t : workers) t.join();
  std::vector<std::string> threadFiles;
  for (const auto& n : testing::entries(c->Dir())) {
    if (n.starts_with("thread-")) threadFiles.push_back(n);
  }
  // Neither more nor fewer than the limit: a lost index update could leave a stray file or drop
  // one that should stay.
  EXPECT_EQ(threadFiles.size(), 5u);
  for (const auto& n : threadFiles) {
    // Skips the seven characters of "thread-"; the number ends by itself at ".json".
    const int64_t id = std::stoll(n.substr(7));
    auto got = c->Thread(id);
    ASSERT_TRUE(got) << n;
    EXPECT_EQ(got->Value.ID, id);
  }
  // Which id was written last depends on the timing of the workers, so only its presence is
  // checked.
  EXPECT_TRUE(c->LastEventID().second);
}

}  // namespace
}  // namespace nuvrel::cache
