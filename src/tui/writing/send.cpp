/*
 * Turns a composer into one service call and one result message. sendOf copies the form's values,
 * cmdSend wraps them in a command together with the context marks, and send picks the call by mode
 * when that command runs. The command works on its copies alone, so the form may change or close
 * in the meantime.
 */
#include "tui/writing/send.hpp"

#include <utility>

#include "base/strutil.hpp"
#include "client/api.hpp"
#include "client/client.hpp"
#include "tui/core/model.hpp"
#include "tui/home/home.hpp"
#include "tui/writing/listing.hpp"
#include "tui/writing/pickers.hpp"

namespace nuvrel::tui {

namespace {

// The answer's value behind the message's field, an empty record on failure.
template <class T>
std::shared_ptr<T> kept(Result<T>& r, Error& err) {
  // The pointer returned is non-null either way, so only err tells a failure from an answer. On
  // success the value is moved out of r, which must not be read again.
  if (!r) {
    err = r.error();
    return std::make_shared<T>();
  }
  return std::make_shared<T>(std::move(*r));
}

client::NewThread newThread(const composeSend& s) {
  client::NewThread t;
  t.District = s.district;
  t.Nuvrel = s.nuvrel;
  t.Subnuvrel = s.subnuvrel;
  t.Place = s.place;
  t.Title = s.title;
  t.Body = s.body;
  t.Tags = s.tags;
  t.AckVersion = s.ackVersion;
  t.Listing = s.listing;
  return t;
}

// The first match wins, so the order matters. The record from newThread also carries the place and
// the acknowledgement, so a thread with a subnuvrel loses neither by taking the first call.
Result<client::Thread> sendThread(client::API& a, const Context& c, const composeSend& s) {
  if (!s.subnuvrel.empty()) return a.CreateThreadIn(c, newThread(s));
  if (!s.ackVersion.empty()) return a.CreateListingWith(c, newThread(s));
  if (!s.place.empty()) return a.CreateThreadAt(c, s.district, s.nuvrel, s.place, s.title, s.body, s.tags);
  if (!s.nuvrel.empty()) return a.CreateThreadInNuvrel(c, s.district, s.nuvrel, s.title, s.body, s.tags);
  return a.CreateThread(c, s.district, s.title, s.body, s.tags);
}

// Fills only the pointer that belongs to the mode; the others stay null. The form id and mode are
// added by cmdSend.
composeDoneMsg send(client::API& a, const Context& c, const composeSend& s) {
  composeDoneMsg out;
  switch (s.mode) {
    case modeThread: {
      auto r = sendThread(a, c, s);
      out.thread = kept(r, out.err);
      break;
    }
    case modeReply: {
      auto r = s.ackVersion.empty() ? a.Reply(c, s.threadID, s.body, s.parentID)
                                    : a.ReplyAck(c, s.threadID, s.body, s.parentID, s.ackVersion);
      out.post = kept(r, out.err);
      break;
    }
    case modeEdit: {
      auto r = a.EditPost(c, s.postID, s.body);
      out.post = kept(r, out.err);
      break;
    }
    case modeDMReply: {
      auto r = a.ReplyDM(c, s.convID, s.body);
      out.dm = kept(r, out.err);
      break;
    }
    case modeDM: {
      // In this mode the title holds the recipient. It is stored before the call, so a failed send
      // names it too.
      out.to = recipientOf(s.title);
      auto r = s.reThread != 0 ? a.SendDMAbout(c, out.to, s.body, s.reThread, s.ackVersion) : a.SendDM(c, out.to, s.body);
      out.dm = kept(r, out.err);
      break;
    }
    // Of the composeMode values only modeAppeal is left for this branch.
    default: {
      auto r = a.CreateAppeal(c, s.actionID, s.body);
      out.appeal = kept(r, out.err);
      break;
    }
  }
  return out;
}

}  // namespace

std::string recipientOf(std::string_view title) {
  std::string_view t = strutil::TrimSpace(title);
  if (!t.empty() && t.front() == '@') t.remove_prefix(1);
  return std::string(t);
}

composeSend sendOf(Model& m, const composer& c) {
  composeSend s{.mode = c.mode, .title = c.titleEd.text(), .body = c.bodyEd.text()};
  s.threadID = c.threadID;
  s.parentID = c.parentID;
  s.postID = c.postID;
  s.convID = c.convID;
  s.actionID = c.actionID;
  s.reThread = c.reThread;
  s.ackVersion = c.ackVersion;
  s.connected = c.connected;
  if (c.mode == modeThread) {
    s.district = c.district;
    s.nuvrel = nuvrelSlug(c);
    // A subnuvrel is sent only together with its nuvrel.
    if (!s.nuvrel.empty()) s.subnuvrel = c.subnuvrel;
    s.place = placePath(c);
    s.tags = c.chosenTags();
    s.agentsMay = c.agentsMay && c.hasField(fieldAgents);
    // Only a listing's fields are shown, so only a listing sends what they hold.
    if (listingNuvrel(c, m)) s.listing = listingInput(c).value;
  }
  return s;
}

term::Cmd cmdCompose(Model& m, const composer& c) { return cmdSend(m, c.id(), sendOf(m, c)); }

term::Cmd cmdSend(Model& m, formID form, composeSend s) {
  if (!m.d.API) return {};
  // Only threads and replies carry these marks; the other modes never do.
  if (s.mode != modeThread) {
    s.nuvrel.clear();
    s.subnuvrel.clear();
    s.listing.reset();
  }
  Context cx = ctx(m.d);
  if (s.connected && (s.mode == modeThread || s.mode == modeReply)) cx = client::WithConnected(cx);
  if (s.agentsMay) cx = client::WithAgentsMayAnswer(cx);
  return [api = m.d.API, cx, form, s = std::move(s)]() -> term::Msg {
    composeDoneMsg out = send(*api, cx, s);
    out.c = form;
    out.mode = s.mode;
    return out;
  };
}

}  // namespace nuvrel::tui
