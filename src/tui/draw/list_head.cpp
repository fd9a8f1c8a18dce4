#include "tui/draw/list_head.hpp"

#include <algorithm>

#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

std::string loadingLine(int w, const Theme& th) { return textLine(w, kLoadingText, th.Dim); }

std::vector<std::string> headLines(const std::vector<std::string>& texts, int w, const Theme& th, int indent) {
  const std::string pad(static_cast<size_t>(std::max(indent, 0)), ' ');
  const int room = std::max(w - indent, 1);
  std::vector<std::string> out;
  for (const std::string& text : texts) {
    if (text.empty()) {
      out.push_back(blank(std::max(w, 0)));
      continue;
    }
    for (std::string& l : wrapStyled(text, room, th.Dim)) out.push_back(indent > 0 ? pad + l : std::move(l));
  }
  return out;
}

std::vector<std::string> headOf(const listHead& h, int w, const Theme& th) {
  if (!h.loaded) return h.failed ? headLines({h.failText}, w, th) : std::vector<std::string>{loadingLine(w, th)};
  if (h.empty) return headLines(h.emptyText, w, th);
  return {};
}

}  // namespace nuvrel::tui
