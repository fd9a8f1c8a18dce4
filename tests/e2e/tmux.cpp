/*
 * Drives a private tmux server through one-shot shell commands. Start makes a temporary folder and
 * names a socket in it, and each command to the server goes through run, which puts that socket's
 * command line before the arguments. Pane and buffer reads are snapshots, so the Wait methods
 * repeat them until one matches or time runs out. The destructor stops the server before it
 * removes the folder holding the socket.
 */
#include "e2e/tmux.hpp"

#include <stdlib.h>

#include <thread>

#include "testutil/shell.hpp"

namespace nuvrel::e2e {

namespace {

namespace fs = std::filesystem;

// The text as one shell word.
std::string shellWord(std::string_view text) {
  // Between single quotes the shell takes a character as it is, except the quote itself: that one
  // closes the word, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// tmux says nothing when its pane or buffer changes, so they are read again, a little apart, until
// they hold what is waited for or the deadline passes.
template <class F>
bool pollUntil(F&& holds, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tried before the clock is read, so a zero timeout still gets one look.
    if (holds()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
}

}  // namespace

bool Tmux::Available() { return testutil::RunShell("command -v tmux >/dev/null").has_value(); }

std::unique_ptr<Tmux> Tmux::Start(const std::string& command, int cols, int rows, std::string* err) {
  std::unique_ptr<Tmux> t(new Tmux());
  std::string dir = (fs::temp_directory_path() / "nuvrel-tmux-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) {
    if (err) *err = "no folder for the tmux socket";
    return nullptr;
  }
  t->dir_ = dir;
  t->tmux_ = "tmux -S " + shellWord((t->dir_ / "sock").string()) + " ";
  // The escaped semicolon reaches tmux as its own separator, so the option is set in the call that
  // starts the server.
  if (!t->run("-f /dev/null new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " " +
              shellWord(command) + " \\; set-option -g set-clipboard on 2>&1")) {
    if (err) *err = "tmux did not start " + command;
    return nullptr;
  }
  return t;
}

Tmux::~Tmux() {
  run("kill-server 2>/dev/null");
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::optional<std::string> Tmux::run(std::string_view args) { return testutil::RunShell(tmux_ + std::string(args)); }

bool Tmux::SendKeys(std::string_view keys) { return run("send-keys " + std::string(keys)).has_value(); }

std::string Tmux::Pane() { return run("capture-pane -p").value_or(""); }

std::string Tmux::WaitPane(std::string_view want, std::chrono::milliseconds timeout) {
  std::string pane;
  if (pollUntil([&] { return (pane = Pane()).find(want) != std::string::npos; }, timeout)) return pane;
  return "";
}

bool Tmux::WaitPaneLacks(std::string_view text, std::chrono::milliseconds timeout) {
  return pollUntil(
      [&] {
        // A failed capture must not pass for an empty pane, which would lack the text; Pane would
        // hide the difference.
        auto pane = run("capture-pane -p");
        return pane && pane->find(text) == std::string::npos;
      },
      timeout);
}

bool Tmux::WaitBuffer(std::string_view want, std::chrono::milliseconds timeout) {
  // A failed show-buffer gives no value, which equals no string, so the wait goes on.
  return pollUntil([&] { return run("show-buffer 2>/dev/null") == want; }, timeout);
}

}  // namespace nuvrel::e2e
