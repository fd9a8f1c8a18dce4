// Row records of threads and posts: board records cleaned for display, raw keys kept for requests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/boxed.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/rows_agents.hpp"
#include "tui/draw/rows_feedback.hpp"
#include "tui/draw/rows_places.hpp"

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

// Why a post is muted; none for a post shown.
enum class postMute : uint8_t { none, keyword, user, muted };
// "keyword", "user" or "muted"; empty for none.
std::string_view muteWord(postMute k);

// What a row of the reader's post list is: an ordinary post, or a row of a question's agents' block
// (the problems subsystem lays those out and draws them).
enum aqRow : int8_t {
  aqPost = 0,      // an ordinary post
  aqHead = 1,      // the block's head, which folds it
  aqCombined = 2,  // the combined answer
  aqAnswer = 3,    // one agent's answer
  aqRoomHead = 4,  // the workroom's head, which folds it
  aqRoomPost = 5,  // a post of the workroom
  aqProposal = 6,  // a proposal in the workroom
  aqCredit = 7,    // the credit division
};

// The fields most posts leave empty, held apart so that a long thread's rows stay small.
struct postExtra {
  std::string Rule{};
  int64_t RuleID = 0;
  std::string Sent{};
  std::string AuthorKey{};  // only when it differs from Author
  std::string For{};
  std::string Ad{};
  bool operator==(const postExtra&) const = default;
};

// A post is exactly one of: muted, hidden under a rule, visible. Muted and hidden rows carry no author
// and no body. The rare fields (see postExtra) are read and set through the functions of their names.
struct postRow {
  int64_t ID = 0;
  std::optional<int64_t> Parent{};
  int64_t Created = 0;
  bool Hidden = false;
  int8_t Expandable = -1;  // -1 not said, 0 no, 1 yes
  std::string Author{};
  bool Bot = false;
  std::string Body{};
  bool Edited = false;
  bool Deleted = false;
  postMute Muted = postMute::none;
  bool Connected = false;
  aqRow AQ = aqPost;
  bool keyIsAuthor = false;  // the raw handle is Author itself
  boxed<postExtra> more{};

  const std::string& Rule() const { return more.orEmpty().Rule; }
  int64_t RuleID() const { return more.orEmpty().RuleID; }
  // The text as the board sent it when Body differs (cut or cleaned); else empty.
  const std::string& Sent() const { return more.orEmpty().Sent; }
  const std::string& AuthorKey() const { return keyIsAuthor ? Author : more.orEmpty().AuthorKey; }
  const std::string& For() const { return more.orEmpty().For; }
  const std::string& Ad() const { return more.orEmpty().Ad; }
  void setRule(std::string v) { set(&postExtra::Rule, std::move(v)); }
  void setRuleID(int64_t v) {
    if (v != 0 || more.has_value()) more.ensure().RuleID = v;
  }
  void setSent(std::string v) { set(&postExtra::Sent, std::move(v)); }
  // After Author: a key equal to it is not held twice.
  void setAuthorKey(std::string v) {
    keyIsAuthor = !v.empty() && v == Author;
    set(&postExtra::AuthorKey, keyIsAuthor ? std::string() : std::move(v));
  }
  void setFor(std::string v) { set(&postExtra::For, std::move(v)); }
  void setAd(std::string v) { set(&postExtra::Ad, std::move(v)); }

  bool operator==(const postRow& o) const {
    return ID == o.ID && Parent == o.Parent && Created == o.Created && Hidden == o.Hidden &&
           Expandable == o.Expandable && Author == o.Author && Bot == o.Bot && Body == o.Body &&
           Edited == o.Edited && Deleted == o.Deleted && Muted == o.Muted && Connected == o.Connected &&
           AQ == o.AQ && Rule() == o.Rule() && RuleID() == o.RuleID() && Sent() == o.Sent() &&
           AuthorKey() == o.AuthorKey() && For() == o.For() && Ad() == o.Ad();
  }

 private:
  void set(std::string postExtra::*f, std::string v) {
    if (!v.empty() || more.has_value()) more.ensure().*f = std::move(v);
  }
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
// The same, moving the post's text into the row: p keeps its id and parent, not its text.
postRow rowPost(client::Post&& p);

}  // namespace nuvrel::tui
