// Hidden posts in the reader: their texts fetched on request, folded and shown.
#include "tui/reading/reader.hpp"

#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

term::Cmd readerState::toggleHidden(Model&) { return {}; }

lines readerState::hiddenLines(Model& m, int w, int, const std::vector<seg>& lead, const std::string&,
                               const postRow& p) {
  const Theme& th = paneTheme(m);
  std::vector<seg> s = lead;
  s.push_back(styled(p.Rule.empty() ? "hidden" : "hidden under rule " + p.Rule, th.Dim));
  return {row(w, false, s, {}, th.Selected)};
}

void readerState::pruneHidden() {}

}  // namespace nuvrel::tui
