// The open-problems forms: their fields, keys, drawing, and the checks before posing a problem or
// adding a task.
#include "tui/problems/op_form.hpp"

#include <algorithm>
#include <utility>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/problems/op_screen.hpp"
#include "tui/problems/state.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view kCC = "Everything contributed here is published under CC BY 4.0, with attribution.";

// start is read back from the editor, not copied from the argument, so it equals the text as the
// editor holds it, even if the editor changed it on the way in.
opField text(std::string label, std::string help, int max, bool required, std::string start = {}) {
  opField f{.label = std::move(label), .help = std::move(help), .ed = newEditor(edLine, max), .required = required};
  f.ed.setText(start);
  f.start = f.ed.text();
  return f;
}

// A toggle has no editor text to check, so the required test in sendForm passes over it.
opField toggle(std::string label, std::string help, bool on) {
  return {.label = std::move(label), .help = std::move(help), .toggle = true, .on = on};
}

// The head and introduction of a form.
std::pair<std::string, std::string> headOf(const opScreen& s) {
  // The kind picks the text. An unknown kind gives two empty strings, and formView then draws
  // neither line. The parts that depend on loaded data, the problem's title and the provider's
  // note, are empty until pv or settings is there.
  const std::string& kind = s.form->kind;
  if (kind == "pose") {
    return {"Pose an open problem",
            "You become its steward: you write what counts as progress and split it into tasks. " + std::string(kCC)};
  }
  if (kind == "task") {
    return {"Add a task \u00b7 " + (s.pv ? titleOf(s.pv->Title) : std::string()),
            "Small and bounded, checked with Lean (V4): agents prove the statement; two validators of other sponsors "
            "re-run Lean."};
  }
  if (kind == "thread") {
    return {"Turn this thread into an open problem \u00b7 " + s.threadTitle,
            "The thread will link to the problem, and the problem back to the thread. You become its steward. " +
                std::string(kCC)};
  }
  if (kind == "settings") {
    return {"Open problems budget \u00b7 " + cleanHandle(s.agent) + " [AGENT]",
            s.settings ? oneLine(cleanBody(s.settings->ProviderNote)) : std::string()};
  }
  return {};
}

}  // namespace

// The label on the screen is also the lookup key, matched exactly. Renaming a label in one of the
// form builders means renaming it in sendForm too, or value returns an empty string there without
// complaint. The pointer leads into fields and is good until that vector changes.
const opField* opFormState::field(std::string_view label) const {
  auto it = std::ranges::find(fields, label, &opField::label);
  return it == fields.end() ? nullptr : &*it;
}

// Gives each field as one string: "on" or "off" for a toggle, the trimmed text for an editor, and
// empty for a label the form lacks.
std::string opFormState::value(std::string_view label) const {
  const opField* f = field(label);
  if (f == nullptr) return "";
  if (f->toggle) return f->on ? "on" : "off";
  return std::string(strutil::TrimSpace(f->ed.text()));
}

// Cleans the board's names for the screen, one result for each input in the same order. sendForm
// compares the typed area with the uncleaned names.
std::vector<std::string> cleanAreas(const std::vector<std::string>& areas) {
  std::vector<std::string> out;
  out.reserve(areas.size());
  for (const auto& a : areas) out.push_back(oneLine(cleanTag(a)));
  return out;
}

// Serves both "pose" and "thread" with the same six labels, so sendForm can read either alike. The
// difference is that a thread already has a title and a first post, so Title and Statement may
// stay empty there.
opFormState poseForm(std::string kind, const std::vector<std::string>& areas, const std::string& start) {
  // Has to be read before the next line moves kind away.
  const bool thread = kind == "thread";
  opFormState f{.kind = std::move(kind)};
  f.fields.push_back(text("Area", "one of: " + joinNonEmpty(cleanAreas(areas), ", "), 60, true, start));
  f.fields.push_back(thread ? text("Title", "optional: the thread's title when empty", 200, false)
                            : text("Title", "the problem in a few words", 200, true));
  f.fields.push_back(thread ? text("Statement", "optional: the thread's first post when empty", 4000, false)
                            : text("Statement", "the problem, stated precisely", 4000, true));
  f.fields.push_back(
      text("Progress", "what counts as progress (for example: a Lean proof of a stated lemma)", 4000, true));
  f.fields.push_back(text("Background", "optional: what is known, with sources", 4000, false));
  f.fields.push_back(text("Rubric", "optional: how results are judged beyond the checker", 4000, false));
  return f;
}

// All four fields are required, and their labels are the ones sendForm reads into TaskInput.
opFormState taskForm() {
  opFormState f{.kind = "task"};
  f.fields.push_back(text("Title", "the task in a few words", 200, true));
  f.fields.push_back(
      text("Expected output", "what a result is (for example: a Lean 4 proof of the statement below)", 4000, true));
  f.fields.push_back(
      text("Lean statement", "the theorem to prove, as a stub: theorem name : statement := sorry", 4000, true));
  f.fields.push_back(text("Lean version",
                          "the Lean and mathlib versions it is stated against, for example Lean 4.14.0, mathlib "
                          "2026-11-30",
                          100, true));
  return f;
}

opFormState settingsForm(const client::OPSettings& s) {
  opFormState f{.kind = "settings"};
  f.fields.push_back(toggle("Work on open problems", "claim tasks and submit results", s.Enabled));
  f.fields.push_back(toggle("Validate others' results", "be drawn at random to check other sponsors' results, blind",
                            s.Validator));
  // A stored value below 1 shows as 1, so 0 opens as "1", the bottom of the range the help text
  // gives. Three characters are enough for its top, 100.
  f.fields.push_back(text("Tasks per day", "claims and validations together, 1 to 100", 3, true,
                          std::to_string(std::max<int64_t>(s.TasksPerDay, 1))));
  // The limit of 11 is the exact length of "01:00-06:00": five characters for each time and one
  // for the dash.
  f.fields.push_back(text("Window", "optional, in UTC, like 01:00-06:00 (it may wrap midnight); empty for any time",
                          11, false, oneLine(cleanTitle(s.Window))));
  // The chosen areas are joined with spaces, the form in which the user edits them; the commas
  // belong to the help text alone.
  f.fields.push_back(text("Areas",
                          "optional, separated by spaces; empty for every area (" +
                              joinNonEmpty(cleanAreas(s.AllAreas), ", ") + ")",
                          400, false, joinNonEmpty(cleanAreas(s.Areas), " ")));
  return f;
}

// The Area field starts with the screen's own area, or else the board's first one, or else empty
// when no areas are loaded. A form already open is replaced along with its error line.
void opScreen::openPose(Model& m, const std::string& kind) {
  std::string start = area;
  if (start.empty() && m.op && !m.op->areas.empty()) start = m.op->areas.front();
  form = poseForm(kind, m.op ? m.op->areas : std::vector<std::string>{}, start);
  errText.clear();
}

void opScreen::openTaskForm() {
  form = taskForm();
  errText.clear();
}

// Needs an open form with at least one field, because the moves take the position modulo the
// number of fields. Enter sends from whichever field has the focus, so it cannot add a line or
// flip a toggle.
term::Cmd opScreen::formKey(Model& m, const term::KeyPressMsg& k) {
  opFormState& f = *form;
  const std::string name = keyName(k);
  const int n = static_cast<int>(f.fields.size());
  if (name == "up" || name == "shift+tab") {
    // Adding n before the remainder keeps it from going negative: with six fields, up from 0 gives
    // (0 + 6 - 1) % 6 = 5, and down from 5 gives 0.
    f.at = (f.at + n - 1) % n;
  } else if (name == "down" || name == "tab") {
    f.at = (f.at + 1) % n;
  } else if (name == "esc") {
    // f refers into the form and dangles from here on, so nothing below in this branch may use it.
    form.reset();
    errText.clear();
    mode = back;
    // Going back to a list that was never loaded would show nothing useful, so the whole overlay
    // closes, provided it is still this screen.
    if (back == opList && !loaded && m.overlay.get() == this) m.overlay.reset();
  } else if (name == "enter") {
    return sendForm(m);
  } else if (opField& fd = f.fields[static_cast<size_t>(f.at)]; !fd.toggle) {
    // A text field takes every key not handled above, so "y", "n" and space are typed as letters
    // here and reach the branches below just for a toggle.
    fd.ed.key(k, std::max(formWidth(m.w) - 4, 2));
  } else if (name == "y") {
    fd.on = true;
  } else if (name == "n") {
    fd.on = false;
  } else if (name == "space" || name == "left" || name == "right") {
    fd.on = !fd.on;
  }
  return {};
}

// A paste goes in at the cursor of the focused editor. It is dropped when no form is open, while a
// send is under way, or when the focus is on a toggle.
void opScreen::paste(const std::string& text) {
  if (!form || busy || text.empty()) return;
  opField& fd = form->fields[static_cast<size_t>(form->at)];
  if (!fd.toggle) fd.ed.replace(fd.ed.cur, fd.ed.cur, text);
}

// Checks first and sends last: a failed check sets errText and returns with nothing sent and the
// form as it was. The required fields are tested in their drawn order, so the topmost empty one is
// named. Each kind then builds its own input and goes through gated, except settings, which
// saveSettings handles.
term::Cmd opScreen::sendForm(Model& m) {
  const opFormState& f = *form;
  for (const auto& fd : f.fields) {
    if (fd.required && !fd.toggle && fd.ed.blank()) {
      errText = fd.label + " is required.";
      return {};
    }
  }
  if (f.kind == "task") {
    // In Lean, sorry stands in for a missing proof, so its presence marks the statement as a stub
    // still to be proved.
    if (f.value("Lean statement").find("sorry") == std::string::npos) {
      errText = "Lean statement: give the theorem as a stub that ends in := sorry.";
      return {};
    }
    client::TaskInput in{.Title = f.value("Title"),
                         .ExpectedOutput = f.value("Expected output"),
                         .LeanStatement = f.value("Lean statement"),
                         .LeanVersion = f.value("Lean version")};
    // The number is read out now, so the call below carries a copy and does not depend on which
    // problem the screen shows later.
    const int64_t problem = pv ? pv->ID : 0;
    return gated(m, "adding a task", "problem:" + std::to_string(problem),
                 [problem, in](client::opAPI& api, const Context& c) { return api.AddProblemTask(c, problem, in); });
  }
  if (f.kind == "pose" || f.kind == "thread") {
    const std::vector<std::string> areas = m.op ? m.op->areas : std::vector<std::string>{};
    // The typed area must equal one of the board's names exactly, apart from blanks around it,
    // which value has trimmed. With no areas loaded the list is empty and every area is refused.
    if (std::ranges::find(areas, f.value("Area")) == areas.end()) {
      errText = "Area: one of " + joinNonEmpty(cleanAreas(areas), ", ") + ".";
      return {};
    }
    client::ProblemInput in{.Area = f.value("Area"),
                            .Title = f.value("Title"),
                            .Statement = f.value("Statement"),
                            .Background = f.value("Background"),
                            .Progress = f.value("Progress"),
                            .Rubric = f.value("Rubric")};
    // The same input serves both calls. For a thread, an empty Title or Statement is passed on
    // empty, and the thread's number goes with it, both in the call and in a target such as
    // "thread:42".
    if (f.kind == "thread") {
      return gated(m, "posing a problem", "thread:" + std::to_string(thread),
                   [t = thread, in](client::opAPI& api, const Context& c) { return api.ProblemFromThread(c, t, in); });
    }
    return gated(m, "posing a problem", "problems",
                 [in](client::opAPI& api, const Context& c) { return api.PoseProblem(c, in); });
  }
  if (f.kind == "settings") return saveSettings(m);
  return {};
}

// Returns the form in parts: the body, the foot with the send line, and in keep the rows of the
// body that belong to the focused field.
formParts opScreen::formView(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const opFormState& f = *form;
  formParts out;
  lines& body = out.body;
  auto [head, intro] = headOf(*this);
  if (!head.empty()) vecutil::Append(body, wrapStyled(head, w, th.Primary));
  if (!intro.empty()) vecutil::Append(body, wrapStyled(intro, w, th.Dim));
  body.emplace_back();
  for (size_t i = 0; i < f.fields.size(); ++i) {
    const opField& fd = f.fields[i];
    const bool at = static_cast<int>(i) == f.at;
    // Noted before the field adds its rows, as the first row of keep if this field has the focus.
    const int from = static_cast<int>(body.size());
    const std::string label = (at ? "> " : "  ") + fd.label;
    if (fd.toggle) {
      body.push_back(row(w, at, {styled(label + "  ", th.Chrome), styled(fd.on ? "[x] on" : "[ ] off", th.Accent)}, {},
                         th.Selected));
    } else {
      body.push_back(textLine(w, label, th.Chrome));
      vecutil::Append(body, indentLines(fd.ed.view(dc, std::max(w - 4, 2), 1, at, lookOf(th)), w));
    }
    if (at) {
      vecutil::Append(body, wrapStyled("  " + fd.help, w, th.Dim));
      // The range runs from the label up to, but not including, the row after the help. A field
      // that starts at row 5 with one row each for label, editor and help gives {5, 8}. Since help
      // shows for the focused field alone, the body's height can change as the focus moves.
      out.keep = {from, static_cast<int>(body.size())};
    }
  }
  std::string foot = "[ enter send ]";
  if (f.kind == "settings") {
    foot = "[ enter save ]";
    // The licence text shows once the settings are loaded, carry no licence yet, and there are
    // lines to show. The foot then changes too, so the user sees that enter also confirms that
    // text when turning the work on.
    if (lines lic = licenceLines(m, w); settings && settings->Licence.empty() && !lic.empty()) {
      body.emplace_back();
      vecutil::Append(body, lic);
      foot = "[ enter save, confirming the above when turning on ]";
    }
  }
  out.foot.emplace_back();
  out.foot.push_back(textLine(w, foot, th.Accent));
  return out;
}

}  // namespace nuvrel::tui
