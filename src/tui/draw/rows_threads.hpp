// Row records of threads and posts: board records cleaned for display, raw keys kept for requests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tui/draw/rows.hpp"
#include "tui/draw/rows_agents.hpp"
#include "tui/draw/rows_places.hpp"
#include "tui/draw/rows_questions.hpp"

namespace nuvrel::client {
struct ThreadSummary;
struct Post;
struct NuvrelRef;
}  // namespace nuvrel::client

namespace nuvrel::tui {

struct threadRow {
  int64_t ID = 0;
  std::string District{};
  std::string Title{};
  std::string Author{};
  bool Bot = false;
  int64_t Created = 0;  // Unix ms
  int64_t Last = 0;     // Unix ms
  bool Pinned = false;
  bool TitleHidden = false;
  int64_t TitleRule = 0;
  int64_t Replies = 0;
  int64_t Boosts = 0;
  bool Boosted = false;
  std::vector<std::string> Tags{};
  int64_t Unread = 0;
  int64_t LastPost = 0;
  std::string Nuvrel{};
  std::string NuvrelKey{};
  std::string Subnuvrel{};  // "s/<slug>"
  std::string SubnuvrelKey{};
  bool SubHeld = false;
  bool Market = false;
  std::string PlaceKey{};  // the place path, when the trail is not empty
  std::vector<placeCrumb> PlaceTrail{};
  std::string AuthorKey{};
  std::string DistrictKey{};
  std::vector<tagPair> TagPairs{};
  std::string Src{};  // set by mixed lists: where the row came from
  int64_t Post = 0;   // set by lists whose rows open a thread at one post
  std::string For{};
  std::string ForKey{};
  std::optional<listingRow> Listing{};
  std::optional<feedbackRow> Feedback{};
  std::string Ad{};        // label of the author's sponsor
  std::string ThreadAd{};  // label of a sponsored thread
  std::string Question{};  // question phase
  bool operator==(const threadRow&) const = default;
};

// A post is exactly one of: muted, hidden under a rule, visible. Muted and hidden rows carry no author
// and no body.
struct postRow {
  int64_t ID = 0;
  std::optional<int64_t> Parent{};
  int64_t Created = 0;
  bool Hidden = false;
  std::string Rule{};
  int64_t RuleID = 0;
  int Expandable = -1;  // -1 not said, 0 no, 1 yes
  std::string Author{};
  bool Bot = false;
  std::string Body{};
  std::string Sent{};  // the text as the board sent it when Body differs (cut or cleaned); else empty
  bool Edited = false;
  bool Deleted = false;
  std::string Muted{};  // "keyword", "user" or "muted"
  std::string AuthorKey{};
  std::string For{};
  std::string Ad{};
  bool Connected = false;
  int AQ = 0;  // 0 an ordinary post; the reader marks agent answers
  bool operator==(const postRow&) const = default;
};

// A nuvrel reference as shown (its title on one line, else its cleaned slug) and its raw slug; both
// empty without a reference or with an empty slug.
struct nuvrelName {
  std::string show{};
  std::string key{};
};
struct nuvrelName nuvrelNameOf(const std::optional<client::NuvrelRef>& n);

threadRow rowThread(const client::ThreadSummary& t);
std::vector<threadRow> rowThreads(const std::vector<client::ThreadSummary>& ts);
postRow rowPost(const client::Post& p);

}  // namespace nuvrel::tui
