/*
 * Gives a test one member with a board process of its own, and tears both down afterwards. Start
 * makes a private folder, a device key and the client configuration around a spawned board, and
 * Run launches the program in a terminal on that folder. The order is fixed: the board's command
 * line needs the public key, and the saved configuration needs the address that the board prints.
 * The destructor stops the board before it deletes the folder.
 */
#include "e2e/member.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "base/atomicfile.hpp"
#include "clientconfig/config.hpp"
#include "keystore/key.hpp"

extern char** environ;

namespace nuvrel::e2e {

namespace {

// The first line the program writes, waiting up to 20 seconds (a sanitizer build starts slowly).
std::string firstLine(int fd) {
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char c = 0;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    // The deadline is set once, so output that trickles in cannot stretch the wait. A timeout
    // drops a partly read line and gives an empty string.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) return "";
    if (::read(fd, &c, 1) != 1 || c == '\n') return line;
    line += c;
  }
}

}  // namespace

std::unique_ptr<Member> Member::Start(const MemberOptions& opts, std::string* err) {
  // Owned from the first step, so each failing return below runs the destructor on whatever exists
  // by then.
  std::unique_ptr<Member> m(new Member());
  auto fail = [&](std::string why) -> std::unique_ptr<Member> {
    if (err) *err = std::move(why);
    return nullptr;
  };
  m->handle_ = opts.handle;
  m->root_ = std::filesystem::temp_directory_path() / ("nuvrel-e2e-" + fsutil::RandomHex(6));
  m->configDir_ = m->root_ / "config";
  std::error_code ec;
  std::filesystem::create_directories(m->root_, ec);
  std::filesystem::permissions(m->root_, std::filesystem::perms::owner_all, ec);
  if (auto st = clientconfig::EnsureDir(m->configDir_); !st) return fail(st.error().text());
  auto key = keystore::Generate(keystore::Path(m->configDir_));
  if (!key) return fail(key.error().text());
  m->publicKey_ = (*key)->PublicBase64();
  if (std::string why = m->startBoard(opts); !why.empty()) return fail(why);
  clientconfig::Config cfg = clientconfig::Default();
  cfg.Server = m->url_;
  cfg.Handle = m->handle_;
  if (auto st = clientconfig::Save(m->configDir_, cfg); !st) return fail(st.error().text());
  return m;
}

std::string Member::startBoard(const MemberOptions& opts) {
  std::vector<std::string> args{TESTBOARD_PROGRAM, "--account", handle_ + "=" + publicKey_};
  if (opts.tls) {
    caFile_ = root_ / "ca.pem";
    args.insert(args.end(), {"--tls", "--ca-out", caFile_.string()});
  }
  args.insert(args.end(), opts.boardArgs.begin(), opts.boardArgs.end());
  // The pointers refer to the strings in args, so args must not change again before the spawn.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return "no pipe for the board";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both pipe ends close on exec, but the copy made on descriptor 1 does not, so the board keeps
  // just its standard output.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  int rc = posix_spawn(&board_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    // A failed spawn leaves the pid unspecified; -1 keeps the destructor from signalling a process
    // that is not ours.
    board_ = -1;
    return "cannot start " + args[0];
  }
  url_ = firstLine(fds[0]);
  ::close(fds[0]);
  if (url_.empty()) return "the board gave no address";
  return "";
}

Member::~Member() {
  if (board_ > 0) {
    ::kill(board_, SIGTERM);
    ::waitpid(board_, nullptr, 0);
  }
  std::error_code ec;
  if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

std::unique_ptr<Terminal> Member::Run(const std::vector<std::string>& args, TerminalOptions opts,
                                      std::string* err) const {
  opts.args = args;
  opts.configDir = configDir_.string();
  // childEnv applies opts.env last, so this HOME, the parent of the configuration folder, wins
  // over the one it derives from configDir.
  opts.env.emplace("HOME", root_.string());
  if (!caFile_.empty()) opts.env.emplace("SSL_CERT_FILE", caFile_.string());
  return Terminal::Spawn(NUVREL_PROGRAM, opts, err);
}

}  // namespace nuvrel::e2e
