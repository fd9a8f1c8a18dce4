// FEEDBACK STATUS: staff set a feedback thread's status; "fixed" asks for the version with the fix
// and "duplicate" for the original thread's number first.
#include <algorithm>
#include <charconv>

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
#include "tui/problems/problems.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view kSetting = "setting the status";

// The upper bound for the cursor: seven statuses give 6. The list is fixed and not empty, so this
// cannot become -1.
int lastStatus() { return static_cast<int>(feedbackStatuses().size()) - 1; }

}  // namespace

// Starts the cursor on the thread's present status, so "planned" opens at index 2. Without
// feedback, or with a status the list does not hold, it stays at 0, the first entry.
void openFeedbackStatus(Model& m, int64_t thread, std::string title, const std::optional<feedbackRow>& now) {
  auto p = std::make_shared<fbStatusPicker>();
  p->id = thread;
  p->head = std::move(title);
  const auto& all = feedbackStatuses();
  if (now) {
    if (auto it = std::ranges::find(all, now->Status); it != all.end()) p->cursor = static_cast<int>(it - all.begin());
  }
  m.overlay = std::move(p);
}

// The whole trimmed text must be the number: "#12" and " 12 " give 12, while "12a" stops early at
// the "a" and gives 0. Empty text, "#0", "-3" and a number too large for 64 bits give 0 as well,
// which send takes as nothing usable typed.
int64_t duplicateNumber(std::string_view text) {
  text = strutil::TrimSpace(text);
  if (text.starts_with('#')) text.remove_prefix(1);
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc{} || end != text.data() + text.size() || n <= 0) return 0;
  return n;
}

// The reference points into the static list of statuses, so it stays valid after the picker
// closes.
const std::string& fbStatusPicker::status() const {
  return feedbackStatuses()[static_cast<size_t>(std::clamp(cursor, 0, lastStatus()))];
}

std::vector<std::string> fbStatusPicker::hints() const {
  if (busy) return {"esc close"};
  if (input) return {"enter set", "esc back"};
  return {"enter set", "\u2191\u2193 move", "esc cancel"};
}

// Works in two modes, told apart by input. Without it the keys move through the list and choose;
// with it they go to the editor, so "j" or "q" in a version is typed text and does not move or
// close anything.
term::Cmd fbStatusPicker::update(Model& m, const term::Msg& msg) {
  if (const auto* p = msg.as<term::PasteMsg>()) {
    // Replacing the empty range at the cursor inserts the paste there and leaves the text around
    // it alone.
    if (input && !busy && !p->text.empty()) input->replace(input->cur, input->cur, p->text);
    return {};
  }
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k || busy) return {};
  const std::string n = keyName(*k);
  if (input) {
    if (n == "esc") {
      // Goes back one step to the list, not out of the picker: the typed text is lost, the cursor
      // stays on the chosen status.
      input.reset();
      errText.clear();
    } else if (n == "enter") {
      return send(m);
    } else {
      input->key(*k, std::max(m.w - 5, 2));
    }
    return {};
  }
  if (n == "k" || n == "up") {
    cursor = std::max(cursor - 1, 0);
  } else if (n == "j" || n == "down") {
    cursor = std::min(cursor + 1, lastStatus());
  } else if (n == "q" || n == "h" || n == "esc" || n == "left") {
    if (m.overlay.get() == this) m.overlay.reset();
  } else if (n == "l" || n == "enter" || n == "right") {
    if (status() == "fixed" || status() == "duplicate") {
      // These two statuses need a detail, so the first enter opens an editor and the second one
      // reaches send. The limit of 20 has room for "#" and the 19 digits of the largest 64-bit
      // number.
      input = newEditor(edLine, status() == "fixed" ? 40 : 20);
      errText.clear();
      return {};
    }
    return send(m);
  }
  return {};
}

// Checks the detail the chosen status needs before setting busy, so a missing version or number
// leaves the editor open for another try. For the other statuses version stays empty and dup 0,
// and both are passed along as they are.
term::Cmd fbStatusPicker::send(Model& m) {
  const std::string st = status();
  std::string version;
  int64_t dup = 0;
  if (st == "fixed") {
    version = std::string(strutil::TrimSpace(input ? input->text() : std::string()));
    if (version.empty()) {
      errText = "Type the version that has the fix.";
      return {};
    }
  } else if (st == "duplicate") {
    dup = duplicateNumber(input ? input->text() : std::string());
    if (dup == 0) {
      errText = "Type the number of the original thread (#12 or 12).";
      return {};
    }
  }
  busy = true;
  errText.clear();
  return feedbackWrite(m, kSetting, "feedback:" + std::to_string(id),
                       {.form = overlay::id(), .kind = "status", .thread = id},
                       [st, version, dup](client::API& a, const Context& c, feedbackDoneMsg& out) -> Error {
                         // The call works from its copies and from out.thread, not from the
                         // picker, which may be closed by then.
                         auto r = a.SetFeedbackStatus(c, out.thread, st, version, dup);
                         if (!r) return r.error();
                         out.tag = std::move(*r);
                         return {};
                       });
}

lines fbStatusPicker::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = wrapStyled("Set the status of " + head, w, th.Primary);
  vecutil::Append(out, wrapStyled("The person who filed it gets a notice.", w, th.Dim));
  out.push_back(blankLine(w));
  const auto& all = feedbackStatuses();
  for (size_t i = 0; i < all.size(); ++i) {
    const bool at = static_cast<int>(i) == std::clamp(cursor, 0, lastStatus());
    // While the editor is open the row keeps its ">" but loses the highlight, as the keys no
    // longer move the list.
    out.push_back(row(w, at && !input, {plain(at ? "> " : "  "), plain(statusWord(all[i]))}, {}, th.Selected));
  }
  if (input) {
    out.push_back(blankLine(w));
    out.push_back(
        textLine(w, status() == "duplicate" ? "Number of the original thread:" : "Version with the fix:", th.Text));
    vecutil::Append(out, indentLines(input->view(dc, std::max(w - 2, 2), 1, true, lookOf(th)), w));
  }
  out.push_back(blankLine(w));
  vecutil::Append(out, formStatus(w, busy, errText, {}, th));
  return fillLines(std::move(out), h);
}

}  // namespace nuvrel::tui
