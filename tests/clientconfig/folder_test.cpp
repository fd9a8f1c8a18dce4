/*
 * These tests build real directory trees and check what the client accepts as its config folder,
 * how it keeps a half-finished sign-in, and how it puts an old key aside. SecureDir looks at the
 * folder and its known entries, tightens their modes and refuses links that lead out. The pending
 * functions store a server and handle under .pending. RetireKey renames the key first and then
 * clears the handle through the config file, so a failure in the second step leaves the key
 * already moved.
 */
#include "clientconfig/folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "clientconfig/config.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::clientconfig {
namespace {

namespace fs = std::filesystem;
using testutil::TempDir;

TEST(SecureDir, RefusesLinksOutwardsWrongKindsAndNonFolders) {
  struct Case {
    std::string name;
    std::function<fs::path(const TempDir&)> make;  // returns the folder to check
    std::string want;                              // empty: passes; "%s" stands for the folder given
  };
  // The folder starts with owner-only permissions, so a case built on it fails for the entry it
  // adds and not for an open folder.
  auto inside = [](const TempDir& t) {
    fs::create_directory(t / "cfg");
    fs::permissions(t / "cfg", fs::perms::owner_all);
    return t / "cfg";
  };
  // In create_symlink the target comes first, and a relative target is resolved from the directory
  // holding the link: "real" means cfg/real, while "../../k2" in cfg/.pending climbs out to k2
  // beside cfg. A folder that is missing passes. An entry whose link leads nowhere gets the same
  // message as one that points outside. The folder itself may be a link, but its entries are still
  // checked, as the row with a directory named key shows.
  const std::vector<Case> cases = {
      {"missing", [](const TempDir& t) { return t / "none"; }, ""},
      {"empty", inside, ""},
      {"file instead",
       [](const TempDir& t) {
         testutil::WriteFile(t / "f", "x");
         return t / "f";
       },
       "%s is not a folder."},
      {"dangling link",
       [](const TempDir& t) {
         fs::create_symlink(t / "nowhere", t / "l");
         return t / "l";
       },
       "The config folder %s is a link to somewhere that does not exist."},
      {"link to folder with bad entry",
       [&](const TempDir& t) {
         fs::create_directory(inside(t) / "key");
         fs::create_symlink(t / "cfg", t / "l");
         return t / "l";
       },
       "key in the config folder is not what it should be. Not using it."},
      {".pending as a file",
       [&](const TempDir& t) {
         testutil::WriteFile(inside(t) / ".pending", "x");
         return t / "cfg";
       },
       ".pending in the config folder is not what it should be. Not using it."},
      {"key as a pipe",
       [&](const TempDir& t) {
         ::mkfifo((inside(t) / "key").c_str(), 0600);
         return t / "cfg";
       },
       "key in the config folder is not what it should be. Not using it."},
      {"key links inside",
       [&](const TempDir& t) {
         testutil::WriteFile(inside(t) / "real", "k");
         fs::create_symlink("real", t / "cfg/key");
         return t / "cfg";
       },
       ""},
      {"key links outside",
       [&](const TempDir& t) {
         testutil::WriteFile(t / "outside", "k");
         fs::create_symlink(t / "outside", inside(t) / "key");
         return t / "cfg";
       },
       "key in the config folder is a link that points outside it. Not using it."},
      {"pending key via ..",
       [&](const TempDir& t) {
         fs::create_directory(inside(t) / ".pending");
         testutil::WriteFile(t / "k2", "k");
         fs::create_symlink("../../k2", t / "cfg/.pending/key");
         return t / "cfg";
       },
       ".pending/key in the config folder is a link that points outside it. Not using it."},
      {"dangling entry link",
       [&](const TempDir& t) {
         fs::create_symlink("gone", inside(t) / "netaddrs.json");
         return t / "cfg";
       },
       "netaddrs.json in the config folder is a link that points outside it. Not using it."},
  };
  for (const auto& c : cases) {
    TempDir t;
    const fs::path dir = c.make(t);
    auto st = SecureDir(dir);
    if (c.want.empty()) {
      EXPECT_TRUE(st) << c.name << ": " << st.error().text();
      continue;
    }
    ASSERT_FALSE(st) << c.name;
    std::string want = c.want;
    // The temporary path differs on each run, so it is put into the expected text only now.
    // Messages without the marker stay as they are.
    if (auto at = want.find("%s"); at != std::string::npos) want.replace(at, 2, dir.string());
    EXPECT_EQ(st.error().text(), want) << c.name;
    // The error must also carry the UnsafeError type, so callers can tell a refusal by type
    // without reading its text.
    EXPECT_NE(errors::as<UnsafeError>(st.error()), nullptr) << c.name;
  }
}

TEST(SecureDir, MakesAFolderAndEntriesOpenToOthersPrivate) {
  TempDir t;
  fs::create_directories(t / "cfg/.pending");
  // Mode 0404 must end up as 0600, so the owner also gains the write permission and the result is
  // not just the old mode with bits removed.
  testutil::WriteFile(t / "cfg/config.toml", "", fs::perms::owner_read | fs::perms::others_read);
  testutil::WriteFile(t / "cfg/other", "", fs::perms::all);
  ::chmod((t / "cfg").c_str(), 0755);
  ::chmod((t / "cfg/.pending").c_str(), 0770);
  // The modes were set with chmod just above because those given at creation pass through the
  // umask, which could already have closed them.
  ASSERT_TRUE(SecureDir(t / "cfg"));
  EXPECT_EQ(testutil::ModeOf(t / "cfg"), 0700u);
  EXPECT_EQ(testutil::ModeOf(t / "cfg/.pending"), 0700u);
  EXPECT_EQ(testutil::ModeOf(t / "cfg/config.toml"), 0600u);
  EXPECT_EQ(testutil::ModeOf(t / "cfg/other"), 0777u);  // not one of ours: left alone
}

TEST(SecureDir, AnEntryOfAnotherOwnerCannotBeMadePrivate) {
  // Only root may give a file to another user, so without root the test is skipped instead of
  // failing at chown.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  TempDir t;
  testutil::WriteFile(t / "key", "k");
  ASSERT_EQ(::chown((t / "key").c_str(), 65534, 65534), 0);
  auto st = SecureDir(t.path);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().text(), "key in the config folder can be read by other users and could not be made private.");
}

TEST(Pending, SavesLoadsAndClears) {
  TempDir t;
  // No record has been saved yet, and that reads as not present.
  EXPECT_FALSE(LoadPending(t.path));
  ASSERT_TRUE(SavePending(t.path, "https://b.example", "ann"));
  // The exact bytes are pinned: compact JSON, server before handle, no newline at the end.
  EXPECT_EQ(testutil::ReadFile(t / ".pending/state"), R"({"server":"https://b.example","handle":"ann"})");
  EXPECT_EQ(testutil::ModeOf(t / ".pending"), 0700u);
  EXPECT_EQ(testutil::ModeOf(t / ".pending/state"), 0600u);
  auto got = LoadPending(t.path);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Server, "https://b.example");
  EXPECT_EQ(got->Handle, "ann");

  testutil::WriteFile(t / ".pending/key", "k");
  // With a key still in the folder only the state file goes. Once the key is removed, the second
  // call finds nothing to keep and deletes the folder too.
  ClearPending(t.path);
  EXPECT_EQ(testutil::Listing(t / ".pending"), "key");
  fs::remove(t / ".pending/key");
  ClearPending(t.path);
  EXPECT_FALSE(fs::exists(t / ".pending"));
}

TEST(Pending, IncompleteOrDamagedRecordsAreNotPresent) {
  TempDir t;
  fs::create_directory(t / ".pending");
  // Both fields must be texts that are not empty, and the top level must be an object. The last
  // row has a good server and handle plus 5000 bytes of padding and still counts as not present.
  for (std::string text : {std::string(R"({"server":"s"})"), std::string(R"({"server":"s","handle":""})"),
                           std::string(R"({"server":"s","handle":5})"), std::string("[]"), std::string("{"),
                           R"({"server":"s","handle":"h","pad":")" + std::string(5000, 'x') + "\"}"}) {
    testutil::WriteFile(t / ".pending/state", text);
    EXPECT_FALSE(LoadPending(t.path)) << text.substr(0, 40);
  }
}

// The time is 23:00 on the given local date, so the date in a key's name must come from rounding
// down to the day, not to the nearest one.
std::chrono::local_seconds day(int y, unsigned m, unsigned d) {
  return std::chrono::local_days(std::chrono::year(y) / m / d) + std::chrono::hours(23);
}

TEST(RetireKey, MovesTheKeyToTheFirstFreeNameAndClearsTheHandle) {
  TempDir t;
  testutil::WriteFile(t / "key", "k");
  // The plain dated name and the one ending in -2 are taken, so the search must go on to -3
  // without overwriting either.
  testutil::WriteFile(t / "key.old-2026-01-31", "1");
  testutil::WriteFile(t / "key.old-2026-01-31-2", "2");
  Config cfg = Default();
  cfg.Server = "https://b.example";
  cfg.Handle = "ann";
  ASSERT_TRUE(Save(t.path, cfg));
  auto r = RetireKey(t.path, day(2026, 1, 31));
  ASSERT_TRUE(r.status) << r.status.error().text();
  EXPECT_EQ(r.name, "key.old-2026-01-31-3");
  EXPECT_EQ(testutil::ReadFile(t / r.name), "k");
  EXPECT_FALSE(fs::exists(t / "key"));
  auto back = Load(t.path);
  // Only the handle is cleared; the server survives the rewrite of the config file.
  EXPECT_EQ(back.config.Handle, "");
  EXPECT_EQ(back.config.Server, "https://b.example");
}

TEST(RetireKey, WithoutAKeyOnlyClearsTheHandleAndAnEmptyHandleLeavesTheFile) {
  TempDir t;
  // The comment line would be lost if the record were loaded and saved again, so finding the same
  // bytes afterwards proves that an already empty handle causes no write.
  testutil::WriteFile(t / "config.toml", "# mine\nserver = \"https://b.example\"\n");
  auto r = RetireKey(t.path, day(2026, 5, 1));
  ASSERT_TRUE(r.status);
  EXPECT_EQ(r.name, "");
  EXPECT_EQ(testutil::ReadFile(t / "config.toml"), "# mine\nserver = \"https://b.example\"\n");
}

TEST(RetireKey, NinetyNineNamesTakenMovesNothing) {
  TempDir t;
  testutil::WriteFile(t / "key", "k");
  testutil::WriteFile(t / "key.old-2026-02-03", "");
  // The plain name and the suffixes 2 to 99 make 99 taken names, which is where the search gives
  // up. The key then stays put and the returned name is empty.
  for (int n = 2; n <= 99; ++n) testutil::WriteFile(t / ("key.old-2026-02-03-" + std::to_string(n)), "");
  auto r = RetireKey(t.path, day(2026, 2, 3));
  ASSERT_FALSE(r.status);
  EXPECT_EQ(r.status.error().text(), "too many old keys named key.old-2026-02-03 in " + t.path.string());
  EXPECT_EQ(r.name, "");
  EXPECT_TRUE(fs::exists(t / "key"));
}

TEST(RetireKey, ABadConfigStillReportsWhereTheKeyWent) {
  TempDir t;
  testutil::WriteFile(t / "key", "k");
  // The unknown key makes Load fail, so the handle cannot be cleared. The rename has happened by
  // then, and the result carries both the failure and the new name.
  testutil::WriteFile(t / "config.toml", "nonsense = 1\n");
  auto r = RetireKey(t.path, day(2026, 12, 14));
  ASSERT_FALSE(r.status);
  EXPECT_EQ(r.name, "key.old-2026-12-14");
  EXPECT_TRUE(fs::exists(t / r.name));
}

}  // namespace
}  // namespace nuvrel::clientconfig
