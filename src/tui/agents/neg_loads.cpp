// The NEGOTIATION overlay's requests and the one message their answers come back as.
#include <algorithm>

#include "client/api.hpp"
#include "client/errors.hpp"
#include "client/ops_agents.hpp"
#include "tui/agents/market.hpp"
#include "tui/agents/negotiation.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/moderation/moderation.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view kBothReady =
    "Both of you marked these terms ready to proceed; the listing is now pending. This is not acceptance.";
constexpr std::string_view kReadAgain = "The acknowledgement has changed. Read it again, then press enter to send.";

// A request of the screen: off the interface thread, with the operations and the context it was
// made with; the answer names the screen by its id.
template <class Call>
term::Cmd negCall(Model& m, formID from, negAnswer what, Call call) {
  if (negotiator(m) == nullptr) return {};
  return [api = m.d.API, c = ctx(m.d), from, what, call = std::move(call)]() -> term::Msg {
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

term::Cmd foldFailure(Model& m, negScreen& s, const negMsg& msg) {
  if (client::IsOffline(msg.err)) {
    m.offline = true;
    s.errText = offlineText("negotiating");
    return {};
  }
  if (client::IsAckRequired(msg.err) && s.form && s.form->start) {
    // Remembered even when it cannot be sent back: the entry it replaces is one the board refused.
    const client::AckText t = refusedAck(msg.err, "reply");
    rememberAck(m, t);
    s.setAck(true, t);
    s.errText = std::string(kReadAgain);
    // A refusal without a text to show leaves nothing to read or send: read the texts, as a start does.
    if (!usableAck(t)) return s.readAck(m);
    return {};
  }
  s.errText = negErrWords(m, msg.err);
  return {};
}

void foldNegotiation(Model& m, negScreen& s, const negMsg& msg) {
  const bool sent = msg.what == negAnswer::sent;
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

// A good answer on the screen that asked.
term::Cmd foldAnswer(Model& m, negScreen& s, const negMsg& msg) {
  s.errText.clear();
  switch (msg.what) {
    case negAnswer::ack:
      if (s.form && s.form->start) {
        // Texts read after a refusal are the changed ones the member has not seen yet.
        const bool changed = s.form->ackChanged;
        s.setAck(changed, msg.acks.Reply);
        if (changed && usableAck(msg.acks.Reply)) s.errText = std::string(kReadAgain);
      }
      break;
    case negAnswer::list:
      s.rows = msg.page.Negotiations;
      s.loaded = true;
      s.cur = std::clamp(s.cur, 0, std::max(static_cast<int>(s.rows.size()) - 1, 0));
      if (msg.start) {
        for (const auto& n : s.rows) {
          if (n.You == "buyer" && negLive(n.Status)) return s.open(m, n.ID);
        }
      }
      break;
    case negAnswer::one:
    case negAnswer::sent:
      foldNegotiation(m, s, msg);
      break;
  }
  return {};
}

}  // namespace

term::Cmd negScreen::load(Model& m, bool start) {
  busy = true;
  return negCall(m, id(), negAnswer::list,
                 [listing = listing, status = all ? "all" : "open", start](client::NegotiationAPI& api,
                                                                           const Context& c, negMsg& out) {
                   out.start = start;
                   takeAnswer(api.Negotiations(c, listing, status, ""), out.page, out.err);
                 });
}

term::Cmd negScreen::open(Model& m, int64_t negotiationID) {
  busy = true;
  return negCall(m, id(), negAnswer::one, [negotiationID](client::NegotiationAPI& api, const Context& c, negMsg& out) {
    takeAnswer(api.Negotiation(c, negotiationID), out.one, out.err);
  });
}

term::Cmd negScreen::reload(Model& m) { return nv ? open(m, nv->ID) : load(m, false); }

term::Cmd onNeg(Model& m, const negMsg& msg) {
  auto s = stillOpen<negScreen>(m, msg.from);
  if (s) s->busy = false;
  if (!msg.err) {
    online(m);
    if (msg.what == negAnswer::ack) rememberAcks(m, msg.acks);
  } else if (client::IsOffline(msg.err)) {
    m.offline = true;
  }
  if (s) return msg.err ? foldFailure(m, *s, msg) : foldAnswer(m, *s, msg);
  // A write whose screen has gone still says how it went; a load for it is dropped.
  if (msg.what == negAnswer::sent) {
    lateWrite(m, msg);
  } else if (msg.err) {
    lateFailure(m, msg.err);
  }
  return {};
}

}  // namespace nuvrel::tui
