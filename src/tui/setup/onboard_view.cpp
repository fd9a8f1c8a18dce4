// The set-up form drawn: its lines, the confirmation card before an account is created, and the
// clickable areas each drawing records for clicks and hover.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <tuple>

#include "base/strutil.hpp"
#include "sanitize/sanitize.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/setup/onboard.hpp"
#include "tui/setup/temporary.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

// Below this many lines the form is drawn compact.
constexpr int compactBelow = 14;
// From this width the server caption carries its hint.
constexpr int serverHintFrom = 66;
// From this width the confirmation's answer takes one line.
constexpr int oneAnswerFrom = 59;

const char* const defaultKeyNote = "Your key is stored on this machine. There is no password.";
const char* const tickText = "This is a shared or public computer (temporary)";
const char* const quitLine = "  Quit without setting up? y/n";

// The lines of one drawing and the areas it records.
struct sheet {
  const onboard& f;
  const drawCtx& dc;
  const Theme& th;
  int w;
  bool compact;
  lines out;

  // The next row to be drawn, counted from this sheet's own first line; confirmView has to add its
  // offset to it.
  int y() const { return static_cast<int>(out.size()); }
  void add(const lines& ls) { out.insert(out.end(), ls.begin(), ls.end()); }
  void gap() {
    if (!compact) out.emplace_back();
  }
  void wrapped(std::string_view text, const term::Style& st) { add(wrapStyled(text, w, st)); }
  void indented(std::string_view text, const term::Style& st) {
    add(indentLines(wrapStyled(text, std::max(w - 2, 2), st), w));
  }
  // Areas are end-exclusive and in rows of the unscrolled drawing; view moves them once the scroll
  // is known. The form is const here, so the record is reached through last.
  void area(obHit h) { f.last.in(dc).hit.push_back(std::move(h)); }
};

// Editors sit behind a two-column indent. The floor of 2 also leaves at least 1 for the width, one
// less than this, that serverField measures with.
int editorWidth(int w) { return std::max(w - 2, 2); }

// The idle limit as configured, not the default's figure.
std::string tickNote(const Model& m) {
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(tempIdle(m)).count();
  return fmt::format(
      "Nothing is kept on this computer: the key stays in memory, the server lets it expire after a few hours, "
      "quitting signs out, and {} without a key press signs out too.",
      plural(minutes, "minute", "minutes"));
}

void field(sheet& s, const Model& m, int stop, std::string_view label, std::string_view hint, const editor& e,
           int height) {
  // Taken before the caption is pushed, so the area covers caption and editor and a click on
  // either reaches the same stop.
  const int y0 = s.y();
  const bool focused = s.f.at == stop;
  s.out.push_back(s.f.caption(m, s.w, focused, label, hint));
  s.add(indentLines(e.view(s.dc, editorWidth(s.w), height, focused, lookOf(s.th)), s.w));
  s.area({.y0 = y0, .y1 = s.y(), .stop = stop});
}

void button(sheet& s, int stop, std::string_view label) {
  const bool focused = s.f.at == stop;
  const term::Style& st = focused ? s.th.Selected : s.th.Accent;
  s.out.push_back(row(s.w, false, {plain("  "), styled(std::string(label), st)}, {}, s.th.Selected));
  // The area covers the label, not the whole row: "[ Finish ]" is 10 cells, giving columns 2 up to
  // but not including 12. The row is already pushed, hence y() - 1.
  s.area({.y0 = s.y() - 1, .y1 = s.y(), .x0 = 2, .x1 = std::min(widthOf(label) + 2, s.w), .stop = stop,
          .button = true});
}

// The box takes 4 cells after the indent and the label is 47, so one line is enough from width 53,
// or from 59 when focused, as the hint and its space take 6 more. Focus can therefore change the
// number of rows.
void tick(sheet& s, const Model& m) {
  const bool focused = s.f.onToggle();
  const std::string box = s.f.temporary ? "[x] " : "[ ] ";
  const std::string hint = focused ? "space" : "";
  // On a narrow form the label wraps under itself rather than losing its end.
  const int room = s.w - 2 - widthOf(box) - (hint.empty() ? 0 : widthOf(hint) + 1);
  const std::vector<std::string> parts = WrapLines(tickText, std::max(room, 1));
  const std::string first = box + std::string(strutil::TrimSpace(parts.front()));
  s.out.push_back(s.f.caption(m, s.w, focused, first, hint));
  s.area({.y0 = s.y() - 1,
          .y1 = s.y(),
          .x0 = 2,
          .x1 = std::min(widthOf(first) + 2, s.w),
          .stop = 3,
          .button = true,
          .tick = true});
  // Continuation lines start under the label's text at column 6, past the indent and the box.
  for (size_t i = 1; i < parts.size(); ++i) {
    s.out.push_back(textLine(s.w, blank(2 + widthOf(box)) + parts[i], focused ? s.th.Primary : s.th.Dim));
  }
  if (s.f.temporary && !s.compact) s.indented(tickNote(m), s.th.Dim);
}

void stepFields(sheet& s, const Model& m) {
  const onboard& f = s.f;
  switch (f.step) {
    case obJoin:
      field(s, m, 0, "Handle",
            std::to_string(m.limits.HandleMin) + "-" + std::to_string(m.limits.HandleMax) + " letters, digits, - _",
            f.handle, 1);
      field(s, m, 1, "Invite code", "", f.code, 1);
      break;
    case obLink:
      field(s, m, 0, "Handle", "", f.handle, 1);
      field(s, m, 1, "Link code", "", f.code, 1);
      field(s, m, 2, "Device label", "optional", f.label, 1);
      tick(s, m);
      break;
    case obFinish:
      if (f.askHandle) {
        field(s, m, 0, "Handle", "the one you set up", f.handle, 1);
      } else {
        const std::string who = sanitize::Render(f.handle.text(), sanitize::Field::handle, m.limits);
        s.wrapped("Finishing the set-up of " + who + " on this machine.", s.th.Text);
      }
      break;
  }
}

void serverField(sheet& s, const Model& m) {
  const onboard& f = s.f;
  s.gap();
  const int y0 = s.y();
  const bool focused = f.onServer();
  const bool wide = s.w >= serverHintFrom;
  s.out.push_back(f.caption(m, s.w, focused, "Server address", wide ? "change only if you were given a different address" : ""));
  // A long address gets a second row, and no more than two. It is measured one column narrower
  // than the editor, so the row comes slightly early rather than late.
  const int height = f.server.vlines(editorWidth(s.w) - 1).size() >= 2 ? 2 : 1;
  s.add(indentLines(f.server.view(s.dc, editorWidth(s.w), height, focused, lookOf(s.th)), s.w));
  s.area({.y0 = y0, .y1 = s.y(), .stop = f.serverStop()});
  if (!wide && !s.compact) {
    s.add(wrapStyled("Change it only if you were given a different address.", editorWidth(s.w), s.th.Dim));
  }
  // flagServer is compared as stored, so it has to be in normalised form already. Once the address
  // is edited to another server the warning goes.
  if (!f.flagServer.empty() && normalizeServer(f.server.text()) == f.flagServer) {
    s.indented("From the link string: a different server from before. You will be asked before anything is sent to it.",
               s.th.Warning);
  }
}

void answerSpot(sheet& s, int y, int x0, int x1, const char* key) {
  s.area({.y0 = y, .y1 = y + 1, .x0 = x0, .x1 = x1, .key = key});
}

void serverQuestionFoot(sheet& s) {
  auto [question, prompt] = s.f.serverQuestion();
  s.indented(question, s.th.Warning);
  const int pw = widthOf(prompt);
  // The answer keys stand at the prompt's end: it wraps rather than lose them.
  if (pw > s.w - 2) return s.indented(prompt, s.th.Warning);
  s.add(indentLines({row(s.w - 2, false, {styled(prompt, s.th.Warning)}, {}, s.th.Selected)}, s.w));
  {
    // The indent puts the prompt's last cell at column pw + 1. This relies on the prompt ending in
    // two one-cell keys with one cell between them: for pw = 20 the y is at column 19 and the n at
    // 21. A prompt that wrapped has returned above without areas, since its keys have no fixed
    // column.
    answerSpot(s, s.y() - 1, pw - 1, pw, "y");
    answerSpot(s, s.y() - 1, pw + 1, pw + 2, "n");
  }
}

// The first of the foot's lines that applies.
void foot(sheet& s) {
  const onboard& f = s.f;
  // A pending question hides the busy line, an error and the notes below, so that the keys it
  // waits for are on screen.
  if (f.askServer) return serverQuestionFoot(s);
  if (f.ask) {
    s.out.push_back(textLine(s.w, quitLine, s.th.Warning));
    // quitLine has 27 cells before the y, and the slash takes column 28; a change of wording has
    // to change these columns too.
    answerSpot(s, s.y() - 1, 27, 28, "y");
    answerSpot(s, s.y() - 1, 29, 30, "n");
    return;
  }
  if (f.busy) return s.out.push_back(textLine(s.w, f.probeThen ? "  Connecting…" : "  Setting up…", s.th.Dim));
  if (!f.errText.empty()) {
    lines msg = wrapStyled(f.errText, std::max(s.w - 2, 2), s.th.Error);
    // At most three lines of an error are kept, because the foot does not scroll and takes its
    // rows from the fields.
    msg.resize(std::min<size_t>(msg.size(), 3));
    return s.add(indentLines(msg, s.w));
  }
  if (f.legacy) return s.indented("This server uses the older login method.", s.th.Warning);
  if (f.filled && f.step == obLink) {
    return s.indented("Filled in from the link string. Check the handle and the server, then press enter.", s.th.Ok);
  }
  if (!f.note.empty()) s.indented(f.note, s.th.Dim);
}

std::string titleOf(const onboard& f, const Model& m) {
  switch (f.step) {
    case obJoin: return !m.boardName.empty() && !f.base.empty() ? "Join " + m.boardName : "Join this board";
    case obLink: return "Add this device to an existing account";
    default: return "Finish setting up";
  }
}

const char* stepLine(obStep step) {
  switch (step) {
    case obJoin: return "This board is by invite. Choose a handle and enter the invite code you were given.";
    case obLink: return "Enter your handle and the link code your other device made.";
    default: return "";
  }
}

}  // namespace

styledLine onboard::caption(const Model& m, int w, bool focused, std::string_view label, std::string_view hint) const {
  const Theme& th = modelTheme(m);
  // The mark takes one cell with or without focus, so the label starts at column 2 either way and
  // lines up with the indented editor below.
  std::vector<seg> left{focused ? styled(">", th.Accent) : plain(" "), plain(" "),
                        styled(std::string(label), focused ? th.Primary : th.Dim)};
  std::vector<seg> right;
  if (!hint.empty()) right = {plain(" "), styled(std::string(hint), th.Dim)};
  return row(w, false, left, right, th.Selected);
}

// The sheet made here counts rows from 0, while the areas and footFrom need rows of the whole
// drawing. top is the number of rows draw has already placed, such as 1 for a title of one line.
lines onboard::confirmView(const drawCtx& dc, int w, bool compact, int top) const {
  const Model& m = dc.m;
  sheet s{*this, dc, modelTheme(m), w, compact, {}};
  s.wrapped("Before your account is created", s.th.Dim);
  s.gap();
  s.indented("Members must be 18 or older.", s.th.Text);
  s.indented("By joining as " + sanitize::Render(handle.text(), sanitize::Field::handle, m.limits) + " you say:",
             s.th.Text);
  s.gap();
  s.indented("I am 18 or older, and I accept the terms and the rules of this board.", s.th.Primary);
  s.gap();
  if (!compact) {
    s.indented(
        "The rules can be read in this program (g r) once you are in. The terms are published by the board's operator.",
        s.th.Dim);
    s.gap();
  }
  // The answer lines count as the foot, so they stay in view while the text above them scrolls.
  last.in(dc).footFrom = top + s.y();
  if (w >= oneAnswerFrom) {
    s.out.push_back(textLine(w, "  y  I confirm and accept        n  go back, create nothing", s.th.Warning));
    // The first answer spans columns 2 to 24; after eight spaces the second spans 33 to 58, which
    // is why one line needs a width of 59.
    answerSpot(s, top + s.y() - 1, 2, 25, "y");
    answerSpot(s, top + s.y() - 1, 33, 59, "n");
  } else {
    s.out.push_back(textLine(w, "  y  I confirm and accept", s.th.Warning));
    answerSpot(s, top + s.y() - 1, 2, 25, "y");
    s.out.push_back(textLine(w, "  n  go back, create nothing", s.th.Warning));
    answerSpot(s, top + s.y() - 1, 2, 28, "n");
  }
  return s.out;
}

lines onboard::draw(const drawCtx& dc, int w, bool compact) const {
  const Model& m = dc.m;
  auto& d = last.in(dc);
  // Cleared first because view may draw twice for one frame; the areas of the first layout would
  // otherwise remain beside those of the second.
  d.hit.clear();
  sheet s{*this, dc, modelTheme(m), w, compact, {}};
  s.wrapped(titleOf(*this, m), s.th.Primary);
  if (confirm) {
    s.add(confirmView(dc, w, compact, s.y()));
    return s.out;
  }
  s.wrapped(deps.KeyNote.empty() ? defaultKeyNote : deps.KeyNote, s.th.Dim);
  if (!compact && step != obFinish) s.wrapped(stepLine(step), s.th.Dim);
  s.gap();
  stepFields(s, m);
  button(s, submitStop(), step == obJoin ? "[ Create account ]" : step == obLink ? "[ Add this device ]" : "[ Finish ]");
  if (showsSwitch()) button(s, switchStop(), step == obJoin ? "[ Link an existing account ]" : "[ Join with an invite ]");
  if (showsServer()) serverField(s, m);
  s.gap();
  // Has to be read after the last field row and before foot adds its lines, since view cuts the
  // drawing at this row.
  d.footFrom = s.y();
  foot(s);
  return s.out;
}

// Draws the form, again in compact form if it is too tall, then splits it into fields and foot,
// scrolls the fields and moves the recorded areas to match. Without any height nothing is drawn
// and the last record stays as it was.
lines onboard::view(const drawCtx& dc, int width, int height) const {
  const Model& m = dc.m;
  if (height <= 0) return {};
  const int w = formWidth(width);
  lines out = draw(dc, w, height < compactBelow);
  if (height >= compactBelow && static_cast<int>(out.size()) > height) out = draw(dc, w, true);
  // Still taller than the window: the fields scroll with the focus above the foot, which stays.
  auto& d = last.in(dc);
  const int from = std::min(d.footFrom, static_cast<int>(out.size()));
  lines foot(out.begin() + from, out.end());
  out.resize(static_cast<size_t>(from));
  std::pair<int, int> keep;
  // The rows of the focused stop, handed to the scrolling as the part to keep. On the
  // confirmation, or when no area has that stop, the pair stays 0, 0.
  if (const auto it = std::ranges::find(d.hit, at, &obHit::stop); !confirm && it != d.hit.end()) keep = {it->y0, it->y1};
  out = overflowLines(std::move(out), foot, w, height, d.scrolled, keep, modelTheme(m).Dim);
  std::erase_if(d.hit, [&](obHit& h) {
    // Foot areas all move by the same distance: with the foot cut at row 22 and now standing at
    // 11, an area at 22 goes to 11.
    if (h.y0 >= from) {
      h.y0 += d.scrolled.footTop - from;
      h.y1 += d.scrolled.footTop - from;
      return false;
    }
    // Field areas follow the scroll. One whose rows are all out of view comes back empty and is
    // dropped, so a click cannot land on a hidden field.
    std::tie(h.y0, h.y1) = d.scrolled.rows(h.y0, h.y1);
    return h.y0 == h.y1;
  });
  return out;
}

}  // namespace nuvrel::tui
