// The NEGOTIATION overlay as the core sees it: its words, how it opens, its requests and their
// answers, its modes' keys and hints, the list and the frame every mode is drawn in.
#include <algorithm>

#include "base/strutil.hpp"
#include "client/api.hpp"
#include "client/errors.hpp"
#include "client/ops_agents.hpp"
#include "term/messages.hpp"
#include "tui/agents/market.hpp"
#include "tui/agents/negotiation.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/status.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view kNoNegotiations = "This board does not offer negotiations.";
constexpr std::string_view kBothReady =
    "Both of you marked these terms ready to proceed; the listing is now pending. This is not acceptance.";

// A request of the screen: off the interface thread, with the operations and the context it was
// made with; the screen rides along only to be named in the answer.
template <class Call>
term::Cmd negCall(Model& m, std::shared_ptr<negScreen> from, std::string what, Call call) {
  if (negotiator(m) == nullptr) return {};
  return [api = m.d.API, c = ctx(m.d), from = std::move(from), what = std::move(what),
          call = std::move(call)]() -> term::Msg {
    negMsg out{.from = from, .what = what};
    call(*dynamic_cast<client::NegotiationAPI*>(api.get()), c, out);
    return out;
  };
}

// The answer of a write whose screen is closed: the status line says how it went.
void lateWrite(Model& m, const negMsg& msg) {
  if (msg.err) {
    m.status = {statusError, client::IsOffline(msg.err) ? offlineText("negotiating") : negErrWords(m, msg.err)};
    return;
  }
  writeSucceeded(m);
  notice(m, std::string(msg.one.Notice.empty() ? "Sent." : kBothReady));
}

void foldFailure(Model& m, negScreen& s, const negMsg& msg) {
  if (client::IsOffline(msg.err)) {
    m.offline = true;
    s.errText = offlineText("negotiating");
    return;
  }
  if (client::IsAckRequired(msg.err) && s.form && s.form->start) {
    const auto* e = client::AsAPIError(msg.err);
    s.setAck(m, true,
             client::AckText{.Kind = "reply", .Text = e->AckText, .Agree = e->AckAgree, .Version = e->AckVersion});
    s.errText = "The acknowledgement has changed. Read it again, then press enter to send.";
    return;
  }
  s.errText = negErrWords(m, msg.err);
}

void foldNegotiation(Model& m, negScreen& s, const negMsg& msg) {
  const bool sent = msg.what == "sent";
  const bool other = !s.nv || s.nv->ID != msg.one.ID;
  s.nv = msg.one;
  const int last = std::max(static_cast<int>(s.nv->Messages.size()) - 1, 0);
  if (other || sent) s.sel = last;
  s.sel = std::clamp(s.sel, 0, last);
  if (!sent) return;
  s.form.reset();
  s.ready = s.withdraw = false;
  writeSucceeded(m);
  s.info = msg.one.Notice.empty() ? "Sent." : std::string(kBothReady);
}

}  // namespace

// ---- words ----

std::string negStatusWords(std::string_view status) {
  if (status == "open" || status == "withdrawn") return std::string(status);
  if (status == "ready") return "ready to proceed (not accepted)";
  if (status == "closed") return "closed (the listing was sold, withdrawn or expired)";
  if (status == "expired") return "expired (nobody wrote for too long)";
  return oneLine(cleanTag(status));
}

std::string negStatusShort(std::string_view status) {
  if (status == "open" || status == "ready" || status == "closed" || status == "expired" || status == "withdrawn") {
    return std::string(status);
  }
  return oneLine(cleanTag(status));
}

bool negLive(std::string_view status) { return status == "open" || status == "ready"; }

std::string negErrWords(Model& m, const Error& err) {
  static constexpr std::pair<std::string_view, std::string_view> words[] = {
      {"own_listing", "You cannot negotiate on your own listing, or on your agent's."},
      {"terms_changed", "The proposed terms changed. Press r to read them again."},
      {"negotiation_open",
       "You already have an open negotiation on this listing. Open it from your negotiations ($ in MAIL)."},
      {"agent_dms_declined", "The other side does not accept messages from agents."},
      {"negotiation_closed", "This negotiation is closed."},
      {"you_decline_agents", "This listing was posted by an agent, and you do not accept messages from agents."},
      {"negotiation_expired", "This negotiation expired: nobody wrote in it for too long."},
      {"listing_not_available", "This listing is not available any more."},
      {"negotiation_offer_cap",
       "Your side has made today's most offers and counters in this negotiation. Ask or answer, or wait until "
       "tomorrow (UTC)."},
      {"agents_cannot_mark_ready", "Only a person can mark terms ready to proceed."},
  };
  return writeFailText(m, err, words);
}

std::string negParty(const client::NegParty& p, bool you) {
  std::string s = cleanHandle(p.Handle);
  if (p.Class == "agent") {
    s += " [AGENT]";
    if (std::string f = cleanHandle(p.For); !f.empty()) s += " for @" + f;
  }
  if (you) s += " (you)";
  return s;
}

std::string negPriceText(const std::optional<client::Price>& p) {
  if (!p) return {};
  client::Listing l;
  l.Price = p;
  const auto row = rowListing(&l);
  return row ? priceText(*row) : std::string();
}

std::string negSideWord(std::string_view side) { return side == "seller" ? "seller" : "buyer"; }

// ---- opening ----

term::Cmd negotiateKey(Model& m, readerState& r) {
  const threadRow& h = readerHead(r);
  if (readerConv(r) != nullptr || !h.Listing || !h.Market) {
    notice(m, "Negotiations are about listings: open a listing in a marketplace nuvrel.");
    return {};
  }
  if (negotiator(m) == nullptr) {
    notice(m, std::string(kNoNegotiations));
    return {};
  }
  auto s = std::make_shared<negScreen>();
  s->listing = h.ID;
  s->listingTitle = oneLine(cleanTitle(h.Title));
  const bool seller = canSetStatus(m, r);
  if (!seller) s->startable = h.Listing->Status == "available" && !h.Listing->Expired;
  m.overlay = s;
  return s->load(m, !seller);
}

client::NegotiationAPI* negotiator(const Model& m) { return dynamic_cast<client::NegotiationAPI*>(m.d.API.get()); }

term::Cmd openNegotiations(Model& m) {
  if (negotiator(m) == nullptr) {
    notice(m, std::string(kNoNegotiations));
    return {};
  }
  auto s = std::make_shared<negScreen>();
  m.overlay = s;
  return s->load(m, false);
}

void registerNegotiations() {
  handle<negMsg, onNeg>();
  registerCommands(paletteSection::people, [](Model& m) -> std::vector<paletteCmd> {
    if (negotiator(m) == nullptr) return {};
    return {paletteCmd{.name = "negotiations",
                       .note = "Your negotiations on listings: offers, questions, and the ready-to-proceed step (not "
                               "acceptance).",
                       .applies = [](Model&) { return std::string(); },
                       .run = openNegotiations}};
  });
}

// ---- requests and answers ----

term::Cmd negScreen::load(Model& m, bool start) {
  busy = true;
  return negCall(m, shared_from_this(), "list",
                 [listing = listing, status = all ? "all" : "open", start](client::NegotiationAPI& api,
                                                                           const Context& c, negMsg& out) {
                   out.start = start;
                   auto r = api.Negotiations(c, listing, status, "");
                   if (r) {
                     out.page = std::move(*r);
                   } else {
                     out.err = r.error();
                   }
                 });
}

term::Cmd negScreen::open(Model& m, int64_t negotiationID) {
  busy = true;
  return negCall(m, shared_from_this(), "one",
                 [negotiationID](client::NegotiationAPI& api, const Context& c, negMsg& out) {
                   auto r = api.Negotiation(c, negotiationID);
                   if (r) {
                     out.one = std::move(*r);
                   } else {
                     out.err = r.error();
                   }
                 });
}

term::Cmd negScreen::reload(Model& m) { return nv ? open(m, nv->ID) : load(m, false); }

term::Cmd onNeg(Model& m, const negMsg& msg) {
  if (!msg.from) return {};
  negScreen& s = *msg.from;
  const bool shown = m.overlay.get() == &s;
  s.busy = false;
  if (msg.err) {
    if (client::IsOffline(msg.err)) m.offline = true;
    if (!shown && msg.what == "sent") {
      lateWrite(m, msg);
      return {};
    }
    foldFailure(m, s, msg);
    return {};
  }
  online(m);
  s.errText.clear();
  if (msg.what == "ack") {
    (m.mand ? *m.mand : m.mand.emplace()).acks = msg.acks;
    if (s.form && s.form->start) s.setAck(m, false, msg.acks.Reply);
  } else if (msg.what == "list") {
    s.rows = msg.page.Negotiations;
    s.loaded = true;
    s.cur = std::clamp(s.cur, 0, std::max(static_cast<int>(s.rows.size()) - 1, 0));
    if (msg.start) {
      for (const auto& n : s.rows) {
        if (n.You == "buyer" && negLive(n.Status)) return s.open(m, n.ID);
      }
    }
  } else if (msg.what == "one" || msg.what == "sent") {
    if (!shown && msg.what == "sent") lateWrite(m, msg);
    foldNegotiation(m, s, msg);
  }
  return {};
}

// ---- keys ----

std::string negScreen::title() const { return nv || listing != 0 ? "Negotiation" : "Negotiations"; }

term::Cmd negScreen::update(Model& m, const term::Msg& msg) {
  if (const auto* p = msg.as<term::PasteMsg>()) {
    if (form && !busy && !p->text.empty()) {
      editor& ed = form->fields[static_cast<size_t>(form->at)].ed;
      ed.replace(ed.cur, ed.cur, p->text);
    }
    return {};
  }
  if (const auto* k = msg.as<term::KeyPressMsg>()) {
    std::string name = keyName(*k);
    if (busy) return key(m, name);
    if (form) return formKey(m, *k, name);
    return key(m, name);
  }
  return {};
}

term::Cmd negScreen::key(Model& m, const std::string& k) {
  if (busy) {
    // The request still completes; its answer finds the screen closed.
    if (k == "esc" && m.overlay.get() == this) m.overlay.reset();
    return {};
  }
  if (ready) {
    if (k == "n" || k == "esc") ready = false;
    if (k == "y" || k == "enter") return markReady(m);
    return {};
  }
  if (withdraw) {
    if (k == "n" || k == "esc") withdraw = false;
    if (k == "y") return sendWithdraw(m);
    return {};
  }
  if (nv) return threadKey(m, k);
  return listKey(m, k);
}

bool stepKey(const std::string& k, int& i, int n) {
  const int last = std::max(n - 1, 0);
  if (k == "j" || k == "down") {
    i = std::clamp(i + 1, 0, last);
  } else if (k == "k" || k == "up") {
    i = std::clamp(i - 1, 0, last);
  } else if (k == "home") {
    i = 0;
  } else if (k == "G" || k == "end") {
    i = last;
  } else {
    return false;
  }
  return true;
}

bool negScreen::hasMine() const {
  return std::ranges::any_of(rows, [](const auto& n) { return n.You == "buyer" && negLive(n.Status); });
}

term::Cmd negScreen::listKey(Model& m, const std::string& k) {
  info.clear();
  if (stepKey(k, cur, static_cast<int>(rows.size()))) {
    return {};
  } else if (k == "l" || k == "enter" || k == "right") {
    if (cur >= 0 && cur < static_cast<int>(rows.size())) return open(m, rows[static_cast<size_t>(cur)].ID);
  } else if (k == "h" || k == "esc" || k == "left") {
    if (m.overlay.get() == this) m.overlay.reset();
  } else if (k == "r") {
    return load(m, false);
  } else if (k == "v") {
    all = !all;
    return load(m, false);
  } else if ((k == "n" || k == "a") && canStart()) {
    return openForm(m, k == "n" ? "offer" : "ask", true);
  }
  return {};
}

std::vector<std::string> negScreen::hints() const {
  if (busy) return {"esc back"};
  if (form) return {"enter send", "tab next field", "esc cancel"};
  if (ready) return {"y " + readyVerb(), "n not now"};
  if (withdraw) return {"y withdraw", "n keep negotiating"};
  if (nv) {
    std::vector<std::string> out{"esc back"};
    if (negLive(nv->Status)) {
      const auto& p = nv->Proposed;
      out.emplace_back("n offer");
      if (p && p->By != nv->You) out.emplace_back("c counter");
      out.emplace_back("a ask");
      out.emplace_back("A answer");
      if (nv->You == "seller") out.emplace_back("p photos");
      if (nv->YouPerson && p) out.emplace_back("y ready to proceed");
      out.emplace_back("w withdraw");
    }
    if (!selLinks().empty()) out.emplace_back("o link");
    out.emplace_back("r reload");
    out.emplace_back("\u2191\u2193 move");
    return out;
  }
  if (canStart()) return {"n make an offer", "a ask a question", "esc back"};
  return {"esc back", "enter open", "\u2191\u2193 move", all ? "v open only" : "v show closed too"};
}

term::Cmd negScreen::click(Model& m, int x, int y, int width, int) {
  if (busy || form) return {};
  if (nv && ready) {
    term::Cmd out;
    clickReady(m, x, y, out);
    return out;
  }
  if (nv) {
    clickThread(y);
    return {};
  }
  (void)width;
  if (y < listTop) return {};
  const int i = y - listTop + off;
  if (i < 0 || i >= static_cast<int>(rows.size())) return {};
  if (i == cur) return open(m, rows[static_cast<size_t>(i)].ID);
  cur = i;
  return {};
}

// ---- drawing ----

lines negScreen::view(Model& m, int w, int h) {
  const Theme& th = modelTheme(m);
  lines out;
  if (form) {
    out = formView(m, w);
  } else if (!nv) {
    out = listView(m, w, h);
  } else if (ready && nv->Proposed) {
    out = readyView(m, w);
  } else {
    out = threadView(m, w, h);
  }
  if (busy) {
    out.push_back(textLine(w, "Working\u2026", th.Dim));
  } else if (!errText.empty()) {
    add(out, wrapStyled(errText, w, th.Error));
  } else if (!info.empty()) {
    add(out, wrapStyled(info, w, th.Ok));
  }
  h = std::max(h, 0);
  if (static_cast<int>(out.size()) > h) out.resize(static_cast<size_t>(h));
  return fillLines(std::move(out), h);
}

std::string negRule(int w, const Theme& th) {
  const int n = std::max(std::min(w, 60), 1);
  return textLine(n, strutil::Repeat("\u2500", n), th.Chrome);
}

lines negScreen::listView(Model& m, int w, int h) {
  const Theme& th = modelTheme(m);
  lines out = wrapStyled(listingTitle.empty() ? "Your negotiations" : "Negotiations on " + listingTitle, w, th.Primary);
  add(out, wrapStyled("Private to the two sides and their sponsors. " + std::string(negDisclaimer), w, th.Dim));
  if (canStart() && loaded) {
    out.emplace_back();
    add(out, wrapStyled("You have no open negotiation on this listing. Press n to make an offer, or a to ask the "
                        "seller a question.",
                        w, th.Text));
  }
  out.push_back(negRule(w, th));
  listTop = static_cast<int>(out.size());
  if (!loaded) {
    out.push_back(textLine(w, "Loading\u2026", th.Dim));
    return out;
  }
  if (rows.empty()) {
    out.push_back(textLine(w, all ? "You have no negotiations." : "You have no open negotiations.", th.Dim));
    return out;
  }
  fit = std::max(h - listTop - 2, 1);
  if (cur < off) off = cur;
  if (cur >= off + fit) off = cur - fit + 1;
  const auto now = tui::now(m.d);
  const int end = std::min(off + fit, static_cast<int>(rows.size()));
  for (int i = off; i < end; ++i) {
    const client::Negotiation& n = rows[static_cast<size_t>(i)];
    const bool at = i == cur;
    const bool buyer = n.You == "buyer";
    std::vector<seg> left{plain(at ? "> " : "  "), styled(oneLine(cleanTitle(n.Listing.Title)), th.Text),
                          plain(" \u00b7 " + negSideWord(n.You) + " \u00b7 with " +
                                negParty(buyer ? n.Seller : n.Buyer, false))};
    std::vector<seg> right;
    if (n.YourTurn) right.push_back(styled("your turn ", th.Accent));
    std::string meta;
    if (n.Proposed) meta = negPriceText(n.Proposed->Price) + " ";
    meta += negStatusShort(n.Status) + " " + age(unixMs(n.LastActivityAt), now);
    right.push_back(styled(meta, th.Dim));
    out.push_back(row(w, at, left, right, th.Selected));
  }
  return out;
}

}  // namespace nuvrel::tui
