/*
 * Fills a test board's State from JSON. The given document is laid over a built-in seed, its times
 * are moved towards the present if asked, and the sections are then loaded in a fixed order.
 * Accounts go in before invites, agents and blocks, because those look their accounts up by
 * handle. The loaders report bad input by throwing; LoadSeed turns that into a failed Status, and
 * whatever was loaded up to then stays in the State.
 */
#include "board/seed.hpp"

#include <fmt/format.h>

#include "board/signin.hpp"

namespace nuvrel::testboard {

namespace {

// The length is checked before the copy because std::copy writes as many bytes as were decoded,
// with no check against the size of `pub`.
PublicKey keyFrom(const json& k) {
  const auto raw = FromBase64(k.at("public_key").get<std::string>());
  if (!raw || raw->size() != 32) throw std::invalid_argument("public_key must be standard base64 of 32 bytes");
  PublicKey pub;
  std::copy(raw->begin(), raw->end(), pub.begin());
  return pub;
}

// Only the handle is required. Class, role, trust, creation time and invite limit keep what
// AddAccount gave them when the document leaves them out.
void loadAccount(State& s, const json& j) {
  Account* a = s.AddAccount(j.at("handle").get<std::string>());
  if (a == nullptr) throw std::invalid_argument("handle " + j.at("handle").get<std::string>() + " appears twice");
  a->cls = j.value("class", a->cls);
  a->role = j.value("role", a->role);
  a->trust = j.value("trust_level", a->trust);
  a->createdAt = j.value("created_at", a->createdAt);
  // A seeded member has read the terms in force unless the fixture says otherwise.
  a->termsAcknowledged = j.value("terms_acknowledged", s.TermsVersion());
  a->inviteLimit = j.value("invite_limit", a->inviteLimit);
  a->bio = j.value("bio", "");
  a->sponsor = j.value("sponsor", "");
  a->revoked = j.value("revoked", false);
  a->standing = j.value("standing", json());
  for (const auto& k : j.value("keys", json::array())) {
    DeviceKey& key = s.AddKey(*a, keyFrom(k), k.value("label", ""), k.value("temporary", false));
    key.expiresAt = k.value("expires_at", std::int64_t{0});
  }
  if (const auto ban = j.find("ban"); ban != j.end()) {
    // Having a "ban" member is what bans: an empty object gives a ban dated now, with rule 0 and
    // no texts.
    a->ban.banned = true;
    a->ban.bannedAt = ban->value("banned_at", s.NowMs());
    a->ban.ruleId = ban->value("rule_id", std::int64_t{0});
    a->ban.ruleKey = ban->value("rule_key", "");
    a->ban.ruleTitle = ban->value("rule_title", "");
    a->ban.noAppeal = ban->value("no_appeal", false);
    // This limit belongs to the whole State, not to the account, so with several bans the last
    // positive value holds; 0 or a missing one changes nothing.
    if (const int max = ban->value("statement_max", 0); max > 0) s.statementMax = max;
  }
}

// A bare code is the board's own; an object may name its maker and its redeemer.
void loadInvite(State& s, const json& j) {
  if (j.is_string()) {
    s.AddInvite(j.get<std::string>(), 0);
    return;
  }
  // Maker 0 stands for the board itself, and stays when "by" is missing or empty.
  std::int64_t maker = 0;
  if (const auto by = j.value("by", ""); !by.empty()) {
    const Account* a = s.FindHandle(by);
    if (a == nullptr) throw std::invalid_argument("invite by unknown account " + by);
    maker = a->id;
  }
  Invite& inv = s.AddInvite(j.at("code").get<std::string>(), maker);
  inv.createdAt = j.value("created_at", inv.createdAt);
  inv.redeemed = j.value("redeemed", false);
  inv.redeemedBy = j.value("redeemed_by", "");
  inv.redeemedAt = j.value("redeemed_at", std::int64_t{0});
  // A named redeemer outweighs "redeemed": false in the document.
  if (!inv.redeemedBy.empty()) inv.redeemed = true;
}

// Goes by the key alone, so it also matches "redeemed_by", which holds a handle; eachTime's
// integer test keeps such text out.
bool timeKey(std::string_view key) {
  return key.ends_with("_at") || key.ends_with("_by") || key.ends_with("until") || key == "since" ||
         key == "last_activity";
}

// Calls f on every time of the document, with whether it marks activity (a post or a last activity).
void eachTime(json& j, const std::function<void(json&, bool)>& f) {
  if (j.is_array()) {
    for (auto& v : j) eachTime(v, f);
    return;
  }
  if (!j.is_object()) return;
  for (auto& [key, v] : j.items()) {
    // Zero is how the loaders store a time that is not set, so it is passed over and stays zero
    // after a shift.
    if (v.is_number_integer() && v.get<std::int64_t>() > 0 && timeKey(key)) {
      f(v, key == "created_at" || key == "last_activity");
    } else {
      eachTime(v, f);
    }
  }
}

// An agent of a seeded sponsor, and its public account (an existing account of that handle is kept).
void loadAgent(State& s, const json& j) {
  const std::string by = j.at("sponsor").get<std::string>();
  Account* sponsor = s.FindHandle(by);
  if (sponsor == nullptr) throw std::invalid_argument("agent of unknown sponsor " + by);
  AgentRec a;
  a.handle = j.at("handle").get<std::string>();
  a.bio = j.value("bio", "");
  a.trust = j.value("trust_level", a.trust);
  a.createdAt = j.value("created_at", s.NowMs());
  a.lastUsedAt = j.value("last_used_at", std::int64_t{0});
  a.revoked = j.value("revoked", false);
  a.revokedAt = j.value("revoked_at", std::int64_t{0});
  a.mandate = j.value("marketplace_mandate", json());
  a.postsUsed = j.value("posts_used", std::int64_t{0});
  a.postsLimit = j.value("posts_limit", std::int64_t{0});
  // Copied before AddAccount, so nothing below reads through `sponsor` once another account has
  // been added.
  const std::string sponsorHandle = sponsor->handle;
  const std::int64_t sponsorId = sponsor->id;
  if (Account* acc = s.AddAccount(a.handle)) {
    acc->cls = "agent";
    acc->bio = a.bio;
    acc->sponsor = sponsorHandle;
    acc->revoked = a.revoked;
    acc->createdAt = a.createdAt;
  }
  // The record is stored under the sponsor's id even when the handle already had an account. The
  // move comes last because the account's fields are read from `a`.
  s.agents[sponsorId].push_back(std::move(a));
}

}  // namespace

// Moves every time by one amount, so the gaps between them stay. With the newest activity at 1000
// and now at 5000, all move by 4000, and an expiry at 1500 becomes 5500, still 500 ahead.
void ShiftTimesTo(json& seed, std::int64_t nowMs) {
  std::int64_t newest = 0;
  eachTime(seed, [&](json& v, bool activity) {
    if (activity) newest = std::max(newest, v.get<std::int64_t>());
  });
  // Without any activity `newest` is still 0, and times are never moved back; both cases leave the
  // document as it was.
  if (newest <= 0 || newest >= nowMs) return;
  const std::int64_t by = nowMs - newest;
  eachTime(seed, [by](json& v, bool) { v = v.get<std::int64_t>() + by; });
}

Status LoadSeed(State& s, std::string_view text, bool timesToNow) {
  try {
    // The fixture over the built-in one, section by section.
    json seed = json::parse(DefaultSeed());
    json given = json::parse(text);
    // A given section replaces the built-in one whole: a fixture with one account has just that
    // account, but keeps the built-in rules if it names none.
    for (auto& [name, value] : given.items()) seed[name] = std::move(value);
    // Must come after the merge and before loading, since the loaders copy the times out of
    // `seed`.
    if (timesToNow) ShiftTimesTo(seed, s.NowMs());
    // Throws when the section is missing, so it serves the required ones; optional ones use
    // seed.value with an empty array.
    auto section = [&](const char* name) -> const json& { return seed.at(name); };
    s.board = section("board");
    s.sponsors = section("sponsors");
    s.rules = section("rules");
    for (const auto& a : section("accounts")) loadAccount(s, a);
    for (const auto& inv : section("invites")) loadInvite(s, inv);
    // Optional: the default seed has no agents.
    for (const auto& a : seed.value("agents", json::array())) loadAgent(s, a);
    LoadContent(s, section);
    LoadQuestions(s, seed.value("questions", json::array()));
    // Optional: open problems, served when the board document turns them on.
    s.problems = seed.value("problems", json::array());
    for (const auto& p : s.problems) {
      s.ReserveId(p.at("id").get<std::int64_t>());
      for (const auto& t : p.value("tasks", json::array())) s.ReserveId(t.at("id").get<std::int64_t>());
    }
    // Optional: the default seed blocks nobody. The blocked handle need not be an account.
    for (const auto& j : seed.value("blocks", json::array())) {
      const Account* who = s.FindHandle(j.at("handle").get<std::string>());
      // A block by an unknown handle is skipped, whereas an invite or agent naming an unknown
      // account fails the load.
      if (who == nullptr) continue;
      const std::string them = j.at("blocked").get<std::string>();
      const Account* other = s.FindHandle(them);
      const std::int64_t id = j.at("id").get<std::int64_t>();
      s.ReserveId(id);
      // Agents are loaded by now, so a blocked agent is found here with its class. An unknown
      // handle is kept as written and counts as no agent.
      s.blocks[who->id].push_back({{"id", id},
                                   {"handle", other != nullptr ? other->handle : them},
                                   {"is_agent", other != nullptr && other->cls == "agent"},
                                   {"created_at", j.value("created_at", s.NowMs())}});
    }
  } catch (const std::exception& e) {
    return errors::Fail(fmt::format("test board seed: {}", e.what()));
  }
  return {};
}

}  // namespace nuvrel::testboard
