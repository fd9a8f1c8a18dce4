// What the content routes share (routes_threads.cpp, routes_messages.cpp, routes_social.cpp,
// routes_agents.cpp): look-ups that refuse with 404, the member's view of a thread, paging, and
// answers written through the client's JSON mapping.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "board/router.hpp"
#include "client/json.hpp"

namespace nuvrel::testboard {

client::Time At(std::int64_t ms);
std::int64_t Ms(client::Time t);

Answer RawJSON(int status, std::string body);
// One record, or a list of records, in the client's JSON form.
template <class T>
Answer RecordAnswer(int status, const T& value) {
  return RawJSON(status, client::json::Encode(value));
}

client::Zone& FindZone(State& s, const std::string& slug);
client::District& FindDistrict(State& s, const std::string& slug);
client::Thread& FindThread(State& s, std::int64_t id);
// The thread holding the post and the post; refuses an unknown post.
std::pair<client::Thread*, client::Post*> FindPost(State& s, std::int64_t id);
Account& FindMember(State& s, const std::string& handle);

// An integer member of the body; refuses a missing or non-integer one with 400.
std::int64_t IntField(Call& c, std::string_view key);

// The account subscribes to the thread's district or to that district's zone.
bool SubscribedTo(const State& s, std::int64_t account, const client::Thread& t);
// The thread as the member sees it: their boost, unread count and the counts of its posts.
client::ThreadSummary SummaryFor(const State& s, const client::Thread& t, std::int64_t account);
client::ActivityThreadRef ThreadRef(const client::Thread& t);
// Replies to the member's posts and threads not yet seen (routes_social.cpp).
std::int64_t UnreadReplies(const State& s, const Account& me);
// The live event announcing a post (or a thread with its first post), as a member's write makes it;
// with the account whose post or thread it answers, "reply_to" names it unless they wrote it.
nlohmann::json Announcement(std::string_view kind, const client::Thread& t, const client::Post& p,
                            std::string_view answered = {});
// At most 140 bytes of the text, cut on a character boundary.
std::string Excerpt(const std::string& text);

// The marketplace acknowledgement every board starts with (acks.hpp): version, text, agree words.
inline constexpr std::string_view kAckVersion = "3", kAckText = "Trade fairly.", kAckAgree = "I agree";
// Refuses a marketplace write whose "ack_version" is not the one in force, with the `kind` of
// acknowledgement ("listing", "reply" or "mandate") for the member to agree to.
void RequireAck(Call& c, const char* kind);
// A listing, or any thread of a marketplace nuvrel: answering it is a marketplace write.
bool IsMarketplace(const client::ThreadSummary& t);

// One page of a list of `total` items: "cursor" is the offset, "limit" the size (25 when unset,
// at most the board's max_page_limit); next is "" on the last page.
struct Page {
  std::size_t begin = 0, end = 0;
  std::string next{};
};
Page PageOf(const Call& c, std::size_t total);

// A thread list: the threads `keep` admits, filtered by the "tag", "nuvrel" and "subnuvrel"
// query keys, ordered by "sort" ("recent", "top", else pinned first then by activity), one page.
client::ThreadPage ThreadList(Call& c, const std::function<bool(const client::Thread&)>& keep);

}  // namespace nuvrel::testboard
