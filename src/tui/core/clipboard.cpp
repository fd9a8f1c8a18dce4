#include "tui/core/clipboard.hpp"

#include <algorithm>
#include <array>

#include "base/strutil.hpp"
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
  return "Copied " + std::string(what) + (what.empty() ? "" : " ") +
         "if your terminal allows it; otherwise select it (hold " + selectModifier(m) + " while you drag).";
}

}  // namespace nuvrel::tui
