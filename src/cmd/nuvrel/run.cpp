/*
 * Handles the command line for one pass and repeats passes in a loop. run wraps runOnce in
 * runLoop, which goes round again while a pass returns one of the two negative results and hands
 * back any other result as the exit code. Within a pass, the version and update commands are
 * answered before any flag is read. Otherwise the link string is taken off first, the remaining
 * words are parsed into Options, combinations that do not fit together are refused with 2, and the
 * pass goes on to runScreensaver or runStartup.
 */
#include "cmd/nuvrel/run.hpp"

#include <fmt/format.h>

#include <variant>

#include "base/strutil.hpp"
#include "cmd/nuvrel/flags.hpp"
#include "cmd/nuvrel/startup.hpp"
#include "cmd/nuvrel/update.hpp"
#include "linkstr/linkstr.hpp"
#include "platform/process.hpp"
#include "sanitize/sanitize.hpp"
#include "version/version.hpp"

namespace nuvrel::cmd {

namespace {

constexpr int exitUsage = 2;

int usage(std::FILE* err, std::string_view line) {
  fmt::print(err, "nuvrel: {}\n", line);
  return exitUsage;
}

// `link <string>` or `link -`: the link string, or the pass's result when it fails.
std::variant<std::string, int> linkArgument(const std::vector<std::string>& args, std::FILE* err) {
  if (args.size() < 2) {
    return usage(err, "usage: nuvrel link <link string>   (or: nuvrel link - to read it from the standard input)");
  }
  std::string link = args[1];
  if (link == "-") {
    auto line = readLinkLine(linkInput);
    if (!line) return usage(err, fmt::format("link: {}", line.error()));
    link = std::move(*line);
  }
  // The parse is only a check and its value is dropped: the pass carries the link on as text. A
  // blank line from `link -` also arrives here, as an empty string.
  if (auto parsed = linkstr::Parse(link); !parsed) {
    if (errors::is(parsed.error(), linkstr::ErrNotLinkString)) {
      return usage(err,
                   "link: that is not a link string (it starts with nuvrel-link:). Make one on a signed-in device: l "
                   "on your own profile.");
    }
    return usage(err, fmt::format("link: {}", parsed.error()));
  }
  return link;
}

// The flags after the command; false when they do not parse (the parser has said why).
bool parseFlags(const std::vector<std::string>& args, Options& opts, std::vector<std::string>& rest, std::FILE* err) {
  FlagSet fs("nuvrel");
  fs.String(&opts.configDir, "config-dir", "config directory (default: $XDG_CONFIG_HOME/nuvrel or ~/.config/nuvrel)");
  fs.String(&opts.server, "server", "server base URL (overrides config.toml)");
  fs.Bool(&opts.screensaver, "screensaver",
          "run only the screensaver (no server, no config, nothing written); any key ends it");
  fs.String(&opts.name, "name", "with -screensaver: the name shown (default NUVREL)");
  fs.Int(&opts.fieldSeconds, "field-seconds", "with -screensaver: seconds each effect is shown (default 20)");
  fs.Bool(&opts.temporary, "temporary",
          "with link: this is a shared or public computer; keep nothing here and let the key expire");
  if (!fs.Parse(args, err)) return false;
  rest = fs.Args();
  return true;
}

}  // namespace

int runOnce(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  if (!args.empty() && (args[0] == "version" || args[0] == "-version" || args[0] == "--version")) {
    fmt::print(out, "nuvrel {}\n", version::String());
    return 0;
  }
  if (!args.empty() && args[0] == "update") return runUpdate({args.begin() + 1, args.end()}, out, err);

  Options opts;
  std::vector<std::string> flagArgs = args;
  if (!args.empty() && args[0] == "link") {
    auto link = linkArgument(args, err);
    if (auto* code = std::get_if<int>(&link)) return *code;
    opts.linkMode = true;
    opts.link = std::get<std::string>(std::move(link));
    // linkArgument has made sure that there are at least two words. "link X -temporary" leaves
    // "-temporary" for the flag parser, and a plain word after X ends up in rest and is refused
    // below.
    flagArgs.erase(flagArgs.begin(), flagArgs.begin() + 2);
  }
  std::vector<std::string> rest;
  if (!parseFlags(flagArgs, opts, rest, err)) return exitUsage;

  if (opts.temporary && !opts.linkMode) return usage(err, "-temporary is only for nuvrel link");
  if (opts.linkMode && (!rest.empty() || opts.screensaver)) {
    return usage(err, "usage: nuvrel link <link string> [-config-dir DIR] [-server URL]");
  }
  if (opts.screensaver) {
    if (opts.fieldSeconds < 0 || opts.fieldSeconds > 3600) {
      return usage(err, "-field-seconds must be between 0 and 3600");
    }
    return runScreensaver(opts.name, opts.fieldSeconds, err);
  }
  // Zero counts as not given, so "-field-seconds 0" without -screensaver passes this test, while
  // 20 is refused.
  if (!opts.name.empty() || opts.fieldSeconds != 0) {
    return usage(err, "-name and -field-seconds are only for -screensaver");
  }
  return runStartup(opts, out, err);
}

std::vector<std::string> withoutFlag(const std::vector<std::string>& args, std::string_view flag) {
  // Every spelling the flag parser reads as this flag goes: left behind, "--temporary=true" would make
  // the next pass fail as a usage error.
  auto isFlag = [&](std::string_view a) {
    // One of two dashes is taken off, so "--temporary=true" is compared as "-temporary=true": the
    // flag matches and "=" follows it. "-temporaryx" stays, because neither the end nor "="
    // follows the flag.
    if (a.starts_with("--")) a.remove_prefix(1);
    return a.starts_with(flag) && (a.size() == flag.size() || a[flag.size()] == '=');
  };
  std::vector<std::string> out;
  for (const auto& a : args) {
    if (!isFlag(a)) out.push_back(a);
  }
  return out;
}

int runLoop(std::vector<std::string> args, const std::function<int(const std::vector<std::string>&)>& pass) {
  for (;;) {
    const int result = pass(args);
    if (result == passAgain) continue;
    if (result != passAfterSignOut) return result;
    // Both words go, or the next pass would be in link mode again. args is the loop's own copy, so
    // the trimming holds for later passes too and does not reach the caller.
    if (args.size() >= 2 && args[0] == "link") args.erase(args.begin(), args.begin() + 2);
    args = withoutFlag(args, "-temporary");
  }
}

int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  // Called once ahead of the first pass, so it is in place for every pass the loop makes.
  platform::IgnoreBrokenPipe();
  return runLoop(args, [&](const std::vector<std::string>& a) { return runOnce(a, out, err); });
}

std::string plainLine(std::string_view text, int max) { return sanitize::Line(text, max); }

std::string plainError(const Error& err) { return plainLine(strutil::TrimSpace(err.text()), errorLineMax); }

}  // namespace nuvrel::cmd
