/*
 * Exercises the Cache on a real folder and in memory: the envelope around each item, what counts
 * as a miss, where the folder lies and who may read it, and what Destroy removes. Folder tests
 * work inside a ScratchHome and mostly go through openAt, then plant or inspect files directly to
 * see what the store did behind its interface. A damaged item is expected to vanish on reading, so
 * checks of the folder come after the read that causes them.
 */
#include "cache/store.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "cache/fixture.hpp"
#include "cache/folder.hpp"

namespace nuvrel::cache {
namespace {

using namespace testing;
using std::chrono::milliseconds;

// Ends in 123 milliseconds, so a time cut to whole seconds on the way to disk or back would not
// compare equal.
const SavedTime fixedTime{milliseconds(1700000000123)};

// A failed open is recorded with its error text and gives null. The maxThreads default of 0
// selects the store's own limit, which is 50.
std::shared_ptr<Cache> openAt(const fs::path& root, std::string_view handle = "ann", int64_t maxThreads = 0) {
  auto c = Cache::Open(root.string(), "https://board.example/", handle, maxThreads);
  EXPECT_TRUE(c) << (c ? "" : c.error().text());
  return c ? *c : nullptr;
}

// Reads an item as raw JSON text; nothing on a miss.
std::optional<std::string> getText(Cache& c, std::string_view name) {
  // The decoder is not called for null data, so this start value lets a hit on null come back as
  // "null" while a miss gives nullopt.
  std::string got = "null";
  auto at = c.GetJSON(name, [&](std::string_view json) {
    got = json;
    return true;
  });
  if (!at) return std::nullopt;
  return got;
}

TEST(Store, WritesTheExactEnvelopeOwnerOnlyAndReadsItBack) {
  ScratchHome home;
  auto c = openAt(home.path / "root");
  c->SetClock([] { return fixedTime; });
  ASSERT_TRUE(c->PutJSON("board.json", R"({"name":"Board","n":[1,2]})"));
  const fs::path item = c->Dir() / "board.json";
  EXPECT_EQ(ReadFile(item), R"({"v":2,"saved_at":1700000000123,"data":{"name":"Board","n":[1,2]}})");
  EXPECT_EQ(ModeOf(item), 0600u);
  EXPECT_EQ(ModeOf(c->Dir()), 0700u);
  // The exact listing also shows that the temporary file used for writing is gone.
  EXPECT_EQ(entries(c->Dir()), std::vector<std::string>{"board.json"});

  std::string data;
  auto at = c->GetJSON("board.json", [&](std::string_view json) {
    data = json;
    return true;
  });
  ASSERT_TRUE(at);
  EXPECT_EQ(*at, fixedTime);
  EXPECT_EQ(data, R"({"name":"Board","n":[1,2]})");
}

// The envelope is made in the data's own buffer, grown or not: the same bytes either way.
TEST(Store, TheEnvelopeIsTheSameWhereverTheDataLies) {
  const std::string big = "\"" + std::string(200'000, 'x') + "\"";
  struct Case {
    const char* what;
    std::string data;
    size_t room;
    std::string want;
  };
  // Empty data is stored as null, so the envelope stays valid JSON. The large text is 200002 bytes
  // with its quotes, tried both without spare capacity and with 4096 bytes of it.
  const Case cases[] = {
      {"no data", "", 0, "null"},
      {"small", "[1]", 0, "[1]"},
      {"large, no room", big, 0, big},
      {"large, room to spare", big, 4096, big},
  };
  ScratchHome home;
  auto c = openAt(home.path / "root");
  c->SetClock([] { return fixedTime; });
  for (const auto& tc : cases) {
    std::string data = tc.data;
    // Shrinking first makes the reserve below set the spare room, whatever capacity the copy came
    // with. The request is not binding, but the expected bytes don't depend on it.
    data.shrink_to_fit();
    data.reserve(data.size() + tc.room);
    // The item takes over the buffer, which is why each case works on its own copy of the data.
    ASSERT_TRUE(c->PutJSON("board.json", std::move(data))) << tc.what;
    EXPECT_EQ(ReadFile(c->Dir() / "board.json"), R"({"v":2,"saved_at":1700000000123,"data":)" + tc.want + "}")
        << tc.what;
  }
}

TEST(Store, DamagedItemsAreMissesAndDeleted) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each row spoils the envelope in its own way. Versions on both sides of 2 are refused, and so
  // is a 2 written as text.
  const Case cases[] = {
      {"version 1", R"({"v":1,"saved_at":5,"data":{}})"},
      {"version 3", R"({"v":3,"saved_at":5,"data":{}})"},
      {"no version", R"({"saved_at":5,"data":{}})"},
      {"version as text", R"({"v":"2","saved_at":5,"data":{}})"},
      {"not JSON", "this is not json"},
      {"no data", R"({"v":2,"saved_at":5})"},
      {"truncated", R"({"v":2,"saved_at":5,"data":{"a":)"},
      {"trailing bytes", R"({"v":2,"saved_at":5,"data":{}} x)"},
      {"saved_at not a number", R"({"v":2,"saved_at":"x","data":{}})"},
      {"an array", R"([2,5,{}])"},
      {"empty", ""},
      {"bad UTF-8", "{\"v\":2,\"saved_at\":5,\"data\":\"\xff\"}"},
  };
  ScratchHome home;
  auto c = openAt(home.path / "root");
  for (const auto& tc : cases) {
    // Planted anew for each row, since the read before it deletes the file.
    WriteFile(c->Dir() / "zones.json", tc.bytes);
    EXPECT_FALSE(getText(*c, "zones.json")) << tc.what;
    EXPECT_FALSE(fs::exists(c->Dir() / "zones.json")) << tc.what;
  }
}

TEST(Store, DataTheDecoderRefusesIsDeleted) {
  ScratchHome home;
  auto c = openAt(home.path / "root");
  ASSERT_TRUE(c->PutJSON("board.json", "[1,2]"));
  // The envelope is sound here; a decoder that returns false is enough to make the item a miss and
  // have it deleted.
  EXPECT_FALSE(c->GetJSON("board.json", [](std::string_view) { return false; }));
  EXPECT_FALSE(fs::exists(c->Dir() / "board.json"));
}

TEST(Store, NullDataAndUnknownKeysAreHits) {
  ScratchHome home;
  auto c = openAt(home.path / "root");
  WriteFile(c->Dir() / "a.json", R"({"v":2,"saved_at":7,"data":null})");
  bool called = false;
  // The lambda would return true if called, so only the flag can show that null data bypasses the
  // decoder.
  auto at = c->GetJSON("a.json", [&](std::string_view) { return called = true; });
  ASSERT_TRUE(at);
  EXPECT_FALSE(called);
  EXPECT_EQ(at->time_since_epoch(), milliseconds(7));

  // Key order, spacing and extra keys in the envelope don't matter. The decoder gets the data's
  // own text without the blanks around it, and unknown keys inside the data are passed on.
  WriteFile(c->Dir() / "b.json", R"({ "extra": [1, {"x": 2}], "data" : {"k":1,"new":true} , "v":2, "saved_at":9 })");
  EXPECT_EQ(getText(*c, "b.json"), R"({"k":1,"new":true})");
  WriteFile(c->Dir() / "c.json", R"({"v":2,"saved_at":9,"data":"text"})");
  EXPECT_EQ(getText(*c, "c.json"), R"("text")");
}

TEST(Store, MissingItemIsAQuietMiss) {
  ScratchHome home;
  auto c = openAt(home.path / "root");
  ASSERT_TRUE(c->PutJSON("zones.json", "[]"));
  EXPECT_FALSE(getText(*c, "board.json"));
  // Unlike a damaged item, a missing one leaves the folder as it was.
  EXPECT_EQ(entries(c->Dir()), std::vector<std::string>{"zones.json"});
}

TEST(Store, ItemThatIsAPipeIsAQuietMissWithoutBlocking) {
  ScratchHome home;
  auto c = openAt(home.path / "root");
  const fs::path pipe = c->Dir() / "board.json";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::promise<bool> hit;
  auto done = hit.get_future();
  // A plain open of a pipe for reading waits for a writer, so the read runs in its own thread and
  // a store that blocks fails the test instead of hanging it.
  std::thread reader([&] { hit.set_value(getText(*c, "board.json").has_value()); });
  const bool inTime = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // Opening the write end lets a waiting reader through, and closing it at once gives that reader
  // end of file, so the join below can finish.
  if (!inTime) ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));  // lets a blocked open go on
  // Must come before the assertion: leaving the test with a joinable std::thread would end the
  // process.
  reader.join();
  ASSERT_TRUE(inTime) << "the read blocked on the pipe";
  EXPECT_FALSE(done.get());
  EXPECT_TRUE(c->PutJSON("zones.json", "[]"));  // the store is not held up
}

TEST(Store, OpeningSweepsOnlyStaleTemporaryFilesOfOurs) {
  ScratchHome home;
  auto c = openAt(home.path / "root");
  // Two minutes is old enough to be swept, while a file written just now may belong to a write
  // still going on.
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  // Just the first name meets every condition: the .tmp- prefix with 16 hex digits, and an old
  // time. The second has the wrong form, the third is fresh, and the last is an ordinary item.
  for (const char* name : {".tmp-0123456789abcdef", ".tmp-notours", ".tmp-fedcba9876543210", "keep.json"}) {
    WriteFile(c->Dir() / name, "{}");
    if (std::string_view(name) != ".tmp-fedcba9876543210") fs::last_write_time(c->Dir() / name, old);
  }
  // Name and age both fit, but it is a folder, so the sweep must leave it.
  fs::create_directory(c->Dir() / ".tmp-00112233445566aa");
  fs::last_write_time(c->Dir() / ".tmp-00112233445566aa", old);
  // The returned store is not needed; opening the same root again is what runs the sweep.
  openAt(home.path / "root");
  EXPECT_EQ(entries(c->Dir()), (std::vector<std::string>{".tmp-00112233445566aa", ".tmp-fedcba9876543210",
                                                         ".tmp-notours", "keep.json"}));
}

TEST(Store, FailedWriteLeavesNoTemporaryFile) {
  ScratchHome home;
  auto c = openAt(home.path / "root");
  fs::create_directories(c->Dir() / "board.json" / "inside");  // the rename cannot replace a folder
  EXPECT_FALSE(c->PutJSON("board.json", "{}"));
  EXPECT_EQ(entries(c->Dir()), std::vector<std::string>{"board.json"});
}

TEST(Store, MemoryModeWritesNothing) {
  ScratchHome home;
  auto c = Cache::NewMemory(0);
  EXPECT_TRUE(c->InMemory());
  EXPECT_TRUE(c->Dir().empty());
  c->SetClock([] { return fixedTime; });
  ASSERT_TRUE(c->PutJSON("board.json", R"({"a":1})"));
  EXPECT_EQ(getText(*c, "board.json"), R"({"a":1})");
  EXPECT_EQ(c->names().value(), std::vector<std::string>{"board.json"});
  EXPECT_TRUE(entries(home.path).empty());
  // Dir() is empty in memory mode, so a path built from it by mistake would be relative and land
  // in the working directory.
  EXPECT_FALSE(fs::exists(fs::current_path() / "board.json"));
  ASSERT_TRUE(c->Destroy());
  EXPECT_FALSE(getText(*c, "board.json"));
}

TEST(Store, MaxThreadsZeroOrLessKeepsFifty) {
  ScratchHome home;
  for (int64_t given : {0, -5}) {
    EXPECT_EQ(Cache::NewMemory(given)->MaxThreads(), 50);
    EXPECT_EQ(openAt(home.path / "root", "ann", given)->MaxThreads(), 50);
    // New takes the store folder itself rather than a root, and must apply the same default.
    EXPECT_EQ(Cache::New(home.path / "n", given).value()->MaxThreads(), 50);
  }
  EXPECT_EQ(Cache::NewMemory(2)->MaxThreads(), 2);
}

TEST(Folder, OneFolderPerServerAndAccount) {
  ScratchHome home;
  const auto base = DefaultDir("https://board.example", "ann").value();
  EXPECT_EQ(base.parent_path(), home.path / "xdg" / "nuvrel");
  EXPECT_EQ(base.filename().string().size(), 16u);
  // Trailing slashes, blanks around the handle and its letter case don't change the folder, so "
  // ANN\t" and "ann" share one.
  EXPECT_EQ(DefaultDir("https://board.example///", "  ANN\t").value(), base);
  EXPECT_NE(DefaultDir("https://other.example", "ann").value(), base);
  EXPECT_NE(DefaultDir("https://board.example", "bob").value(), base);
  // The key is the first 16 hex digits, that is 8 bytes, of the digest.
  EXPECT_EQ(hashKey(""), "e3b0c44298fc1c14");  // SHA-256 of nothing
}

TEST(Folder, UserCacheFolderComesFromTheEnvironment) {
  ScratchHome home;
  ::setenv("XDG_CACHE_HOME", "relative/path", 1);
  // A relative XDG_CACHE_HOME is an error and does not fall back to HOME; the fallback applies
  // once the variable is unset.
  EXPECT_FALSE(UserCacheDir());
  ::unsetenv("XDG_CACHE_HOME");
  const char* h = std::getenv("HOME");
  // Copied into a string because the setenv below may invalidate the pointer from getenv.
  std::string oldHome = h ? h : "";
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(UserCacheDir().value(), fs::path("/home/someone/.cache"));
  ::unsetenv("HOME");
  // With neither variable set, an empty root has no default to resolve to, so opening fails.
  EXPECT_FALSE(Cache::Open("", "https://b.example", "ann", 0));
  ::setenv("HOME", oldHome.c_str(), 1);
}

TEST(Open, DefaultRootIsCreatedOwnerOnly) {
  ScratchHome home;
  auto c = Cache::Open("", "https://board.example", "Ann", 0);
  ASSERT_TRUE(c);
  EXPECT_EQ((*c)->Dir(), DefaultDir("https://board.example", "ann").value());
  EXPECT_TRUE(fs::is_directory((*c)->Dir()));
  EXPECT_EQ(ModeOf((*c)->Dir()), 0700u);
  EXPECT_EQ(ModeOf((*c)->Dir().parent_path()), 0700u);
}

TEST(Open, UnsafeRootOrStoreFolderIsRefusedAndLeftAlone) {
  ScratchHome home;
  const fs::path file = home.path / "file";
  WriteFile(file, "x");
  auto c = Cache::Open(file.string(), "https://b.example", "ann", 0);
  ASSERT_FALSE(c);
  EXPECT_TRUE(errors::is(c.error(), ErrUnsafeFolder));
  EXPECT_EQ(ReadFile(file), "x");

  const fs::path open = home.path / "open";
  fs::create_directories(open);
  // Set explicitly with replace, so the umask of the test run cannot change the mode under test.
  fs::permissions(open, fs::perms(0755), fs::perm_options::replace);
  c = Cache::Open(open.string(), "https://b.example", "ann", 0);
  ASSERT_FALSE(c);
  EXPECT_TRUE(errors::is(c.error(), ErrUnsafeFolder));
  // The store refuses a folder others can read; it neither tightens the mode nor creates anything
  // inside.
  EXPECT_EQ(ModeOf(open), 0755u);
  EXPECT_TRUE(entries(open).empty());

  // A store folder that is a link is refused: a wipe must not reach where it points.
  const fs::path root = home.path / "root", elsewhere = home.path / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(root);
  // The root itself must pass the owner-only check, or the open would be refused for its mode and
  // never reach the link.
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directory_symlink(elsewhere, AccountDir(root, "https://b.example", "ann"));
  c = Cache::Open(root.string(), "https://b.example", "ann", 0);
  ASSERT_FALSE(c);
  EXPECT_TRUE(errors::is(c.error(), ErrUnsafeFolder));
}

TEST(Open, MissingConfiguredRootIsCreatedOwnerOnly) {
  ScratchHome home;
  // Neither a nor b exists yet, so the open has to create more than one level.
  const fs::path root = home.path / "a" / "b";
  auto c = openAt(root);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Dir().parent_path(), root);
  EXPECT_EQ(ModeOf(root), 0700u);
  EXPECT_EQ(ModeOf(c->Dir()), 0700u);
}

// Marks a file immutable (or not), so that not even root can delete it; false where that is refused.
bool setImmutable(const fs::path& p, bool on) {
  // Read-only access is enough, as the flags are changed through ioctl and not by writing to the
  // file.
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  // Skipped when the flags could not be read, so the zero above never overwrites a file's real
  // flags.
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

TEST(Destroy, GoesOnPastAnEntryItCannotDeleteAndKeepsTheFolder) {
  ScratchHome home;
  auto c = openAt(home.path / "root");
  ASSERT_TRUE(c->PutJSON("board.json", "{}"));
  ASSERT_TRUE(c->PutJSON("zones.json", "[]"));
  fs::create_directories(c->Dir() / "stuck");
  WriteFile(c->Dir() / "stuck" / "f", "x");
  if (!setImmutable(c->Dir() / "stuck" / "f", true)) GTEST_SKIP() << "cannot make a file immutable here";
  auto st = c->Destroy();
  // Cleared before the assertions, since a failing ASSERT leaves the test at once and the file
  // would stay undeletable.
  setImmutable(c->Dir() / "stuck" / "f", false);
  ASSERT_FALSE(st);
  EXPECT_NE(st.error().text().find("stuck"), std::string::npos) << st.error().text();
  // Both items are gone although one entry failed, and the error text names the entry that stayed.
  EXPECT_EQ(entries(c->Dir()), std::vector<std::string>{"stuck"});
}

TEST(Destroy, ConfiguredRootKeepsAccountsApart) {
  ScratchHome home;
  const fs::path root = home.path / "shared";
  auto ann = openAt(root, "ann");
  auto bob = openAt(root, "bob");
  ASSERT_NE(ann->Dir(), bob->Dir());
  ASSERT_TRUE(ann->PutJSON("board.json", R"({"who":"ann"})"));
  ASSERT_TRUE(bob->PutJSON("board.json", R"({"who":"bob"})"));
  EXPECT_EQ(getText(*ann, "board.json"), R"({"who":"ann"})");
  EXPECT_EQ(getText(*bob, "board.json"), R"({"who":"bob"})");
  // Lies in the shared root beside the account folders, so it shows whether Destroy reaches beyond
  // its own folder.
  WriteFile(root / "notes.txt", "mine");

  // Links inside the store are removed, never followed.
  const fs::path outside = home.path / "outside";
  fs::create_directories(outside);
  WriteFile(outside / "keep.txt", "keep");
  fs::create_directory_symlink(outside, ann->Dir() / "link-dir");
  fs::create_symlink(outside / "keep.txt", ann->Dir() / "link-file");
  // Nested folders and a leftover partial write must go too, though the store's item calls made
  // none of them here.
  fs::create_directories(ann->Dir() / "sub" / "deeper");
  WriteFile(ann->Dir() / "sub" / "deeper" / "x", "x");
  WriteFile(ann->Dir() / ".tmp-0123", "partial");

  ASSERT_TRUE(ann->Destroy());
  EXPECT_FALSE(fs::exists(ann->Dir()));
  EXPECT_EQ(getText(*bob, "board.json"), R"({"who":"bob"})");
  EXPECT_EQ(ReadFile(root / "notes.txt"), "mine");
  EXPECT_EQ(ReadFile(outside / "keep.txt"), "keep");
  // The destroyed store object stays usable: reads are misses, and a second Destroy succeeds.
  EXPECT_FALSE(getText(*ann, "board.json"));
  EXPECT_TRUE(ann->Destroy());  // already gone

  // A later write brings the folder back.
  ASSERT_TRUE(ann->PutJSON("zones.json", "[]"));
  EXPECT_EQ(getText(*ann, "zones.json"), "[]");
}

}  // namespace
}  // namespace nuvrel::cache
