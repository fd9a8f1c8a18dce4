/*
 * Runs a program in a pseudo-terminal and keeps a VTScreen in step with its output, so that tests
 * can type, click and wait for what is shown. A reader thread feeds the output to the screen under
 * mu_ and wakes cv_, on which the waiting methods test their conditions again. Key, mouse, paste
 * and focus input is encoded by the screen and written to the master side, under the same lock.
 * eof_ tells waiters that the output has ended and also stops the reader. WaitExit reaps the child
 * and keeps its code, which the destructor checks before it kills anything.
 */
#include "e2e/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "term/tty.hpp"

namespace nuvrel::e2e {

namespace {

void setSize(int fd, int cols, int rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(fd, TIOCSWINSZ, &ws);
}

std::vector<std::string> childEnv(const TerminalOptions& opts) {
  // The environment is built from nothing, so only the listed variables pass from the test's own.
  // Later steps override earlier ones: the kept variables, then HOME from configDir, then
  // opts.env.
  std::map<std::string, std::string> env{{"TERM", "xterm-256color"}};
  // TMPDIR too, so that what a program leaves in the temporary folder is the test's to see.
  for (const char* keep : {"PATH", "HOME", "TMPDIR", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* v = std::getenv(keep)) env[keep] = v;
  }
  if (!opts.configDir.empty()) env["HOME"] = opts.configDir;
  for (const auto& [k, v] : opts.env) env[k] = v;
  std::vector<std::string> out;
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

}  // namespace

// Inserts the flag at the index where flags begin: update -check gives 1, so update -config-dir D
// -check; link X -temporary gives 2, after X.
std::vector<std::string> WithConfigDir(const std::vector<std::string>& args, const std::string& dir) {
  std::vector<std::string> out = args;
  size_t at = 0;
  for (const char* command : {"update", "version", "-version", "--version"}) {
    if (!args.empty() && args[0] == command) at = 1;
  }
  if (!args.empty() && args[0] == "link") {
    if (args.size() < 2) return out;
    at = 2;
  }
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), {"-config-dir", dir});
  return out;
}

Terminal::Terminal(int cols, int rows) : screen_(std::make_unique<VTScreen>(cols, rows)) {}

std::unique_ptr<Terminal> Terminal::Open(int cols, int rows) {
  std::unique_ptr<Terminal> t(new Terminal(cols, rows));
  // This process holds the slave side open too, so the reader sees no end of output while the
  // terminal lives; it is the destructor that stops it.
  if (::openpty(&t->master_, &t->slave_, nullptr, nullptr, nullptr) != 0) return nullptr;
  ::fcntl(t->master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(t->slave_, F_SETFD, FD_CLOEXEC);
  setSize(t->master_, cols, rows);
  t->startReader();
  return t;
}

std::unique_ptr<Terminal> Terminal::Spawn(const std::string& path, const TerminalOptions& opts, std::string* err) {
  std::unique_ptr<Terminal> t(new Terminal(opts.cols, opts.rows));
  // Set before the reader starts, since the reader consults it from its first chunk on.
  t->colours_ = opts.colours;
  std::vector<std::string> args{path};
  std::vector<std::string> rest = opts.configDir.empty() ? opts.args : WithConfigDir(opts.args, opts.configDir);
  args.insert(args.end(), rest.begin(), rest.end());
  std::vector<std::string> env = childEnv(opts);
  // The arrays point into args and env and are complete before the fork, so the child has nothing
  // to allocate between fork and exec. That matters when other threads, such as another terminal's
  // reader, are running.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(opts.cols);
  ws.ws_row = static_cast<unsigned short>(opts.rows);
  // The size goes in with the fork, so the program finds it right from its first query.
  pid_t pid = ::forkpty(&t->master_, nullptr, nullptr, &ws);
  if (pid < 0) {
    if (err) *err = std::strerror(errno);
    return nullptr;
  }
  // A program that cannot be executed does not make Spawn fail; it shows up as exit code 127 from
  // WaitExit.
  if (pid == 0) {
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::fcntl(t->master_, F_SETFD, FD_CLOEXEC);
  t->pid_ = pid;
  t->startReader();
  return t;
}

Terminal::~Terminal() {
  // Once exit_ is set the child has been reaped and its pid may belong to another process, so it
  // must not be signalled.
  if (pid_ > 0 && !exit_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (slave_ >= 0) ::close(slave_);
  if (reader_.joinable()) {
    {
      std::lock_guard lk(mu_);
      eof_ = true;
    }
    // The reader notices eof_ within one poll, about 50 ms. It must be joined before master_ is
    // closed, or it could poll a descriptor number that has been reused.
    reader_.join();
  }
  if (master_ >= 0) ::close(master_);
}

void Terminal::startReader() {
  reader_ = std::thread([this] { readLoop(); });
}

void Terminal::readLoop() {
  std::array<char, 8192> buf{};
  for (;;) {
    {
      std::lock_guard lk(mu_);
      if (eof_) return;
    }
    pollfd p{master_, POLLIN, 0};
    int r = ::poll(&p, 1, 50);  // a bounded poll lets the destructor stop us
    if (r < 0 && errno != EINTR) break;
    if (r == 0) {
      std::lock_guard lk(mu_);
      ++idlePolls_;
      // Only settle needs to hear of idle polls; waking the other waiters would make them search
      // an unchanged screen again.
      if (settling_) cv_.notify_all();
    }
    if (r <= 0) continue;
    ssize_t n = ::read(master_, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the program is gone
    std::lock_guard lk(mu_);
    screen_->Write(std::string_view(buf.data(), static_cast<size_t>(n)));
    flushOutput();  // libvterm's replies to queries go back, as a terminal's would
    if (colours_) answerColours(std::string_view(buf.data(), static_cast<size_t>(n)));
    cv_.notify_all();
  }
  std::lock_guard lk(mu_);
  // Flushed before eof_ is announced, so whoever WaitForEnd wakes sees the finished screen.
  screen_->Flush();
  eof_ = true;
  cv_.notify_all();
}

// The caller holds mu_, which also keeps replies and input from mixing with another flush.
void Terminal::flushOutput() {
  std::string out = screen_->TakeOutput();
  if (!out.empty()) term::WriteAll(master_, out);
}

void Terminal::answerColours(std::string_view written) {
  // A query may be split between two reads, so the unfinished tail is kept and the next chunk is
  // joined to it.
  oscPending_ += written;
  std::string out;
  for (;;) {
    size_t at = oscPending_.find("\x1b]");
    if (at == std::string::npos) {
      // A lone ESC at the end may open the next sequence.
      oscPending_ = !oscPending_.empty() && oscPending_.back() == '\x1b' ? "\x1b" : "";
      break;
    }
    // A query ends with BEL or with an ESC that begins the closing sequence. For ESC ]11;? BEL, at
    // is 0 and end is 6, so the payload is the four characters 11;?.
    size_t end = oscPending_.find_first_of("\a\x1b", at + 2);
    if (end == std::string::npos) {
      oscPending_.erase(0, at);
      // A sequence that never ends is dropped beyond 4096 bytes, so the buffer cannot grow without
      // limit.
      if (oscPending_.size() > 4096) oscPending_.clear();
      break;
    }
    std::string payload = oscPending_.substr(at + 2, end - at - 2);
    // The terminator stays in the buffer, since an ESC there may itself open the next query;
    // otherwise the next search skips it.
    oscPending_.erase(0, end);
    auto reply = [&out](const std::string& body) { out += "\x1b]" + body + "\x1b\\"; };
    if (payload == "10;?" && !colours_->fg.empty()) reply("10;" + colours_->fg);
    if (payload == "11;?" && !colours_->bg.empty()) reply("11;" + colours_->bg);
    if (payload.starts_with("4;") && payload.ends_with(";?")) {
      // For 4;12;? the length is 6, so two characters are taken: 12. At most two digits are
      // accepted, which keeps stoi in range, and an index of 16 or more gets no reply.
      std::string index = payload.substr(2, payload.size() - 4);
      if (!index.empty() && index.size() <= 2 && std::ranges::all_of(index, ::isdigit)) {
        int i = std::stoi(index);
        if (i < 16 && !colours_->palette[static_cast<size_t>(i)].empty()) {
          reply("4;" + index + ";" + colours_->palette[static_cast<size_t>(i)]);
        }
      }
    }
  }
  if (!out.empty()) term::WriteAll(master_, out);
}

// The bytes go out as given, without the screen's encoding. No lock is taken, so the reader can
// keep draining output while a long write waits.
void Terminal::Send(std::string_view bytes) { term::WriteAll(master_, bytes); }

void Terminal::Click(int x, int y, int button, int mod) {
  std::lock_guard lk(mu_);
  click(x, y, button, mod);
}

// The caller holds mu_; ClickText relies on this to find and click in one step. The move comes
// first because a button event carries the last pointer position.
void Terminal::click(int x, int y, int button, int mod) {
  screen_->MouseMove(x, y, mod);
  screen_->MouseButton(button, true, mod);
  screen_->MouseButton(button, false, mod);
  flushOutput();
}

void Terminal::Key(std::string_view keystroke) {
  std::lock_guard lk(mu_);
  screen_->Key(keystroke);
  flushOutput();
}

void Terminal::Press(int x, int y, int button, int mod) {
  std::lock_guard lk(mu_);
  screen_->MouseMove(x, y, mod);
  screen_->MouseButton(button, true, mod);
  flushOutput();
}

void Terminal::Drag(int x, int y, int mod) { MoveMouse(x, y, mod); }

void Terminal::Release(int x, int y, int button, int mod) {
  std::lock_guard lk(mu_);
  screen_->MouseMove(x, y, mod);
  screen_->MouseButton(button, false, mod);
  flushOutput();
}

VTScreen::Cell Terminal::At(int x, int y) {
  std::lock_guard lk(mu_);
  return screen_->At(x, y);
}

void Terminal::MoveMouse(int x, int y, int mod) {
  std::lock_guard lk(mu_);
  screen_->MouseMove(x, y, mod);
  flushOutput();
}

void Terminal::Wheel(int x, int y, bool up, int mod) {
  std::lock_guard lk(mu_);
  screen_->MouseMove(x, y, mod);
  // A wheel step is a press of button 4 or 5 with no release.
  screen_->MouseButton(up ? 4 : 5, true, mod);
  flushOutput();
}

void Terminal::Paste(std::string_view text) {
  std::lock_guard lk(mu_);
  screen_->Paste(text);
  flushOutput();
}

void Terminal::Focus(bool in) {
  std::lock_guard lk(mu_);
  screen_->Focus(in);
  flushOutput();
}

void Terminal::Resize(int cols, int rows) {
  std::lock_guard lk(mu_);
  // The screen changes size before the program can hear of it, so a redraw at the new size never
  // lands on the old grid.
  screen_->Resize(cols, rows);
  setSize(master_, cols, rows);  // the kernel sends SIGWINCH to the terminal's foreground group
}

std::string Terminal::Text() {
  std::lock_guard lk(mu_);
  return screen_->Text();
}

std::string Terminal::Raw() {
  std::lock_guard lk(mu_);
  return screen_->Raw();
}

bool Terminal::WaitFor(const std::function<bool(const VTScreen&)>& pred, std::chrono::milliseconds timeout) {
  std::unique_lock lk(mu_);
  // pred runs with mu_ held, so it must look only at the screen it is given and not call the
  // terminal's own locking methods. It is tested at once, then after each wake-up and at the
  // timeout.
  bool ok = cv_.wait_for(lk, timeout, [&] { return pred(*screen_); });
  if (!ok) std::cerr << "screen at the deadline:\n" << screen_->Text() << "\n";
  return ok;
}

bool Terminal::WaitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return WaitFor([&](const VTScreen& s) { return s.Text().find(text) != std::string::npos; }, timeout);
}

// Holds at once if the text has not appeared yet, so wait for the text first when its
// disappearance is the point.
bool Terminal::WaitForGone(std::string_view text, std::chrono::milliseconds timeout) {
  return WaitFor([&](const VTScreen& s) { return s.Text().find(text) == std::string::npos; }, timeout);
}

bool Terminal::ClickText(std::string_view text, int dx, const std::function<bool(const VTScreen&)>& ready,
                         std::chrono::milliseconds timeout) {
  std::pair<int, int> at{-1, -1};
  std::unique_lock lk(mu_);
  // The position is looked up only after ready holds, and the click follows under the same lock,
  // so the text cannot move in between. A negative row means not found.
  if (!cv_.wait_for(lk, timeout,
                    [&] { return (!ready || ready(*screen_)) && (at = screen_->Find(text)).second >= 0; })) {
    std::cerr << "no \"" << text << "\" to click at the deadline:\n" << screen_->Text() << "\n";
    return false;
  }
  click(at.first + dx, at.second, 1, 0);
  return true;
}

bool Terminal::WaitForEnd(std::chrono::milliseconds timeout) {
  std::unique_lock lk(mu_);
  return cv_.wait_for(lk, timeout, [&] { return eof_; });
}

void Terminal::settle() {
  // Everything the program wrote is in the pseudo-terminal now: it is read once a poll finds
  // nothing more, or the end.
  std::unique_lock lk(mu_);
  // Only an idle poll counted after this moment proves that the output has been drained. The wait
  // is bounded in case a process left behind keeps writing.
  const int polls = idlePolls_;
  settling_ = true;
  cv_.wait_for(lk, kWait, [&] { return eof_ || idlePolls_ > polls; });
  settling_ = false;
  screen_->Flush();
}

std::optional<int> Terminal::WaitExit(std::chrono::milliseconds timeout) {
  // A child can be reaped only once, so later calls get the stored code.
  if (exit_) return exit_;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // Death by a signal is told as a shell does: SIGKILL gives 128 + 9 = 137.
      exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      settle();
      return exit_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    // No child-exit notification to wait on portably here: poll the end of output first.
    std::unique_lock lk(mu_);
    cv_.wait_for(lk, 10ms, [&] { return eof_; });
  }
}

bool Reach(Terminal& t, std::string_view want, std::string_view passing, std::string_view key,
           std::chrono::milliseconds timeout) {
  auto has = [](const VTScreen& s, std::string_view x) { return s.Text().find(x) != std::string::npos; };
  // Either screen may come first, as the passing one may be skipped or gone already. The timeout
  // applies to this wait and again to the last one, so the whole can take twice as long.
  if (!t.WaitFor([&](const VTScreen& s) { return has(s, want) || has(s, passing); }, timeout)) return false;
  // Once: a press while the passed screen still shows would land on what comes after it.
  if (t.With([&](const VTScreen& s) { return has(s, passing) && !has(s, want); })) t.Send(key);
  return t.WaitForText(want, timeout);
}

std::string MarkedRow(const VTScreen& s) {
  for (int y = 0; y < s.rows(); ++y) {
    if (std::string row = s.Row(y); row.starts_with("> ")) return row;
  }
  return {};
}

namespace {

// The label of the form field holding the focus marker: its row after "> ", up to the blanks before
// the row's right-hand note.
std::string focusedField(const VTScreen& s) {
  const std::string row = MarkedRow(s);
  // In "> Name  required" the two blanks are at 6, so 6 - 2 = 4 characters from index 2 give Name.
  // Without a note, find gives npos and the huge count is cut at the end of the row.
  return row.empty() ? row : row.substr(2, row.find("  ", 2) - 2);
}

}  // namespace

bool TabToField(Terminal& t, std::string_view label, int most) {
  for (int i = 0; i < most; ++i) {
    const std::string from = t.With(focusedField);
    if (from.starts_with(label)) return true;
    t.Key("tab");
    // The marker has to move before the next tab, or a stale screen would be read as the new field
    // and the label passed by. If the focus does not move, the search ends here.
    if (!t.WaitFor([&](const VTScreen& s) { return focusedField(s) != from; })) return false;
  }
  // The loop looks before each tab, so the field reached by the last one is still to be checked.
  return t.With([&](const VTScreen& s) { return focusedField(s).starts_with(label); });
}

}  // namespace nuvrel::e2e
