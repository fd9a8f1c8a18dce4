#include "radio/radio.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace nuvrel::radio {
namespace {

using namespace std::chrono_literals;

// Polls a condition until the deadline: the player is another process with nothing to wait on.
bool eventually(const std::function<bool()>& cond, std::chrono::milliseconds limit = 5000ms) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(StartProcess, OwnGroupNullStreamsAndKill) {
  std::string dirTemplate = (std::filesystem::temp_directory_path() / "nuvrel-radio-XXXXXX").string();
  std::filesystem::path dir = ::mkdtemp(dirTemplate.data());
  auto out = dir / "stat";
  std::string script = "read -r s < /proc/$$/stat; i=$(readlink /proc/$$/fd/0); echo \"$s $i\" > '" + out.string() +
                       ".tmp'; mv '" + out.string() + ".tmp' '" + out.string() + "'; exec sleep 30";
  auto proc = startProcess("/bin/sh", {"-c", script});
  ASSERT_TRUE(proc) << proc.error().text();
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(out); }));
  std::ifstream in(out);
  std::string pid, comm, state, ppid, pgrp, rest;
  in >> pid >> comm >> state >> ppid >> pgrp;
  EXPECT_EQ(pgrp, pid);  // a process group of its own
  std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(line.find("/dev/null"), std::string::npos);

  EXPECT_FALSE((*proc)->Done());
  ASSERT_TRUE((*proc)->Kill());
  ASSERT_TRUE((*proc)->WaitFor(5000ms));
  EXPECT_EQ((*proc)->Err().text(), "signal: Killed");
  EXPECT_TRUE((*proc)->Kill());  // only the first call acts
  std::filesystem::remove_all(dir);
}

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
  if (file == nullptr) return false;
  std::string f = file;
  auto proc =
      startProcess("/bin/sh", {"-c", "echo $$ > '" + f + ".tmp'; mv '" + f + ".tmp' '" + f + "'; exec sleep 30"});
  if (!proc || !eventually([&] { return std::filesystem::exists(f); })) ::_exit(1);
  ::_exit(0);
}();

TEST(StartProcess, PlayerDiesWithTheClient) {
  std::string dirTemplate = (std::filesystem::temp_directory_path() / "nuvrel-radio-XXXXXX").string();
  std::filesystem::path dir = ::mkdtemp(dirTemplate.data());
  auto file = dir / "pid";
  std::string cmd =
      "NUVREL_RADIO_HELPER='" + file.string() + "' /proc/" + std::to_string(::getpid()) + "/exe >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(file);
  std::string pid;
  in >> pid;
  ASSERT_FALSE(pid.empty());
  // Gone, or a zombie nobody has reaped yet: in either case no longer playing.
  EXPECT_TRUE(eventually([&] {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string p, comm, state;
    return !(stat >> p >> comm >> state) || state == "Z";
  }));
  std::filesystem::remove_all(dir);
}

TEST(Manager, StopWithNothingPlayingDoesNothing) {
  auto m = New(Options{"mpv", {}, startProcess});
  m->Stop();
  EXPECT_EQ(m->options().Player, "mpv");
}

TEST(ValidURL, PlainWebAddressesOnly) {
  struct tc {
    std::string url;
    bool ok;
  };
  const std::string longPath(500, 'a');
  for (const tc& c : std::vector<tc>{{"https://radio.example/fm", true},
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
