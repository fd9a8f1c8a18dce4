// The report form: a rule, a note, a link for calls to action elsewhere, and the question.
#include <algorithm>

#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "client/errors.hpp"
#include "term/messages.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/cut.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/screens.hpp"
#include "tui/moderation/state.hpp"
#include "tui/reading/reading.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

// Both editors, note and link, are created with this limit.
constexpr int noteMax = 500;
constexpr size_t previewMax = 2000;
constexpr const char* offlineLine = "You are offline; reporting is not available.";

// Never below 0, so it is a valid upper bound for std::clamp even with no rules. The result 0 does
// not prove that rule 0 exists; callers check for an empty offer before indexing.
int lastOffered(const Model& m) { return std::max(static_cast<int>(ruleOffer(m).size()) - 1, 0); }

}  // namespace

std::string previewText(std::string_view text) { return cutBytes(text, previewMax); }

// The callers set one of the three numbers and leave the others 0. what(), wantsLink() and
// cmdReport() tell the kind of item by which one is above 0.
std::shared_ptr<reportFlow> newReportFlow(int64_t post, int64_t dm, int64_t neg) {
  auto f = std::make_shared<reportFlow>();
  f->post = post;
  f->dm = dm;
  f->neg = neg;
  f->note = newEditor(edLine, noteMax);
  f->link = newEditor(edLine, noteMax);
  return f;
}

term::Cmd startReport(Model& m, readerState& r) {
  auto [p, has] = selectedPost(r);
  if (!has) {
    notice(m, "There is nothing selected to report.");
    return {};
  }
  const bool dm = readerConv(r) != nullptr;
  // The refusal is asked for before the form is made, so a member who may not report this item
  // sees the reason and never fills anything in.
  if (std::string why = reportRefusal(m, dm, p); !why.empty()) {
    notice(m, std::move(why));
    return {};
  }
  // The selected ID goes into a different slot by where the reader is: in a conversation it
  // numbers a message, elsewhere a post.
  m.overlay = newReportFlow(dm ? 0 : p.ID, dm ? p.ID : 0, 0);
  // The form opens at once either way. Without loaded rules, view() shows a loading line until
  // they arrive.
  if (m.mod && m.mod->rulesLoaded) return {};
  return cmdRules(m);
}

term::Cmd reportNegMessage(Model& m, int64_t messageID) {
  auto f = newReportFlow(0, 0, messageID);
  // The current overlay has to be kept before the next line replaces it. Closing the form or
  // filing the report puts it back.
  f->back = m.overlay.share();
  m.overlay = f;
  if (m.mod && m.mod->rulesLoaded) return {};
  return cmdRules(m);
}

std::string reportFlow::what() const {
  if (post > 0) return "post #" + std::to_string(post);
  return dm > 0 ? "message" : "negotiation message";
}

// A negotiation message's report carries no link, so only a post is asked for one.
bool reportFlow::wantsLink() const { return post > 0 && rule.Key == "disruption"; }

std::vector<std::string> reportFlow::hints() const {
  if (busy) return {};
  switch (step) {
    case stepConfirm:
      return {errText.empty() ? "y file report" : "y try again", "n back", "esc close"};
    case stepNote:
    // The link step shares the note's keys; the confirm step gets y and n because a plain enter
    // must not send.
    case stepLink: return {"enter next", "esc back"};
    default: return {"enter choose", "\u2191\u2193 move", "esc cancel"};
  }
}

term::Cmd reportFlow::update(Model& m, const term::Msg& msg) {
  if (const auto* k = msg.as<term::KeyPressMsg>()) return key(m, *k);
  // Pasted text reaches an editor only in the step that shows its cursor, and is ignored while a
  // report is on its way.
  if (const auto* p = msg.as<term::PasteMsg>(); p && !busy && !p->text.empty()) {
    if (step == stepNote) note.insert(p->text);
    if (step == stepLink) link.insert(p->text);
  }
  return {};
}

// Handles one key for the current step. The path is rule, note, link when wantsLink() holds, then
// confirm; the enum numbers do not follow that order, so steps must not be compared by size. While
// busy all keys are swallowed, which keeps the form open and stops a second send.
term::Cmd reportFlow::key(Model& m, const term::Key& k) {
  if (busy) return {};
  const std::string s = k.String();
  const int wrap = std::max(m.w - 3, 2);
  auto close = [&]() -> term::Cmd {
    m.overlay = back;
    return {};
  };
  switch (step) {
    case stepRule: {
      const int last = lastOffered(m);
      // The offer may have become shorter since the last key, so the cursor is brought into range
      // before it moves.
      cur = std::clamp(cur, 0, last);
      // A page is the number of rules the last drawing had room for, at least 1.
      const int page = std::max(this->last->fit, 1);  // the local `last` hides the member
      if (s == "down" || s == "j") cur = std::min(cur + 1, last);
      else if (s == "up" || s == "k") cur = std::max(cur - 1, 0);
      else if (s == "home") cur = 0;
      else if (s == "end" || s == "G") cur = last;
      else if (s == "pgdown") cur = std::min(cur + page, last);
      else if (s == "pgup") cur = std::max(cur - page, 0);
      else if (s == "esc" || s == "q") return close();
      else if (s == "enter" && !ruleOffer(m).empty()) {
        // The rule is copied whole, not by index, so the confirm step can compare it with the
        // current rules.
        rule = ruleOffer(m)[static_cast<size_t>(std::clamp(cur, 0, last))];
        step = stepNote;
        errText.clear();
      }
      return {};
    }
    case stepNote:
      if (s == "esc") {
        step = stepRule;
      } else if (s == "enter") {
        // Only a "disruption" rule on a post leads through the link step; "n" at confirm takes the
        // same route back.
        step = wantsLink() ? stepLink : stepConfirm;
        errText.clear();
      } else {
        note.key(k, wrap);
      }
      return {};
    case stepLink:
      if (s == "esc") {
        step = stepNote;
      } else if (s == "enter") {
        step = stepConfirm;
        errText.clear();
      } else {
        link.key(k, wrap);
      }
      return {};
    case stepConfirm: break;
  }
  if (s == "n") {
    step = wantsLink() ? stepLink : stepNote;
    errText.clear();
    return {};
  }
  if (s == "esc") return close();
  if (s != "y") return {};
  // The rules can be reloaded while the form is open. If the chosen one is gone or differs in any
  // compared field, nothing is sent and the member chooses again, so a report is never filed under
  // wording they did not see.
  const ruleItem* now = ruleByID(m, rule.ID);
  if (now == nullptr || !(*now == rule) || rule.ID <= 0) {
    step = stepRule;
    errText = "The rules changed while you were choosing. Nothing was sent. Choose the rule again.";
    return {};
  }
  // Set before the write is handed over, so another "y" cannot file the report twice.
  busy = true;
  errText.clear();
  const formID me = id();
  // The callbacks hold the form's ID rather than a pointer, since the form may be closed before
  // they run; stillOpen() looks it up again. The note is copied now, as it stood when "y" was
  // pressed. If the offline callback runs, busy is cleared so that "y" works again.
  return gateWrite(
      m, "reporting", "report",
      [me, ruleID = rule.ID, text = note.text()](Model& mm) -> term::Cmd {
        auto f = stillOpen<reportFlow>(mm, me);
        return f ? cmdReport(mm, *f, ruleID, text) : term::Cmd{};
      },
      {[me](Model& mm) {
        if (auto f = stillOpen<reportFlow>(mm, me)) {
          f->busy = false;
          f->errText = offlineLine;
        }
      }});
}

term::Cmd cmdReport(Model& m, const reportFlow& f, int64_t ruleID, std::string note) {
  const formID from = f.id();
  if (f.neg > 0) {
    auto api = m.d.API;
    // The request can outlive the form, so all it needs is captured by value.
    return [api, c = ctx(m.d), from, neg = f.neg, ruleID, note = std::move(note)]() -> term::Msg {
      // Negotiation reports are an optional interface of the API object. When it is absent, the
      // cast gives null and the form receives an ordinary error.
      auto* neg2 = dynamic_cast<client::NegotiationReportAPI*>(api.get());
      if (neg2 == nullptr) return reportDoneMsg{.from = from, .err = errors::New("reporting is not available")};
      auto r = neg2->ReportNegotiationMessage(c, neg, ruleID, note);
      return reportDoneMsg{.from = from, .err = r ? Error{} : r.error()};
    };
  }
  // wantsLink() is asked again here because the link editor keeps its text. A link typed under
  // "disruption" is left out if the member then goes back and picks another rule.
  client::ReportInput in{.PostID = f.post,
                         .DMMessageID = f.dm,
                         .RuleID = ruleID,
                         .Note = std::move(note),
                         .EvidenceURL = f.wantsLink() ? f.link.text() : std::string{}};
  return apiCmd<reportDoneMsg>(m.d, [in](client::API& a, const Context& c) { return a.CreateReport(c, in); },
                               reportDoneMsg{.from = from});
}

term::Cmd onReportDone(Model& m, const reportDoneMsg& msg) {
  auto f = stillOpen<reportFlow>(m, msg.from);
  if (!f) {
    // Abandoned while it was on its way: a filed report is still worth saying.
    if (!msg.err) {
      forgetSuspension(m);
      notice(m, "Report filed.");
    }
    return {};
  }
  auto said = holdNotice(m, msg.from);
  // Cleared on success and failure alike. After an error the form stays open with its text, and
  // the confirm step offers "y try again".
  f->busy = false;
  if (msg.err) {
    if (client::IsOffline(msg.err)) {
      m.offline = true;
      f->errText = offlineLine;
    } else {
      f->errText = reportErrLine(m, msg.err, f->dm > 0);
    }
    said(m);
    return {};
  }
  writeSucceeded(m);
  dropForm(m, msg.from);
  if (f->back) m.overlay = f->back;
  notice(m, "Report filed.");
  said(m);
  return {};
}

lines reportFlow::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const modState* s = m.mod ? &*m.mod : nullptr;
  lines out{textLine(w, "Report this " + what(), th.Primary)};
  if (s && s->rulesLoaded && s->rulesDraft) out.push_back(textLine(w, "Rules are a draft", th.Warning));
  // Without loaded rules no step can be drawn, so this covers both the wait and a failed load.
  if (!s || !s->rulesLoaded) {
    out.emplace_back();
    vecutil::Append(
        out, wrapStyled(s && s->rulesFailed ? "Could not load the rules." : "Loading the rules\u2026", w, th.Dim));
    return fillLines(std::move(out), h);
  }
  const auto& rs = ruleOffer(m);
  if (rs.empty()) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled("There are no rules to report under.", w, th.Dim));
    return fillLines(std::move(out), h);
  }
  if (step == stepRule) {
    const int cur = std::clamp(this->cur, 0, lastOffered(m));
    vecutil::Append(out, wrapStyled("Which rule does it break?", w, th.Dim));
    if (!errText.empty()) vecutil::Append(out, wrapStyled(errText, w, th.Error));
    const auto preview = wrapStyled(previewText(rs[static_cast<size_t>(cur)].Text), std::max(w - 2, 1), th.Text);
    const int r = static_cast<int>(out.size());
    // The preview gets half the rows left under the heading, but no more than it has lines. With h
    // = 24, r = 2 and a 5-line preview, the half is 11, mLines becomes 5 and the list gets 24 - (2
    // + 5 + 1) = 16 rows, the 1 being the separator.
    int mLines = (h - r) / 2;
    if (mLines < 3) mLines = 2;
    mLines = std::min(mLines, static_cast<int>(preview.size()));
    // Drawing is const, so the offset and row count go into the drawn state. The next call starts
    // from that offset, and key() reads the row count as its page size.
    auto& d = last.in(dc);
    d.fit = std::max(h - (r + mLines + 1), 1);
    d.off = windowFrom(d.off, cur, d.fit, static_cast<int>(rs.size()));
    const int end = std::min(d.off + d.fit, static_cast<int>(rs.size()));
    for (int i = d.off; i < end; ++i) {
      out.push_back(row(w, i == cur, {plain((i == cur ? "> " : "  ") + rs[static_cast<size_t>(i)].Title)}, {},
                        th.Selected));
    }
    std::string sep;
    for (int i = 0; i < 41; ++i) sep += "\u2500";
    out.push_back(textLine(w, sep, th.Chrome));
    vecutil::Append(out, indentLines({preview.begin(), preview.begin() + mLines}, w));
    return fillLines(std::move(out), h);
  }
  const std::string head = "Rule " + std::to_string(rule.ID) + ": " + rule.Title;
  vecutil::Append(out, wrapStyled(head, w, th.Text));
  out.emplace_back();
  vecutil::Append(out, wrapStyled("Note for the moderators (optional, one line)", w, th.Dim));
  const int ew = std::max(w - 2, 2);
  vecutil::Append(out, indentLines(note.view(dc, ew, 1, step == stepNote, lookOf(th)), w));
  // Counts down from noteMax by bytes, not characters, and stops at 0: a 120-byte note shows "380
  // left".
  out.push_back(textLine(w, "  " + std::to_string(std::max(noteMax - note.bytes(), 0)) + " left", th.Dim));
  // The link field appears as soon as the rule calls for it, already during the note step; only
  // the active editor is drawn as focused.
  if (wantsLink()) {
    out.emplace_back();
    vecutil::Append(
        out, wrapStyled("Link to a call to action on another site (optional; staff look, the board never opens it)", w,
                        th.Dim));
    vecutil::Append(out, indentLines(link.view(dc, ew, 1, step == stepLink, lookOf(th)), w));
  }
  if (step == stepConfirm) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled("Report this " + what() + " under rule " + std::to_string(rule.ID) + ": " +
                                        rule.Title + "? y/n",
                                    w, th.Warning));
    if (busy) {
      out.push_back(textLine(w, "Sending\u2026", th.Dim));
    } else if (!errText.empty()) {
      out.emplace_back();
      vecutil::Append(out, wrapStyled(errText, w, th.Error));
    }
  }
  return fillLines(std::move(out), h);
}

}  // namespace nuvrel::tui
