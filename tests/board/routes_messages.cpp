// Direct messages, read positions, unread badges and presence.
#include <algorithm>

#include "board/routes.hpp"
#include "board/routes_content.hpp"

namespace nuvrel::testboard {

namespace {

// Expects `me` to be one of the two members; for an outsider it would return the first member.
std::int64_t peerOf(const Conversation& cv, std::int64_t me) {
  return cv.members.first == me ? cv.members.second : cv.members.first;
}

bool memberOf(const Conversation& cv, std::int64_t account) {
  return cv.members.first == account || cv.members.second == account;
}

// Someone else's conversation gets the same 404 as an unknown ID, so the answer does not reveal
// that it exists. Handlers that go through here need no membership check of their own.
Conversation& myConversation(Call& c) {
  const auto it = c.state.content.conversations.find(c.ParamID("id"));
  if (it == c.state.content.conversations.end() || !memberOf(it->second, c.me->id)) {
    throw Refusal(404, "not_found", "no such conversation");
  }
  return it->second;
}

// Positions are keyed by account, kind and target, so a thread and a conversation with the same ID
// do not share one. No stored position reads as 0.
std::int64_t lastRead(const State& s, std::int64_t account, const char* kind, std::int64_t target) {
  const auto it = s.content.readStates.find({account, kind, target});
  return it == s.content.readStates.end() ? 0 : it->second.LastReadID;
}

// Messages from the other side after the member's read position.
std::int64_t unreadIn(const State& s, const Conversation& cv, const Account& me) {
  const std::int64_t read = lastRead(s, me.id, "dm", cv.id);
  return std::ranges::count_if(cv.messages,
                               [&](const client::Message& m) { return m.ID > read && m.Author != me.handle; });
}

client::Message addMessage(Call& c, Conversation& cv) {
  const std::string body = c.Str("body");
  const auto limits = c.state.board.value("limits", json::object());
  // The length is in bytes, not characters, and 8000 applies when the board sets no limit. A body
  // of blanks, tabs and line breaks counts as empty.
  if (body.find_first_not_of(" \t\r\n") == std::string::npos || body.size() > limits.value("dm_body_max", 8000u)) {
    throw Refusal(400, "invalid_body", "body is empty or too long");
  }
  client::Message m;
  // The ID is drawn only after the body has passed, so a refused message uses none up.
  m.ID = c.state.NextId();
  m.ConversationID = cv.id;
  m.Author = c.me->handle;
  m.AuthorClass = c.me->cls;
  m.Body = body;
  m.CreatedAt = At(c.state.NowMs());
  cv.messages.push_back(m);
  // The other member's client hears of it at once, as from the service.
  if (c.state.live) {
    // The event carries IDs and the author but no text, so a client has to read the conversation
    // to show the message. It is sent after the message is stored, so that read can find it.
    c.state.live->Emit({{"kind", "dm_message"}, {"conversation_id", cv.id}, {"dm_message_id", m.ID},
                        {"author", m.Author}, {"author_class", m.AuthorClass}});
  }
  return m;
}

std::int64_t lastMessageOf(const Conversation& cv) { return cv.messages.empty() ? 0 : cv.messages.back().ID; }

// Hiding records the last message ID of that moment. Hidden through 12, the conversation stays
// away while 12 is its last message and returns once 13 arrives.
bool hiddenFor(const Conversation& cv, std::int64_t account) {
  const auto it = cv.hiddenThrough.find(account);
  return it != cv.hiddenThrough.end() && lastMessageOf(cv) <= it->second;
}

Answer conversations(Call& c) {
  // These pointers lead into the stored conversations, which this handler must not add to or
  // remove from while it uses them.
  std::vector<const Conversation*> mine;
  for (const auto& [id, cv] : c.state.content.conversations) {
    if (memberOf(cv, c.me->id) && !hiddenFor(cv, c.me->id)) mine.push_back(&cv);
  }
  auto lastAt = [](const Conversation* cv) { return lastMessageOf(*cv); };
  // The newest last message comes first, judged by message ID; a conversation without messages
  // counts as 0 and sinks to the end.
  std::ranges::sort(mine, [&](auto* a, auto* b) { return lastAt(a) > lastAt(b); });
  const Page p = PageOf(c, mine.size());
  client::ConversationPage page;
  page.NextCursor = p.next;
  // Only the conversations on this page are built, so peers and unread counts are not worked out
  // for the rest.
  for (std::size_t i = p.begin; i < p.end; ++i) {
    const Conversation& cv = *mine[i];
    client::Conversation out;
    out.ID = cv.id;
    // If the other account no longer resolves, the conversation is still listed, with the peer
    // left blank.
    if (const Account* peer = c.state.FindId(peerOf(cv, c.me->id)); peer != nullptr) {
      out.With = {.Handle = peer->handle, .Class = peer->cls, .IsBot = peer->cls == "agent", .SponsorOrg = {}};
    }
    if (!cv.messages.empty()) {
      const auto& m = cv.messages.back();
      out.LastMessage = {.ID = m.ID, .Author = m.Author, .BodyPreview = Excerpt(m.Body), .CreatedAt = m.CreatedAt};
    }
    out.Unread = unreadIn(c.state, cv, *c.me);
    page.Conversations.push_back(std::move(out));
  }
  return RecordAnswer(200, page);
}

Answer messages(Call& c) {
  const Conversation& cv = myConversation(c);
  const Page p = PageOf(c, cv.messages.size());
  client::MessagePage page;
  // Messages are paged in stored order, so cursor 0 starts at the oldest.
  page.Messages.assign(cv.messages.begin() + static_cast<std::ptrdiff_t>(p.begin),
                       cv.messages.begin() + static_cast<std::ptrdiff_t>(p.end));
  page.NextCursor = p.next;
  return RecordAnswer(200, page);
}

// Starts the conversation with that handle, or continues the one there is. A message about a
// listing ("re_thread") needs the marketplace acknowledgement.
Answer sendDM(Call& c) {
  const Account& to = FindMember(c.state, c.Str("to"));
  if (to.id == c.me->id) throw Refusal(400, "bad_request", "you cannot message yourself");
  // A null "re_thread" is treated like an absent one. Any other value must be an integer naming a
  // known thread, or the request is refused before a conversation is created.
  if (const auto re = c.Body().find("re_thread"); re != c.Body().end() && !re->is_null()) {
    if (IsMarketplace(FindThread(c.state, IntField(c, "re_thread")))) RequireAck(c, "reply");
  }
  auto& all = c.state.content.conversations;
  // Both accounts are tested without regard to order, so the same conversation is found whichever
  // of the two started it.
  auto it = std::ranges::find_if(
      all, [&](const auto& kv) { return memberOf(kv.second, to.id) && memberOf(kv.second, c.me->id); });
  if (it == all.end()) {
    const std::int64_t id = c.state.NextId();
    // The map key and the conversation's own ID must be the same value: later requests look it up
    // by key, while messages and read positions use the ID.
    it = all.emplace(id, Conversation{id, {c.me->id, to.id}, {}}).first;
  }
  return RecordAnswer(201, addMessage(c, it->second));
}

Answer replyDM(Call& c) { return RecordAnswer(201, addMessage(c, myConversation(c))); }

Answer putReadState(Call& c) {
  client::ReadState rs;
  rs.Kind = c.Str("kind");
  if (rs.Kind != "thread" && rs.Kind != "dm") throw Refusal(400, "bad_request", "kind is thread or dm");
  rs.TargetID = IntField(c, "target_id");
  rs.LastReadID = IntField(c, "last_read_id");
  rs.UpdatedAt = At(c.state.NowMs());
  // Indexing creates an empty slot on first use, so a first position and an update take the same
  // path.
  auto& slot = c.state.content.readStates[{c.me->id, rs.Kind, rs.TargetID}];
  // A read position only moves forward.
  if (slot.LastReadID > rs.LastReadID) rs.LastReadID = slot.LastReadID;
  slot = rs;
  return RecordAnswer(200, rs);
}

Answer unread(Call& c) {
  client::UnreadCounts u;
  for (const auto& [id, cv] : c.state.content.conversations) {
    if (!memberOf(cv, c.me->id)) continue;
    const std::int64_t n = unreadIn(c.state, cv, *c.me);
    u.DMUnread += n;
    // The comparison adds 1 for a conversation with unread messages and 0 otherwise: unread counts
    // of 3, 0 and 2 give 5 messages in 2 conversations.
    u.DMConversationsUnread += n > 0;
  }
  for (const auto& [id, t] : c.state.content.threads) {
    // This counts threads, not posts, and only those the member's feed would show.
    if (SubscribedTo(c.state, c.me->id, t) && SummaryFor(c.state, t, c.me->id).UnreadCount > 0) ++u.FeedThreadsUnread;
  }
  u.RepliesUnread = UnreadReplies(c.state, *c.me);
  return RecordAnswer(200, u);
}

// Who is on: every account holding a live token.
Answer presence(Call& c) {
  // The set folds several tokens of one account into one entry, so a member signed in twice is
  // listed once.
  std::set<std::int64_t> on;
  for (const auto& [token, who] : c.state.tokens) on.insert(who.account);
  client::PresenceList list;
  for (const std::int64_t id : on) {
    const Account* a = c.state.FindId(id);
    if (a == nullptr) continue;
    std::int64_t followers = 0;
    // Each follower's set holds an account at most once, so contains adds 0 or 1 per follower.
    for (const auto& [follower, followed] : c.state.content.follows) followers += followed.contains(id);
    list.Users.push_back(
        {.Handle = a->handle, .Class = a->cls, .IsBot = a->cls == "agent", .FollowerCount = followers});
  }
  list.Count = static_cast<std::int64_t>(list.Users.size());
  return RecordAnswer(200, list);
}

Answer districtActivity(Call& c) {
  // The window is 24 hours, 86,400,000 ms, back from now; a post made exactly at its start still
  // counts.
  const std::int64_t since = c.state.NowMs() - 24LL * 3600 * 1000;
  std::vector<client::DistrictActivity> out;
  for (const auto& d : c.state.content.districts) {
    client::DistrictActivity a{.District = d.Slug, .Zone = d.Zone, .Posts24h = 0, .LastActivity = {}};
    for (const auto& [id, t] : c.state.content.threads) {
      if (t.District != d.Slug) continue;
      // Activity starts at the epoch, so a district without threads reports that time and 0 posts.
      a.LastActivity = std::max(a.LastActivity, t.LastActivity);
      a.Posts24h += std::ranges::count_if(t.Posts, [&](const client::Post& p) { return Ms(p.CreatedAt) >= since; });
    }
    out.push_back(a);
  }
  return RawJSON(200, R"({"districts":)" + client::json::Encode(out) + "}");
}

// Hidden for the member only, until a newer message arrives. One the member is not in hides nothing.
Answer hideConversation(Call& c) {
  if (!c.req.body.empty()) throw Refusal(400, "bad_request", "no body expected");
  const auto it = c.state.content.conversations.find(c.ParamID("id"));
  if (it != c.state.content.conversations.end() && memberOf(it->second, c.me->id)) {
    // Marks only this member's side; the other member's list is unchanged. An empty conversation
    // is marked through 0 and returns with its first message.
    it->second.hiddenThrough[c.me->id] = lastMessageOf(it->second);
  }
  return NoContent();
}

}  // namespace

void AddMessageRoutes(Router& r) {
  r.Add("GET", "/v1/dms", Access::Member, conversations);
  r.Add("POST", "/v1/dms", Access::Member, sendDM);
  r.Add("GET", "/v1/dms/{id}/messages", Access::Member, messages);
  r.Add("POST", "/v1/dms/{id}/messages", Access::Member, replyDM);
  r.Add("POST", "/v1/dms/{id}/hide", Access::Member, hideConversation);
  r.Add("PUT", "/v1/read-state", Access::Member, putReadState);
  r.Add("GET", "/v1/me/unread", Access::Member, unread);
  r.Add("GET", "/v1/presence", Access::Member, presence);
  r.Add("GET", "/v1/presence/districts", Access::Member, districtActivity);
}

}  // namespace nuvrel::testboard
