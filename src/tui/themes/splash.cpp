#include "tui/themes/splash.hpp"

#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/themes/themes.hpp"

namespace nuvrel::tui {

namespace {

// The host of a server address: what lies between "://" and the next "/", ":" or "?".
std::string hostOf(std::string_view server) {
  size_t at = server.find("://");
  if (at == std::string_view::npos) return {};
  std::string_view rest = server.substr(at + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (size_t u = rest.rfind('@'); u != std::string_view::npos) rest = rest.substr(u + 1);
  if (!rest.starts_with('[')) rest = rest.substr(0, rest.find(':'));
  return cleanTitle(rest);
}

void centre(std::vector<std::string>& rows, int y, std::string_view text, const term::Style& st, int w) {
  if (text.empty() || y < 0 || y >= static_cast<int>(rows.size())) return;
  int tw = cw(text);
  std::string shown = tw + 4 > w ? Fit(text, w) : std::string(text);
  int x = std::max(0, (w - cw(shown)) / 2);
  rows[static_cast<size_t>(y)] = blank(x) + st.Render(shown);
}

}  // namespace

std::string splashName(Model& m) {
  if (!m.boardName.empty()) return m.boardName;
  if (!m.d.HomeName.empty()) return m.d.HomeName;
  return hostOf(m.d.Config.Server);
}

std::vector<std::string> splashLines(Model& m, int w, int h) {
  std::vector<std::string> rows(static_cast<size_t>(std::max(0, h)));
  int c = h / 2 - (h >= 5 ? 1 : 0);
  const Theme& th = modelTheme(m);
  centre(rows, c, splashName(m), th.Primary, w);
  centre(rows, c + 2, "press any key", th.Dim, w);
  return rows;
}

std::vector<std::string> saverLines(Model& m, int w, int h) {
  std::vector<std::string> rows(static_cast<size_t>(std::max(0, h)));
  std::string name = splashName(m);
  centre(rows, h / 2, name.empty() ? "NUVREL" : name, modelTheme(m).Dim, w);
  return rows;
}

}  // namespace nuvrel::tui
