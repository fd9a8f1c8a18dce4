/*
 * Checks how a player process is started and ended, how the manager keeps one station playing at a
 * time, and which stream addresses are accepted. The process tests run real shells, which report
 * through files in a temporary folder, so the tests poll for those files. The manager is tested
 * with a script that acts as the player and logs what it sees, and with a fake process where the
 * test has to decide when the player dies. One test also runs this very program a second time, to
 * see what becomes of a player whose client is gone.
 */
#include "radio/radio.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "testutil/tempdir.hpp"

namespace nuvrel::radio {
namespace {

using namespace std::chrono_literals;

// Polls a condition until the deadline: the player is another process with nothing to wait on.
bool eventually(const std::function<bool()>& cond, std::chrono::milliseconds limit = 5000ms) {
  // The condition is tested before the clock, so one that already holds returns without sleeping,
  // and it is tested at least once even with a limit of zero.
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(StartProcess, OwnGroupNullStreamsAndKill) {
  // mkdtemp replaces the six X in place, so it needs a string that can be written to.
  std::string dirTemplate = (std::filesystem::temp_directory_path() / "nuvrel-radio-XXXXXX").string();
  std::filesystem::path dir = ::mkdtemp(dirTemplate.data());
  auto out = dir / "stat";
  // The shell reports its own stat line and where its standard input leads. It writes to a second
  // name and then renames, so the file is complete as soon as it exists. The exec keeps the
  // process id, so the kill hits the sleep itself and not a shell waiting for it.
  std::string script = "read -r s < /proc/$$/stat; i=$(readlink /proc/$$/fd/0); echo \"$s $i\" > '" + out.string() +
                       ".tmp'; mv '" + out.string() + ".tmp' '" + out.string() + "'; exec sleep 30";
  auto proc = startProcess("/bin/sh", {"-c", script});
  ASSERT_TRUE(proc) << proc.error().text();
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(out); }));
  std::ifstream in(out);
  // The first five fields of a stat line. Splitting at blanks works because the name of this
  // process, in brackets, contains none.
  std::string pid, comm, state, ppid, pgrp, rest;
  in >> pid >> comm >> state >> ppid >> pgrp;
  // A process that leads its own group has a group id equal to its process id.
  EXPECT_EQ(pgrp, pid);  // a process group of its own
  // What is left of the line ends with the target of file descriptor 0.
  std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(line.find("/dev/null"), std::string::npos);

  EXPECT_FALSE((*proc)->Done());
  ASSERT_TRUE((*proc)->Kill());
  ASSERT_TRUE((*proc)->WaitFor(5000ms));
  EXPECT_EQ((*proc)->Err().text(), "signal: Killed");
  EXPECT_TRUE((*proc)->Kill());  // only the first call acts
  std::filesystem::remove_all(dir);
}

// An exit status is known only after the process ends and comes from Err(): empty for 0, a text
// for 3. A program that cannot be run fails in startProcess already, and there is no process to
// wait for.
TEST(StartProcess, ExitAndStartFailures) {
  auto clean = startProcess("/bin/sh", {"-c", "exit 0"});
  ASSERT_TRUE(clean);
  ASSERT_TRUE((*clean)->WaitFor(5000ms));
  EXPECT_FALSE((*clean)->Err());
  auto failed = startProcess("/bin/sh", {"-c", "exit 3"});
  ASSERT_TRUE(failed);
  ASSERT_TRUE((*failed)->WaitFor(5000ms));
  EXPECT_EQ((*failed)->Err().text(), "exit status 3");
  auto missing = startProcess("/no/such/player", {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "radio: start /no/such/player: No such file or directory");
}

// With NUVREL_RADIO_HELPER set, this program is the client of PlayerDiesWithTheClient: before any
// test runs it starts a player and ends without any clean-up, as a crash would.
const bool helperRan = [] {
  const char* file = std::getenv("NUVREL_RADIO_HELPER");
  // In a normal run the variable is not set, and the tests go ahead.
  if (file == nullptr) return false;
  std::string f = file;
  auto proc =
      startProcess("/bin/sh", {"-c", "echo $$ > '" + f + ".tmp'; mv '" + f + ".tmp' '" + f + "'; exec sleep 30"});
  // Waits until the player has written its process id, so the test can read the file as soon as
  // this program ends. The _exit call skips destructors and exit handlers, so nothing here gets to
  // stop the player. Status 1 makes the calling test fail.
  if (!proc || !eventually([&] { return std::filesystem::exists(f); })) ::_exit(1);
  ::_exit(0);
}();

TEST(StartProcess, PlayerDiesWithTheClient) {
  std::string dirTemplate = (std::filesystem::temp_directory_path() / "nuvrel-radio-XXXXXX").string();
  std::filesystem::path dir = ::mkdtemp(dirTemplate.data());
  auto file = dir / "pid";
  // The path names this test program by its process id, filled in before the shell starts.
  // /proc/self/exe would not do, because it means whichever process looks it up.
  std::string cmd =
      "NUVREL_RADIO_HELPER='" + file.string() + "' /proc/" + std::to_string(::getpid()) + "/exe >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(file);
  std::string pid;
  in >> pid;
  // Without this check an empty id would lead to a path that does not exist, and the wait below
  // would pass for no reason.
  ASSERT_FALSE(pid.empty());
  // Gone, or a zombie nobody has reaped yet: in either case no longer playing.
  EXPECT_TRUE(eventually([&] {
    // Opened anew on each poll, since the state has to be read again. A failed read means the
    // process has gone.
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string p, comm, state;
    return !(stat >> p >> comm >> state) || state == "Z";
  }));
  std::filesystem::remove_all(dir);
}

// Stop must be harmless before the first Play, and the options stay as they were given.
TEST(Manager, StopWithNothingPlayingDoesNothing) {
  auto m = New(Options{"mpv", {}, startProcess});
  m->Stop();
  EXPECT_EQ(m->options().Player, "mpv");
}

// A player program for the manager's cases: it notes in `log` which earlier players are still alive
// when it starts, then its own start and arguments, and plays until killed, or exits with status 3
// when the stream address says "exit3".
struct playerScript {
  // Must come before program, whose initial value is built from it.
  testutil::TempDir dir{"nuvrel-radio"};
  // The file is called mpv so that the manager treats it as that player and passes it the
  // arguments of mpv.
  std::filesystem::path program = dir / "mpv";
  playerScript() {
    const std::string d = dir.path.string();
    // The earlier process ids are probed first, with signal 0, so an overlap is noted before this
    // player adds itself. The loop over the arguments leaves the last one, the stream address, in
    // "last". The exec at the end keeps the recorded id valid for the playing process.
    testutil::WriteFile(program,
                        "#!/bin/sh\n"
                        "for p in $(cat '" +
                            d +
                            "/pids' 2>/dev/null); do\n"
                            "  kill -0 $p 2>/dev/null && echo \"alive $p\" >> '" +
                            d +
                            "/log'\n"
                            "done\n"
                            "for a; do last=$a; done\n"
                            "echo \"start $$ $*\" >> '" +
                            d +
                            "/log'\n"
                            "echo $$ >> '" +
                            d +
                            "/pids'\n"
                            "case \"$last\" in *exit3*) exit 3;; esac\n"
                            "exec sleep 30\n",
                        std::filesystem::perms::owner_all);
  }
  LookPath search() const {
    // The path is copied into the function, which therefore does not depend on this object staying
    // alive.
    return [p = program.string()](std::string_view name) -> Result<std::string> {
      if (name == "mpv") return p;
      return errors::Fail("not found");
    };
  }
  std::string log() const { return testutil::ReadFile(dir / "log"); }
  // Players that have started: a player writes its pid last, after its line in the log.
  size_t starts() const { return pids().size(); }
  std::vector<pid_t> pids() const {
    std::istringstream in(testutil::ReadFile(dir / "pids"));
    std::vector<pid_t> out;
    for (pid_t p; in >> p;) out.push_back(p);
    return out;
  }
};

// Signal 0 only asks whether the process exists. A process that has ended but has not been reaped
// still counts as alive, so false also shows that it was reaped.
bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

TEST(Manager, SecondStationReplacesTheFirst) {
  playerScript player;
  auto m = New(Options{"", player.search(), startProcess});
  ASSERT_TRUE(m->Play("https://radio.example/one", 40));
  // The first player must have written its id before the second starts, or the second would have
  // nothing to probe and the check for "alive" would prove nothing.
  ASSERT_TRUE(eventually([&] { return player.starts() == 1u; }));
  ASSERT_TRUE(m->Play("https://radio.example/two", 60));
  ASSERT_TRUE(eventually([&] { return player.starts() == 2u; }));

  const std::string log = player.log();
  EXPECT_EQ(log.find("alive"), std::string::npos) << "the first player had ended before the second started\n" << log;
  EXPECT_NE(log.find("--volume=60 -- https://radio.example/two"), std::string::npos) << log;
  auto pids = player.pids();
  ASSERT_EQ(pids.size(), 2u);
  EXPECT_FALSE(alive(pids[0]));
  State st = m->State();
  EXPECT_EQ(st.URL, "https://radio.example/two");
  EXPECT_TRUE(st.Playing);
  EXPECT_FALSE(st.Ended);
  EXPECT_EQ(st.Player, "mpv");

  // A refused address leaves the station playing.
  auto bad = m->Play("ftp://radio.example/three", 60);
  ASSERT_FALSE(bad);
  // The manager's text lacks the "radio: " prefix that Argv puts before the same words.
  EXPECT_EQ(bad.error().text(), "the stream address is not a plain http or https URL");
  EXPECT_TRUE(m->State().Playing);
  EXPECT_EQ(m->State().URL, "https://radio.example/two");
  EXPECT_TRUE(alive(pids[1]));

  m->Stop();
  // Checked without polling: Stop returns only after the player has ended.
  EXPECT_FALSE(alive(pids[1]));
  st = m->State();
  EXPECT_FALSE(st.Playing);
  // Ended stands for a player that stopped by itself, so a Stop leaves it false. The address is
  // kept and still names the last station.
  EXPECT_FALSE(st.Ended);
  EXPECT_EQ(st.URL, "https://radio.example/two");
}

TEST(Manager, PlayerThatEndsByItself) {
  playerScript player;
  auto m = New(Options{"", player.search(), startProcess});
  ASSERT_TRUE(m->Play("https://radio.example/exit3", 50));
  // The script exits with 3 right away, and the manager has to notice this without a further Play
  // or Stop.
  ASSERT_TRUE(eventually([&] { return m->State().Ended; }));
  State st = m->State();
  EXPECT_FALSE(st.Playing);
  EXPECT_EQ(st.Err.text(), "exit status 3");

  auto before = std::chrono::steady_clock::now();
  m->Stop();
  // The bound lies below the two seconds that Stop may wait for a player that does not die, so a
  // needless wait would be seen.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1500ms) << "nothing to kill or wait for";
  st = m->State();
  // Stop also clears the Ended mark of a player that had already gone, but keeps the address.
  EXPECT_FALSE(st.Ended);
  EXPECT_FALSE(st.Playing);
  EXPECT_EQ(st.URL, "https://radio.example/exit3");
}

TEST(Manager, StartFailures) {
  // The search succeeds with a path that does not exist, so the failure comes from starting the
  // program and not from finding it.
  auto missing =
      New(Options{"", [](std::string_view) -> Result<std::string> { return "/no/such/dir/mpv"; }, startProcess});
  auto got = missing->Play("https://radio.example/one", 50);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "could not start mpv: radio: start /no/such/dir/mpv: No such file or directory");
  // The cause can still be reached through the added text, so a caller can tell ENOENT from other
  // errors by number.
  const StartError* cause = errors::as<StartError>(got.error());
  ASSERT_NE(cause, nullptr);
  EXPECT_EQ(cause->Errno, ENOENT);
  EXPECT_FALSE(missing->State().Playing);
  EXPECT_EQ(*missing->Player(), "mpv");

  // No start function is given: the search fails first, so none is needed. Both Player() and
  // Play() report the same ErrNoPlayer.
  auto none = New(Options{"", [](std::string_view) -> Result<std::string> { return errors::Fail("no"); }, {}});
  EXPECT_TRUE(errors::is(none->Player().error(), ErrNoPlayer));
  EXPECT_TRUE(errors::is(none->Play("https://radio.example/one", 50).error(), ErrNoPlayer));
  auto notFound = New(Options{"mpv", [](std::string_view) -> Result<std::string> { return errors::Fail("no"); }, {}});
  EXPECT_EQ(notFound->Play("https://radio.example/one", 50).error().text(),
            R"(radio: ui.radio_player "mpv" was not found)");
}

// A player process under the test's control.
struct fakeProc final : Process {
  // With diesOnKill false the process only counts the kill and goes on, until the test calls
  // exit().
  explicit fakeProc(bool diesOnKill) : diesOnKill(diesOnKill) {}
  bool Done() override {
    std::lock_guard lk(mu);
    return done;
  }
  bool WaitFor(std::chrono::milliseconds d) override {
    std::unique_lock lk(mu);
    // Returns true at once if the process is already done, and false if the time runs out first.
    // The condition also guards against wake-ups without a cause.
    return cv.wait_for(lk, d, [&] { return done; });
  }
  Error Err() override { return {}; }
  Status Kill() override {
    std::lock_guard lk(mu);
    ++kills;
    // Calls end() with the lock already held; taking it there again would block, as std::mutex
    // cannot be locked twice by one thread.
    if (diesOnKill) end();
    return {};
  }
  // Lets the test end the process by itself, as a player does when it finishes without a kill.
  void exit() {
    std::lock_guard lk(mu);
    end();
  }
  int killCount() {
    std::lock_guard lk(mu);
    return kills;
  }

 private:
  // The caller must hold mu, so that a waiter cannot miss the change between its check and its
  // sleep.
  void end() {
    done = true;
    cv.notify_all();
  }
  const bool diesOnKill;
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  int kills = 0;
};

TEST(Manager, StopKillsOnceAndWaitsAtMostTwoSeconds) {
  // Shared with the manager, so the test can still inspect a process after the manager has moved
  // on to another one.
  std::vector<std::shared_ptr<fakeProc>> started;
  // Captured by reference and read at each start. A change affects the next process only, because
  // each fakeProc keeps its own copy.
  bool diesOnKill = false;
  auto m = New(Options{"", [](std::string_view) -> Result<std::string> { return "/bin/mpv"; },
                       [&](const std::string&, const std::vector<std::string>&) -> Result<std::shared_ptr<Process>> {
                         started.push_back(std::make_shared<fakeProc>(diesOnKill));
                         return started.back();
                       }});
  m->Stop();  // nothing playing: nothing happens
  EXPECT_FALSE(m->State().Playing);

  ASSERT_TRUE(m->Play("https://radio.example/stubborn", 50));
  auto before = std::chrono::steady_clock::now();
  m->Stop();
  // The lower bound is 100 ms under the two seconds, as room for timer tolerance.
  EXPECT_GE(std::chrono::steady_clock::now() - before, 1900ms) << "waited for the player that ignores the kill";
  EXPECT_FALSE(m->State().Playing);
  m->Stop();
  // The second Stop finds nothing playing and sends no further kill, although this process has
  // still not died.
  EXPECT_EQ(started[0]->killCount(), 1);

  // Its late exit is no news to a newer stream.
  diesOnKill = true;
  // From now on two processes exist: the stubborn one from before and the new one, which dies when
  // killed.
  ASSERT_TRUE(m->Play("https://radio.example/next", 50));
  started[0]->exit();
  EXPECT_TRUE(eventually([&] { return started[0]->Done(); }));
  // The end of the old process must be credited to the old stream. Otherwise the new station would
  // be shown as ended while it plays.
  EXPECT_TRUE(m->State().Playing);
  m->Stop();
  EXPECT_EQ(started[1]->killCount(), 1);
}

TEST(ValidURL, PlainWebAddressesOnly) {
  struct tc {
    std::string url;
    bool ok;
  };
  const std::string longPath(500, 'a');
  // With 22 bytes of base, 512 - 22 = 490 letters reach the longest accepted address, and 491
  // letters are one too many.
  const std::string base = "https://radio.example/";  // 22 bytes
  // The scheme may be in upper case, but there must be a host: a port alone is not enough. User
  // names, blanks and raw bytes beyond ASCII are refused. The last row is too long, at 22 + 500 =
  // 522 bytes.
  for (const tc& c : std::vector<tc>{{"https://radio.example/fm", true},
                                     {base + std::string(512 - base.size(), 'a'), true},
                                     {base + std::string(513 - base.size(), 'a'), false},
                                     {"https:///live.mp3", false},
                                     {"https://:8000/live.mp3", false},
                                     {"HTTP://radio.example:8000/live.mp3", true},
                                     {"", false},
                                     {"-https://radio.example/", false},
                                     {"https://radio.example/a b", false},
                                     {"https://radio.example/caf\xc3\xa9", false},
                                     {"https://u:p@radio.example/", false},
                                     {"mailto:dj@radio.example", false},
                                     {"ftp://radio.example/x", false},
                                     {"file:///etc/passwd", false},
                                     {"https://radio.example/" + longPath, false}}) {
    EXPECT_EQ(ValidURL(c.url), c.ok) << c.url;
  }
}

}  // namespace
}  // namespace nuvrel::radio
