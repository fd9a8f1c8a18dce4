/*
 * Checks the whole drawn screen as text. The demo frame supplies the parts, Frame turns them into
 * one string with a line feed between rows, and the tests split that string and measure each row,
 * or pass it through the renderer into a screen model and compare what ends up there. Others cover
 * the notices that replace the frame, a theme without colour, and the view settings passed to the
 * terminal.
 */
#include "tui/draw/frame.hpp"

#include <gtest/gtest.h>

#include "tui_draw/lines.hpp"

#include "e2e/vtscreen.hpp"
#include "term/renderer.hpp"
#include "term/width.hpp"
#include "tui_draw/demo_frame.hpp"

namespace nuvrel::tui {
namespace {

// Gives one more line than there are line feeds, and one empty line for empty text, so a line feed
// after the last row would show up as a row too many.
std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t nl = s.find('\n', start);
    out.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) return out;
    start = nl + 1;
  }
}

std::string rstrip(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Rows and columns add up for every size (the geometry's own check); here every width with the
// heights where the layout changes, and every height with the widths where it changes.
TEST_F(DrawFrame, EveryLineIsExactlyTheWidthAndRowsFillTheHeight) {
  Theme th = houseTheme();
  std::vector<std::pair<int, int>> sizes;
  for (int w = 1; w <= 300; ++w) {
    for (int h : {1, 11, 12, 13, 24, 80}) sizes.emplace_back(w, h);
  }
  for (int h = 1; h <= 80; ++h) {
    for (int w : {1, 39, 40, 59, 60, 111, 112, 300}) sizes.emplace_back(w, h);
  }
  for (auto [w, h] : sizes) {
    // The script changes with each step in width, so neighbouring sizes differ: 40x24 gives 64 % 3
    // = 1 and 41x24 gives 2.
    auto s = static_cast<demo::script>((w + h) % 3);
    auto lines = splitLines(Frame(demo::frame(w, h, s, th)));
    ASSERT_EQ(static_cast<int>(lines.size()), h) << w << "x" << h;
    for (const auto& l : lines) ASSERT_EQ(term::Width(l), w) << w << "x" << h << ": " << l;
  }
}

// What the terminal shows is what we measured: no line wraps, no row moves.
TEST_F(DrawFrame, TheTerminalShowsEveryRowInPlace) {
  Theme th = houseTheme();
  for (auto s : {demo::script::ascii, demo::script::cjk, demo::script::emoji}) {
    for (int w : {1, 13, 40, 59, 60, 80, 111, 112, 160, 200, 300}) {
      for (int h : {1, 11, 12, 24, 60}) {
        std::string content = Frame(demo::frame(w, h, s, th));
        // Renderer and screen are new for each size, so no row can match because of what an
        // earlier frame left behind.
        term::Renderer r;
        r.Resize(w, h);
        term::View v;
        v.content = content;
        e2e::VTScreen vt(w, h);
        vt.Write(r.Frame(v));
        auto lines = splitLines(content);
        for (int y = 0; y < h; ++y) {
          ASSERT_EQ(vt.Row(y), rstrip(stripEscapes(lines[static_cast<size_t>(y)])))
              << static_cast<int>(s) << " " << w << "x" << h << " row " << y;
        }
      }
    }
  }
}

TEST_F(DrawFrame, TooSmallNoticeIsCentredInTheWarningRole) {
  Theme th = houseTheme();
  uiThresholds ui;
  auto lines = tooSmall(39, 24, ui, th);
  // The centring is by rows only: (24 - 3) / 2 = 10 blank lines, then text from the first column.
  // The rows below the text are filled by Frame.
  ASSERT_EQ(lines.size(), 13u);  // 10 blank lines above three of text
  EXPECT_EQ(lines[10], textLine(39, "Terminal too small — need at least", th.Warning));
  frameParts f;
  f.w = 39;
  f.h = 24;
  f.theme = &th;
  auto shown = splitLines(Frame(f));
  EXPECT_EQ(rstrip(stripEscapes(shown[10])), "Terminal too small — need at least");
  EXPECT_EQ(rstrip(stripEscapes(shown[11])), "40×12");
  EXPECT_EQ(rstrip(stripEscapes(shown[12])), "Current size: 39×24");
  EXPECT_EQ(Frame(frameParts{}), "");
}

TEST_F(DrawFrame, TooOldNoticeWinsOverEverything) {
  frameParts f;
  f.w = 10;
  f.h = 2;
  // At 10x2 the too-small notice would be due as well, yet this text is shown, cut at ten cells
  // without "…", and the second row is blank.
  f.tooOld = lines{L("update me please")};
  f.splash = lines{L("splash")};
  EXPECT_EQ(Frame(f), "update me \n          ");
}

TEST_F(DrawFrame, NoColorGivesNoColourEscape) {
  // The lookup function takes the place of the environment and answers for NO_COLOR alone, so the
  // result does not depend on the shell running the test.
  Theme mono = Build(
                   0,
                   [](std::string_view k) -> std::optional<std::string> {
                     return k == "NO_COLOR" ? std::optional<std::string>("1") : std::nullopt;
                   },
                   "house", nullptr, nullptr)
                   .first;
  ASSERT_FALSE(mono.Colored());
  // Both profiles permit colour, so its absence has to come from the theme.
  for (auto p : {term::Profile::TrueColor, term::Profile::ANSI16}) {
    term::SetDefaultProfile(p);
    std::string content = Frame(demo::frame(200, 60, demo::script::ascii, mono));
    for (size_t at = content.find("\x1b["); at != std::string::npos; at = content.find("\x1b[", at + 1)) {
      size_t end = content.find('m', at);
      std::string params = content.substr(at + 2, end - at - 2);
      for (auto code : {"38;", "48;", "30", "31", "32", "33", "34", "35", "36", "37", "90", "91", "92", "93", "94",
                        "95", "96", "97"}) {
        // A code counts at the start of the parameters or after a semicolon: "1;31" is caught by
        // ";31", while a plain "1" for bold passes.
        EXPECT_FALSE(params.starts_with(code) || params.find(std::string(";") + code) != std::string::npos)
            << "colour in " << params;
      }
    }
  }
}

TEST_F(DrawFrame, ViewSettings) {
  EXPECT_EQ(mouseModeFor(false, true), term::MouseMode::None);
  EXPECT_EQ(mouseModeFor(true, false), term::MouseMode::CellMotion);
  EXPECT_EQ(mouseModeFor(true, true), term::MouseMode::AllMotion);
  EXPECT_FALSE(viewFor("", {false, true, false, false}).reportFocus);
  EXPECT_TRUE(viewFor("", {false, false, true, false}).reportFocus);
  EXPECT_TRUE(viewFor("", {true, true, false, true}).backgroundColor.has_value());
}

}  // namespace
}  // namespace nuvrel::tui
