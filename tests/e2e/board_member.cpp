/*
 * Prepares a member's folder, launches the program on it in a terminal, and gives tests waits that
 * tie the board's request log to what the screen shows. MakeMemberFolder has to come before RunIn,
 * since both work on the same root/cfg; RunAs does the two in that order. Settle and ClickSettled
 * wait for the board's answers first and for the drawn texts second, within one shared deadline.
 * The palette and filter helpers watch the screen between their keystrokes, so that a key meets
 * the state it was meant for.
 */
#include "e2e/board_member.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "board/board.hpp"
#include "cache/store.hpp"
#include "keystore/key.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {

namespace fs = std::filesystem;

bool MakeMemberFolder(testboard::Board& board, const fs::path& root, const RunAsOptions& opts) {
  const fs::path cfg = root / "cfg";
  fs::create_directories(cfg);
  fs::permissions(cfg, fs::perms::owner_all);
  auto key = keystore::Generate(keystore::Path(cfg));
  if (!key) {
    ADD_FAILURE() << key.error().text();
    return false;
  }
  if (!board.AddDevice(opts.handle, (*key)->PublicBase64())) {
    ADD_FAILURE() << "the board took no device for " << opts.handle;
    return false;
  }
  // The extra config lands after the [cache] table, so a bare key in it would belong to [cache];
  // it has to open a table of its own, such as "[ui]".
  testutil::WriteFile(cfg / "config.toml",
                      fmt::format("server = \"{}\"\nhandle = \"{}\"\n\n[cache]\ndir = \"{}\"\n{}", board.URL(),
                                  opts.handle, (root / "cache").string(), opts.extraConfig));
  if (opts.welcomed) {
    // Opened with the directory, board URL and handle that config.toml names, so the mark is found
    // by the program. The store goes out of scope with this block, before RunAs starts anything.
    auto store = cache::Cache::Open((root / "cache").string(), board.URL(), opts.handle, 0);
    if (!store || !(*store)->SetWelcomeSeen()) {
      ADD_FAILURE() << "could not mark the welcome as seen";
      return false;
    }
  }
  return true;
}

std::unique_ptr<Terminal> RunIn(testboard::Board& board, const fs::path& root, RunAsOptions opts) {
  TerminalOptions& o = opts.terminal;
  o.configDir = (root / "cfg").string();
  // try_emplace keeps a value the test has already put in opts.terminal.env; these are only
  // defaults.
  if (opts.trustBoard && !board.CaFile().empty()) o.env.try_emplace("SSL_CERT_FILE", board.CaFile());
  o.env.try_emplace("XDG_CACHE_HOME", (root / "xdg-cache").string());
  // OpenSSL state of connections still pooled when the process ends is no leak of ours. The rest
  // of the suite's sanitizer options (abort on error, strict string checks) still hold.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // The last setting of a flag wins, so detect_leaks=0 goes at the end: "abort_on_error=1" becomes
  // "abort_on_error=1:detect_leaks=0".
  o.env.try_emplace("ASAN_OPTIONS",
                    (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") + "detect_leaks=0");
  std::string err;
  std::string program = NUVREL_PROGRAM;
  if (!opts.stderrFile.empty()) {
    // A shell parts the two streams and then becomes the program.
    o.args = WithConfigDir(o.args, o.configDir);
    // After -c and its script, sh takes the next argument as $0 and the rest as "$@", so the
    // program's arguments pass through without quoting. The file name travels in the environment
    // for the same reason.
    o.args.insert(o.args.begin(), {"-c", "exec \"$0\" \"$@\" 2>\"$NUVREL_STDERR\"", program});
    o.env["HOME"] = o.configDir;
    o.env["NUVREL_STDERR"] = opts.stderrFile;
    // Cleared only now, after HOME has taken it: the directory is already among the program's own
    // arguments, and the process spawned is the shell.
    o.configDir.clear();
    program = "/bin/sh";
  }
  auto t = Terminal::Spawn(program, o, &err);
  if (!t) ADD_FAILURE() << err;
  return t;
}

std::unique_ptr<Terminal> RunAs(testboard::Board& board, const fs::path& root, RunAsOptions opts) {
  if (!MakeMemberFolder(board, root, opts)) return nullptr;
  return RunIn(board, root, std::move(opts));
}

std::optional<testboard::Request> WaitForRequest(const testboard::Board& board, std::string_view method,
                                                 std::string_view path, std::chrono::milliseconds timeout) {
  std::optional<testboard::Request> out;
  board.WaitForLog([&](const std::vector<testboard::Request>& log) {
    for (const auto& r : log) {
      // No break at a match, so a later request overwrites an earlier one and the last is
      // returned. The path is compared exactly, not as a pattern.
      if ((method.empty() || r.method == method) && r.path == path) out = r;
    }
    return out.has_value();
  }, timeout);
  return out;
}

namespace {

// Whether the request is the load: its method when the load names one, and its path (with its query
// when the load has one) matching the pattern.
bool isLoad(std::string_view load, const testboard::Request& r) {
  // "GET /v1/radio" splits at the space into method and path; a load without a space skips the
  // method test. A load without "?" matches whatever query the request carried.
  if (size_t sp = load.find(' '); sp != std::string_view::npos) {
    if (load.substr(0, sp) != r.method) return false;
    load.remove_prefix(sp + 1);
  }
  return testboard::MatchPattern(load, load.find('?') == std::string_view::npos ? r.path : r.path + "?" + r.query);
}

bool showsAll(const VTScreen& s, const std::vector<std::string>& texts) {
  const std::string screen = s.Text();
  return std::ranges::all_of(texts, [&](const std::string& x) { return screen.find(x) != std::string::npos; });
}

using Clock = std::chrono::steady_clock;

// What is left of the time until the deadline, none once it has passed.
std::chrono::milliseconds leftUntil(Clock::time_point end) {
  return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()), 0ms);
}

// Waits until every request for each load has been answered, and there are at least as many as it is listed.
bool answered(const testboard::Board& board, const std::vector<std::string>& loads, std::chrono::milliseconds timeout) {
  std::string missing;
  auto done = [&](const std::vector<testboard::Request>& log) {
    for (const std::string& load : loads) {
      // A load listed twice needs two requests. With three asked and two answered the wait goes
      // on, since the third answer could still change the screen.
      const auto want = std::ranges::count(loads, load);
      const auto asked = std::ranges::count_if(log, [&](const auto& r) { return isLoad(load, r); });
      const auto answers = std::ranges::count_if(log, [&](const auto& r) { return r.answered && isLoad(load, r); });
      if (asked < want || answers < asked) {
        // Overwritten at each check, so the message names the first load still unmet when the log
        // was last looked at.
        missing = load;
        return false;
      }
    }
    return true;
  };
  if (board.WaitForLog(done, timeout)) return true;
  std::cerr << "the board has not answered " << missing << "\n";
  return false;
}

}  // namespace

std::vector<std::string> ListPaneRows(const VTScreen& s) {
  const int end = s.Find("\u2502").first;
  std::vector<std::string> out;
  for (int y = 0; y < s.rows(); ++y) out.push_back(s.Row(y, 0, end));
  return out;
}

std::string ListPaneWords(const VTScreen& s) {
  const int end = s.Find("\u2502").first;
  return end < 0 ? std::string() : Words(s, 0, -1, 0, end);
}

std::function<bool(const VTScreen&)> ListPaneSelects(std::string_view text) {
  // The text is copied into the closure, because the returned predicate can outlive the view it
  // was given.
  return [text = std::string(text)](const VTScreen& s) {
    return std::ranges::any_of(ListPaneRows(s), [&](const std::string& row) {
      return row.starts_with("> ") && row.find(text) != std::string::npos;
    });
  };
}

Settled RailSettled(std::vector<std::string> shows) {
  return {.loads = {"GET /v1/presence", "GET /v1/districts", "GET /v1/presence/districts", "GET /v1/me/unread",
                    "GET /v1/me/notices", "GET /v1/invites", "GET /v1/me/subscriptions", "GET /v1/radio"},
          .shows = std::move(shows)};
}

bool Settle(Terminal& t, const testboard::Board& board, const Settled& s, std::chrono::milliseconds timeout) {
  // One deadline for both waits: if the answers take 4 of 15 seconds, the texts get the remaining
  // 11. Empty `shows` holds for any screen, leaving only the loads to wait for.
  const auto end = Clock::now() + timeout;
  return answered(board, s.loads, timeout) &&
         t.WaitFor([&](const VTScreen& screen) { return showsAll(screen, s.shows); }, leftUntil(end));
}

bool ClickSettled(Terminal& t, const testboard::Board& board, const Settled& s, std::string_view text, int dx,
                  std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  return answered(board, s.loads, timeout) &&
         t.ClickText(text, dx, [&](const VTScreen& screen) { return showsAll(screen, s.shows); }, leftUntil(end));
}

bool RunPaletteCommand(Terminal& t, const std::string& command, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  // The frame whose input row holds the whole command also lists what the palette offers for it.
  const std::string typed = ":" + command + "_";
  for (;;) {
    t.Send(":");
    // Seen open first: a palette never seen open cannot be seen closed.
    if (!t.WaitForText("enter run", leftUntil(end))) return false;
    t.Send(command);
    bool offered = false;
    if (!t.WaitFor(
            [&](const VTScreen& s) {
              const std::string screen = s.Text();
              // Read from the same screen text as the typed command, so `offered` belongs to the
              // very frame that ended the wait.
              offered = screen.find("> " + command) != std::string::npos;
              return screen.find(typed) != std::string::npos;
            },
            leftUntil(end))) {
      return false;
    }
    if (offered) break;
    t.Send("\x1b");
    // The clock is checked as well, since a wait that succeeds right at the deadline would
    // otherwise start another round.
    if (!t.WaitForGone("enter run", leftUntil(end)) || Clock::now() >= end) return false;
  }
  t.Send("\r");
  return true;
}

bool OpenFiltered(Terminal& t, const std::string& title) {
  if (!t.WaitForText(title, kWait)) return false;
  t.Key("/");
  t.Send(title);
  if (!t.WaitForText("enter keep", kWait)) return false;
  t.Key("enter");
  // The first enter keeps the filter and the second opens the thread, so the filter prompt must be
  // gone in between. Each of the three waits has its own kWait.
  if (!t.WaitForGone("enter keep", kWait)) return false;
  t.Key("enter");
  return true;
}

}  // namespace nuvrel::e2e
