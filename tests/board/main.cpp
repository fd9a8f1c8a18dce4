// nuvrel-testboard: the loopback test board as a program, for end-to-end tests and for trying the
// client by hand. Prints its address on the first line of standard output and runs until SIGINT or
// SIGTERM.
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "base/atomicfile.hpp"
#include "board/board.hpp"

namespace tb = nuvrel::testboard;

namespace {

constexpr std::string_view kUsage = R"(usage: nuvrel-testboard [flags]
  --host ADDR         loopback address to listen on (default 127.0.0.1; ::1 for IPv6)
  --port N            port (default 0: any free port)
  --tls               serve https with a certificate made at start
  --ca-out FILE       with --tls: write the certificate authority (PEM) to FILE for the client to trust
  --seed FILE         seed fixture (default: the built-in tests/board/fixtures/seed.json)
  --times-now         move the seed's times so that its newest post is now, keeping their order and gaps
  --account H=KEY     give account H (a seeded one, or a new one) the device public key KEY
                      (standard base64); repeatable
  --auth v1,v2        login methods the board offers
  --on H              account H is on the board (holds a token), as WHO lists it; repeatable
  --live-posts N@ID[:H]  on SIGUSR1, N replies a second begin at the end of thread ID, by H (default:
                      the thread's author), each announced live (for measuring the client under live traffic)
)";

// Prints the problem and the flags to standard error and returns 2 for main to pass on, so bad
// arguments can be told from a failed start, which returns 1.
int usage(std::string_view problem) {
  std::cerr << "nuvrel-testboard: " << problem << "\n" << kUsage;
  return 2;
}

// Opens in binary mode so the bytes arrive unchanged. When the file cannot be opened, out keeps
// its old content; an empty file counts as read.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// The whole text as a number of T.
template <class T>
bool parseWhole(std::string_view text, T& value) {
  // from_chars stops at the first character that does not fit, so the end check is what refuses
  // "80x". A number too large for T comes back as an error in ec.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

struct livePosts {
  int perSecond = 0;
  std::int64_t thread = 0;
  std::string author;
};

// Splits N@ID[:H]: "5@12:ann" gives perSecond 5, thread 12 and author "ann", while "5@12" leaves
// the author empty. A colon with nothing after it is refused rather than read as no author.
std::optional<livePosts> parseLivePosts(std::string_view text) {
  const auto at = text.find('@');
  if (at == std::string_view::npos) return std::nullopt;
  livePosts lp;
  std::string_view thread = text.substr(at + 1);
  if (const auto colon = thread.find(':'); colon != std::string_view::npos) {
    lp.author = thread.substr(colon + 1);
    thread = thread.substr(0, colon);
    if (lp.author.empty()) return std::nullopt;
  }
  // The range also protects the division in startLivePosts: zero would divide by zero, and 10000 a
  // second still leaves a step of 100,000 ns.
  if (!parseWhole(text.substr(0, at), lp.perSecond) || !parseWhole(thread, lp.thread) ||
      lp.perSecond <= 0 || lp.perSecond > 10000) {
    return std::nullopt;
  }
  return lp;
}

// Replies on a fixed schedule (not after a fixed pause), so that a slow reply does not lower the rate.
std::jthread startLivePosts(tb::Board& board, livePosts lp) {
  // The board is captured by reference and must outlive this thread; lp is copied, so the caller's
  // value may go.
  return std::jthread([&board, lp](std::stop_token stop) {
    const auto step = std::chrono::nanoseconds(1'000'000'000 / lp.perSecond);
    auto next = std::chrono::steady_clock::now();
    for (std::int64_t n = 1; !stop.stop_requested(); ++n) {
      // A reply the board refuses ends the whole series, since the next one would go to the same
      // thread by the same author.
      if (auto id = board.AddReply(lp.thread, lp.author, fmt::format("Live reply {} with a few words, déjà vu, 日本語.", n)); !id) {
        std::cerr << "nuvrel-testboard: " << id.error().text() << "\n";
        return;
      }
      // The next time is counted from the previous due time, not from now. At 100 a second, a
      // reply that takes 25 ms is followed by others without a pause until the schedule is met
      // again.
      next += step;
      std::this_thread::sleep_until(next);
    }
  });
}

// An empty text gives an empty list and a trailing comma adds nothing ("v1," gives just "v1"), but
// a comma in front or a doubled one gives an empty entry.
std::vector<std::string> splitComma(std::string_view s) {
  std::vector<std::string> out;
  while (!s.empty()) {
    const auto comma = s.find(',');
    out.emplace_back(s.substr(0, comma));
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  tb::Options opts;
  std::string caOut;
  std::vector<std::string> accounts, on;
  // Optional so that a missing --auth, which leaves the board's own login methods alone, differs
  // from an empty list.
  std::optional<std::vector<std::string>> auth;
  std::optional<livePosts> live;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Moves i on to the value, so the loop does not read it again as a flag. Null means that the
    // flag was the last argument.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--tls") {
      opts.tls = true;
    } else if (arg == "--times-now") {
      opts.seedTimesToNow = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--host" || arg == "--port" || arg == "--ca-out" || arg == "--seed" || arg == "--account" ||
               arg == "--auth" || arg == "--live-posts" || arg == "--on") {
      const char* v = value();
      if (v == nullptr) return usage(fmt::format("{} needs a value", arg));
      if (arg == "--host") opts.host = v;
      if (arg == "--port" && !parseWhole(v, opts.port)) return usage(fmt::format("not a port: {}", v));
      if (arg == "--ca-out") caOut = v;
      if (arg == "--account") accounts.emplace_back(v);
      if (arg == "--on") on.emplace_back(v);
      if (arg == "--auth") auth = splitComma(v);
      if (arg == "--live-posts" && !(live = parseLivePosts(v))) return usage(fmt::format("not N@ID[:H]: {}", v));
      if (arg == "--seed" && !readFile(v, opts.seed)) return usage(fmt::format("cannot read {}", v));
    } else {
      return usage(fmt::format("unknown argument {}", arg));
    }
  }

  // Checked after the loop because the flags may come in any order.
  if (!caOut.empty() && !opts.tls) return usage("--ca-out needs --tls");

  // Block the stop signals before any thread starts so that only sigwait below sees them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // SIGUSR1 is blocked too, as its default action would end the process; without --live-posts the
  // loop below takes it and does nothing.
  sigaddset(&stop, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  auto board = tb::Board::Start(opts);
  if (!board) {
    std::cerr << "nuvrel-testboard: " << board.error().text() << "\n";
    return 1;
  }
  for (const auto& spec : accounts) {
    // The first '=' separates the two, so base64 padding stays with the key: "ann=QUI=" gives
    // "ann" and "QUI=".
    const auto eq = spec.find('=');
    if (eq == std::string::npos) return usage("--account wants HANDLE=PUBLICKEY");
    // A seeded account gets the key as a device of its own; any other handle becomes a new account.
    const std::string handle = spec.substr(0, eq), key = spec.substr(eq + 1);
    auto id = (*board)->AddDevice(handle, key, "scripts/run");
    if (!id) id = (*board)->AddAccount({.handle = handle, .publicKeys = {key}});
    if (!id) {
      std::cerr << "nuvrel-testboard: " << id.error().text() << "\n";
      return 1;
    }
  }
  // Runs after the accounts are added, so --on may name one that --account has just created.
  for (const auto& handle : on) {
    if (auto token = (*board)->IssueToken(handle); !token) {
      std::cerr << "nuvrel-testboard: " << token.error().text() << "\n";
      return 1;
    }
  }
  if (auth) (*board)->SetAuthVersions(*auth);
  // The certificate authority is written before the address is printed, so whoever waits for the
  // address line finds the file complete.
  if (!caOut.empty()) {
    if (auto st = nuvrel::fsutil::WriteFileAtomic(caOut, (*board)->CaPem(), {}); !st) {
      std::cerr << "nuvrel-testboard: " << st.error().text() << "\n";
      return 1;
    }
  }
  // endl flushes, so a script reading through a pipe gets the address at once. Everything else
  // from here on goes to standard error.
  std::cout << (*board)->URL() << std::endl;
  std::cerr << "nuvrel-testboard: listening on " << (*board)->URL() << " (audience " << (*board)->Audience()
            << "); stop with ctrl+c\n";

  // The live replies start on SIGUSR1, once the client has opened what is to be measured.
  std::jthread posting;
  int sig = 0;
  while (sigwait(&stop, &sig) == 0 && sig == SIGUSR1) {
    // joinable() stays true even after the thread's function has returned, so replies start at
    // most once per run.
    if (live && !posting.joinable()) posting = startLivePosts(**board, *live);
  }
  // Locals are destroyed in reverse order: posting is asked to stop and joined first, while the
  // board its thread refers to still exists.
  return 0;
}
