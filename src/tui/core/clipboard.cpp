#include "tui/core/clipboard.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/strutil.hpp"
#include "term/width.hpp"
#include "tui/core/model.hpp"

namespace nuvrel::tui {

bool osc52Known(const Deps& d) {
  static constexpr std::array<std::string_view, 4> kPrograms{"vscode", "WezTerm", "ghostty", "iTerm.app"};
  static constexpr std::array<std::string_view, 5> kTerms{"kitty", "foot", "alacritty", "ghostty", "wezterm"};
  if (d.Platform == "web") return true;
  if (std::ranges::find(kPrograms, d.TermProgram) != kPrograms.end()) return true;
  const std::string term = strutil::AsciiLower(d.Term);
  return std::ranges::any_of(kTerms, [&](std::string_view t) { return term.find(t) != std::string::npos; });
}

copyResult copyText(Model& m, std::string_view text) {
  // The system tool runs now, on this thread; its failure only makes the answer depend on the terminal.
  bool system = m.d.Copy && m.d.Copy(text).has_value();
  return {term::SetClipboard(text), system || osc52Known(m.d)};
}

std::string selectModifier(const Model& m) {
  if (m.d.TermProgram == "iTerm.app") return "Option";
  if (m.d.TermProgram == "Apple_Terminal") return "Fn";
  return "Shift (Option in iTerm2, Fn in Terminal.app)";
}

std::string copyMaybeText(Model& m, std::string_view what) {
  const std::string mod = selectModifier(m);
  auto full = [&](std::string_view w) {
    return "Copied " + std::string(w) + (w.empty() ? "" : " ") + "if your terminal allows it; otherwise select it (hold " +
           mod + " while you drag).";
  };
  // The status line is one row: a sentence wider than the screen would lose its end, which is the
  // advice itself, so a narrower screen gets a shorter wording.
  const std::string key = mod.substr(0, mod.find(' '));
  const std::string wordings[] = {
      full(what),
      full(""),
      "Copied if allowed; else select it: hold " + mod + " and drag.",
      "Copied if allowed; else hold " + key + " and drag to select it.",
  };
  for (const auto& w : wordings) {
    if (m.w <= 0 || term::Width(w) <= m.w) return w;
  }
  return wordings[std::size(wordings) - 1];
}

}  // namespace nuvrel::tui
