// Records as the board writes them; keys that are empty and marked so are left out.
#include "board/routes.hpp"

namespace nuvrel::testboard {

// A zero expiresAt means no expiry and is left out, as is "temporary" when false; a reader has to
// take a missing key as that default.
json KeyInfoJSON(const DeviceKey& k, bool current) {
  json j = {{"id", k.id}, {"label", k.label}, {"created_at", k.createdAt}, {"current", current}};
  if (k.temporary) j["temporary"] = true;
  if (k.expiresAt != 0) j["expires_at"] = k.expiresAt;
  return j;
}

// An appeal is available only while the account is banned, appeals are not ruled out and none is
// on record. A decided appeal still counts as on record, so there is no second one.
json BanStatusJSON(const State& s, const Account& a) {
  const Ban& b = a.ban;
  json j = {{"banned", b.banned},
            {"no_appeal", b.noAppeal},
            {"appeal_available", b.banned && !b.noAppeal && !b.appeal},
            {"statement_max", s.statementMax}};
  if (b.bannedAt != 0) j["banned_at"] = b.bannedAt;
  if (b.ruleId != 0) j["rule_id"] = b.ruleId;
  if (!b.ruleKey.empty()) j["rule_key"] = b.ruleKey;
  if (!b.ruleTitle.empty()) j["rule_title"] = b.ruleTitle;
  if (b.appeal) {
    json ap = {{"id", b.appeal->id}, {"created_at", b.appeal->createdAt}};
    if (!b.appeal->decision.empty()) ap["decision"] = b.appeal->decision;
    if (b.appeal->decidedAt != 0) ap["decided_at"] = b.appeal->decidedAt;
    j["appeal"] = std::move(ap);
  }
  return j;
}

json MeJSON(const State& s, const Account& a) {
  json j = {{"id", a.id},     {"handle", a.handle},     {"class", a.cls},
            {"role", a.role}, {"trust_level", a.trust}, {"created_at", a.createdAt}};
  if (!a.termsAcknowledged.empty()) j["terms_acknowledged"] = a.termsAcknowledged;
  j["marketplace"] = {{"accept_agent_dms", a.acceptAgentDMs}};
  // Collects the handles of the account's agents that are not revoked and whose mandate is paused.
  // The is_object test has to come first, because value() throws on JSON that is not an object.
  json waiting = json::array();
  if (auto mine = s.agents.find(a.id); mine != s.agents.end()) {
    for (const AgentRec& r : mine->second) {
      if (!r.revoked && r.mandate.is_object() && r.mandate.value("paused", false)) waiting.push_back(r.handle);
    }
  }
  if (!waiting.empty()) j["mandates_to_confirm"] = std::move(waiting);
  return j;
}

}  // namespace nuvrel::testboard
