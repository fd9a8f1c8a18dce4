// What leaves a negotiation: the message form with its checks, the ready-to-proceed confirmation
// (not acceptance) and the withdraw question; every write goes through the write gate.
#include <algorithm>

#include "base/strutil.hpp"
#include "client/api.hpp"
#include "links/links.hpp"
#include "tui/agents/market.hpp"
#include "tui/agents/negotiation.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/sentence.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

namespace {

// Builds the message form, checks what was typed and turns it into one API write; the ready and
// withdraw confirmations send their writes the same way. openForm creates the form, formKey edits
// it, and enter leads to sendForm, which either sets errText or hands a request to negWrite. A
// start also needs an acknowledgement version, which setAck puts into the form. Answers come back
// as a negMsg, and a refused write leaves the form and its text in place. readyView stores its
// button positions in `last`, where clickReady reads them.
constexpr int64_t kTextMax = 500;
constexpr int kPriceMax = 40;
constexpr int kLinksMax = 2565;

// The limit is capped at 1 << 20 (1048576) before it is narrowed to int, so a huge limit cannot
// overflow the cast; 500 passes unchanged.
negField field(std::string label, std::string help, int64_t max) {
  return negField{.label = std::move(label), .help = std::move(help),
                  .ed = newEditor(edLine, static_cast<int>(std::min<int64_t>(max, 1 << 20)))};
}

// A kind not named in the tests gets the photo heading, so a new kind needs its own line here as
// well as in newNegForm and sendForm.
std::string heading(const std::string& kind) {
  if (kind == "offer") return "Make an offer";
  if (kind == "counter") return "Counter the other side's terms";
  if (kind == "ask") return "Ask a question";
  if (kind == "answer") return "Answer a question";
  return "Send photo links";
}

// The question an answer replies to: the selected message when it is the other side's question,
// else the other side's latest; 0 for none.
int64_t replyTarget(const client::Negotiation& n, int sel) {
  int64_t latest = 0;
  // Walks from the last message back, so the first match is the latest one, and goes on past it
  // because the selected question may be older. With questions 10 and 11 from the other side and
  // then an answer, selecting the first message gives 10 and selecting the answer gives 11.
  for (int i = static_cast<int>(n.Messages.size()) - 1; i >= 0; --i) {
    const auto& msg = n.Messages[static_cast<size_t>(i)];
    if (msg.Kind != "ask" || msg.Side == n.You) continue;
    if (i == sel) return msg.ID;
    if (latest == 0) latest = msg.ID;
  }
  return latest;
}

// A write of the screen: the answer comes back as "sent".
template <class Call>
term::Cmd negWrite(Model& m, negScreen& s, std::string what, std::string target, Call call) {
  // Set before the gate is asked, so that a second enter cannot send again. onNeg clears it when
  // an answer arrives for this screen's id.
  s.busy = true;
  s.errText.clear();
  // Captures the screen's id and a copy of the call, never the screen itself, because the overlay
  // may be closed before the answer comes. The API is checked again here, and the inner command
  // keeps its own pointer to the object that was checked, so the cast it dereferences is not null.
  auto write = [from = s.id(), call](Model& mm) -> term::Cmd {
    if (negotiator(mm) == nullptr) return {};
    return [api = mm.d.API, c = ctx(mm.d), from, call]() -> term::Msg {
      negMsg out{.from = from, .what = negAnswer::sent};
      takeAnswer(call(*dynamic_cast<client::NegotiationAPI*>(api.get()), c), out.one, out.err);
      return out;
    };
  };
  return gateWrite(m, what, std::move(target), write, {offlineRefusal<negScreen>(s.id(), what)});
}

}  // namespace

// Finds a field by its label, so the names used in sendForm must match those in newNegForm letter
// for letter. An absent label reads as empty, just like a blank field, and a field of spaces is
// trimmed to empty and fails the same checks.
std::string negForm::value(std::string_view label) const {
  for (const auto& f : fields) {
    if (f.label == label) return std::string(strutil::TrimSpace(f.ed.text()));
  }
  return {};
}

// A textMax below 1 means no limit is known: 0 becomes kTextMax (500), while 300 stays 300. The
// kind chooses the leading fields and Note is added for every kind, so the field list is never
// empty and formKey's modulo never divides by zero.
negForm newNegForm(std::string kind, bool start, int64_t textMax) {
  const int64_t t = textMax >= 1 ? textMax : kTextMax;
  negForm f{.kind = std::move(kind), .start = start};
  if (f.kind == "ask") {
    f.fields.push_back(field("Question", "for example the condition, or photos of a part", t));
  } else if (f.kind == "answer") {
    f.fields.push_back(field("Answer", "your answer to the other side's question", t));
  } else if (f.kind == "offer" || f.kind == "counter") {
    f.fields.push_back(field("Price", "an amount like 125 or 125.50 (add a currency such as EUR), or free or trade",
                             kPriceMax));
    f.fields.push_back(field("Terms", "pickup, timing, what is included (optional)", t));
  } else if (f.kind == "photos") {
    f.fields.push_back(field("Links", "up to 5 http(s) links to images you host elsewhere, separated by spaces",
                             kLinksMax));
  }
  f.fields.push_back(field("Note", "free text alongside (optional)", t));
  return f;
}

term::Cmd negScreen::openForm(Model& m, const std::string& kind, bool start) {
  // The limit of an open negotiation applies to replies in it; a start passes 0 and gets the
  // default.
  const int64_t t = !start && nv ? nv->Limits.TextMaxBytes : 0;
  form = newNegForm(kind, start, t);
  // The target is fixed when the form opens and is sent as it stood then; 0 means no question was
  // found.
  if (kind == "answer" && nv) form->replyTo = replyTarget(*nv, sel);
  errText.clear();
  info.clear();
  if (!start) return {};
  // A start must show the acknowledgement before it can be sent. A remembered text is used at
  // once; otherwise it is requested, and foldAnswer fills it in when it arrives.
  if (const client::AckText* t = knownAck(m, "reply")) {
    setAck(false, *t);
    return {};
  }
  return readAck(m);
}

// The answer is a negMsg of kind ack. onNeg remembers the texts even if this screen has closed by
// then, so the next start can do without the request.
term::Cmd negScreen::readAck(Model& m) {
  busy = true;
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d), from = id()]() -> term::Msg {
    negMsg out{.from = from, .what = negAnswer::ack};
    takeAnswer(api->MarketplaceAck(c), out.acks, out.err);
    return out;
  };
}

// Text, agree wording and version are replaced together, so the version sendForm sends belongs to
// the text formView shows. `changed` adds the warning to read it again.
void negScreen::setAck(bool changed, const client::AckText& t) {
  if (!form) return;
  ackShown s = showAck(t);
  form->ackText = std::move(s.text);
  form->ackAgree = std::move(s.agree);
  form->ackVersion = std::move(s.version);
  form->ackChanged = changed;
}

// Expects an open form; update checks that before calling.
term::Cmd negScreen::formKey(Model& m, const term::Key& key, const std::string& k) {
  const int n = static_cast<int>(form->fields.size());
  if (k == "tab" || k == "down") {
    form->at = (form->at + 1) % n;
  } else if (k == "shift+tab" || k == "up") {
    // Adding n first keeps the left side from going negative: from field 0 of 3 this gives 2,
    // where -1 % 3 would be -1 in C++ and index outside the list.
    form->at = (form->at + n - 1) % n;
  } else if (k == "esc") {
    form.reset();
    errText.clear();
  } else if (k == "enter") {
    return sendForm(m);
  } else {
    // The same width formView draws the editor at: the form's width less 4, but at least 2.
    form->fields[static_cast<size_t>(form->at)].ed.key(key, std::max(formWidth(m.w) - 4, 2));
  }
  return {};
}

// Stops at the first check that fails and leaves the form open with the reason in errText, so
// nothing reaches the gate until all checks for the kind have passed.
term::Cmd negScreen::sendForm(Model& m) {
  const negForm& f = *form;
  client::NegotiationInput in{.Kind = f.kind, .ReplyTo = f.replyTo, .Note = f.value("Note")};
  auto refuse = [&](std::string text) -> term::Cmd {
    errText = std::move(text);
    return {};
  };
  if (f.kind == "ask") {
    in.Question = f.value("Question");
    if (in.Question.empty()) return refuse("Type your question.");
  } else if (f.kind == "answer") {
    in.Answer = f.value("Answer");
    if (in.Answer.empty()) return refuse("Type your answer.");
  } else if (f.kind == "photos") {
    in.Links = links::SplitPhotos(f.value("Links"));
    if (in.Links.empty()) return refuse("Paste one or more http(s) links to images you host elsewhere.");
    // One bad link refuses the whole message with that link's own error, so links are not dropped
    // silently.
    for (const auto& l : in.Links) {
      if (auto ok = links::ValidPhoto(l); !ok) return refuse(sentence(ok.error().text()));
    }
  } else if (f.kind == "offer" || f.kind == "counter") {
    auto price = parsePriceText(f.value("Price"));
    if (!price.err.empty()) return refuse(price.err);
    // Parsing can end with neither an error nor a value, so a missing price needs its own test
    // before the value is read below.
    if (!price.value) return refuse("Price: type the price you propose, or free or trade.");
    if (price.value->Kind == "offer") return refuse("Price: an offer needs an amount, or free or trade.");
    in.Price = price.value;
    in.Terms = f.value("Terms");
  }
  // The version stays empty until setAck has run with a text that has one, so a quick enter on a
  // new form ends here.
  if (f.start && f.ackVersion.empty()) return refuse("The acknowledgement is not loaded yet; try again in a moment.");
  if (f.start) {
    // Listing, input and version are copied into the call, which runs later, when the form may
    // already be gone.
    return negWrite(m, *this, "negotiating", "listing:" + std::to_string(listing),
                    [listing = listing, in, v = f.ackVersion](client::NegotiationAPI& api, const Context& c) {
                      return api.StartNegotiation(c, listing, in, v);
                    });
  }
  if (!nv) return {};
  return negWrite(
      m, *this, "negotiating", "negotiation:" + std::to_string(nv->ID),
      [id = nv->ID, in](client::NegotiationAPI& api, const Context& c) { return api.SendNegotiation(c, id, in); });
}

// The terms carry one flag for each side and You picks which to read. Without proposed terms there
// is no mark, so the answer is false.
bool negScreen::myReady() const {
  if (!nv || !nv->Proposed) return false;
  return nv->You == "buyer" ? nv->Proposed->BuyerReady : nv->Proposed->SellerReady;
}

std::string negScreen::readyVerb() const { return myReady() ? "take back my mark" : "mark ready to proceed"; }

term::Cmd negScreen::markReady(Model& m) {
  // Without proposed terms there is no offer id to send, so the question just closes.
  if (!nv || !nv->Proposed) {
    ready = false;
    return {};
  }
  // Sends the offer id along, tying the mark to the terms held now, and asks for the opposite of
  // the current mark: a member already marked ready sends false. The values are taken at the key
  // press, not when the request runs.
  return negWrite(
      m, *this, "marking the terms", "negotiation:" + std::to_string(nv->ID),
      [id = nv->ID, offer = nv->Proposed->OfferID, want = !myReady()](client::NegotiationAPI& api, const Context& c) {
        return api.MarkNegotiationReady(c, id, offer, want);
      });
}

// The question stays up while the request runs. foldNegotiation clears it on success; after a
// failure it remains, with the error shown below.
term::Cmd negScreen::sendWithdraw(Model& m) {
  if (!nv) return {};
  return negWrite(
      m, *this, "withdrawing", "negotiation:" + std::to_string(nv->ID),
      [id = nv->ID](client::NegotiationAPI& api, const Context& c) { return api.WithdrawNegotiation(c, id, ""); });
}

// Needs nv with proposed terms, which view checks before choosing this mode.
lines negScreen::readyView(const drawCtx& dc, int w) const {
  const Theme& th = modelTheme(dc.m);
  const auto& p = *nv->Proposed;
  lines out = wrapStyled(myReady() ? "Take back your ready mark?" : "Ready to proceed?", w, th.Primary);
  std::string terms = "The proposed terms: " + negPriceText(p.Price) + ", proposed by the " + negSideWord(p.By);
  if (std::string t = oneLine(cleanBody(p.Terms)); !t.empty()) terms += ": " + t;
  add(out, wrapStyled(terms, w, th.Accent));
  add(out, wrapStyled("Marking them ready tells the other side you would like to go ahead on these terms. When both "
                      "of you have, the listing shows as pending.",
                      w, th.Text));
  add(out, wrapStyled("THIS IS NOT ACCEPTANCE.", w, th.Warning));
  add(out, wrapStyled(negDisclaimer, w, th.Warning));
  const std::string y = "[ y " + readyVerb() + " ]";
  const std::string no = "[ n not now ]";
  const int wy = widthOf(y), wn = widthOf(no);
  auto& d = last.in(dc);
  // The row is out.size() before the buttons are added, which is the index they will get. Columns
  // are half-open, from 0 up to but not including wy.
  d.readyBtn = {static_cast<int>(out.size()), 0, wy};
  // "[ y mark ready to proceed ]" takes 27 columns and "[ n not now ]" 13, so with the gap of 2
  // they share a row from width 42 up, the second at columns 29 to 41. Narrower views stack them,
  // and -1 tells clickReady so.
  if (w >= wy + 2 + wn) {
    d.noBtn = {wy + 2, wy + 2 + wn};
    out.push_back(row(w, false, {styled(y, th.Accent), plain("  "), styled(no, th.Dim)}, {}, th.Selected));
  } else {
    d.noBtn = {-1, -1};
    out.push_back(textLine(w, y, th.Accent));
    out.push_back(textLine(w, no, th.Dim));
  }
  return out;
}

// Reads the positions of the last drawing, so it must follow a readyView. `out` is set only by a
// click on the first button; the second just closes the question.
void negScreen::clickReady(Model& m, int x, int y, term::Cmd& out) {
  const std::array<int, 3>& readyBtn = last->readyBtn;
  const std::array<int, 2>& noBtn = last->noBtn;
  const int r = readyBtn[0];
  if (r < 0) return;
  if (y == r && x >= readyBtn[1] && x < readyBtn[2]) {
    out = markReady(m);
  } else if (noBtn[0] >= 0 && y == r && x >= noBtn[0] && x < noBtn[1]) {
    // Stacked buttons have no columns for the second one, so a click anywhere on the row below the
    // first counts as "not now".
    ready = false;
  } else if (noBtn[0] < 0 && y == r + 1) {
    ready = false;
  }
}

// Returns the text and fields as body and the enter line as foot, so that view can fit a long body
// to the height without losing the foot.
formParts negScreen::formView(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const negForm& f = *form;
  formParts parts;
  lines& out = parts.body;
  std::string head = heading(f.kind);
  if (f.start) {
    head += " on " + listingTitle;
  } else if (nv) {
    head += " \u00b7 " + oneLine(cleanTitle(nv->Listing.Title));
  }
  out = wrapStyled(head, w, th.Primary);
  if (f.kind == "offer" || f.kind == "counter") {
    add(out, wrapStyled("An offer is a proposal, not a commitment. " + std::string(negDisclaimer), w, th.Dim));
  }
  if (f.kind == "photos") {
    add(out, wrapStyled("Links only: NUVREL never stores, fetches or previews images, and you answer for what you "
                        "link to.",
                        w, th.Dim));
  }
  if (f.start) {
    add(out, wrapStyled("A negotiation is private to you, the seller and any sponsor of an agent on either side.", w,
                        th.Dim));
    if (!f.ackText.empty()) {
      if (f.ackChanged) {
        add(out, wrapStyled("The acknowledgement has changed since you last saw it. Please read it again.", w,
                            th.Warning));
      }
      add(out, wrapStyled(f.ackText, w, th.Text));
    }
  }
  out.emplace_back();
  const editorLook look = lookOf(th);
  for (size_t i = 0; i < f.fields.size(); ++i) {
    const negField& fl = form->fields[i];
    const bool at = static_cast<int>(i) == f.at;
    const int from = static_cast<int>(out.size());
    out.push_back(textLine(w, (at ? "> " : "  ") + fl.label, th.Chrome));
    add(out, indentLines(fl.ed.view(dc, std::max(w - 4, 2), 1, at, look), w));
    if (at) {
      add(out, wrapStyled("  " + fl.help, w, th.Dim));
      // Marks the rows of the focused field, from its label through its help, as a half-open range
      // that view passes on with the body.
      parts.keep = {from, static_cast<int>(out.size())};
    }
  }
  // The agree wording replaces "send" only on a start whose text has loaded, so the key is not
  // labelled as agreement before there is something to agree to.
  const bool agree = f.start && !f.ackAgree.empty();
  parts.foot = {blankLine(w), textLine(w, agree ? "[ enter " + f.ackAgree + " ]" : "[ enter send ]", th.Accent)};
  return parts;
}

}  // namespace nuvrel::tui
