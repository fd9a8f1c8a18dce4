// Proposing a subnuvrel under a nuvrel, and its steward's title, description and delete.
#include "tui/areas/subnuvrel_form.hpp"

#include <algorithm>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "term/messages.hpp"
#include "tui/areas/screens.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/help.hpp"
#include "tui/core/model.hpp"
#include "tui/core/press.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

// Shown on the start question only, so a member reads what stewardship does and does not give
// before answering y.
const std::string stewardRules =
    "A steward can edit its title and description, pin threads inside it, and delete it while it is empty. A "
    "steward cannot hide, remove or move posts, or change agent access: the board's rules and its moderation apply "
    "here as everywhere.";

// A path of the board ("tech/general") as words: "tech / general".
std::string pathWords(std::string_view path) {
  // Cleaning comes before the split, so the blanks added round each slash are not touched by it.
  // An empty path gives an empty string.
  std::string out;
  for (char c : oneLine(cleanTitle(path))) {
    if (c == '/') out += " / ";
    else out += c;
  }
  return out;
}

// Tests the path as if it were one tag: in a copy the slashes become hyphens, so "tech/general" is
// checked as "tech-general". An empty path, or one that cleanTag reduces to nothing, is not shown,
// and similarLines then leaves out its " in ..." part.
bool pathShown(std::string_view path) {
  std::string dashed(path);
  std::ranges::replace(dashed, '/', '-');
  return !path.empty() && !cleanTag(dashed).empty();
}

// Wraps the text to m cells and then lays it indented into w. Callers pass m as w - 2, never under
// 2, so that the indent fits beside the text.
void addIndented(lines& out, std::string_view text, int m, int w, const term::Style& st) {
  vecutil::Append(out, indentLines(wrapStyled(text, m, st), w));
}

}  // namespace

// The name check and the create share the default words, since to the member both are steps of
// starting one.
std::string subOpWords(subOp op) {
  switch (op) {
    case opSave: return "saving the subnuvrel";
    case opDelete: return "deleting the subnuvrel";
    default: return "starting a subnuvrel";
  }
}

// Turns each match of the name check into one line for the "already exist" question. A subnuvrel
// with slug "cats", path "tech/general" and 3 threads reads "s/cats in tech / general, 3 threads";
// a negative count is shown as 0.
std::vector<std::string> similarLines(const std::vector<client::SimilarName>& names) {
  std::vector<std::string> out;
  for (const client::SimilarName& s : names) {
    std::string slug = cleanTag(s.Slug);
    // A match of any kind is dropped when its slug cleans to nothing, so the result can be shorter
    // than the input.
    if (slug.empty()) continue;
    if (s.Kind == "subnuvrel") {
      std::string line = "s/" + slug;
      if (pathShown(s.Path)) line += " in " + pathWords(s.Path);
      out.push_back(line + ", " + plural(std::max<int64_t>(s.ThreadCount, 0), "thread", "threads"));
      continue;
    }
    std::string line = "the " + cleanTag(s.Kind) + " " + titleOr(s.Title, s.Slug);
    if (!s.Path.empty()) line += " (" + pathWords(s.Path) + ")";
    out.push_back(std::move(line));
  }
  return out;
}

// Prefers the reason's message and falls back to its code. A reason where both clean to nothing is
// left out, so no blank line appears in the list.
std::vector<std::string> reasonLines(const std::vector<client::EligibilityReason>& reasons) {
  std::vector<std::string> out;
  for (const client::EligibilityReason& r : reasons) {
    std::string line = oneLine(cleanTitle(r.Message));
    if (line.empty()) line = cleanTag(r.Code);
    if (!line.empty()) out.push_back(std::move(line));
  }
  return out;
}

// Builds the form in its default mode, subNew, without showing it. The order has no subDel, as
// there is nothing to delete yet. The title and description editors are constructed with a limit
// of 0, so applyLimits has to run before the form is used.
std::shared_ptr<subnuvrelForm> newSubnuvrelForm(Model& m, const std::string& district, const std::string& nuvrel) {
  auto f = std::make_shared<subnuvrelForm>();
  f->district = district;
  f->nuvrel = nuvrel;
  f->place = placeText(m, district, nuvrel);
  f->order = {subName, subTitle, subBlurb, subGo};
  f->applyLimits(m);
  return f;
}

// Refuses with a notice when there is no nuvrel to start under or when staff have closed this one
// to members. Eligibility is not tested here: the form opens anyway, lists the reasons in its
// head, and submit does the refusing.
term::Cmd openNewSubnuvrel(Model& m, const std::string& district, const std::string& nuvrel) {
  if (district.empty() || placeless(nuvrel)) {
    notice(m, "Open a nuvrel first: a subnuvrel is started under one.");
    return {};
  }
  if (!nuvrelSubsOpen(m, district, nuvrel)) {
    notice(m,
           "Members cannot start subnuvrels in " + placeText(m, district, nuvrel) + ": staff have closed it to them.");
    return {};
  }
  // Captures copies and works on the Model it is handed, because gateWrite receives it as a
  // callback and the arguments of this call may be gone when it runs.
  auto open = [district, nuvrel](Model& mm) -> term::Cmd {
    mm.overlay = newSubnuvrelForm(mm, district, nuvrel);
    return cmdMe(mm);  // the eligibility the form shows, fresh
  };
  return gateWrite(m, "starting a subnuvrel", district + "/" + nuvrel, std::move(open), {});
}

// Needs the detail in subDetails, since the form is filled from it and CanManage comes with it.
// When it is not there yet, this only asks for it and the member has to press again.
term::Cmd openManageSubnuvrel(Model& m, const std::string& slug) {
  areaState& a = areasOf(m);
  auto it = a.subDetails.find(slug);
  if (it == a.subDetails.end() || !it->second.loaded) {
    notice(m, "Loading s/" + cleanTag(slug) + "… try again in a moment.");
    return cmdSubDetail(m, slug);
  }
  if (!it->second.d.CanManage) {
    notice(m, "Only the steward of s/" + cleanTag(slug) + " and staff can manage it.");
    return {};
  }
  // A copy, so the callback does not hold a reference into the subDetails map. The form keeps it
  // as the baseline that dirty and send compare against.
  subDetail d = it->second.d;
  auto open = [d](Model& mm) -> term::Cmd {
    auto f = std::make_shared<subnuvrelForm>();
    f->mode = subManaging;
    f->district = d.District;
    f->nuvrel = d.Nuvrel;
    f->place = d.DistrictTitle;
    if (!d.NuvrelTitle.empty()) f->place += " / " + d.NuvrelTitle;
    f->d = d;
    // The limits go in before the stored texts, as both editors start out with a limit of 0.
    f->applyLimits(mm);
    f->titleEd.setText(d.Title);
    f->blurbEd.setText(d.Blurb);
    // No subName: the slug of an existing subnuvrel is not editable here, and save and delete
    // address it by d.Slug.
    f->order = {subTitle, subBlurb, subGo, subDel};
    mm.overlay = std::move(f);
    return {};
  };
  return gateWrite(m, "managing the subnuvrel", "subnuvrel:" + slug, std::move(open), {});
}

std::string subnuvrelForm::title() const {
  return mode == subNew ? "New subnuvrel" : "Manage s/" + cleanTag(d.Slug);
}

// at is a position in order, not a field number. When managing, order is {1, 2, 3, 4}, so position
// 2 means field 3, subGo. The clamp keeps the index inside the vector, and an empty order falls
// back to subName.
int subnuvrelForm::cur() const {
  if (order.empty()) return subName;
  return order[static_cast<size_t>(std::clamp(at, 0, static_cast<int>(order.size()) - 1))];
}

// Reuses the const lookup and takes the const off its result, which is allowed because the editors
// are members of an object that is not const here.
editor* subnuvrelForm::field(int f) { return const_cast<editor*>(std::as_const(*this).field(f)); }

// Null stands for "a button, not a text field"; paste, typing and drawing rely on that to skip
// subGo and subDel.
const editor* subnuvrelForm::field(int f) const {
  switch (f) {
    case subName: return &slugEd;
    case subTitle: return &titleEd;
    case subBlurb: return &blurbEd;
    default: return nullptr;
  }
}

// A field that is not in order leaves the focus where it was, for instance subName while managing.
void subnuvrelForm::focus(int f) {
  auto it = std::ranges::find(order, f);
  if (it != order.end()) at = static_cast<int>(it - order.begin());
}

// Wraps round at both ends. The remainder of a negative number is negative in C++, hence the added
// n: with 4 stops, stepping -1 from 0 gives -1, then 3.
void subnuvrelForm::step(int dlt) {
  const int n = static_cast<int>(order.size());
  if (n == 0) return;
  at = ((std::clamp(at, 0, n - 1) + dlt) % n + n) % n;
}

// Tells the editors apart by address, so it has to be given this form's own titleEd or blurbEd,
// not a copy. The name editor falls through to its own fixed limit of 32.
int64_t subnuvrelForm::limitOf(const Model& m, const editor& e) const {
  return &e == &titleEd ? m.limits.TitleMax : &e == &blurbEd ? m.limits.BlurbMax : e.max;
}

void subnuvrelForm::applyLimits(const Model& m) {
  titleEd.max = static_cast<int>(limitOf(m, titleEd));
  blurbEd.max = static_cast<int>(limitOf(m, blurbEd));
}

// For a new one any text counts. When managing, the editors are compared with the values the form
// opened with, so typing a change and taking it back leaves the form clean and esc closes it
// without a question.
bool subnuvrelForm::dirty() const {
  if (mode == subNew) return !slugEd.empty() || !titleEd.empty() || !blurbEd.empty();
  return titleEd.text() != d.Title || blurbEd.text() != d.Blurb;
}

// Lowering comes before the prefix test so that a capital S is caught too: " S/Cats " becomes
// "s/cats" and then "cats". Just one prefix is dropped.
std::string subnuvrelForm::slug() const {
  std::string s = strutil::AsciiLower(strutil::TrimSpace(slugEd.text()));
  if (s.starts_with("s/")) s.erase(0, 2);
  return s;
}

std::vector<std::string> subnuvrelForm::hints() const {
  if (busy) return {};
  // Scrolling is offered only if the last drawing found the question page taller than the window.
  // The discard question is left out because it is a line under the form, not a page.
  if (ask != subAskNone && ask != subAskDiscard && last->scrolled.max > 0) return {"y yes", "n no", "↑↓ scroll"};
  if (ask != subAskNone) return {"y yes", "n no"};
  if (cur() == subGo) return {mode == subNew ? "enter create" : "enter save", "tab next", "esc cancel"};
  if (cur() == subDel) return {"enter delete", "tab next", "esc cancel"};
  return {"tab next", "esc cancel"};
}

// Refreshes the limits before handling anything, so a paste or key is measured against the board's
// current ones. Pastes are dropped while a request is out or a question is open, and do nothing on
// a button.
term::Cmd subnuvrelForm::update(Model& m, const term::Msg& msg) {
  applyLimits(m);
  if (const auto* p = msg.as<term::PasteMsg>()) {
    if (busy || ask != subAskNone) return {};
    if (editor* e = field(cur())) {
      // Replacing the empty range at the cursor is an insertion there.
      e->replace(e->cur, e->cur, p->text);
      errText.clear();
    }
    return {};
  }
  if (const auto* k = msg.as<term::KeyPressMsg>()) return key(m, *k);
  return {};
}

// Handles a key in three stages: a busy form ignores it, an open question takes y, n, esc and
// scrolling and swallows the rest, and only then do the form's own keys apply. So nothing can be
// edited behind a question.
term::Cmd subnuvrelForm::key(Model& m, const term::Key& k) {
  if (busy) return {};
  const std::string n = keyName(k);
  if (ask != subAskNone) {
    if (n == "n" || n == "esc") {
      ask = subAskNone;
      return {};
    }
    if (auto to = scrollKeyed(n, last->scrolled.scroll, last->scrolled.max, last->scrolled.shown);
        to && ask != subAskDiscard) {
      // The scroll is kept in what the last drawing left, which view reads again. view puts it
      // back to the start when the question changes.
      last.edit().scrolled.scroll = *to;
      return {};
    }
    if (n != "y") return {};
    switch (ask) {
      case subAskDiscard:
        // Closes only if this form is still the overlay. The reset may destroy the form, so no
        // member is touched after it.
        if (m.overlay.get() == this) m.overlay.reset();
        return {};
      case subAskSimilar:
        // Records the consent that send passes as ConfirmSimilar, then moves to the start question
        // instead of sending. A name with similar ones therefore takes two y answers.
        confirmSimilar = true;
        ask = subAskStart;
        return {};
      // The question is closed before sending, so the form page with its "Working…" line shows
      // while the request is out.
      case subAskStart: ask = subAskNone; return send(m, opCreate);
      case subAskDelete: ask = subAskNone; return send(m, opDelete);
      default: return {};
    }
  }
  // An error lasts until the next key on the form; submit and askDelete write a fresh one if the
  // problem remains.
  errText.clear();
  const int f = cur();
  if (n == "esc") {
    if (dirty()) ask = subAskDiscard;
    else if (m.overlay.get() == this) m.overlay.reset();
    return {};
  }
  // step returns nothing, so the comma supplies the empty command. Tab is caught here, before the
  // text editor could receive it.
  if (n == "tab") return step(1), term::Cmd{};
  if (n == "shift+tab") return step(-1), term::Cmd{};
  if (f == subGo) {
    if (n == "enter") return submit(m);
    // When managing, right reaches Delete, which is drawn beside Save, and left on Delete comes
    // back.
    if (n == "up") step(-1);
    else if (n == "down" || n == "right") step(1);
    return {};
  }
  if (f == subDel) {
    if (n == "enter") askDelete();
    else if (n == "up" || n == "left") step(-1);
    else if (n == "down") step(1);
    return {};
  }
  if (n == "up") return step(-1), term::Cmd{};
  // Every field is a single row, so up, down and enter move between fields and never reach the
  // editor. Enter submits only on the button.
  if (n == "down" || n == "enter") return step(1), term::Cmd{};
  if (editor* e = field(f)) e->key(k, std::max(formWidth(m.w) - 3, 2));
  return {};
}

// Checks what can be known locally, in the order of the form, and focuses the field at fault.
// Creating starts with opCheck; key sends opCreate only after y to the start question. Saving goes
// out directly.
term::Cmd subnuvrelForm::submit(Model& m) {
  // While the eligibility has not been loaded, mayStartSubnuvrel answers true and the request is
  // let through.
  if (mode == subNew && !mayStartSubnuvrel(m)) {
    errText = "You cannot start a subnuvrel yet: the reasons are above. Nothing was sent.";
    return {};
  }
  if (mode == subNew && slug().empty()) {
    errText = "Give it a name first: lower-case letters, digits and hyphens, 3 to 32 of them.";
    focus(subName);
    return {};
  }
  // Required in both modes. The description has no such check and may stay empty.
  if (titleEd.blank()) {
    errText = "Give it a title first.";
    focus(subTitle);
    return {};
  }
  if (mode == subNew) return send(m, opCheck);
  if (dirty()) return send(m, opSave);
  // Managing with no change needs no request, so the form just closes. The notice uses m alone, as
  // the form may be gone by now.
  if (m.overlay.get() == this) m.overlay.reset();
  notice(m, "Nothing changed.");
  return {};
}

// Asks for confirmation only when the count held in d is 0 or less. Otherwise it explains in
// errText and sends nothing, which is why deleteAbout can state flatly that the subnuvrel is
// empty.
void subnuvrelForm::askDelete() {
  if (d.Threads <= 0) {
    ask = subAskDelete;
    return;
  }
  errText = "s/" + cleanTag(d.Slug) + " has " + plural(d.Threads, "thread", "threads") +
            ". A steward can delete it only while it is empty.";
}

// Single way out for all four requests. Setting busy makes key, paste and click ignore input, so a
// second request cannot be started from the form meanwhile.
term::Cmd subnuvrelForm::send(Model& m, subOp op) {
  const std::string words = subOpWords(op);
  busy = true;
  errText.clear();
  // Taken now: typing while the request is out changes nothing it sends.
  client::NewSubnuvrel in{.District = district,
                          .Nuvrel = nuvrel,
                          .Slug = slug(),
                          .Title = std::string(strutil::TrimSpace(titleEd.text())),
                          .Blurb = std::string(strutil::TrimSpace(blurbEd.text())),
                          .ConfirmSimilar = confirmSimilar};
  const subDetail was = d;
  // The answer carries this id to name the form it belongs to. The callback captures values and no
  // pointer to the form, which may be closed before it runs.
  const formID from = id();
  auto request = [op, in, was, from](Model& mm) -> term::Cmd {
    subnuvrelDoneMsg proto{.from = from, .op = op, .district = in.District, .nuvrel = in.Nuvrel, .slug = was.Slug};
    switch (op) {
      case opCheck:
        return apiValueCmd<subnuvrelDoneMsg, &subnuvrelDoneMsg::check>(
            mm.d, [in](client::API& a, const Context& c) { return a.CheckSubnuvrelName(c, in.Slug); }, proto);
      case opCreate:
        return apiValueCmd<subnuvrelDoneMsg, &subnuvrelDoneMsg::d>(
            mm.d, [in](client::API& a, const Context& c) { return a.CreateSubnuvrel(c, in); }, proto);
      case opSave: {
        // A field is set only if its trimmed text differs from the stored one. With "Cats" stored
        // and only the description edited, t stays unset and b carries the new text.
        std::optional<std::string> t, b;
        if (in.Title != was.Title) t = in.Title;
        if (in.Blurb != was.Blurb) b = in.Blurb;
        return apiValueCmd<subnuvrelDoneMsg, &subnuvrelDoneMsg::d>(
            mm.d, [slug = was.Slug, t, b](client::API& a, const Context& c) { return a.PatchSubnuvrel(c, slug, t, b); },
            proto);
      }
      case opDelete:
        return apiCmd<subnuvrelDoneMsg>(
            mm.d, [slug = was.Slug](client::API& a, const Context& c) { return a.DeleteSubnuvrel(c, slug, 0, ""); },
            proto);
    }
    return {};
  };
  // Check and create are keyed by the typed name, save and delete by the stored one, because the
  // name editor is empty when managing.
  return gateWrite(m, words, "subnuvrel:" + (op == opCheck || op == opCreate ? in.Slug : was.Slug), std::move(request),
                   {offlineRefusal<subnuvrelForm>(from, words)});
}

int subnuvrelForm::drawnWidth(int width) const { return formWidth(width); }

// Shows either a question page or the form. The discard question falls to the default, since
// formFoot writes it under the fields. The click rows are cleared first, so a question page leaves
// none behind.
lines subnuvrelForm::view(const drawCtx& dc, int width, int h) const {
  const Model& m = dc.m;
  const int w = drawnWidth(width);
  auto& drew = last.in(dc);
  drew.hit.clear();
  h = std::max(h, 0);
  // A scroll belongs to one question. Drawing the form in between counts as a change too, so the
  // same question asked again starts at its top.
  if (drew.scrolledFor != ask) {
    drew.scrolled = {};
    drew.scrolledFor = ask;
  }
  const Theme& th = modelTheme(m);
  const std::string s = "s/" + cleanTag(slug());
  switch (ask) {
    case subAskSimilar:
      return questionPage(dc, similarAbout(m, w), "Create " + s + " anyway? y/n", w, h, th);
    case subAskStart:
      return questionPage(dc, startAbout(m, w), "Start " + s + "? y/n", w, h, th);
    case subAskDelete:
      return questionPage(dc, deleteAbout(m, w), "Delete s/" + cleanTag(d.Slug) + "? y/n", w, h, th);
    default: return formPage(dc, w, h);
  }
}

// The question stays on the last rows, wrapped so that its y/n is whole; what it asks about scrolls
// above it on a short window.
lines subnuvrelForm::questionPage(const drawCtx& dc, lines about, const std::string& question, int w, int h,
                                  const Theme& th) const {
  lines foot{blankLine(w)};
  add(foot, wrapStyled(question, w, th.Warning));
  return overflowLines(std::move(about), foot, w, h, last.in(dc).scrolled, {}, th.Dim);
}

lines subnuvrelForm::similarAbout(const Model& m, int w) const {
  const Theme& th = modelTheme(m);
  lines out;
  add(out, wrapStyled("These already exist:", w, th.Primary));
  for (const auto& l : similar) addIndented(out, l, std::max(w - 2, 2), w, th.Text);
  out.push_back(blankLine(w));
  add(out, wrapStyled("Join one, or create yours anyway.", w, th.Text));
  return out;
}

lines subnuvrelForm::startAbout(const Model& m, int w) const {
  const Theme& th = modelTheme(m);
  const std::string s = "s/" + cleanTag(slug());
  lines out;
  add(out, wrapStyled("Start " + s + " in " + place, w, th.Primary));
  out.push_back(blankLine(w));
  add(out, wrapStyled("You will be the steward of " + s + ". " + stewardRules, w, th.Text));
  // The review notice appears only once the eligibility is known and the member is not exempt.
  if (const auto& e = areasOf(m).subElig; e && !e->Exempt) {
    out.push_back(blankLine(w));
    add(out,
        wrapStyled("While the board's AI screening is off, a new subnuvrel waits for staff review before others can "
                   "see it.",
                   w, th.Dim));
  }
  return out;
}

lines subnuvrelForm::deleteAbout(const Model& m, int w) const {
  const Theme& th = modelTheme(m);
  lines out;
  add(out, wrapStyled("Delete s/" + cleanTag(d.Slug) + "?", w, th.Primary));
  out.push_back(blankLine(w));
  add(out, wrapStyled("It is empty. Its name becomes free for anyone, and subscriptions to it and mutes of it are "
                      "removed.",
                      w, th.Text));
  return out;
}

// The three parts append to one vector, and its size at each step is the screen row that the
// fields and buttons record for clicks. Lines added in front of a part must therefore be in before
// that part runs.
lines subnuvrelForm::formPage(const drawCtx& dc, int w, int h) const {
  lines out;
  formHead(dc.m, out, w);
  formFields(dc, out, w, h);
  formFoot(dc, out, w, h);
  return fillLines(std::move(out), h);
}

void subnuvrelForm::formHead(const Model& m, lines& out, int w) const {
  const Theme& th = modelTheme(m);
  if (mode == subManaging) {
    out.push_back(textLine(w, "Manage s/" + cleanTag(d.Slug) + " · " + place, th.Primary));
    std::string policy = d.Agents.empty() ? "as the district says" : d.Agents;
    out.push_back(
        textLine(w, plural(d.Threads, "thread", "threads") + " · agents: " + policy + " (follows the district)", th.Dim));
  } else {
    out.push_back(textLine(w, "New subnuvrel in " + place, th.Primary));
    // eligibilityLines also prints the weekly allowance for those who may start one; this
    // condition keeps the head to refusals.
    if (const auto& e = areasOf(m).subElig; e && !e->Eligible && !e->Exempt) {
      vecutil::Append(out, eligibilityLines(m, w));
    }
  }
  if (!reasons.empty()) {
    vecutil::Append(out, wrapStyled("You cannot start a subnuvrel yet:", w, th.Warning));
    for (const auto& r : reasons) addIndented(out, r, std::max(w - 2, 2), w, th.Text);
  }
}

void subnuvrelForm::formFields(const drawCtx& dc, lines& out, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  auto& drew = last.in(dc);
  const int mw = std::max(w - 2, 2);
  for (int f : order) {
    const editor* e = field(f);
    if (e == nullptr) continue;
    // While the discard question is open no field is drawn as focused, in step with textFocus.
    const bool on = cur() == f && ask == subAskNone;
    const int from = static_cast<int>(out.size());
    std::string label = f == subName ? "Name (s/<name>)" : f == subTitle ? "Title" : "Description (one line)";
    out.push_back(labelRow(w, labelSegs(label, on, th), leftNote(*e, limitOf(m, *e)), th.Dim, th.Selected));
    vecutil::Append(out, indentLines(e->view(dc, mw, 1, on, lookOf(th)), w));
    // The naming hint needs a window of at least 16 rows; shorter ones keep the space for the
    // fields and buttons.
    if (f == subName && h >= 16) {
      vecutil::Append(out, indentLines(wrapStyled("a-z, 0-9 and hyphens, 3 to 32; unique on the board", mw, th.Dim), w));
    }
    // The end row is exclusive and the label and hint count as part of the field. A name block
    // starting at row 1 with label, editor and a one-row hint is stored as 1 to 4.
    drew.hit.push_back({f, from, static_cast<int>(out.size())});
  }
}

// Draws the button row and below it one thing at most, in this order: the discard question, the
// working line, the error, or the steward's tip.
void subnuvrelForm::formFoot(const drawCtx& dc, lines& out, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const term::Style& goStyle =
      cur() == subGo ? th.Selected : (mode == subNew && !mayStartSubnuvrel(m)) ? th.Dim : th.Accent;
  std::vector<seg> buttons{plain("  "), styled(mode == subNew ? "[ Create ]" : "[ Save ]", goStyle)};
  if (mode == subManaging) {
    buttons.push_back(plain("  "));
    buttons.push_back(styled("[ Delete ]", cur() == subDel ? th.Selected : th.Accent));
  }
  // One entry covers both buttons, as they share a row; click tells them apart by column. It has
  // to be recorded before the row is appended, while out.size() is still that row's number.
  last.in(dc).hit.push_back({subGo, static_cast<int>(out.size()), static_cast<int>(out.size()) + 1});
  out.push_back(row(w, false, buttons, {}, th.Selected));
  if (ask == subAskDiscard) {
    vecutil::Append(out, indentLines(wrapStyled("Discard? y/n", std::max(w - 2, 2), th.Warning), w));
  } else if (busy) {
    out.push_back(textLine(w, "  Working…", th.Dim));
  } else if (!errText.empty()) {
    auto errs = wrapStyled(errText, std::max(w - 2, 2), th.Error);
    // A long error is cut to three rows.
    if (errs.size() > 3) errs.resize(3);
    vecutil::Append(out, indentLines(errs, w));
  } else if (mode == subManaging && h >= 16) {
    out.push_back(blankLine(w));
    add(out,
        wrapStyled("Pin threads inside it with P on its list. A steward cannot hide or remove posts or change agent "
                   "access.",
                   w, th.Dim));
  }
}

// Finds the field from the rows the last drawing recorded. A click on a text field only moves the
// focus.
term::Cmd subnuvrelForm::click(Model& m, int x, int y, int, int) {
  if (busy || ask != subAskNone || y < 0) return {};
  auto it = std::ranges::find_if(last->hit, [y](const fieldRows& r) { return y >= r.from && y < r.to; });
  if (it == last->hit.end()) return {};
  if (it->f != subGo) {
    focus(it->f);
    return {};
  }
  // Two blanks, the first button, two blanks, then Delete. "[ Save ]" is 8 cells wide, so it
  // covers columns 2 to 9 and "[ Delete ]" covers 12 to 21.
  const int bw = widthOf(mode == subNew ? "[ Create ]" : "[ Save ]");
  if (x >= 2 && x <= bw + 1) {
    focus(subGo);
    // A click acts as enter on the button, so it passes the same checks; key looks at the focused
    // field, hence the focus first.
    return key(m, keyFor("enter"));
  }
  if (mode == subManaging && x >= bw + 4 && x <= bw + 3 + widthOf("[ Delete ]")) {
    focus(subDel);
    return key(m, keyFor("enter"));
  }
  return {};
}

}  // namespace nuvrel::tui
