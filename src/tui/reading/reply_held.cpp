/*
 * Keeps two sets of post ids in m.rattn: held, the replies already known, and unkept, those taken
 * live that no page has shown yet. takeReply adds to both, and a page that contains the reply
 * takes it out of unkept.
 */
#include "tui/reading/reply_held.hpp"

#include "base/context.hpp"
#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/records_social.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"

namespace nuvrel::tui {

namespace {

std::vector<int64_t> postsOf(const client::RepliesPage& page) {
  std::vector<int64_t> out;
  out.reserve(page.Items.size());
  for (const auto& r : page.Items) out.push_back(r.PostID);
  return out;
}

void hold(Model& m, const std::vector<int64_t>& posts) {
  for (int64_t p : posts) {
    // Ids of 0 or less are not kept, and replyHeld denies them too, so replies without an id do
    // not pass for one another.
    if (p <= 0) continue;
    m.rattn.held.insert(p);
    m.rattn.unkept.erase(p);
  }
}

}  // namespace

term::Cmd savedRepliesHeld(Model& m) {
  if (!m.d.Layer || !m.d.Layer->Cache) return {};
  return [store = m.d.Layer->Cache]() -> term::Msg {
    auto e = store->Replies();
    if (!e) return {};
    return repliesHeldMsg{postsOf(e->Value)};
  };
}

void onRepliesHeld(Model& m, const repliesHeldMsg& msg) { hold(m, msg.posts); }

void holdReplies(Model& m, const client::RepliesPage& page) { hold(m, postsOf(page)); }

bool replyHeld(const Model& m, int64_t post) { return post > 0 && m.rattn.held.contains(post); }

void takeReply(Model& m, int64_t post) {
  if (post <= 0) return;
  m.rattn.held.insert(post);
  m.rattn.unkept.insert(post);
}

term::Cmd keepReplies(Model& m) {
  return refresh(m, "kept replies", false, [&m](bool) {
    return layerCmd(
        m.d, [](const cache::Layer& l, const Context& c) { return l.RefreshReplies(c); },
        [](client::RepliesPage p, bool, const Error& err) -> term::Msg {
          // On failure the ids stay in unkept, which gives keepRepliesAtEnd a reason to try again.
          if (err) return {};
          return repliesHeldMsg{postsOf(p)};
        });
  });
}

void keepRepliesAtEnd(Model& m, std::chrono::steady_clock::duration limit) {
  if (m.rattn.unkept.empty() || m.signedOut || !m.d.Layer || !m.d.Layer->Cache) return;
  // The fetch runs here directly, not as a command, so the limit bounds how long the exit waits.
  Context c = Context::Background().WithTimeout(limit);
  if (auto r = m.d.Layer->RefreshReplies(c)) holdReplies(m, r->Value);
  c.Cancel();
}

}  // namespace nuvrel::tui
