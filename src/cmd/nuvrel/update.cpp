/*
 * Replaces the running program with the published build, from the command line or from the
 * interface. The command settles a server, asks its board for the newest version and download
 * site, validates the site it will use, then either reports (-check) or passes several gates
 * before the engine downloads anything. The server must be chosen first, because that step also
 * sets the dialer's address record. Board trouble is not fatal: an empty view leads to the
 * built-in site. The interface's path uses the same engine but skips the board, the version
 * comparison and the question.
 */
#include "cmd/nuvrel/update.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>

#include "base/build_settings.hpp"
#include "base/strutil.hpp"
#include "client/client.hpp"
#include "client/records_board.hpp"
#include "clientconfig/config.hpp"
#include "clientconfig/folder.hpp"
#include "cmd/nuvrel/flags.hpp"
#include "cmd/nuvrel/run.hpp"
#include "netdial/dialer.hpp"
#include "platform/platform.hpp"
#include "selfupdate/selfupdate.hpp"
#include "version/version.hpp"

namespace nuvrel::cmd {

std::function<bool()> stdinIsTerminal = [] { return ::isatty(STDIN_FILENO) == 1; };
int updateInput = STDIN_FILENO;
std::function<Result<std::string>()> programFile = selfupdate::Executable;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Bounds both the client and the single board request, so a silent board holds up the command for
// a limited time before it goes on without an answer.
constexpr auto boardLimit = 15s;
constexpr auto checkLimit = 60s;
constexpr auto updateLimit = 10min;

// An empty base means -base was not given; only then may the board's site be used, and only then
// can the question about it arise.
struct updateFlags {
  bool check = false, force = false, yes = false;
  std::string base, configDir, server;
};

// What the board says about builds, when it answered.
struct boardView {
  std::string latest;  // plain; "" when unknown
  // Must go through ValidateBase before it is used or shown, as runUpdate does.
  std::string site;    // as the board sent it
};

std::string officialSite() { return std::string(settings::DownloadSite); }

// A validated site, shown whole: it is printable ASCII and fits its cap, and the advice that names
// it must name the host that would be used.
std::string shownSite(std::string_view site) { return plainLine(site, selfupdate::maxSiteBytes); }

// An update of exe from base, everything else as the engine chooses.
selfupdate::Options updateOf(std::string base, std::string exe) {
  selfupdate::Options o;
  o.Base = std::move(base);
  o.Exe = std::move(exe);
  return o;
}

// The server from the flags and config.toml; points the dialer at the folder's address record when
// the folder is safe to use.
std::string chooseServer(const updateFlags& f) {
  // Resolved once without the config, so there is an answer even when no folder is found or
  // config.toml does not load. The flag is passed both times.
  std::string server = clientconfig::ResolveServer(f.server, "");
  auto dir = platform::Current().ConfigDir(f.configDir);
  if (!dir) return server;
  if (auto loaded = clientconfig::Load(*dir); loaded.status) {
    server = clientconfig::ResolveServer(f.server, loaded.config.Server);
  }
  std::error_code ec;
  // The error_code overload keeps a missing or unreadable folder from throwing; the state path is
  // then left alone.
  if (fs::is_directory(*dir, ec) && clientconfig::SecureDir(*dir) && !dir->empty()) {
    netdial::SetStatePath((*dir / "netaddrs.json").string());
  }
  return server;
}

// Failure gives an empty view instead of an error, leaving the caller with no newest version and
// no named site.
boardView askBoard(const std::string& server, std::FILE* err) {
  auto c = client::New(server, "", nullptr, std::chrono::duration_cast<std::chrono::milliseconds>(boardLimit), nullptr,
                       nullptr, "", std::string(version::Stamp));
  if (!c) return {};
  auto board = (*c)->Board(Context::Background().WithTimeout(boardLimit));
  if (!board) {
    fmt::print(err, "nuvrel: could not ask the board at {} which build is newest ({}); comparing checksums instead.\n",
               plainLine(server), plainError(board.error()));
    return {};
  }
  boardView v;
  // Cleaned here because the messages further down print latest as it stands. It stays empty when
  // the board sends no client record.
  if (board->Client) v.latest = plainLine(board->Client->Latest);
  v.site = board->DownloadSite();
  return v;
}

// One line from the member, trimmed and lower-cased.
std::string readAnswer() {
  // Reads until a newline, end of input or an error, and keeps what came before it: " Yes\n"
  // becomes "yes", and immediate end of input gives "", which the caller takes as a refusal.
  std::string line;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(updateInput, buf, sizeof buf);
    // A signal can interrupt the read before any byte arrives; that is not the end of the answer.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
    if (line.find('\n') != std::string::npos) break;
  }
  return strutil::AsciiLower(strutil::TrimSpace(line.substr(0, line.find('\n'))));
}

int cannotUpdate(std::FILE* err, const Error& why, const std::string& hint) {
  fmt::print(err, "nuvrel: cannot update {}.\nInstall the newest version with:\n  {}\n", plainError(why), hint);
  return 1;
}

// Only for the progress line, so an unnamed platform falls back to a plain word. checkOnly needs
// the real name for its look-up and reports the error instead.
std::string runningAsset() {
  auto a = selfupdate::AssetName(version::SystemName(), version::ProcessorName());
  return a ? *a : "nuvrel";
}

// Tries the version order first and fetches checksums only when that settles nothing. Each verdict
// returns 0, an available update included, so a script must read the text.
int checkOnly(const std::string& current, const std::string& latest, bool upToDate, const std::string& site,
              const std::string& exe, std::FILE* out, std::FILE* err) {
  if (auto cmp = version::Compare(current, latest); cmp.ok && cmp.order == -1) {
    fmt::print(out, "A newer NUVREL is available: {} -> {}. Run: nuvrel update\n", current, latest);
    return 0;
  }
  if (upToDate) {
    fmt::print(out, "nuvrel {} is up to date (the board's newest is {}).\n", current, latest);
    return 0;
  }
  auto asset = selfupdate::AssetName(version::SystemName(), version::ProcessorName());
  if (!asset) return failf(err, "{}", asset.error());
  auto want = selfupdate::FetchSum(Context::Background().WithTimeout(checkLimit), site, *asset, {});
  if (!want) return failf(err, "could not read the published checksums: {}", plainError(want.error()));
  // If this program's own file cannot be summed, it counts as different.
  if (auto have = selfupdate::FileSum(exe); have && *have == *want) {
    fmt::print(out, "nuvrel {} is the published build.\n", current);
  } else {
    // A development build is pointed to -force because a plain update would stop at runUpdate's
    // Comparable test.
    fmt::print(out, "The published build differs from this one ({}). Run: {}\n", current,
               version::Comparable(current) ? "nuvrel update" : "nuvrel update -force");
  }
  return 0;
}

}  // namespace

int runUpdate(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  updateFlags f;
  // Hides the namespace alias fs for the rest of this function.
  FlagSet fs("nuvrel update");
  fs.Bool(&f.check, "check", "only say whether a newer build exists");
  fs.Bool(&f.force, "force", "install the published build even if this one is as new, or is a development build");
  fs.String(&f.base, "base", fmt::format("the download site (default: what the board names, else {})", officialSite()));
  fs.Bool(&f.yes, "yes", "accept a download site that the board names without asking");
  fs.String(&f.configDir, "config-dir", "config directory (default: $XDG_CONFIG_HOME/nuvrel or ~/.config/nuvrel)");
  fs.String(&f.server, "server", "server base URL (overrides config.toml)");
  if (!fs.Parse(args, err)) return 2;
  if (!fs.Args().empty()) {
    fmt::print(err, "nuvrel: usage: nuvrel update [-check] [-force] [-base URL] [-yes] [-config-dir DIR] [-server URL]\n");
    return 2;
  }

  const std::string current = version::String();
  const std::string server = chooseServer(f);
  const boardView board = askBoard(server, err);
  const std::string& latest = board.latest;

  // True while the site is the board's choice, not the member's or the built-in one. Precedence is
  // -base, then the board, then the built-in site.
  bool boardNamed = false;
  std::string site = f.base;
  if (site.empty() && !board.site.empty()) {
    site = board.site;
    boardNamed = true;
  }
  if (site.empty()) site = officialSite();
  auto validated = selfupdate::ValidateBase(site);
  if (!validated) return failf(err, "{}", plainError(validated.error()));
  // A board that names the built-in site changes nothing, so there is nothing to ask.
  if (*validated == officialSite()) boardNamed = false;
  auto exe = programFile();
  if (!exe) return failf(err, "cannot find this program's binary: {}", plainError(exe.error()));

  // Carries a site only if the member gave one with -base; a site named by the board alone is left
  // out of the advice.
  const std::string hint = version::InstallCommand(f.base.empty() ? "" : *validated, version::SystemName());
  const auto cmp = version::Compare(current, latest);
  // Versions that cannot be compared do not count as up to date; the update then goes on, and the
  // engine's Unchanged result catches an identical build.
  const bool upToDate = cmp.ok && cmp.order >= 0;
  // Leaves before the writability test and the question, neither of which a report needs.
  if (f.check) return checkOnly(current, latest, upToDate, *validated, *exe, out, err);

  // -force skips these two stops only; the question about a site the board named still needs -yes
  // or an answer.
  if (!f.force) {
    if (!version::Comparable(current)) {
      fmt::print(out, "This is a development build ({}); it is not replaced unless you ask. Run: nuvrel update -force\n",
                 current);
      return 0;
    }
    if (upToDate) {
      fmt::print(out, "nuvrel {} is up to date (the board's newest is {}).\n", current, latest);
      return 0;
    }
  }
  // Tested before the question and the download, so neither is wasted on a file that cannot be
  // replaced.
  if (auto st = selfupdate::CheckWritable(*exe); !st) return cannotUpdate(err, st.error(), hint);
  if (boardNamed && !f.yes && f.base.empty()) {
    std::string question = fmt::format("The board at {} names {} as its download site, not {}.", plainLine(server),
                                       shownSite(*validated), officialSite());
    // With nobody to answer, it fails and names both commands. This test and readAnswer's
    // descriptor are separate hooks, so a test that simulates an answer must set both.
    if (!stdinIsTerminal()) {
      return failf(err, "{} Run nuvrel update -base {} to use it, or nuvrel update -base {} for the built-in one.",
                   question, shownSite(*validated), officialSite());
    }
    fmt::print(out, "{} Download nuvrel from there? [y/N] ", question);
    // The prompt has no newline and readAnswer bypasses stdio, so without the flush the question
    // could stay in the buffer.
    std::fflush(out);
    if (std::string a = readAnswer(); a != "y" && a != "yes") {
      fmt::print(out, "Nothing was changed.\n");
      return 1;
    }
  }

  fmt::print(out, "Downloading {} from {} ...\n", runningAsset(), shownSite(*validated));
  std::fflush(out);
  // One deadline covers both the download and the later query of the installed version.
  const Context ctx = Context::Background().WithTimeout(updateLimit);
  auto res = selfupdate::Update(ctx, updateOf(*validated, *exe));
  // Must come before the general failure below, which would drop the install advice.
  if (!res && errors::is(res.error(), selfupdate::ErrNotWritable)) return cannotUpdate(err, res.error(), hint);
  if (!res) return failf(err, "update failed: {}", plainError(res.error()));
  if (res->Unchanged) {
    fmt::print(out, "nuvrel {} is already the published build.\n", current);
    return 0;
  }
  // Asks the installed file for its version, then falls back to the board's newest, and last to
  // the first 12 digits of the checksum.
  std::string now = plainLine(selfupdate::InstalledVersion(ctx, res->Exe));
  if (now.empty()) now = latest;
  if (now.empty()) now = fmt::format("the published build (sha256 {}…)", res->Sum.substr(0, 12));
  // Said even when both name one version: another file was put in place, and the old one kept.
  fmt::print(out, "Updated nuvrel: {} -> {}\nThe previous version is kept as {}.\n", current, now,
             plainLine(res->Prev));
  return 0;
}

// Prints nothing and sets no deadline of its own: errors carry the advice, and ctx is the caller's
// limit.
Result<std::string> selfUpdate(const Context& ctx, const std::string& site) {
  auto exe = programFile();
  if (!exe) return errors::Fail(errors::Wrap(exe.error(), fmt::format("cannot find this program's binary: {}", exe.error())));
  auto res = selfupdate::Update(ctx, updateOf(site.empty() ? officialSite() : site, *exe));
  if (!res && errors::is(res.error(), selfupdate::ErrNotWritable)) {
    return errors::Fail(errors::Wrap(res.error(), fmt::format("{}. Install the newest version with: {}", res.error(),
                                                               version::InstallCommand("", version::SystemName()))));
  }
  if (!res) return errors::Fail(res.error());
  // Nothing was replaced, so the running version is the installed one.
  if (res->Unchanged) return version::String();
  return selfupdate::InstalledVersion(ctx, res->Exe);
}

}  // namespace nuvrel::cmd
