// The board's memory: accounts with their device keys, sign-in nonces and tokens, invites, link
// codes and the board document. One mutex guards it all; the router holds it for a whole request.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/acks.hpp"
#include "board/content.hpp"
#include "board/staff.hpp"

namespace nuvrel::testboard {

class LiveHub;

using json = nlohmann::json;
using PublicKey = std::array<unsigned char, 32>;

struct DeviceKey {
  std::int64_t id = 0;
  std::string label{};
  PublicKey pub{};
  std::int64_t createdAt = 0;
  bool temporary = false;
  std::int64_t expiresAt = 0;  // 0: never
};

struct Appeal {
  std::int64_t id = 0;
  std::string statement{};
  std::string decision{};  // empty while it waits
  std::int64_t createdAt = 0;
  std::int64_t decidedAt = 0;
};

struct Ban {
  bool banned = false;
  std::int64_t bannedAt = 0;
  std::int64_t ruleId = 0;
  std::string ruleKey{};
  std::string ruleTitle{};
  bool noAppeal = false;
  std::optional<Appeal> appeal{};
};

struct Account {
  std::int64_t id = 0;
  std::string handle{};
  std::string cls = "member";
  std::string role{};
  int trust = 1;
  std::int64_t createdAt = 0;
  std::vector<DeviceKey> keys{};
  Ban ban{};
  std::string termsAcknowledged{};
  int inviteLimit = 5;
  // The public profile beyond the handle: seeded, never changed by a route.
  std::string bio{};
  std::string sponsor{};  // an agent's sponsor
  bool revoked = false;
  json standing{};  // null: none
  bool acceptAgentDMs = false;  // agents of listings may write to the member
};

// One of a member's agents; its token is never kept.
struct AgentRec {
  std::string handle{};
  std::string bio{};
  int trust = 1;
  std::int64_t createdAt = 0;
  std::int64_t lastUsedAt = 0;  // 0: never used
  bool revoked = false;
  std::int64_t revokedAt = 0;
  json mandate{};  // null: never granted
  std::int64_t postsUsed = 0, postsLimit = 0;
};

struct Invite {
  std::int64_t id = 0;
  std::string code{};
  std::int64_t createdBy = 0;  // 0: seeded
  std::int64_t createdAt = 0;
  bool redeemed = false;
  std::int64_t redeemedAt = 0;
  std::string redeemedBy{};
};

struct Nonce {
  std::string handle{};  // lower case
  std::int64_t expiresAt = 0;
};

struct LinkCode {
  std::int64_t account = 0;
  std::int64_t expiresAt = 0;
};
// The key of linkCodes: a link code in upper case without its dashes, however it was typed.
std::string LinkCodeKey(std::string_view code);

struct SignedIn {
  std::int64_t account = 0;
  std::int64_t key = 0;
};

std::string Lower(std::string_view s);

class State {
 public:
  State();

  std::mutex mu;

  json board;                            // the board document, served as it stands
  json rules;                            // the rule set, served as it stands (a draft too)
  json sponsors = json::array();         // GET /v1/sponsors
  json problems = json::array();         // open problems with their tasks and results (routes_problems.cpp)
  // GET /v1/radio: two stations on hosts that do not resolve, the second without a status address.
  json radio = json::array({{{"name", "Nuvrel FM"},
                             {"url", "https://radio.example/fm"},
                             {"description", "Talk and music"},
                             {"status_url", "https://radio.example/status"}},
                            {{"name", "Quiet"}, {"url", "https://radio.example/quiet"}}});
  std::vector<std::string> audiences{};  // accepted "v2" audiences
  std::chrono::seconds nonceLifetime{60};
  std::chrono::seconds linkCodeLifetime{600};
  int statementMax = 2000;

  std::shared_ptr<LiveHub> live;  // the live stream and its event log (live_hub.hpp)

  std::map<std::int64_t, Account> accounts;
  std::map<std::string, Nonce> nonces;        // by the nonce text as issued
  std::map<std::string, SignedIn> tokens;     // by token
  std::map<std::string, LinkCode> linkCodes;  // by code
  std::map<std::string, AckInForce, std::less<>> acks;  // changed marketplace acknowledgements, by kind
  std::vector<Invite> invites{};
  std::map<std::int64_t, std::vector<json>> blocks;  // the blocks each account made, by account id
  std::map<std::int64_t, Appeal> appeals;            // appeals against hidden posts, by the hide's action id
  std::map<std::int64_t, std::vector<json>> notices;  // seeded and added notices, by account id
  std::map<std::int64_t, std::vector<AgentRec>> agents;  // each sponsor's agents, by account id
  Content content;                                   // areas, threads, messages and the social graph
  Staff staff;                                       // the staff's queues and switches (routes_staff.cpp)

  // The board's clock: the real time moved by AdvanceClock, in Unix milliseconds.
  std::int64_t NowMs() const;
  // The version of the terms in force; "" when the board document names none.
  std::string TermsVersion() const;
  void AdvanceClock(std::chrono::milliseconds d) { clockOffset_ += d; }
  std::int64_t NextId() { return nextId_++; }
  // Seeded records carry their own numbers: new ones must not reuse them.
  void ReserveId(std::int64_t id) { nextId_ = std::max(nextId_, id + 1); }

  Account* FindHandle(std::string_view handle);  // ignoring case
  Account* FindId(std::int64_t id);
  // A new account; nullptr when the handle is taken.
  Account* AddAccount(std::string handle);
  // A temporary key stops working a day after it is added.
  DeviceKey& AddKey(Account& a, const PublicKey& pub, std::string label, bool temporary);
  // A fresh random token for this account and device key.
  std::string NewToken(const Account& a, std::int64_t keyId);
  void RevokeTokens(std::int64_t account);
  void RevokeKeyTokens(std::int64_t key);
  Invite& AddInvite(std::string code, std::int64_t createdBy);
  // A new link code for the account, written as a member sees it (four groups of four base32
  // characters, the form a link string carries) and kept under LinkCodeKey.
  std::string AddLinkCode(std::int64_t account);
  bool AuthOffered(std::string_view method) const;

 private:
  std::chrono::milliseconds clockOffset_{0};
  std::int64_t nextId_ = 1000;
};

}  // namespace nuvrel::testboard
