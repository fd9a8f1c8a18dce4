// REPORT A BUG: a title and three sections, the environment added for the member, a review page
// showing the whole post as it will be sent, and the post into feedback / bug reports.
#include <algorithm>
#include <ranges>
#include <utility>

#include "base/build_settings.hpp"
#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/problems/feedback.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view kPosting = "posting a bug report";
constexpr std::array<std::string_view, 4> kBugLabels{"Title", "What happened", "Steps to make it happen",
                                                  "What you expected"};

std::string security() {
  return "Security problems go privately to " + std::string(settings::SupportEmail) + ", never in a thread.";
}

// Resets the overlay only while it is still this form, so a form that was replaced cannot close
// its successor. The reset may release the last owner of the form, so a caller must not touch its
// members afterwards.
void close(Model& m, const overlay* f) {
  if (m.overlay.get() == f) m.overlay.reset();
}

}  // namespace

std::shared_ptr<bugForm> newBugForm(Model& m) {
  auto f = std::make_shared<bugForm>();
  f->env = bugEnvironment(m);
  // The editors start with a limit of 0 as a placeholder; applyLimits sets the real ones before
  // the form is returned.
  f->eds = {newEditor(edLine, 0), newEditor(edMulti, 0), newEditor(edMulti, 0), newEditor(edMulti, 0)};
  f->applyLimits(m);
  return f;
}

void openBugForm(Model& m) { m.overlay = newBugForm(m); }

// The title has its own limit and each section gets a quarter of the body, but at least 200. A
// BodyMax of 8000 gives 2000 per section, leaving the last quarter for headings and environment
// lines; a BodyMax of 400 would give 100 and is raised to 200.
int bugForm::limitOf(const Model& m, size_t i) {
  return i == 0 ? m.limits.TitleMax : std::max(m.limits.BodyMax / 4, 200);
}

// Run again before each paste and key, so a change in the board's limits reaches a form that is
// already open.
void bugForm::applyLimits(const Model& m) {
  for (size_t i = 0; i < eds.size(); ++i) eds[i].max = limitOf(m, i);
}

std::string bugForm::body() const { return bugBody(eds[1].text(), eds[2].text(), eds[3].text(), env); }

std::vector<std::string> bugForm::hints() const {
  if (busy) return {};
  if (ask) return {"y yes", "n no"};
  if (review) return {"enter post", "e edit", "\u2191\u2193 scroll", "esc back"};
  if (at == 4) return {"enter review", "tab next", "esc cancel"};
  return {"tab next", "esc cancel"};
}

term::Cmd bugForm::update(Model& m, const term::Msg& msg) {
  if (const auto* p = msg.as<term::PasteMsg>()) {
    // Pastes do not pass through key(), so its modes are checked here too. Position 4 is the
    // Review button and has no editor behind it; without the last test it would index past the end
    // of eds.
    if (busy || ask || review || at > 3) return {};
    applyLimits(m);
    if (!p->text.empty()) {
      editor& e = eds[static_cast<size_t>(at)];
      // Start and end are both the cursor, so the text is inserted and nothing is replaced.
      e.replace(e.cur, e.cur, p->text);
      errText.clear();
    }
    return {};
  }
  if (const auto* k = msg.as<term::KeyPressMsg>()) return key(m, *k);
  return {};
}

// Only the title and what happened are required; steps and expectation may stay blank. A failed
// check moves the focus to the field to fill in, and a passed one opens the review at its top.
void bugForm::toReview() {
  if (eds[0].blank()) {
    errText = "Give the report a title first.";
    at = 0;
  } else if (eds[1].blank()) {
    errText = "Say what happened first.";
    at = 1;
  } else {
    review = true;
    last.edit().scroll = 0;
  }
}

// Keys are read by mode, and the order of the tests sets which one wins: busy swallows everything,
// then the discard question, then the review page, then the fields. Positions 0 to 3 are the
// editors and 4 is the Review button.
term::Cmd bugForm::key(Model& m, const term::Key& k) {
  if (busy) return {};
  applyLimits(m);
  const std::string n = keyName(k);
  if (ask) {
    // After this close the form may be gone; the next line tests a local string that holds "y", so
    // no member is touched.
    if (n == "y") close(m, this);
    if (n == "n" || n == "esc") ask = false;
    return {};
  }
  if (review) {
    if (n == "enter" || n == "y") return submit(m);
    if (n == "k" || n == "up") last.edit().scroll = std::max(last->scroll - 1, 0);
    // Grows without a bound here because the number of rows is known only when drawing; reviewView
    // pulls it back into range.
    if (n == "j" || n == "down") ++last.edit().scroll;
    if (n == "e" || n == "h" || n == "esc" || n == "left") {
      review = false;
      errText.clear();
    }
    return {};
  }
  errText.clear();
  if (n == "esc") {
    if (std::ranges::any_of(eds, [](const editor& e) { return !e.empty(); })) {
      ask = true;
    } else {
      close(m, this);
    }
  } else if (n == "tab") {
    at = (at + 1) % 5;
  } else if (n == "shift+tab") {
    // Adding 4 modulo 5 steps back one place without going negative: 0 becomes 4, and 3 becomes 2.
    at = (at + 4) % 5;
  } else if (at == 0 && (n == "enter" || n == "down")) {
    at = 1;
  } else if (at == 4) {
    if (n == "up") at = 3;
    if (n == "enter") toReview();
  } else {
    eds[static_cast<size_t>(at)].key(k, std::max(formWidth(m.w) - 5, 2));
  }
  return {};
}

// The busy flag goes up before the write is built, so a second enter cannot post twice. Title and
// body are copied into the call, which then no longer depends on the form. The form's id travels
// in the message so that the result can be matched to it.
term::Cmd bugForm::submit(Model& m) {
  if (busy) return {};
  busy = true;
  errText.clear();
  return feedbackWrite(m, kPosting, "feedback:bug", {.form = overlay::id(), .kind = "bug"},
                       [title = std::string(strutil::TrimSpace(eds[0].text())), text = body()](
                           client::API& a, const Context& c, feedbackDoneMsg& out) -> Error {
                         auto r = a.CreateThreadInNuvrel(c, "feedback", "bug-reports", title, text, {});
                         if (!r) return r.error();
                         // The ID is read first because the next line moves the whole row away.
                         out.thread = r->ID;
                         out.posted = std::move(*r);
                         return {};
                       });
}

int bugForm::drawnWidth(int width) const { return formWidth(width); }

lines bugForm::view(const drawCtx& dc, int width, int h) const {
  const Model& m = dc.m;
  const int w = drawnWidth(width);
  if (review) return reviewView(dc, w, h);
  const Theme& th = modelTheme(m);
  const int iw = std::max(w - 2, 2);
  lines out{textLine(w, "Report a bug", th.Primary)};
  vecutil::Append(out, wrapStyled(security(), w, th.Warning));
  if (h >= 24) {
    vecutil::Append(out, wrapStyled("It is posted in feedback / bug reports, where everyone can read it. You see the "
                                    "whole post before it is sent.",
                                    w, th.Dim));
  }
  // The body rows of the focused field, from its label to its last line, which overflowLines is to
  // keep in sight. It stays at 0, 0 when the button has the focus, since the button is in the
  // foot.
  std::pair<int, int> keep;
  for (size_t i = 0; i < eds.size(); ++i) {
    const bool on = at == static_cast<int>(i) && !ask;
    const int from = static_cast<int>(out.size());
    // The title and short windows get one line. From 24 rows up, a section grows with its text to
    // three lines and scrolls beyond that.
    const int lh = i == 0 || h < 24 ? 1 : std::clamp(eds[i].height(iw - 1), 1, 3);
    out.push_back(fieldLabel(w, kBugLabels[i], withMore(eds[i], iw, lh, leftNote(eds[i], limitOf(m, i))), on, th));
    vecutil::Append(out, indentLines(eds[i].view(dc, iw, lh, on, lookOf(th)), w));
    if (at == static_cast<int>(i)) keep = {from, static_cast<int>(out.size())};
  }
  out.push_back(textLine(w, "  Environment (added for you, shown in full on review):", th.Dim));
  for (const auto& l : env.lines()) out.push_back(textLine(w, "    " + l, th.Dim));
  lines foot{row(w, false, {plain("  "), styled("[ Review ]", at == 4 ? th.Selected : th.Accent)}, {}, th.Selected)};
  if (ask) {
    foot.push_back(textLine(w, "  Discard? y/n", th.Warning));
  } else if (!errText.empty()) {
    vecutil::Append(foot, indentLines(wrapStyled(errText, iw, th.Error), w));
  }
  return overflowLines(std::move(out), foot, w, h, last.in(dc).scrolled, keep, th.Dim);
}

// Builds the text with the same trim and the same body() that submit uses, so the page shows what
// will be posted. Head and foot stay fixed and only the part between them scrolls.
lines bugForm::reviewView(const drawCtx& dc, int w, int h) const {
  const Theme& th = modelTheme(dc.m);
  auto& d = last.in(dc);
  lines head = wrapStyled("Review: this is the whole post, as it will be sent", w, th.Primary);
  vecutil::Append(head, wrapStyled("feedback / bug reports \u00b7 " + security(), w, th.Warning));
  head.push_back(blankLine(w));
  lines part = wrapStyled(strutil::TrimSpace(eds[0].text()), w, term::Style(th.Primary).Bold());
  const std::string text = body();
  for (auto piece : std::views::split(std::string_view(text), '\n')) {
    const std::string_view l(piece.begin(), piece.end());
    // Splitting keeps empty pieces, so the blank lines between the sections come through as rows
    // of their own.
    if (l.empty()) {
      part.push_back(blankLine(w));
    } else {
      vecutil::Append(part, wrapStyled(l, w, th.Text));
    }
  }
  lines foot{blankLine(w)};
  if (busy) {
    foot.push_back(textLine(w, "Posting\u2026", th.Dim));
  } else if (!errText.empty()) {
    vecutil::Append(foot, wrapStyled(errText, w, th.Error));
  } else {
    foot.push_back(textLine(w, "enter post \u00b7 e edit", th.Accent));
  }
  const int k = std::max(h - static_cast<int>(head.size()) - static_cast<int>(foot.size()) - 1, 1);
  // With 24 rows, a head of 3 and a foot of 2, k is 18. A post of 30 rows can then scroll to 12 at
  // most, and one that fits is held at 0.
  d.scroll = std::clamp(d.scroll, 0, std::max(static_cast<int>(part.size()) - k, 0));
  lines out = std::move(head);
  for (int i = d.scroll; i < std::min(d.scroll + k, static_cast<int>(part.size())); ++i) {
    out.push_back(std::move(part[static_cast<size_t>(i)]));
  }
  vecutil::Append(out, foot);
  return fillLines(std::move(out), h);
}

}  // namespace nuvrel::tui
