// The step form of the staff action engine: its keys, its steps and its send.
#include "tui/staff/sysop_form.hpp"

#include <algorithm>
#include <charconv>

#include "base/strutil.hpp"
#include "client/api.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/rows.hpp"
#include "tui/moderation/moderation.hpp"

namespace nuvrel::tui {

using enum sysopStep;

namespace {

// Takes a member through a list of steps, one at a time, and ends in one write. Keys and pastes
// enter through update, key acts on the step that cur names, and next and back move the position
// while the answers stay in the form's fields. send checks the chosen rule and nuvrel against the
// current lists, then sets busy and hands copies of the answers to the write gate. While busy is
// set, update drops all input; onSysopDone clears it when the answer finds the form still open.
constexpr int levelBytes = 4, textBytes = 64, typedBytes = 64;

// A list move: true when the key is one of the list's keys.
bool moveIn(const std::string& k, int& at, int n, bool ends) {
  if (k == "j" || k == "down") at += 1;
  else if (k == "k" || k == "up") at -= 1;
  else if (ends && k == "home") at = 0;
  else if (ends && (k == "end" || k == "G")) at = n - 1;
  else return false;
  // The list does not wrap at its ends. With n = 0 the upper bound becomes 0 instead of -1, so the
  // clamp stays valid and "end", which has just set at to -1, lands on 0.
  at = std::clamp(at, 0, std::max(n - 1, 0));
  return true;
}

int wrapWidth(const Model& m) { return std::max(m.w - 3, 2); }

}  // namespace

const std::vector<spanPreset>& defaultSpans() {
  // Static because spanList and span hand out references into this list, which must outlive the
  // call.
  static const std::vector<spanPreset> spans{
      {"1 hour", 3600, 0}, {"24 hours", 86400, 0}, {"7 days", 604800, 0}, {"30 days", 2592000, 0}};
  return spans;
}

std::shared_ptr<sysopForm> newSysopForm(std::string head, std::vector<sysopStep> steps) {
  auto f = std::make_shared<sysopForm>();
  f->head = std::move(head);
  f->steps = std::move(steps);
  f->level = newEditor(edLine, levelBytes);
  // view counts the remaining room from the same noteBytes, so the two have to change together.
  f->note = newEditor(edLine, noteBytes);
  f->textEd = newEditor(edHandle, textBytes);
  f->typedEd = newEditor(edLine, typedBytes);
  return f;
}

int ruleStart(Model& m, int64_t ruleID) {
  const auto& rs = ruleOffer(m);
  auto it = std::ranges::find(rs, ruleID, &ruleItem::ID);
  return it == rs.end() ? 0 : static_cast<int>(it - rs.begin());
}

// A form without steps counts as being at its confirmation, and a position outside the list is
// read as the nearest step.
sysopStep sysopForm::cur() const {
  if (steps.empty()) return stepConfirm;
  return steps[static_cast<size_t>(std::clamp(at, 0, static_cast<int>(steps.size()) - 1))];
}

void sysopForm::next() {
  if (at + 1 < static_cast<int>(steps.size())) ++at;
}

// Going back from the first step closes the form. The error is cleared because it belongs to the
// step being left.
void sysopForm::back(Model& m) {
  if (at > 0) {
    --at;
    errText.clear();
    return;
  }
  dropForm(m, id());
}

// An empty spans means the defaults, so the result has at least one entry. span relies on that
// when it clamps to size - 1 and indexes.
const std::vector<spanPreset>& sysopForm::spanList() const { return spans.empty() ? defaultSpans() : spans; }

const spanPreset& sysopForm::span() const {
  const auto& l = spanList();
  return l[static_cast<size_t>(std::clamp(spanAt, 0, static_cast<int>(l.size()) - 1))];
}

bool sysopForm::hasStep(sysopStep s) const { return stepIndex(s) >= 0; }

int sysopForm::stepIndex(sysopStep s) const {
  auto it = std::ranges::find(steps, s);
  return it == steps.end() ? -1 : static_cast<int>(it - steps.begin());
}

ruleItem sysopForm::chosen() const { return ruleSet ? rule : ruleItem{}; }

sysopInput sysopForm::input() const {
  return sysopInput{.rule = chosen(),
                    .span = hasStep(stepSpan) ? span() : spanPreset{},
                    .level = levelValue().value_or(0),
                    .note = std::string(strutil::TrimSpace(note.text())),
                    .nuvrel = nuvrel,
                    .text = std::string(strutil::TrimSpace(textEd.text()))};
}

std::optional<int> sysopForm::levelValue() const {
  const std::string text = level.text();
  std::string_view t = strutil::TrimSpace(text);
  // from_chars takes a minus sign but no plus, so one plus is removed: "+5" reads as 5. "+-5"
  // keeps its plus and is refused, as is a lone "+".
  if (t.size() > 1 && t.front() == '+' && t[1] != '-') t.remove_prefix(1);
  int v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text has to be used up: "12a" parses as 12 but stops at the "a", so it gives no
  // value. A number too large for an int fails through ec.
  if (t.empty() || ec != std::errc{} || p != t.data() + t.size()) return std::nullopt;
  return v;
}

bool sysopForm::textFocus() const {
  if (busy) return false;
  const sysopStep s = cur();
  // The confirmation takes text only when a phrase has to be typed; otherwise y and n are commands
  // there.
  return s == stepLevel || s == stepNote || s == stepText || (s == stepConfirm && !typed.empty());
}

std::vector<std::string> sysopForm::hints() const {
  if (busy) return {};
  switch (cur()) {
    case stepRule:
    case stepSpan:
    case stepNuvrel: return {"enter choose", "\u2191\u2193 move", "esc back"};
    case stepLevel:
    case stepNote:
    case stepText: return {"enter next", "esc back"};
    case stepConfirm:
      if (!typed.empty()) return {"enter confirm", "esc back"};
      if (errText.empty()) return {"y yes", "n no", "esc close"};
      return {"y try again", "n back", "esc close"};
  }
  return {};
}

term::Cmd sysopForm::update(Model& m, const term::Msg& msg) {
  if (busy) return {};
  if (const auto* p = msg.as<term::PasteMsg>()) {
    if (p->text.empty()) return {};
    switch (cur()) {
      case stepLevel: level.insert(p->text); break;
      case stepNote: note.insert(p->text); break;
      case stepText: textEd.insert(p->text); break;
      case stepConfirm:
        // Without a phrase to type, a paste is dropped, so pasted text containing "y" does not
        // confirm anything.
        if (!typed.empty()) typedEd.insert(p->text);
        break;
      default: break;
    }
    return {};
  }
  if (const auto* k = msg.as<term::KeyPressMsg>()) return key(m, *k);
  return {};
}

term::Cmd sysopForm::key(Model& m, const term::Key& k) {
  const std::string s = keyName(k);
  // An editor step: enter passes it, esc goes back, every other key is typed.
  auto typing = [&](editor& ed, bool check) -> term::Cmd {
    if (s == "esc") {
      back(m);
    } else if (s == "enter") {
      // levelValue reads the level field, not ed, so check may be true only for the level step.
      if (check && !levelValue()) {
        errText = "Enter a whole number.";
      } else {
        next();
        errText.clear();
      }
    } else {
      ed.key(k, wrapWidth(m));
    }
    return {};
  };
  switch (cur()) {
    case stepRule: {
      const auto& rs = ruleOffer(m);
      const int n = static_cast<int>(rs.size());
      // The rules are fetched anew for each key and may have become fewer, so the row is brought
      // into range before it moves.
      ruleAt = std::clamp(ruleAt, 0, std::max(n - 1, 0));
      if (s == "esc") {
        back(m);
      } else if (s == "enter" && n > 0) {
        ruleAt = std::clamp(ruleAt, 0, n - 1);
        rule = rs[static_cast<size_t>(ruleAt)];
        ruleSet = true;
        // Runs once rule and ruleSet hold the choice and before the step advances, so the hook
        // sees the new rule in the form.
        if (onRule) onRule(*this, rule);
        next();
        errText.clear();
      } else {
        moveIn(s, ruleAt, n, true);
      }
      return {};
    }
    case stepSpan: {
      const int n = static_cast<int>(spanList().size());
      // A digit chooses and advances at once. With the four defaults, "3" sets spanAt to 2, which
      // is 7 days, while "5" is above n and does nothing.
      if (s.size() == 1 && s[0] >= '1' && s[0] <= '6') {
        if (const int d = s[0] - '0'; d <= n) {
          spanAt = d - 1;
          next();
          errText.clear();
        }
      } else if (s == "enter") {
        next();
        errText.clear();
      } else if (s == "esc") {
        back(m);
      } else {
        moveIn(s, spanAt, n, false);
      }
      return {};
    }
    case stepLevel: return typing(level, true);
    case stepNote: return typing(note, false);
    case stepText: return typing(textEd, false);
    case stepNuvrel: {
      const auto list = nuvrelOffer ? nuvrelOffer(m) : std::vector<nuvrelChoice>{};
      const int n = static_cast<int>(list.size());
      if (s == "esc") {
        back(m);
      } else if (s == "enter" && n > 0) {
        nuvrelAt = std::clamp(nuvrelAt, 0, n - 1);
        // A copy is kept, because list is built for this key press alone; send later looks for it
        // in a fresh list.
        nuvrel = list[static_cast<size_t>(nuvrelAt)];
        nuvrelSet = true;
        next();
        errText.clear();
      } else {
        moveIn(s, nuvrelAt, n, true);
      }
      return {};
    }
    case stepConfirm:
      // Here n goes back one step and esc closes the whole form. With a phrase to type, y and n
      // are ordinary letters and esc only goes back.
      if (typed.empty()) {
        if (s == "y") return send(m);
        if (s == "n") back(m);
        else if (s == "esc") dropForm(m, id());
        return {};
      }
      if (s == "enter") {
        // Outer spaces and letter case do not count: " BOB " matches "bob".
        if (strutil::EqualFold(strutil::TrimSpace(typedEd.text()), typed)) return send(m);
        errText = "Type " + cleanHandle(typed) + " exactly to confirm. Nothing was changed.";
      } else if (s == "esc") {
        back(m);
      } else {
        typedEd.key(k, wrapWidth(m));
        errText.clear();
      }
      return {};
  }
  return {};
}

term::Cmd sysopForm::send(Model& m) {
  if (hasStep(stepRule)) {
    const auto& all = loadedRules(m);
    auto it = std::ranges::find(all, rule.ID, &ruleItem::ID);
    // The whole rule is compared, not just its ID, so a rule whose wording was edited after the
    // choice sends the member back to choose again. rule itself is kept, which lets ruleStart put
    // the cursor on the same ID if it is still offered.
    if (!ruleSet || rule.ID <= 0 || it == all.end() || !(*it == rule)) {
      ruleSet = false;
      at = stepIndex(stepRule);
      ruleAt = ruleStart(m, rule.ID);
      errText = "The rules changed while you were choosing. Nothing was sent. Choose the rule again.";
      return {};
    }
  }
  if (hasStep(stepNuvrel)) {
    const auto list = nuvrelOffer ? nuvrelOffer(m) : std::vector<nuvrelChoice>{};
    const bool same = std::ranges::any_of(list, [&](const nuvrelChoice& c) {
      return c.key == nuvrel.key && c.label == nuvrel.label;
    });
    if (!nuvrelSet || !same) {
      nuvrelSet = false;
      at = stepIndex(stepNuvrel);
      errText = "The nuvrels changed while you were choosing. Nothing was sent. Choose the nuvrel again.";
      return {};
    }
  }
  busy = true;
  errText.clear();
  const formID me = id();
  return gateWrite(m, doingThat, "sysop:" + std::to_string(me),
                   [sent = sysopSent(*this), run = run, in = input()](Model& mm) -> term::Cmd {
                     if (!mm.d.API) return {};
                     return [api = mm.d.API, c = ctx(mm.d), sent, run, in]() -> term::Msg {
                       return sysopDoneMsg{.from = sent, .err = run ? run(*api, c, in) : Error{}};
                     };
                   },
                   {offlineRefusal<sysopForm>(me, doingThat)});
}

}  // namespace nuvrel::tui
