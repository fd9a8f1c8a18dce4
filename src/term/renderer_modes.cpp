/*
 * Brings the terminal's modes in line with what a view asks for, writing sequences just for what
 * differs from the modes last written, and gives them back at the end. Write compares the wanted
 * set with have_ and then stores it there; while fresh_ is set it doesn't rely on have_. Restore
 * reads the flags Write keeps, such as backgroundSet_, to decide what needs undoing.
 */
#include "term/renderer_modes.hpp"

#include <fmt/format.h>

#include <utility>

namespace nuvrel::term {

namespace {

void mouseOff(MouseMode m, std::string& out) {
  if (m == MouseMode::CellMotion) out += "\x1b[?1002l\x1b[?1006l";
  if (m == MouseMode::AllMotion) out += "\x1b[?1003l\x1b[?1006l";
}

void mouseOn(MouseMode m, std::string& out) {
  if (m == MouseMode::CellMotion) out += "\x1b[?1002h\x1b[?1006h";
  if (m == MouseMode::AllMotion) out += "\x1b[?1003h\x1b[?1006h";
}

// Gives "" for a colour with no RGB form, which Write treats as no background; red 255, green 128,
// blue 0 gives "#ff8000".
std::string backgroundSpec(const Color& c) {
  Color rgb = c.For(Profile::TrueColor);
  if (rgb.kind() != Color::Kind::RGB) return "";
  return fmt::format("#{:02x}{:02x}{:02x}", rgb.r(), rgb.g(), rgb.b());
}

}  // namespace

// Returns true when the screen was switched or fresh_ was set: what was drawn before can't be
// counted on, so the lines need writing again.
bool TermModes::Write(const View& view, std::string& out) {
  Modes want{view.altScreen,
             view.mouseMode,
             view.reportFocus,
             view.bracketedPaste,
             view.backgroundColor,
             view.windowTitle,
             graphemes_};
  if (!fresh_ && want == have_) return false;
  bool repaint = false;
  const Modes& have = have_;
  if (fresh_ || want.altScreen != have.altScreen) {
    out += want.altScreen ? "\x1b[?1049h" : "\x1b[?1049l";
    // Comes after the switch, so that it clears the main screen and not the alternate one.
    if (!want.altScreen) out += "\x1b[H\x1b[2J";
    repaint = true;
  }
  if (fresh_) out += "\x1b[?7l";
  // Whatever stopped us may have cut a frame short.
  if (fresh_ && regionSet_) out += margins_ ? "\x1b[r\x1b[?69l" : "\x1b[r";
  if (fresh_) out += "\x1b[?25l";  // the cursor stays hidden once hidden
  if (want.graphemes && (fresh_ || !have.graphemes)) out += "\x1b[?2027h";
  if (fresh_ || want.mouse != have.mouse) {
    // Off before on: both mouse modes share 1006, so the other order would switch it off for the
    // new mode.
    if (!fresh_) mouseOff(have.mouse, out);
    mouseOn(want.mouse, out);
  }
  if (fresh_ || want.focus != have.focus) {
    // With fresh_ set, an unwanted mode gets no off sequence; later, a change is written either
    // way.
    if (want.focus || !fresh_) out += want.focus ? "\x1b[?1004h" : "\x1b[?1004l";
  }
  if (fresh_ || want.paste != have.paste) {
    if (want.paste || !fresh_) out += want.paste ? "\x1b[?2004h" : "\x1b[?2004l";
  }
  if (fresh_ || want.background != have.background) {
    std::string spec = want.background ? backgroundSpec(*want.background) : "";
    if (!spec.empty()) {
      out += "\x1b]11;" + spec + "\a";
      backgroundSet_ = true;
    } else if (backgroundSet_) {
      // Also reached when the new colour has no RGB form, so the earlier one doesn't stay.
      out += "\x1b]111\a";
      backgroundSet_ = false;
    }
  }
  if ((fresh_ && !want.title.empty()) || (!fresh_ && want.title != have.title)) {
    out += "\x1b]2;" + want.title + "\a";
  }
  have_ = std::move(want);
  fresh_ = false;
  return repaint;
}

std::string TermModes::Restore() const {
  std::string out(kSyncOff);
  out += "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1004l\x1b[?2004l\x1b[m";
  if (backgroundSet_) out += "\x1b]111\a";
  if (graphemes_) out += "\x1b[?2027l";
  // Frames leave no region set; this gives back one a frame cut short left.
  if (regionSet_) {
    out += "\0337\x1b[r";  // saved and restored around it: the region puts the cursor home
    if (margins_) out += "\x1b[?69l";
    out += "\0338";
  }
  out += "\x1b[?7h\x1b[?25h";
  if (have_.altScreen || fresh_) out += "\x1b[?1049l";
  return out;
}

}  // namespace nuvrel::term
