/*
 * Checks the index that keeps a bounded list of keys, most recent first, beside each family of
 * item files. The tests store and read through putIndexed and readIndexed, then compare the index
 * data and the files in the folder. Index and files may disagree for a while: a read drops a bad
 * key from the index, and a file without a key goes at the next store of its kind. The fixture
 * opens a store on a scratch folder, and tests that need a limit open it again first.
 */
#include <gtest/gtest.h>

#include "cache/fixture.hpp"
#include "cache/folder.hpp"
#include "cache/store.hpp"
#include "client/json_writer.hpp"

namespace nuvrel::cache {
namespace {

using namespace testing;
using Kind = Cache::Indexed;

// An item's data as already encoded JSON.
EncodeFn raw(std::string json) {
  // Raw writes the text as it stands, so the caller must pass valid JSON.
  return [json = std::move(json)](client::json::Writer& w) { w.Raw(json); };
}

struct IndexTest : ::testing::Test {
  ScratchHome home;
  std::shared_ptr<Cache> c;

  void open(int64_t maxThreads) {
    c = Cache::Open((home.path / "root").string(), "https://b.example", "ann", maxThreads).value();
  }
  void SetUp() override { open(0); }

  void putThread(int64_t id) { ASSERT_TRUE(c->putIndexed(Kind::Threads, std::to_string(id), raw(threadJSON(id)))); }
  static std::string threadJSON(int64_t id) { return R"({"id":)" + std::to_string(id) + "}"; }
  // Gives the item's data, or nothing on a miss. Passing false for ok plays a caller that could
  // read the data but found that it belongs to another object.
  std::optional<std::string> readThread(int64_t id, bool ok = true) {
    std::string got;
    auto at = c->readIndexed(
        Kind::Threads, std::to_string(id),
        [&](std::string_view json) {
          got = json;
          return true;
        },
        [&] { return ok; });
    if (!at) return std::nullopt;
    return got;
  }
  // The data of an item as the envelope holds it.
  std::string data(const std::string& name) {
    // Stays in place when the item cannot be read, so a failed comparison says so.
    std::string got = "(missing)";
    c->GetJSON(name, [&](std::string_view json) {
      got = json;
      return true;
    });
    return got;
  }
  bool has(const std::string& name) { return fs::exists(c->Dir() / name); }
};

TEST_F(IndexTest, CapKeepsTheMostRecentAndDeletesTheRest) {
  open(2);
  putThread(1);
  putThread(2);
  // The index goes [1], [2,1], [3,2]: the third store pushes 1 past the limit of two, and its file
  // goes with it.
  putThread(3);
  EXPECT_EQ(data("threads-index.json"), R"({"ids":[3,2]})");
  EXPECT_FALSE(has("thread-1.json"));
  EXPECT_TRUE(has("thread-2.json"));
  EXPECT_EQ(readThread(3), threadJSON(3));
  EXPECT_FALSE(readThread(1));

  putThread(2);  // already kept: moves to the front, once
  EXPECT_EQ(data("threads-index.json"), R"({"ids":[2,3]})");
}

TEST_F(IndexTest, ReadingMovesToTheFrontOnlyWhenNeeded) {
  // Leaves the index as [3,2,1].
  for (int64_t id : {1, 2, 3}) putThread(id);
  const SavedTime later{std::chrono::milliseconds(42)};
  // From here on a rewritten index carries this time, so its saved time tells whether a read wrote
  // it.
  c->SetClock([&] { return later; });
  EXPECT_EQ(readThread(3), threadJSON(3));  // already first: the index is not rewritten
  EXPECT_NE(c->GetJSON("threads-index.json", [](std::string_view) { return true; }), later);
  // 1 was last, so this read has to rewrite the index, from [3,2,1] to [1,3,2].
  EXPECT_EQ(readThread(1), threadJSON(1));
  EXPECT_EQ(data("threads-index.json"), R"({"ids":[1,3,2]})");
  EXPECT_EQ(c->GetJSON("threads-index.json", [](std::string_view) { return true; }), later);
}

TEST_F(IndexTest, UnindexedFilesAreNotReadAndGoAtTheNextStore) {
  putThread(1);
  // PutJSON writes the file without touching the index, which leaves an item that no key leads to.
  ASSERT_TRUE(c->PutJSON("thread-7.json", threadJSON(7)));
  ASSERT_TRUE(c->PutJSON("thread-x.json", "{}"));
  EXPECT_FALSE(readThread(7));
  EXPECT_TRUE(has("thread-7.json"));
  putThread(2);
  EXPECT_FALSE(has("thread-7.json"));
  // Goes although "x" is not a number: the clean-up does not depend on the name holding a thread
  // id.
  EXPECT_FALSE(has("thread-x.json"));
  // The index's own name also begins with "thread", so the clean-up must tell "threads-index.json"
  // from "thread-" items.
  EXPECT_TRUE(has("threads-index.json"));
  EXPECT_TRUE(has("thread-1.json"));
}

TEST_F(IndexTest, AnItemHoldingAnotherObjectIsAMissThatDropsTheKey) {
  putThread(7);
  putThread(9);
  EXPECT_FALSE(readThread(7, /*ok=*/false));
  EXPECT_EQ(data("threads-index.json"), R"({"ids":[9]})");
  EXPECT_TRUE(has("thread-7.json"));  // until the next store prunes it
  // 9 is already first in the index, yet storing it again still clears out the file that lost its
  // key.
  putThread(9);
  EXPECT_FALSE(has("thread-7.json"));
}

TEST_F(IndexTest, DamagedItemOrIndexIsDroppedAndStartsOver) {
  putThread(1);
  putThread(2);
  WriteFile(c->Dir() / "thread-1.json", "garbage");
  EXPECT_FALSE(readThread(1));
  EXPECT_EQ(data("threads-index.json"), R"({"ids":[2]})");

  // A readable envelope whose ids are a string instead of a list. The index is deleted as a whole,
  // so 2 is a miss although its file was stored properly.
  WriteFile(c->Dir() / "threads-index.json", R"({"v":2,"saved_at":1,"data":{"ids":"nope"}})");
  EXPECT_FALSE(readThread(2));
  EXPECT_FALSE(has("threads-index.json"));
  putThread(5);
  // The new index knows only 5, so the files left from before are gone.
  EXPECT_EQ(entries(c->Dir()), (std::vector<std::string>{"thread-5.json", "threads-index.json"}));
}

TEST_F(IndexTest, KindsAreKeptApart) {
  putThread(1);
  // Stored before the conversation item so that the clean-up for that kind runs over it;
  // "conversations.json" must not be taken for a "conv-" item.
  ASSERT_TRUE(c->PutJSON("conversations.json", "{}"));
  ASSERT_TRUE(c->putIndexed(Kind::Convs, "1", raw("[]")));
  ASSERT_TRUE(c->putIndexed(Kind::Profiles, "ann", raw("{}")));
  EXPECT_EQ(entries(c->Dir()), (std::vector<std::string>{"conv-1.json", "conversations.json", "convs-index.json",
                                                         "profile-" + hashKey("ann") + ".json", "profiles-index.json",
                                                         "thread-1.json", "threads-index.json"}));
  // The index holds the handle itself, while the file name holds its hash.
  EXPECT_EQ(data("profiles-index.json"), R"({"handles":["ann"]})");
}

TEST_F(IndexTest, ProfilesKeepFiftyWhateverTheThreadLimit) {
  open(3);
  // Stores user0 to user50, one more than the fifty kept, so only user0 falls out. The limit of 3
  // given above applies to threads alone.
  for (int i = 0; i < 51; ++i) ASSERT_TRUE(c->putIndexed(Kind::Profiles, "user" + std::to_string(i), raw("{}")));
  EXPECT_FALSE(has("profile-" + hashKey("user0") + ".json"));
  EXPECT_TRUE(has("profile-" + hashKey("user1") + ".json"));
  int profiles = 0;
  // Adds one for each match. The trailing dash leaves out "profiles-index.json".
  for (const auto& n : entries(c->Dir())) profiles += n.starts_with("profile-");
  EXPECT_EQ(profiles, 50);
}

TEST_F(IndexTest, MemoryModeKeepsTheSameRules) {
  c = Cache::NewMemory(2);
  for (int64_t id : {1, 2, 3}) putThread(id);
  EXPECT_EQ(data("threads-index.json"), R"({"ids":[3,2]})");
  auto all = c->names().value();
  // Sorted so that the comparison does not depend on the order in which names() lists them.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::string>{"thread-2.json", "thread-3.json", "threads-index.json"}));
}

}  // namespace
}  // namespace nuvrel::cache
