// The nuvrel form (add, or edit a title and blurb) and the delete question, both overlays of
// MANAGE NUVRELS; their results come back as nuvrelDoneMsg.
#include <algorithm>

#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "term/messages.hpp"
#include "tui/areas/manage.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/press.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

// The slug's limit is fixed here, while those of the title and blurb come from the model.
constexpr int slugMax = 32;
// The header uses the same numbers in focused and textFocus, where 3 is written out, so the values
// must change together.
constexpr int nfSlug = 0, nfTitle = 1, nfBlurb = 2, nfSave = 3;
constexpr const char* saveLabel = "[ Save ]";

// Strips blanks at both ends and keeps those inside: for two blanks, "a b" and a newline, b is 2
// and e is 4, so 3 characters are kept. Text of blanks alone gives an empty string.
std::string trimmedText(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

}  // namespace

// The presence of a row decides the mode for the form's whole life: with one it edits, without one
// it adds.
std::shared_ptr<nuvrelForm> newNuvrelForm(Model& m, const std::string& district, const std::string& districtTitle,
                                          const std::optional<nuvrelRow>& row) {
  auto f = std::make_shared<nuvrelForm>();
  f->district = district;
  f->title_ = districtTitle;
  f->edit = row;
  f->slugEd = newEditor(edHandle, slugMax);
  // The limit of 0 is a placeholder that applyLimits replaces before any text goes in.
  f->titleEd = newEditor(edLine, 0);
  f->blurbEd = newEditor(edLine, 0);
  f->applyLimits(m);
  if (row) {
    f->titleEd.setText(row->Title);
    f->blurbEd.setText(row->Blurb);
    // The slug is left out, so neither tab nor a click can reach it while editing.
    f->order = {nfTitle, nfBlurb, nfSave};
  } else {
    f->order = {nfSlug, nfTitle, nfBlurb, nfSave};
  }
  return f;
}

std::string nuvrelForm::title() const { return edit ? "Edit nuvrel" : "Add a nuvrel \u00b7 " + title_; }

// Compares addresses, so the editor passed must be the form's own and not a copy. The slug editor
// falls through to its own max.
int64_t nuvrelForm::limitOf(const Model& m, const editor& e) const {
  return &e == &titleEd ? m.limits.TitleMax : &e == &blurbEd ? m.limits.BlurbMax : e.max;
}

// Called again on keys and pastes, so that an open form follows a change in the model's limits.
void nuvrelForm::applyLimits(const Model& m) {
  titleEd.max = static_cast<int>(limitOf(m, titleEd));
  blurbEd.max = static_cast<int>(limitOf(m, blurbEd));
}

// Compares the text as typed, without trimming, so an added trailing blank counts as a change.
bool nuvrelForm::dirty() const {
  if (!edit) return !slugEd.empty() || !titleEd.empty() || !blurbEd.empty();
  return titleEd.text() != edit->Title || blurbEd.text() != edit->Blurb;
}

editor* nuvrelForm::focusedEd() {
  switch (focused()) {
    case nfSlug: return &slugEd;
    case nfTitle: return &titleEd;
    case nfBlurb: return &blurbEd;
    default: return nullptr;
  }
}

// A field missing from the order leaves the focus where it is.
void nuvrelForm::focus(int field) {
  if (auto it = std::ranges::find(order, field); it != order.end()) at = static_cast<int>(it - order.begin());
}

std::vector<std::string> nuvrelForm::hints() const {
  if (busy) return {};
  if (ask) return {"y yes", "n no"};
  if (focused() == nfSave) return {"enter save", "tab next", "esc cancel"};
  return {"tab next", "esc cancel"};
}

term::Cmd nuvrelForm::update(Model& m, const term::Msg& msg) {
  if (const auto* k = msg.as<term::KeyPressMsg>()) return key(m, *k);
  if (const auto* p = msg.as<term::PasteMsg>()) {
    editor* ed = focusedEd();
    // A paste needs a text field to land in, so it is dropped on Save as well as during a write or
    // the discard question.
    if (busy || ask || ed == nullptr) return {};
    applyLimits(m);
    // The empty range at the cursor makes this an insertion that replaces nothing.
    if (!p->text.empty()) ed->replace(ed->cur, ed->cur, p->text);
    errText.clear();
  }
  return {};
}

// The tests run from the most to the least restrictive: a running write swallows the key, the
// discard question takes only its answers, then come the keys shared by all fields, the focused
// editor, and last the Save button.
term::Cmd nuvrelForm::key(Model& m, const term::Key& k) {
  if (busy) return {};
  applyLimits(m);
  const std::string s = keyName(k);
  if (ask) {
    if (s == "n" || s == "esc") ask = false;
    else if (s == "y") dropForm(m, id());
    return {};
  }
  // Comes after the discard branch, so answering the question leaves the error text standing.
  errText.clear();
  const int n = static_cast<int>(order.size());
  // The remainder of a negative number is negative in C++, hence the second step: from 0 back by 1
  // among 4 fields gives -1, then 3, which is Save.
  auto step = [&](int d) { at = ((at + d) % n + n) % n; };
  if (s == "esc") {
    if (dirty()) ask = true;
    else dropForm(m, id());
    return {};
  }
  if (s == "tab") return step(1), term::Cmd{};
  if (s == "shift+tab") return step(-1), term::Cmd{};
  if (editor* ed = focusedEd()) {
    // Enter in a field moves on rather than saving, so a form is sent only from the Save button.
    if (s == "up") step(-1);
    else if (s == "down" || s == "enter") step(1);
    else
      ed->key(k, std::max(formWidth(m.w) - 3, 2));
    return {};
  }
  if (s == "enter") return submit(m);
  if (s == "down") step(1);
  else if (s == "up") step(-1);
  return {};
}

// Checks the fields from top to bottom and stops at the first blank one, moving the focus there so
// the member can type at once.
term::Cmd nuvrelForm::submit(Model& m) {
  if (!edit && slugEd.blank()) {
    errText = "Give the nuvrel a slug first: lower-case letters, digits and hyphens.";
    focus(nfSlug);
    return {};
  }
  if (titleEd.blank()) {
    errText = "Give the nuvrel a title first.";
    focus(nfTitle);
    return {};
  }
  if (blurbEd.blank()) {
    errText = "Give the nuvrel a blurb first: one line saying what it is for.";
    focus(nfBlurb);
    return {};
  }
  // An edit that changes nothing closes without a request.
  if (edit && !dirty()) {
    dropForm(m, id());
    notice(m, "Nothing changed.");
    return {};
  }
  // Set before the write is handed over; from here on keys, pastes and clicks are ignored, so the
  // form cannot be sent twice or altered under the write.
  busy = true;
  errText.clear();
  // The callbacks hold the id and not the form, and look it up again when they run. If it is gone
  // by then, nothing is sent.
  const formID me = id();
  return gateWrite(
      m, "saving the nuvrel", "nuvrel:" + district,
      [me](Model& mm) -> term::Cmd {
        auto f = stillOpen<nuvrelForm>(mm, me);
        return f ? cmdNuvrelSave(mm, *f) : term::Cmd{};
      },
      {offlineRefusal<nuvrelForm>(me, "saving the nuvrel")});
}

term::Cmd cmdNuvrelSave(Model& m, const nuvrelForm& f) {
  if (!m.d.API) return {};
  const std::string title = trimmedText(f.titleEd.text()), blurb = trimmedText(f.blurbEd.text());
  // The id in from lets onNuvrelDone find the overlay that asked.
  nuvrelDoneMsg proto{.kind = nuvrelSave, .from = f.id(), .district = f.district};
  if (f.edit) {
    // Only a changed field gets a value: if just the title differs, t is set and b stays empty.
    std::optional<std::string> t, b;
    if (title != f.edit->Title) t = title;
    if (blurb != f.edit->Blurb) b = blurb;
    // Names the nuvrel by the title it had before the edit, the one the member knows it by.
    proto.done = "Saved the nuvrel " + f.edit->Title + ".";
    return [api = m.d.API, c = ctx(m.d), proto, slug = f.edit->Slug, t, b]() -> term::Msg {
      nuvrelDoneMsg out = proto;
      auto r = api->PatchNuvrel(c, out.district, slug, t, b);
      if (!r) out.err = r.error();
      return out;
    };
  }
  return [api = m.d.API, c = ctx(m.d), proto, slug = trimmedText(f.slugEd.text()), title, blurb]() -> term::Msg {
    nuvrelDoneMsg out = proto;
    // The done text takes the title from the service's answer, not from the form, and reduces it
    // to one line.
    auto r = api->CreateNuvrel(c, out.district, slug, title, blurb);
    if (!r) out.err = r.error();
    else out.done = "Added the nuvrel " + oneLine(cleanTitle(r->Title)) + ".";
    return out;
  };
}

int nuvrelForm::drawnWidth(int width) const { return formWidth(width); }

// Besides drawing, this records which lines each field took, and click reads that record; a new
// line in the layout must stay inside the from and to it belongs to.
lines nuvrelForm::view(const drawCtx& dc, int width, int h) const {
  const Model& m = dc.m;
  const int w = drawnWidth(width);
  const Theme& th = modelTheme(m);
  const int W = std::max(2, w - 2);
  const editorLook look = lookOf(th);
  lines out;
  auto& d = hit.in(dc);
  // Each drawing starts the record afresh, or rows from an earlier layout would still catch
  // clicks.
  d.clear();
  out.push_back(textLine(w,
                         edit ? "Edit the nuvrel " + edit->Title + " (slug " + cleanTag(edit->Slug) + ")"
                              : "Add a nuvrel to " + title_,
                         th.Primary));
  struct fieldDef {
    int f;
    const char* label;
    const editor* ed;
  };
  const fieldDef fields[] = {{nfSlug, "Slug", &slugEd}, {nfTitle, "Title", &titleEd},
                             {nfBlurb, "Blurb (one line)", &blurbEd}};
  for (const fieldDef& fd : fields) {
    // The heading already shows the slug of a nuvrel being edited.
    if (fd.f == nfSlug && edit) continue;
    const bool on = !busy && !ask && focused() == fd.f;
    const int from = static_cast<int>(out.size());
    // Takes the limit from limitOf because drawing is const and cannot call applyLimits.
    out.push_back(labelRow(w, labelSegs(fd.label, on, th), leftNote(*fd.ed, limitOf(m, *fd.ed)), th.Dim, th.Selected));
    vecutil::Append(out, indentLines(fd.ed->view(dc, W, 1, on, look), w));
    // The explanation is given up when there are fewer than 14 lines, leaving the room to the
    // fields.
    if (fd.f == nfSlug && h >= 14) {
      vecutil::Append(out, indentLines(wrapStyled("Lower-case letters, digits and hyphens. It cannot be changed later.",
                                                  W, th.Dim),
                                       w));
    }
    // The range excludes its end, as click expects, and takes in the label and any explanation, so
    // a click on those focuses the field too.
    d.push_back({fd.f, from, static_cast<int>(out.size())});
  }
  const int saveAt = static_cast<int>(out.size());
  out.push_back(row(w, false, {plain("  "), styled(saveLabel, focused() == nfSave ? th.Selected : th.Accent)}, {},
                    th.Selected));
  d.push_back({nfSave, saveAt, saveAt + 1});
  // At most one of the three shows, and the question comes first because it is waiting for an
  // answer.
  if (ask) {
    vecutil::Append(out, indentLines(wrapStyled("Discard? y/n", W, th.Warning), w));
  } else if (busy) {
    out.push_back(textLine(w, "  Saving\u2026", th.Dim));
  } else if (!errText.empty()) {
    auto err = wrapStyled(errText, W, th.Error);
    // A long error is cut to three lines.
    if (err.size() > 3) err.resize(3);
    vecutil::Append(out, indentLines(err, w));
  }
  return fillLines(std::move(out), h);
}

term::Cmd nuvrelForm::click(Model& m, int x, int y, int, int) {
  if (busy || ask || y < 0) return {};
  for (const fieldRows& r : *hit) {
    if (y < r.from || y >= r.to) continue;
    if (r.f != nfSave) {
      focus(r.f);
      return {};
    }
    // The label starts after two blanks and is 8 cells wide, so columns 2 to 9 press it; the rest
    // of the line does nothing.
    if (x < 2 || x >= 2 + widthOf(saveLabel)) return {};
    // The focus must move first, since enter submits only when Save has it. Sending the key
    // through update gives a click the same checks as the keyboard.
    focus(nfSave);
    return update(m, term::KeyPressMsg{keyFor("enter")});
  }
  return {};
}

bool movesThreads(Model& m, const nuvrelRow& r) { return isSysop(m) && r.Threads > 0; }

// Whether the threads move is settled here from the row the question holds, because the inner
// command has no Model to ask.
term::Cmd cmdNuvrelDelete(Model& m, const nuvrelConfirm& c) {
  if (!m.d.API) return {};
  nuvrelDoneMsg proto{
      .kind = nuvrelDelete, .from = c.id(), .district = c.district, .done = "Deleted the nuvrel " + c.nuvrel.Title + "."};
  return [api = m.d.API, cx = ctx(m.d), proto, slug = c.nuvrel.Slug, move = movesThreads(m, c.nuvrel)]() -> term::Msg {
    nuvrelDoneMsg out = proto;
    auto r = api->DeleteNuvrel(cx, out.district, slug, move);
    if (!r) out.err = r.error();
    return out;
  };
}

void nuvrelConfirm::leave(Model& m) { dropForm(m, id()); }

// Holds the id for the same reason as the form's submit: a question closed before the write starts
// sends nothing.
term::Cmd nuvrelConfirm::send(Model& m) {
  const formID me = id();
  return gateWrite(
      m, "deleting the nuvrel", "nuvrel:" + district + "/" + nuvrel.Slug,
      [me](Model& mm) -> term::Cmd {
        auto c = stillOpen<nuvrelConfirm>(mm, me);
        return c ? cmdNuvrelDelete(mm, *c) : term::Cmd{};
      },
      {offlineRefusal<nuvrelConfirm>(me, "deleting the nuvrel")});
}

lines nuvrelConfirm::page(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = wrapStyled("Delete the nuvrel " + nuvrel.Title + "?", w, th.Primary);
  out.emplace_back();
  const std::string held = "It holds " + plural(nuvrel.Threads, "thread", "threads") + ".";
  std::string says;
  // The same condition as movesThreads, so the text promises a move exactly when the request asks
  // for one; change both together.
  if (nuvrel.Threads > 0 && isSysop(m)) {
    says = held + " They move to the district's general area, and the move is recorded in the public mod log. "
                  "Subscriptions to the nuvrel and mutes of it are removed.";
  } else if (nuvrel.Threads > 0) {
    says = held + " Only staff can delete a nuvrel that still has threads, so the server will refuse.";
  } else {
    says = "It is empty. Subscriptions to it and mutes of it are removed.";
  }
  vecutil::Append(out, wrapStyled(says, w, th.Text));
  return out;
}

// A running write takes precedence over an old error, so the base class draws the foot while busy.
void nuvrelConfirm::foot(const drawCtx& dc, lines& out, int w) const {
  const Model& m = dc.m;
  if (!busy && !errText.empty()) {
    vecutil::Append(out, wrapStyled(errText, w, modelTheme(m).Error));
    return;
  }
  yesNoConfirm::foot(dc, out, w);
}

}  // namespace nuvrel::tui
