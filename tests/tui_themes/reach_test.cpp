// What the THEMES and ANIMATIONS details and the theme preview hold stays within reach at the sizes
// members use, under a banner row too: whole on screen, or paged to past a "more" mark. And the
// sample's colour names stand two blanks apart.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "term/messages.hpp"
#include "term/width.hpp"
#include "testutil/tempdir.hpp"
#include "tui/app/wiring.hpp"
#include "tui/core/model.hpp"
#include "tui/core/press.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/themes/animscreen.hpp"
#include "tui/themes/picklist.hpp"
#include "tui/themes/themes.hpp"
#include "tui/themes/themescreen.hpp"
#include "tui/versions/update.hpp"
#include "tui_kit/runner.hpp"
#include "tui_themes/plain.hpp"
#include "tui_themes/rig.hpp"

namespace nuvrel::tui {
namespace {

struct reachSize {
  int w, h;
  bool banner;
};

const reachSize kReachSizes[] = {{80, 24, false}, {80, 24, true}, {100, 30, false}, {100, 30, true}};

std::string sizeName(const reachSize& s) {
  return std::to_string(s.w) + "x" + std::to_string(s.h) + (s.banner ? " under a banner" : "");
}

// The model at a size, for a test to open an overlay on; the banner row is an update notice, which
// takes the row under the header as the answers to review do.
struct reachRig {
  explicit reachRig(const reachSize& s, const std::function<void(Deps&)>& tune = {})
      : model(themesModel(dir.path.string(), tune)) {
    model->boardName = "Loopback Board";
    if (s.banner) {
      model->upd.emplace();
      model->upd->notice = "9.9.9";
    }
    size = s;
  }
  Model& m() { return *model; }
  // The overlay's body as the frame draws it: its rows, and what lies below them left out.
  lines body() {
    m().Update(term::WindowSizeMsg{size.w, size.h});
    return fillLines(m().overlay->view(drawCtx(m()), size.w, m().geo.bodyH), m().geo.bodyH);
  }
  void key(std::string_view k) { m().overlay->update(m(), term::KeyPressMsg{keyFor(k)}); }

  testutil::TempDir dir{"tui-reach"};
  std::shared_ptr<Model> model;
  reachSize size{};
};

// The text from cell n on.
std::string fromCell(const std::string& text, int n) {
  size_t at = 0;
  term::ForEachCluster(text, [&](std::string_view cluster, int width) {
    if (n <= 0) return false;
    n -= width;
    at += cluster.size();
    return true;
  });
  return text.substr(at);
}

// The detail's rows of a pick list's body as last drawn: under the list, or right of it.
std::vector<std::string> detailColumn(const lines& body, const pickList& p, int w) {
  std::vector<std::string> out;
  const bool stacked = w < 100;
  const size_t from = static_cast<size_t>(stacked ? p.last->listTop + p.last->listRows + 1 : p.last->listTop);
  for (size_t y = from; y < body.size(); ++y) {
    out.push_back(stacked ? trimmed(body[y]) : trimmed(fromCell(stripEscapes(body[y]), p.last->listW + 2)));
  }
  return out;
}

// Every non-empty line of the whole detail is seen on one of its pages, paged with pgdn; a detail
// longer than its room says so on its first page.
template <class Screen>
void expectDetailReachable(reachRig& g, Screen& s, const std::string& what) {
  SCOPED_TRACE(what);
  std::set<std::string> seen, onFirst;
  std::string firstText;
  for (int page = 0; page < 8; ++page) {
    std::vector<std::string> rows = detailColumn(g.body(), s.pick, g.size.w);
    if (page == 0) {
      onFirst.insert(rows.begin(), rows.end());
      for (const auto& r : rows) firstText += r + "\n";
    }
    seen.insert(rows.begin(), rows.end());
    g.key("pgdown");
  }
  for (int page = 0; page < 8; ++page) g.key("pgup");  // the next entry starts at the top again
  const bool stacked = g.size.w < 100;
  const int dw = stacked ? g.size.w : g.size.w - s.pick.last->listW - 2;
  bool pagedTo = false;
  for (const styledLine& l : s.detail(drawCtx(g.m()), dw, stacked)) {
    const std::string t = trimmed(l);
    if (t.empty()) continue;
    pagedTo |= !onFirst.contains(t);
    EXPECT_TRUE(seen.contains(t)) << "out of reach: " << t;
  }
  if (pagedTo) {
    EXPECT_NE(firstText.find("↓ more"), std::string::npos) << firstText;
  }
}

TEST(PickReach, AnimationsDetailEveryRowAndSize) {
  // Two more lines in every row's detail.
  auto configured = [](Deps& d) {
    d.Config.UI.Animation = "rain";
    d.Config.UI.ReduceMotion = true;
  };
  const std::vector<std::pair<std::string, std::function<void(Deps&)>>> tunes = {{"defaults", {}},
                                                                                 {"configured", configured}};
  for (const reachSize& size : kReachSizes) {
    for (const auto& [tuneName, tune] : tunes) {
      reachRig g(size, tune);
      g.m().overlay = newAnimScreen(g.m());
      auto s = std::dynamic_pointer_cast<animScreen>(g.m().overlay.share());
      g.key("home");
      for (int i = 0; i < animRows; ++i) {
        expectDetailReachable(g, *s, sizeName(size) + ", " + tuneName + ", row " + animRow(i));
        g.key("down");
      }
    }
  }
}

TEST(PickReach, ThemesDetailEveryThemeAndSize) {
  for (const reachSize& size : kReachSizes) {
    reachRig g(size);
    g.m().overlay = newThemesScreen(g.m());
    auto s = std::dynamic_pointer_cast<themesScreen>(g.m().overlay.share());
    for (size_t i = 0; i < s->list.size(); ++i) {
      expectDetailReachable(g, *s, sizeName(size) + ", " + s->list[i].name);
      g.key("down");
    }
  }
}

TEST(PickReach, TheDetailPagesPastItsMark) {
  reachRig g({80, 24, false});
  lines twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back(tuikit::Line("d" + std::to_string(i)));
  using pages = std::vector<std::vector<std::string>>;
  struct row {
    int w;
    pages want;         // the detail's rows page by page, the mark last
    pages longerAtEnd;  // a longer detail once paged to the end, then a page up
  };
  const std::vector<row> rows = {
      // Stacked: 6 rows under the intro, the 3 entries and a blank.
      {80,
       {{"d0", "d1", "d2", "d3", "d4", "↓ more · pgdn"},
        {"d4", "d5", "d6", "d7", "d8", "↑↓ more · pgup pgdn"},
        {"d7", "d8", "d9", "d10", "d11", "↑ more · pgup"}},
       {{"d9", "d10", "d11", "d12", "d13", "↑ more · pgup"}, {"d5", "d6", "d7", "d8", "d9", "↑↓ more · pgup pgdn"}}},
      // Beside the list: the 10 rows under the intro.
      {120,
       {{"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "d8", "↓ more · pgdn"},
        {"d3", "d4", "d5", "d6", "d7", "d8", "d9", "d10", "d11", "↑ more · pgup"}},
       {{"d5", "d6", "d7", "d8", "d9", "d10", "d11", "d12", "d13", "↑ more · pgup"},
        {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "d8", "↓ more · pgdn"}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.w);
    pickList p;
    lines detail = twelve;
    auto page = [&] {
      const drawCtx dc(g.m());
      lines body = p.layout(
          dc, r.w, 12, "Intro.",
          [&](int, int n) { return p.window(dc, 3, n, [](int) { return tuikit::Line("row"); }); },
          [&](int, bool) { return detail; });
      EXPECT_EQ(body.size(), 12u) << "a detail longer than its room never runs past the body";
      std::vector<std::string> got = detailColumn(body, p, r.w);
      for (auto& t : got) t.erase(0, t.find_first_not_of(' '));  // the mark is right-aligned
      return got;
    };
    for (size_t i = 0; i < r.want.size(); ++i) {
      EXPECT_EQ(page(), r.want[i]) << "page " << i;
      EXPECT_TRUE(p.pageDetail("pgdown"));
    }
    detail.push_back(tuikit::Line("d12"));
    detail.push_back(tuikit::Line("d13"));
    EXPECT_EQ(page(), r.longerAtEnd[0]) << "the next entry's detail shows its end";
    EXPECT_TRUE(p.pageDetail("pgup"));
    EXPECT_EQ(page(), r.longerAtEnd[1]);
    EXPECT_FALSE(p.pageDetail("down")) << "the arrows stay the list's";
  }
}

TEST(PickReach, TheListGivesRowsForTheDetailToShowWhole) {
  reachRig g({80, 24, false});
  // The rows the list is asked for beside a detail of n lines, 14 rows below the intro.
  auto listRowsFor = [&](size_t n) {
    pickList p;
    int asked = 0;
    lines body = p.layout(
        drawCtx(g.m()), 80, 16, "Intro.",
        [&](int, int rows) {
          asked = rows;
          return lines(static_cast<size_t>(rows), tuikit::Line("row"));
        },
        [&](int, bool) { return lines(n, tuikit::Line("detail")); });
    EXPECT_EQ(plainText(body).find("more") == std::string::npos, n <= 9) << plainText(body);
    return asked;
  };
  EXPECT_EQ(listRowsFor(8), 5) << "5 for the list, a blank, 8 for the detail";
  EXPECT_EQ(listRowsFor(9), 4);
  EXPECT_EQ(listRowsFor(12), 7) << "a detail that pages anyway leaves the list half the room";
}

TEST(PreviewReach, TheLastLinesBehindAMark) {
  // 80x24 holds the whole preview in its 21 rows; a banner row or the wordmark at 100 columns does not.
  for (const reachSize& size : kReachSizes) {
    SCOPED_TRACE(sizeName(size));
    const bool paged = size.banner || size.w >= 100;
    reachRig g(size);
    openThemePreview(g.m(), "neon");
    std::vector<std::string> top = tuikit::PlainLines(g.body());
    ASSERT_FALSE(top.empty());
    if (paged) {
      EXPECT_TRUE(top.back().ends_with("↓ more")) << tuikit::PlainText(top);
    } else {
      EXPECT_EQ(tuikit::Words(top).find("more"), std::string::npos) << tuikit::PlainText(top);
    }
    for (int i = 0; i < 100; ++i) g.key("j");
    std::vector<std::string> end = tuikit::PlainLines(g.body());
    if (paged) {
      EXPECT_TRUE(end.back().ends_with("↑ more")) << tuikit::PlainText(end);
    }
    const std::string text = tuikit::Words(end);
    EXPECT_NE(text.find("Every colour reads against"), std::string::npos) << text;
    EXPECT_NE(text.find("enter uses it for this session; esc closes."), std::string::npos) << text;
  }
}

TEST(PreviewReach, ColourNamesTwoBlanksApart) {
  reachRig g({120, 40, false});
  g.m().Update(term::WindowSizeMsg{120, 40});
  themePreview p;
  p.th = modelTheme(g.m());
  p.noArt = true;
  struct row {
    int w;
    std::vector<std::string> want;
  };
  for (const row& r : std::vector<row>{{120, {"Accent  Chrome  Primary dark  Accent dark  Ok dark"}},
                                       {30, {"Accent  Chrome  Primary dark", "Accent dark  Ok dark"}}}) {
    SCOPED_TRACE(r.w);
    std::vector<std::string> got = tuikit::PlainLines(p.sample(drawCtx(g.m()), r.w));
    got.erase(got.begin(), got.end() - static_cast<long>(r.want.size()));
    EXPECT_EQ(got, r.want);
  }
  // THEMES draws the same sample beside its list.
  g.m().overlay = newThemesScreen(g.m());
  auto s = std::dynamic_pointer_cast<themesScreen>(g.m().overlay.share());
  const std::string detail = plainText(s->detail(drawCtx(g.m()), 60, false));
  EXPECT_NE(detail.find("Accent  Chrome  Primary dark  Accent dark  Ok dark"), std::string::npos) << detail;
}

}  // namespace
}  // namespace nuvrel::tui
