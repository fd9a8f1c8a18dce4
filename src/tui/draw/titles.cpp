/*
 * Turns a thread title into styled segments for a list row, or into wrapped lines for a detail
 * pane. Both paths ask hiddenMarker for the wording; only the row path passes it through
 * markerFit, because a pane can give the marker its own line.
 */
#include "tui/draw/titles.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "tui/draw/fit.hpp"
#include "tui/draw/rows_threads.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

namespace {
constexpr std::string_view kShortMarker = "[title hidden]";
}

std::string hiddenMarker(bool hidden, int64_t rule, std::string_view title) {
  if (!hidden) return {};
  // A title that already reads "[hidden under rule 4]" with rule 4 gets no second marker.
  if (title == fmt::format("[hidden under rule {}]", rule)) return {};
  if (rule > 0) return fmt::format("[title hidden under rule {}]", rule);
  return std::string(kShortMarker);
}

std::string markerFit(std::string_view title, bool hidden, int64_t rule, int width) {
  std::string marker = hiddenMarker(hidden, rule, title);
  if (marker.empty() || width < 0) return marker;
  const int tw = cw(title);
  for (std::string_view m : {std::string_view(marker), kShortMarker}) {
    // The extra cell is the blank titleSegsOf puts before the marker. With rule 4 and a title of
    // 10 cells, the long marker needs 38 cells and the short one 25.
    if (width >= tw + cw(m) + 1) return std::string(m);
  }
  return {};
}

std::vector<seg> titleSegsOf(std::string_view title, bool hidden, int64_t rule, bool unread, int width,
                             const Theme& th) {
  if (hidden) {
    std::vector<seg> out{styled(std::string(title), th.Dim)};
    if (std::string m = markerFit(title, hidden, rule, width); !m.empty()) out.push_back(styled(" " + m, th.Dim));
    return out;
  }
  if (unread) return {styled(std::string(title), th.Unread)};
  return {plain(std::string(title))};
}

titleFn titleSegs(const threadRow& r, const Theme& th) {
  // The row's fields are copied, but the theme is held by reference and must outlive the returned
  // function.
  return [title = r.Title, hidden = r.TitleHidden, rule = r.TitleRule, unread = r.Unread > 0, &th](int w) {
    return titleSegsOf(title, hidden, rule, unread, w, th);
  };
}

std::vector<seg> adTitled(std::string_view label, int width, const titleFn& title, const Theme& th) {
  if (label.empty()) return title(width);
  std::vector<seg> out{styled(std::string(label), th.BotBadge), plain(" ")};
  // The floor of 1 matters: a negative width would make markerFit skip its check.
  std::vector<seg> rest = title(std::max(1, width - cw(label) - 1));
  out.insert(out.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
  return out;
}

lines titleLines(std::string_view title, bool hidden, int64_t rule, int width, const term::Style& normal,
                 const term::Style& hiddenStyle) {
  if (!hidden) return wrapStyled(title, width, normal);
  lines out = wrapStyled(title, width, hiddenStyle);
  if (std::string m = hiddenMarker(hidden, rule, title); !m.empty()) out.push_back(textLine(width, m, hiddenStyle));
  return out;
}

}  // namespace nuvrel::tui
