#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/platform.hpp"
#include "platform/process.hpp"
#include "platform/tools.hpp"
#include "radio/radio.hpp"

namespace nuvrel::platform {
namespace {

using namespace std::chrono_literals;

// The returned lookup holds its own copy of the map, so it outlives the argument. A missing name
// gives nullopt, which differs from a name set to an empty string; the cases below use both.
EnvLookup envOf(std::map<std::string, std::string> m) {
  return [m](std::string_view k) -> std::optional<std::string> {
    auto it = m.find(std::string(k));
    if (it == m.end()) return std::nullopt;
    return it->second;
  };
}

TEST(ClipTools, ByOperatingSystemAndEnvironment) {
  const ClipTool xclip{"xclip", {"-selection", "clipboard", "-in"}}, xsel{"xsel", {"-b", "-i"}};
  struct Case {
    std::string os;
    std::map<std::string, std::string> env;
    std::vector<ClipTool> want;
  };
  // An SSH session gives no tool, on Windows too. A variable set to an empty string counts as
  // unset: with an empty SSH_TTY wl-copy is still chosen, and with an empty WAYLAND_DISPLAY the
  // X11 pair is, xclip first. An unknown system gets nothing even when DISPLAY is set.
  std::vector<Case> cases{
      {"linux", {{"SSH_TTY", "/dev/pts/1"}, {"WAYLAND_DISPLAY", "w"}}, {}},
      {"windows", {{"SSH_CONNECTION", "1 2 3 4"}}, {}},
      {"linux", {{"SSH_TTY", ""}, {"WAYLAND_DISPLAY", "wayland-0"}}, {{"wl-copy", {}}}},
      {"freebsd", {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":0"}}, {xclip, xsel}},
      {"linux", {}, {}},
      {"windows", {}, {{"clip", {}}}},
      {"darwin", {{"DISPLAY", ":0"}}, {{"pbcopy", {}}}},
      {"plan9", {{"DISPLAY", ":0"}}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(clipTools(c.os, envOf(c.env)), c.want) << c.os;
}

TEST(Opener, SystemFolderFormAndArguments) {
  // With SystemRoot the program is named by its full path in System32, and without it by its bare
  // name. On Linux the variable has no effect even when it is set.
  EXPECT_EQ(openerPath("windows", envOf({{"SystemRoot", "C:\\Windows"}})), "C:\\Windows\\System32\\rundll32.exe");
  EXPECT_EQ(openerPath("windows", envOf({})), "rundll32");
  EXPECT_EQ(clipPath("windows", "clip", envOf({{"SystemRoot", "D:\\W"}})), "D:\\W\\System32\\clip.exe");
  EXPECT_EQ(clipPath("linux", "xclip", envOf({{"SystemRoot", "D:\\W"}})), "xclip");
  EXPECT_EQ(openerPath("linux", envOf({})), "xdg-open");
  EXPECT_EQ(openerPath("darwin", envOf({})), "open");
  // rundll32 takes the library and its entry point before the link; on Linux the opener gets the
  // link alone.
  EXPECT_EQ(openerArgs("windows", "https://a.example/"),
            (std::vector<std::string>{"url.dll,FileProtocolHandler", "https://a.example/"}));
  EXPECT_EQ(openerArgs("linux", "https://a.example/"), (std::vector<std::string>{"https://a.example/"}));
}

// Stands in for the process-wide functions and puts them back.
struct Fakes {
  std::vector<std::string> looked;
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
  // One entry for each run, as the program's path, a colon and the text.
  std::vector<std::string> ran;
  std::map<std::string, std::string> found;
  decltype(LookPath) lookSaved = LookPath;
  decltype(StartDetached) startSaved = StartDetached;
  decltype(RunWithInput) runSaved = RunWithInput;
  Fakes() {
    LookPath = [this](std::string_view n) -> std::optional<std::string> {
      looked.emplace_back(n);
      auto it = found.find(std::string(n));
      if (it == found.end()) return std::nullopt;
      return it->second;
    };
    StartDetached = [this](const std::string& p, const std::vector<std::string>& a) -> Status {
      started.emplace_back(p, a);
      return {};
    };
    RunWithInput = [this](const std::string& p, const std::vector<std::string>&, std::string_view text,
                          std::chrono::milliseconds limit) -> Status {
      EXPECT_EQ(limit, 2000ms);
      ran.push_back(p + ":" + std::string(text));
      return {};
    };
  }
  ~Fakes() {
    LookPath = lookSaved;
    StartDetached = startSaved;
    RunWithInput = runSaved;
  }
};

TEST(NativeCopy, OverSSHNotSupportedEvenWithATool) {
  Fakes f;
  // Both tools can be found and a display is set, so SSH_TTY alone is what rules out the copy.
  f.found = {{"xclip", "/usr/bin/xclip"}, {"wl-copy", "/usr/bin/wl-copy"}};
  Native n(envOf({{"SSH_TTY", "/dev/pts/3"}, {"DISPLAY", ":0"}}));
  auto st = n.CopyText("x");
  ASSERT_FALSE(st);
  EXPECT_TRUE(errors::is(st.error(), ErrNotSupported));
  EXPECT_EQ(st.error().text(), "platform: not supported here");
  EXPECT_TRUE(f.ran.empty());
}

TEST(NativeCopy, FirstToolFoundIsUsed) {
  Fakes f;
  f.found = {{"xsel", "/usr/bin/xsel"}};
  Native n(envOf({{"DISPLAY", ":0"}}));
  ASSERT_TRUE(n.CopyText("hello"));
  // xclip is looked for first and is missing; the search then stops at xsel, the first one found.
  EXPECT_EQ(f.looked, (std::vector<std::string>{"xclip", "xsel"}));
  EXPECT_EQ(f.ran, (std::vector<std::string>{"/usr/bin/xsel:hello"}));
  // The same object fails now, so the tool is looked for at each copy and not remembered from the
  // last one.
  f.found.clear();
  EXPECT_TRUE(errors::is(n.CopyText("hello").error(), ErrNotSupported));
}

TEST(NativeOpen, RefusedLinksStartNoProcess) {
  Fakes f;
  f.found = {{"xdg-open", "/usr/bin/xdg-open"}};
  Native n(envOf({}));
  // Covers other schemes, links without a host and a link with a blank in it.
  for (std::string link : {"mailto:someone@example.com", "file:///etc/passwd", "javascript:alert(1)", "https://",
                           "http:///path", "https://a.example/with space", "ftp://a.example/"}) {
    auto st = n.OpenURL(link);
    ASSERT_FALSE(st) << link;
    EXPECT_EQ(st.error().text(), "not an http or https link") << link;
  }
  EXPECT_TRUE(f.started.empty());
  // The link is checked before the opener is even looked for.
  EXPECT_TRUE(f.looked.empty());

  // The scheme is matched without regard to case, and the link is passed on as written.
  ASSERT_TRUE(n.OpenURL("HTTPS://a.example/x?y=1"));
  ASSERT_EQ(f.started.size(), 1u);
  EXPECT_EQ(f.started[0].first, "/usr/bin/xdg-open");
  EXPECT_EQ(f.started[0].second, (std::vector<std::string>{"HTTPS://a.example/x?y=1"}));

  f.found.clear();
  EXPECT_TRUE(errors::is(n.OpenURL("https://a.example/").error(), ErrNotSupported));
}

TEST(NativePlatform, PlainAnswers) {
  Native n(envOf({}));
  EXPECT_EQ(n.Name(), "terminal");
  EXPECT_EQ(n.KeyNote(), "");
  EXPECT_EQ(n.LaunchLink(), "");
  EXPECT_EQ(n.Keys(), nullptr);
  EXPECT_EQ(&Current(), &Current());
  auto radio = std::dynamic_pointer_cast<radio::Manager>(n.Radio("mpv"));
  ASSERT_NE(radio, nullptr);
  EXPECT_EQ(radio->options().Player, "mpv");
  EXPECT_TRUE(radio->options().Start);
}

class TempDir {
 public:
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "nuvrel-platform-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer and not a
    // literal.
    path_ = ::mkdtemp(t.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Polls a condition until the deadline: the child is another process with nothing to wait on.
bool eventually(const std::function<bool()>& cond, std::chrono::milliseconds limit = 5000ms) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tried before the clock is read, so it is checked at least once whatever the
  // limit.
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(Process, DetachedChildHasNoTerminalNullStreamsAndIsReaped) {
  TempDir dir;
  // The script writes to a neighbouring .tmp file and renames it to this path, so the file appears
  // only when its line is complete and the wait below cannot catch half of it.
  auto out = dir.path() / "out";
  // The shell's own streams are read before anything is redirected.
  std::string script =
      "i=$(readlink /proc/$$/fd/0); o=$(readlink /proc/$$/fd/1); "
      "if (: </dev/tty) 2>/dev/null; then t=tty; else t=notty; fi; "
      "echo $$ $i $o $t > '" +
      out.string() + ".tmp'; mv '" + out.string() + ".tmp' '" + out.string() + "'";
  ASSERT_TRUE(defaultStartDetached("/bin/sh", {"-c", script}));
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(out); }));
  std::istringstream lines(readFile(out));
  std::string pid, in, stdoutPath, tty;
  // The line holds the shell's process id, the targets of its input and output, and whether
  // /dev/tty could be opened.
  lines >> pid >> in >> stdoutPath >> tty;
  EXPECT_EQ(in, "/dev/null");
  EXPECT_EQ(stdoutPath, "/dev/null");
  EXPECT_EQ(tty, "notty");
  // Reaped by the waiter: no zombie is left.
  EXPECT_TRUE(eventually([&] { return !std::filesystem::exists("/proc/" + pid); }));
}

TEST(Process, RunWithInputFeedsTheTextAndKillsAtTheLimit) {
  TempDir dir;
  auto out = dir.path() / "clip";
  ASSERT_TRUE(defaultRunWithInput("/bin/sh", {"-c", "cat > '" + out.string() + "'"}, "copied text", 2000ms));
  // Read without polling, since the call returns only after the child has ended.
  EXPECT_EQ(readFile(out), "copied text");

  auto failed = defaultRunWithInput("/bin/sh", {"-c", "exit 3"}, "", 2000ms);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text(), "platform: /bin/sh: exit status 3");

  auto start = std::chrono::steady_clock::now();
  auto slow = defaultRunWithInput("/bin/sh", {"-c", "sleep 30"}, "", 100ms);
  ASSERT_FALSE(slow);
  EXPECT_NE(slow.error().text().find("did not finish within 100 ms"), std::string::npos);
  // Far less than the 30 seconds of the sleep, so the child was not waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// The text is 1048576 bytes and the shell closes its input unread, so the write cannot complete.
// With the signal ignored this is an error to return and not the end of the process. The outcome
// is printed to stderr because EXPECT_EXIT matches its pattern there.
TEST(Process, AToolThatStopsReadingIsReportedNotFatal) {
  // In a child process of the test, so the process-wide setting stays there.
  EXPECT_EXIT(
      {
        IgnoreBrokenPipe();
        const std::string text(1 << 20, 'x');  // more than a pipe holds
        auto st = defaultRunWithInput("/bin/sh", {"-c", "exec <&-; exit 0"}, text, 2000ms);
        std::fprintf(stderr, "%s\n", st ? "ok" : st.error().text().c_str());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "platform: /bin/sh did not read the text");
  // Here the shell itself dies of SIGPIPE, number 13. An ignored signal stays ignored across exec
  // unless it is set back, so this result also shows that the child starts with the default
  // action.
  EXPECT_EXIT(
      {
        IgnoreBrokenPipe();
        auto st = defaultRunWithInput("/bin/sh", {"-c", "kill -PIPE $$"}, "", 2000ms);
        std::fprintf(stderr, "%s\n", st ? "ok" : st.error().text().c_str());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "platform: /bin/sh: signal 13");
}

TEST(Process, LookPathFindsExecutablesOnly) {
  // Only the end is compared, as the directory of sh differs between systems.
  EXPECT_EQ(defaultLookPath("sh").value_or("").ends_with("/sh"), true);
  EXPECT_EQ(defaultLookPath("/bin/sh"), std::optional<std::string>("/bin/sh"));
  // The file exists but is not executable, so a full path alone is not enough.
  EXPECT_FALSE(defaultLookPath("/etc/passwd"));
  EXPECT_FALSE(defaultLookPath("no-such-program-anywhere"));
  EXPECT_FALSE(defaultLookPath(""));
}

}  // namespace
}  // namespace nuvrel::platform
