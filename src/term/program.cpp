#include "term/program.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "term/decoder.hpp"
#include "term/key.hpp"
#include "term/loop_cmd.hpp"
#include "term/messages.hpp"
#include "term/pool.hpp"
#include "term/renderer.hpp"
#include "term/tty.hpp"
#include "term/width.hpp"

namespace nuvrel::term {

const Error ErrInterrupted = errors::New("program was interrupted");
const Error ErrProgramKilled = errors::New("program was killed");
const Error ErrProgramPanic = errors::New("program experienced a panic");

namespace {

using Clock = std::chrono::steady_clock;

// Input the user waits on: its frame is drawn right after its update, not at the cap's next slot.
bool answered(const Msg& m) {
  return m.is<KeyPressMsg>() || m.is<PasteMsg>() || m.is<WindowSizeMsg>() || m.is<MouseClickMsg>() ||
         m.is<MouseWheelMsg>();
}

// Ends the run with an error (a failed command, the terminal gone, Kill).
struct EndMsg {
  Error err;
};
struct SignalMsg {
  int sig = 0;
};

Error panicError(std::string_view what) {
  return errors::Wrap(ErrProgramPanic, fmt::format("program experienced a panic: {}", what));
}

// A message that ends the run once the loop reads it.
bool ends(const Msg& m) {
  if (m.is<EndMsg>() || m.is<QuitMsg>()) return true;
  const auto* s = m.as<SignalMsg>();
  return s && (s->sig == SIGTERM || s->sig == SIGHUP || s->sig == SIGINT);
}

// The loop's inbox. Closed when the run ends, after which pushes are dropped and sleeping
// sequences wake up and give up. Its ending descriptor becomes readable, and stays so, once a
// message that ends the run is in: a write waiting for a terminal that does not drain stops.
class Inbox {
 public:
  Inbox() {
    if (::pipe2(ending_.data(), O_CLOEXEC | O_NONBLOCK) != 0) ending_ = {-1, -1};
  }
  ~Inbox() {
    for (int fd : ending_) {
      if (fd >= 0) ::close(fd);
    }
  }
  Inbox(const Inbox&) = delete;
  Inbox& operator=(const Inbox&) = delete;

  int endingFd() const { return ending_[0]; }
  void push(Msg m) {
    std::lock_guard lk(mu_);
    if (closed_) return;
    noteEnding(m);
    q_.push_back(std::move(m));
    cv_.notify_one();
  }
  void pushAll(std::vector<Msg>& ms) {
    if (ms.empty()) return;
    std::lock_guard lk(mu_);
    if (!closed_) {
      for (auto& m : ms) {
        noteEnding(m);
        q_.push_back(std::move(m));
      }
      cv_.notify_one();
    }
    ms.clear();
  }
  // Takes every queued message, waiting until one arrives or the deadline passes.
  std::deque<Msg> take(Clock::time_point deadline) {
    std::unique_lock lk(mu_);
    cv_.wait_until(lk, deadline, [&] { return !q_.empty(); });
    std::deque<Msg> out;
    out.swap(q_);
    return out;
  }
  void close() {
    std::lock_guard lk(mu_);
    closed_ = true;
    q_.clear();
    sleepers_.notify_all();
  }
  bool sleepUntil(Clock::time_point when) {
    std::unique_lock lk(mu_);
    sleepers_.wait_until(lk, when, [&] { return closed_; });
    return !closed_;
  }

 private:
  void noteEnding(const Msg& m) {
    if (ended_ || !ends(m) || ending_[1] < 0) return;
    char b = 0;
    [[maybe_unused]] ssize_t n = ::write(ending_[1], &b, 1);
    ended_ = true;
  }

  std::mutex mu_;
  std::condition_variable cv_;
  std::condition_variable sleepers_;
  std::deque<Msg> q_;
  bool closed_ = false;
  bool ended_ = false;
  std::array<int, 2> ending_{-1, -1};
};

Msg runGuarded(const Cmd& c) {
  try {
    return c();
  } catch (const std::exception& e) {
    return EndMsg{panicError(e.what())};
  } catch (...) {
    return EndMsg{panicError("unknown exception")};
  }
}

// A timer's function fails as a command does: its exception ends the run through an end message.
Msg fire(const TickFunc& fn) {
  return runGuarded([&] { return fn(std::chrono::system_clock::now()); });
}

// The batch a command stands for (Batch gives a constant message), or nullptr.
const BatchMsg* batchOf(const Cmd& c) {
  const auto* k = c.target<ConstantCmd>();
  return k != nullptr ? k->msg.as<BatchMsg>() : nullptr;
}

// One command after another, each message delivered before the next starts; ticks inside a
// sequence are waited for here.
void runSequence(const std::vector<Cmd>& cmds, const std::shared_ptr<Inbox>& inbox) {
  for (const auto& c : cmds) {
    Msg m = runGuarded(c);
    if (auto* t = m.as<TickRequestMsg>()) {
      if (!inbox->sleepUntil(t->when)) return;
      TickFunc fn = t->fn;
      m = fire(fn);
    }
    if (auto* b = m.as<BatchMsg>()) {
      runSequence(b->cmds, inbox);
      continue;
    }
    if (auto* s = m.as<SequenceMsg>()) {
      runSequence(s->cmds, inbox);
      continue;
    }
    if (m) inbox->push(std::move(m));
  }
}

// Process-wide: signal handlers write the signal number into a pipe the input thread polls.
int gSigPipe[2] = {-1, -1};
constexpr std::array<int, 6> kSignals{SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGTSTP, SIGCONT};
// DECLRMM: left and right margins for scrolling a pane with others beside it.
constexpr int kModeMargins = 69;
// How long the way out waits for a terminal that stalls.
constexpr auto kGiveBackWait = std::chrono::seconds(5);

extern "C" void onSignal(int sig) {
  int saved = errno;
  auto b = static_cast<unsigned char>(sig);
  [[maybe_unused]] ssize_t n = ::write(gSigPipe[1], &b, 1);
  errno = saved;
}

class SignalHandlers {
 public:
  bool install() {
    static std::once_flag once;
    std::call_once(once, [] {
      if (::pipe2(gSigPipe, O_CLOEXEC | O_NONBLOCK) != 0) gSigPipe[0] = gSigPipe[1] = -1;
    });
    if (gSigPipe[0] < 0) return false;
    for (size_t i = 0; i < kSignals.size(); ++i) {
      struct sigaction sa {};
      sa.sa_handler = onSignal;
      sigemptyset(&sa.sa_mask);
      sa.sa_flags = SA_RESTART;
      sigaction(kSignals[i], &sa, &old_[i]);
    }
    installed_ = true;
    return true;
  }
  void restore() {
    if (!installed_) return;
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &old_[i], nullptr);
    installed_ = false;
  }
  ~SignalHandlers() { restore(); }

 private:
  bool installed_ = false;
  std::array<struct sigaction, kSignals.size()> old_{};
};

struct Timer {
  Clock::time_point when;
  uint64_t seq;
  TickFunc fn;
  bool operator>(const Timer& o) const { return when != o.when ? when > o.when : seq > o.seq; }
};

}  // namespace

struct Program::Impl {
  std::shared_ptr<Model> model;
  ProgramOptions opts;
  std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();

  // Everything below belongs to the loop thread.
  int in = -1, out = -1;
  bool ownIn = false, ownOut = false;
  int draw = -1;  // what the frames are written to: the terminal opened non-blocking, else out
  bool ownDraw = false;
  std::string unsent;  // the run is ending and the terminal stopped taking these: finish tries again
  RawMode raw;
  Renderer renderer;
  SignalHandlers signals;
  bool catching = false;
  int stopPipe[2] = {-1, -1};
  std::thread input;
  std::unique_ptr<WorkerPool> pool = std::make_unique<WorkerPool>();
  std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers;
  uint64_t timerSeq = 0;
  bool dirty = true;
  bool asked = false;  // input asked for the next frame: it is drawn without waiting for the cap
  bool done = false;
  bool ownStop = false;  // we stopped ourselves: the SIGCONT that follows is already handled
  Error result;
  // The last frame no input asked for that wrote anything: the cap spaces those frames alone, so
  // that the first of them (a live event after a key) is drawn at once.
  Clock::time_point lastUnasked{};
  // The last frame's `until`: one moment at most is waited for.
  Clock::time_point due = Clock::time_point::max();

  Status open();
  void start();
  void finish();
  void inputLoop(int sigFd);
  void dispatch(Cmd c);
  void readSaved(Cmd c, std::vector<Cmd>& rest);
  void handle(const Msg& m);
  void onSignal(int sig);
  void graphemes(const ModeReportMsg& report);
  void resize();
  void suspend();
  void resume();
  void put(std::string_view bytes);
  void render();
  void loop();
};

Status Program::Impl::open() {
  auto pick = [](int given, int std, int& fd, bool& own) -> Status {
    if (given >= 0) {
      fd = given;
      return {};
    }
    if (::isatty(std)) {
      fd = std;
      return {};
    }
    fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errors::Fail("term: no terminal to run in");
    own = true;
    return {};
  };
  if (auto st = pick(opts.input, STDIN_FILENO, in, ownIn); !st) return st;
  if (auto st = pick(opts.output, STDOUT_FILENO, out, ownOut); !st) return st;
  draw = OpenForWriting(out);
  ownDraw = draw >= 0;
  if (!ownDraw) draw = out;
  return raw.Enter(in);
}

void Program::Impl::start() {
  auto size = WindowSize(out);
  if (!size) size = WindowSize(in);
  renderer.Resize(size ? size->first : 80, size ? size->second : 24);
  if (opts.catchSignals) catching = signals.install();
  if (::pipe2(stopPipe, O_CLOEXEC) != 0) stopPipe[0] = stopPipe[1] = -1;
  int sigFd = catching ? gSigPipe[0] : -1;
  input = std::thread([this, sigFd] { inputLoop(sigFd); });
  inbox->push(WindowSizeMsg{renderer.width(), renderer.height()});
  // Measure code point by code point until the terminal says it measures clusters.
  SetWidthMode(WidthMode::CodePoint);
  renderer.ProbeClusters();
  put(fmt::format("\x1b[?{}$p\x1b[?{}$p\x1b[?{}$p", kModeSyncOutput, kModeGraphemes, kModeMargins));
}

// Runs on every way out of Run: the terminal first, then the threads.
void Program::Impl::finish() {
  if (draw >= 0) {
    // A terminal that is gone fails at once; one that stalls gets a while to take the rest of its
    // frame and its settings back.
    unsent += renderer.Restore();
    WriteUntil(draw, unsent, -1, Clock::now() + kGiveBackWait);
    unsent.clear();
  }
  raw.Leave();
  if (stopPipe[1] >= 0) {
    char b = 0;
    [[maybe_unused]] ssize_t n = ::write(stopPipe[1], &b, 1);
  }
  if (input.joinable()) input.join();
  signals.restore();
  inbox->close();
  pool->Stop();
  for (int& fd : stopPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  if (ownDraw) ::close(draw);
  if (ownIn) ::close(in);
  if (ownOut && out != in) ::close(out);
  ownIn = ownOut = ownDraw = false;
  draw = -1;
}

void Program::Impl::inputLoop(int sigFd) {
  Decoder decoder;
  std::vector<Msg> msgs;
  std::array<char, 4096> buf{};
  for (;;) {
    std::array<pollfd, 3> fds{{{in, POLLIN, 0}, {stopPipe[0], POLLIN, 0}, {sigFd, POLLIN, 0}}};
    auto wait = decoder.wait();
    int r = ::poll(fds.data(), fds.size(), wait.count() > 0 ? static_cast<int>(wait.count()) : -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      inbox->push(EndMsg{errors::Wrap(ErrProgramKilled, "program was killed: the terminal cannot be read")});
      return;
    }
    if (r == 0) {
      decoder.Flush(msgs);
      inbox->pushAll(msgs);
      continue;
    }
    if (fds[1].revents != 0) return;
    if (fds[2].revents & POLLIN) {
      std::array<unsigned char, 64> sigs{};
      ssize_t n = ::read(sigFd, sigs.data(), sigs.size());
      for (ssize_t i = 0; i < n; ++i) msgs.emplace_back(SignalMsg{sigs[static_cast<size_t>(i)]});
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = ::read(in, buf.data(), buf.size());
      if (n > 0) {
        decoder.Feed(std::string_view(buf.data(), static_cast<size_t>(n)), msgs);
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        inbox->pushAll(msgs);
        inbox->push(EndMsg{ErrProgramKilled});  // the terminal went away
        return;
      }
    }
    inbox->pushAll(msgs);
  }
}

void Program::Impl::dispatch(Cmd c) {
  if (!c) return;
  if (const auto* t = c.target<TickCmd>()) {
    timers.push(Timer{Clock::now() + t->d, ++timerSeq, t->fn});
    return;
  }
  // A batch's commands start now, not after the messages already waiting: a batch inside a batch
  // would otherwise start a loop's turn later, behind everything that came in meanwhile (at start,
  // Home's saved list was read after every other saved answer).
  if (const auto* b = batchOf(c)) {
    for (const auto& inner : b->cmds) dispatch(inner);
    return;
  }
  if (const auto* k = c.target<ConstantCmd>()) {
    inbox->push(k->msg);
    return;
  }
  pool->Run([c = std::move(c), inbox = inbox] {
    Msg m = runGuarded(c);
    if (m) inbox->push(std::move(m));
  });
}

// The start's saved reads, in their order, each message handled at once; every other command is
// left in rest for after the first frame.
void Program::Impl::readSaved(Cmd c, std::vector<Cmd>& rest) {
  if (!c || done) return;
  if (const auto* b = batchOf(c)) {
    for (const auto& inner : b->cmds) readSaved(inner, rest);
    return;
  }
  if (c.target<SavedCmd>() != nullptr) {
    handle(runGuarded(c));
    return;
  }
  rest.push_back(std::move(c));
}

void Program::Impl::handle(const Msg& m) {
  if (!m || done) return;
  if (auto* e = m.as<EndMsg>()) {
    result = e->err;
    done = true;
  } else if (m.is<QuitMsg>()) {
    done = true;
  } else if (auto* s = m.as<SignalMsg>()) {
    onSignal(s->sig);
  } else if (auto* b = m.as<BatchMsg>()) {
    for (const auto& c : b->cmds) dispatch(c);
  } else if (auto* q = m.as<SequenceMsg>()) {
    pool->Run([cmds = q->cmds, inbox = inbox] { runSequence(cmds, inbox); });
  } else if (auto* t = m.as<TickRequestMsg>()) {
    timers.push(Timer{t->when, ++timerSeq, t->fn});
  } else if (auto* r = m.as<RawMsg>()) {
    put(r->bytes);
  } else if (m.is<SuspendMsg>()) {
    suspend();
  } else if (auto* at = m.as<CursorPositionMsg>()) {
    if (renderer.CursorReport(at->row, at->col)) dirty = true;
  } else {
    if (auto* r = m.as<ModeReportMsg>(); r && r->mode == kModeGraphemes) graphemes(*r);
    // Left and right margins only where the terminal can switch them on and off.
    if (auto* r = m.as<ModeReportMsg>(); r && r->mode == kModeMargins && (r->value == 1 || r->value == 2)) {
      renderer.EnableMargins();
    }
    Cmd c = model->Update(m);
    dirty = true;
    asked = asked || answered(m) || model->Awaited();
    dispatch(std::move(c));
  }
}

void Program::Impl::onSignal(int sig) {
  switch (sig) {
    case SIGWINCH:
      resize();
      break;
    case SIGTERM:
    case SIGHUP:
      result = ErrProgramKilled;
      done = true;
      break;
    case SIGINT:
      result = ErrInterrupted;
      done = true;
      break;
    case SIGTSTP:
      suspend();
      break;
    case SIGCONT:
      if (ownStop) {
        ownStop = false;
      } else {
        resume();  // stopped by someone else: the shell may have changed the terminal meanwhile
      }
      break;
    default:
      break;
  }
}

void Program::Impl::graphemes(const ModeReportMsg& report) {
  if (!report.Supported()) return;
  if (report.value == 2) renderer.EnableGraphemes();  // 1 and 3: on already, and left so
  SetWidthMode(WidthMode::Grapheme);
}

void Program::Impl::resize() {
  auto size = WindowSize(out);
  if (!size) return;
  renderer.Resize(size->first, size->second);
  handle(WindowSizeMsg{size->first, size->second});
}

void Program::Impl::suspend() {
  put(renderer.Restore());
  raw.Leave();
  ownStop = catching;
  ::kill(::getpid(), SIGSTOP);  // returns once we are continued
  resume();
}

void Program::Impl::resume() {
  (void)raw.Reenter();
  renderer.Invalidate();
  resize();
  handle(ResumeMsg{});
}

// Every byte goes out, however long the terminal takes: the renderer counts on the terminal showing
// what it wrote. The wait ends only for a message that ends the run.
void Program::Impl::put(std::string_view bytes) {
  if (!unsent.empty()) {
    unsent += bytes;
    return;
  }
  Written w = WriteUntil(draw, bytes, inbox->endingFd(), Clock::time_point::max());
  if (w.err == ECANCELED) {
    unsent = bytes.substr(w.n);
  } else if (w.err != 0) {
    renderer.Invalidate();  // the terminal shows some unknown part of it: the next frame draws all
  }
}

void Program::Impl::render() {
  term::View v = model->View();
  due = v.until;
  std::string bytes = renderer.Frame(v);
  if (!bytes.empty()) put(bytes);
  if (!asked && !bytes.empty()) lastUnasked = Clock::now();
  dirty = false;
  asked = false;
}

void Program::Impl::loop() {
  auto interval = std::chrono::microseconds(1'000'000 / std::max(1, opts.fps));
  Cmd init = model->Init();
  for (auto& m : inbox->take(Clock::now())) handle(m);
  // The first frame (the size is known by now) shows what the start's saved reads bring, and is
  // drawn before its other commands take the processor: they are many.
  std::vector<Cmd> rest;
  readSaved(std::move(init), rest);
  if (!done && dirty) render();
  for (auto& c : rest) dispatch(std::move(c));
  while (!done) {
    auto deadline = Clock::now() + std::chrono::hours(1);
    if (!timers.empty()) deadline = timers.top().when;
    deadline = std::min(deadline, due);
    if (dirty) deadline = std::min(deadline, asked ? Clock::now() : lastUnasked + interval);
    for (auto& m : inbox->take(deadline)) {
      handle(m);
      if (done) break;
    }
    auto now = Clock::now();
    while (!done && !timers.empty() && timers.top().when <= now) {
      TickFunc fn = timers.top().fn;
      timers.pop();
      handle(fire(fn));
    }
    if (!done && Clock::now() >= due) {
      due = Clock::time_point::max();
      handle(DueMsg{});
    }
    if (!done && dirty && (asked || Clock::now() >= lastUnasked + interval)) render();
  }
}

Program::Program(std::shared_ptr<Model> model, ProgramOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->model = std::move(model);
  impl_->opts = options;
}

Program::~Program() = default;

Status Program::Run() {
  Impl& p = *impl_;
  if (auto st = p.open(); !st) {
    p.finish();
    return st;
  }
  struct Finish {
    Impl& p;
    ~Finish() { p.finish(); }
  } guard{p};
  try {
    p.start();
    p.loop();
  } catch (const std::exception& e) {
    p.result = panicError(e.what());
  } catch (...) {
    p.result = panicError("unknown exception");
  }
  if (p.result) return errors::Fail(p.result);
  return {};
}

void Program::Send(Msg msg) { impl_->inbox->push(std::move(msg)); }
void Program::Quit() { impl_->inbox->push(QuitMsg{}); }
void Program::Kill() { impl_->inbox->push(EndMsg{ErrProgramKilled}); }

}  // namespace nuvrel::term
