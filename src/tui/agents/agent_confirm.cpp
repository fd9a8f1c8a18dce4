// The question before replacing an agent's token, revoking the agent or ending its mandate, and the
// request that follows a yes.
#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "client/paths.hpp"
#include "term/messages.hpp"
#include "tui/agents/agents_screen.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

// An empty key would leave the agent's part of the path blank, and "." or ".." are dot segments
// that path resolution removes, so the request could reach another path.
bool pathKey(const std::string& key) { return !key.empty() && key != "." && key != ".."; }

// Copies Handle, the form shown to the member, and Key, the form requests are sent with, so the
// question does not depend on the row, which a list reload replaces.
std::shared_ptr<agentConfirm> newAgentConfirm(const agentRow& r, bool rotate, bool mandate) {
  auto c = std::make_shared<agentConfirm>();
  c->rotate = rotate;
  c->mandate = mandate;
  c->handle = r.Handle;
  c->key = r.Key;
  return c;
}

std::string agentConfirm::title() const {
  if (mandate) return "End mandate";
  return rotate ? "Replace token" : "Revoke agent";
}

// cmdAgentChange, onAgentRevoked and onMandateEnded spell these phrases out again, so a change of
// wording has to be made there too.
std::string agentConfirm::words() const {
  if (mandate) return "ending the mandate";
  return rotate ? "replacing the token" : "revoking";
}

std::string agentConfirm::question() const {
  if (mandate) return "End the mandate? y/n";
  return rotate ? "Replace the token? y/n" : "Revoke this agent? y/n";
}

// The closure holds an agentChange snapshot taken here instead of the form itself, so it can run
// after the form is gone. All three changes to one agent share the name "agent:" + key.
term::Cmd agentConfirm::send(Model& m) {
  const formID from = id();
  const std::string w = words();
  return gateWrite(m, w, "agent:" + key, [asked = agentChange(*this)](Model& mm) { return cmdAgentChange(mm, asked); },
                   {offlineRefusal<agentConfirm>(from, w)});
}

// Sends nothing itself: it returns a closure that makes the request when run, or an empty command
// without an API. As in title(), mandate is tested before rotate.
term::Cmd cmdAgentChange(Model& m, const agentChange& c) {
  if (!m.d.API) return {};
  const formID from = c.from;
  if (!pathKey(c.key)) {
    // No request can name this agent; answered as a refusal of the form's own.
    Error err = errors::New("that agent's handle cannot be sent");
    // Each refusal uses the message type the real request would answer with, so the same handlers
    // show it in the asking form, or as a notice once that form is gone.
    if (c.mandate) return [from, h = c.handle, err]() -> term::Msg { return mandateEndedMsg{from, h, err}; };
    if (c.rotate) {
      return [from, h = c.handle, err]() -> term::Msg {
        return agentTokenMsg{.from = from, .handle = h, .rotated = true, .what = "replacing the token", .err = err};
      };
    }
    return [from, h = c.handle, err]() -> term::Msg { return agentRevokedMsg{from, h, err}; };
  }
  // Taken by value because the closures run later and must not reach back into the Model.
  auto api = m.d.API;
  auto cx = ctx(m.d);
  if (c.mandate) {
    return [api, cx, from, h = c.handle, key = c.key]() -> term::Msg {
      Status st = api->RevokeMandate(cx, key);
      // A default Error means success; onMandateEnded branches on exactly that.
      return mandateEndedMsg{from, h, st ? Error() : st.error()};
    };
  }
  if (c.rotate) {
    return [api, cx, from, h = c.handle, key = c.key]() -> term::Msg {
      agentTokenMsg out{.from = from, .handle = h, .rotated = true, .what = "replacing the token"};
      auto r = api->RotateAgent(cx, key);
      if (!r) {
        out.err = r.error();
        return out;
      }
      // Reached only on success, so an answer with an error carries an empty token.
      out.token = client::Secret(r->Token);
      return out;
    };
  }
  return [api, cx, from, h = c.handle, key = c.key]() -> term::Msg {
    Status st = api->RevokeAgent(cx, key);
    return agentRevokedMsg{from, h, st ? Error() : st.error()};
  };
}

lines agentConfirm::page(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out;
  auto add = [&](const std::string& text, const term::Style& st) { vecutil::Append(out, wrapStyled(text, w, st)); };
  if (mandate) {
    add("End the marketplace mandate of " + handle + "?", th.Primary);
    out.push_back(blankLine(w));
    add("The agent can no longer list or reply in the marketplace for you at once. Its earlier posts stay. You can "
        "grant a new mandate later.",
        th.Text);
  } else if (rotate) {
    add("Replace the token for " + handle + "?", th.Primary);
    out.push_back(blankLine(w));
    add("The current token stops working at once. You get a new token, shown once. Anything using the old token "
        "must be updated.",
        th.Text);
  } else {
    add("Revoke " + handle + "?", th.Primary);
    out.push_back(blankLine(w));
    add("This cannot be undone. The agent's token stops working at once. Its posts stay.", th.Text);
    out.push_back(blankLine(w));
    // holdText gives "a while" or "the hold period of <time>", and both fit after "for".
    add("Its slot stays counted against your limit for " + holdText(m) + ".", th.Text);
  }
  return out;
}

}  // namespace nuvrel::tui
