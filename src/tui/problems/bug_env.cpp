// What a bug report says about the client it came from, and the body it is posted with.
#include <algorithm>

#include "base/strutil.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/problems/feedback.hpp"
#include "tui/themes/themes.hpp"

namespace nuvrel::tui {

namespace {

std::string orUnknown(std::string v) { return v.empty() ? "unknown" : v; }

std::string section(std::string_view text) {
  std::string t(strutil::TrimSpace(text));
  return t.empty() ? "(not given)" : t;
}

}  // namespace

std::vector<std::string> bugEnv::lines() const {
  return {"client: " + Client, "os: " + OS,         "terminal: " + Terminal,
          "window: " + Window, "screen: " + Screen, "theme: " + Theme};
}

// Keeps what follows the last slash or backslash, so "/home/me/night.toml" is reduced to
// "night.toml" and the member's directories stay out of the report. A name ending in a separator
// leaves nothing, which bugEnvironment turns into "unknown".
std::string themeLabel(std::string_view name) {
  const size_t cut = name.find_last_of("/\\");
  return envValue(cut == std::string_view::npos ? name : name.substr(cut + 1), 40);
}

std::string clientVersion(const Model& m) {
  return envValue(m.d.ClientVersion.empty() ? std::string_view("dev") : std::string_view(m.d.ClientVersion), 40);
}

// Program "abc" with TERM "xterm" gives "abc (TERM xterm)". Without a program the TERM part is
// kept after "unknown"; without a TERM the brackets are dropped.
std::string terminalValue(std::string_view program, std::string_view term) {
  std::string p = envValue(program, 40), t = envValue(term, 40);
  if (t.empty()) return orUnknown(std::move(p));
  return orUnknown(std::move(p)) + " (TERM " + t + ")";
}

bugEnv bugEnvironment(Model& m) {
  std::string client = clientVersion(m);
  // The version can come back empty from envValue even when one was set, so the fallback is
  // applied a second time on the cleaned value.
  if (client.empty()) client = "dev";
  return {.Client = "nuvrel " + client,
          .OS = orUnknown(envValue(m.d.Platform, 40)),
          .Terminal = terminalValue(m.d.TermProgram, m.d.Term),
          .Window = std::to_string(m.w) + "x" + std::to_string(m.h),
          .Screen = orUnknown(envValue(ScreenName(m), 40)),
          .Theme = orUnknown(themeLabel(themeName(m)))};
}

// Blank sections are written as "(not given)" so the headings stay in place. The newline goes
// before each environment line, which leaves none at the end of the body.
std::string bugBody(std::string_view happened, std::string_view steps, std::string_view expected, const bugEnv& env) {
  std::string out = "What happened:\n" + section(happened) + "\n\nSteps:\n" + section(steps) + "\n\nExpected:\n" +
                    section(expected) + "\n\nEnvironment:";
  for (const auto& l : env.lines()) out += "\n" + l;
  return out;
}

styledLine fieldLabel(int w, std::string_view label, const std::string& note, bool focused, const Theme& th) {
  return labelRow(w, labelSegs(label, focused, th), note, th.Dim, th.Selected);
}

}  // namespace nuvrel::tui
