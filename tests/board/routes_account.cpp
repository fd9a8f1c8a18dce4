// Joining, linking devices and the member's own account, keys, invites and terms.
#include <algorithm>
#include <cctype>

#include "board/routes.hpp"
#include "board/signin.hpp"

namespace nuvrel::testboard {

namespace {

// The limits come from the board document, with 3 and 24 as fallbacks; then "ab" is refused and
// "ab_" passes. The test takes unsigned char because isalnum is undefined for negative values.
void checkHandle(const State& s, const std::string& handle) {
  const int min = BoardLimit(s, "handle_min", 3), max = BoardLimit(s, "handle_max", 24);
  const bool charsOK =
      std::all_of(handle.begin(), handle.end(), [](unsigned char ch) { return std::isalnum(ch) || ch == '_'; });
  if (!charsOK || static_cast<int>(handle.size()) < min || static_cast<int>(handle.size()) > max) {
    throw Refusal(400, "invalid_handle", "a handle is letters, digits and _", {{"min", min}, {"max", max}});
  }
}

// Turns the base64 text into a key and refuses one that any account already holds. It changes
// nothing, so callers can run it before their first change.
PublicKey publicKey(State& s, const std::string& text) {
  const auto raw = FromBase64(text);
  if (!raw || raw->size() != 32) throw Refusal(400, "invalid_public_key", "public_key must be base64 of 32 bytes");
  PublicKey pub;
  std::copy(raw->begin(), raw->end(), pub.begin());
  for (const auto& [id, a] : s.accounts) {
    for (const auto& k : a.keys) {
      if (k.pub == pub) throw Refusal(409, "key_in_use", "this device key already belongs to an account");
    }
  }
  return pub;
}

std::string randomCode() {
  std::string hex = RandomHex(5);
  std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char ch) { return std::toupper(ch); });
  return hex;
}

// Every refusal comes before the invite is marked, so a failed attempt, even one for a taken
// handle, does not use up the code.
Answer registerAccount(Call& c) {
  State& s = c.state;
  const std::string handle = c.Str("handle");
  const std::string inviteCode = c.OptStr("invite_code").value_or("");
  checkHandle(s, handle);
  const PublicKey pub = publicKey(s, c.Str("public_key"));
  if (!c.Bool("attest_18_and_terms")) {
    throw Refusal(400, "attestation_required", "confirm your age and the terms to join");
  }
  // Stays null for an unknown or redeemed code. That matters only on an invite-only board;
  // elsewhere joining goes on, and a valid code is still redeemed.
  Invite* invite = nullptr;
  for (auto& inv : s.invites) {
    if (inv.code == inviteCode && !inv.redeemed) invite = &inv;
  }
  if (s.board.value("invite_only", false) && invite == nullptr) {
    throw Refusal(403, "invalid_invite", "that invite code is unknown or used");
  }
  Account* a = s.AddAccount(handle);
  // AddAccount reports a taken handle by returning null, so this is the last check and the first
  // change in one step.
  if (a == nullptr) throw Refusal(409, "handle_taken", "that handle is taken");
  s.AddKey(*a, pub, "first device", false);
  // Joining attests to the terms in force, so a new member has acknowledged them.
  a->termsAcknowledged = s.TermsVersion();
  if (invite != nullptr) {
    invite->redeemed = true;
    invite->redeemedAt = s.NowMs();
    invite->redeemedBy = a->handle;
  }
  return JsonAnswer(201, {{"id", a->id}, {"handle", a->handle}, {"class", a->cls}});
}

Answer linkDevice(Call& c) {
  State& s = c.state;
  const std::string handle = c.Str("handle");
  const std::string code = c.Str("link_code");
  const std::string label = c.OptStr("label").value_or("");
  const bool temporary = c.Bool("temporary");
  const auto it = s.linkCodes.find(LinkCodeKey(code));
  Account* a = s.FindHandle(handle);
  // All causes share one refusal, so the answer does not tell whether the handle or the code was
  // wrong. The end test comes first because the later ones read the entry. A code is already
  // expired at the exact millisecond of expiresAt.
  if (it == s.linkCodes.end() || a == nullptr || it->second.account != a->id || s.NowMs() >= it->second.expiresAt) {
    throw Refusal(403, "invalid_link_code", "that link code is unknown, used or expired");
  }
  // Checked before the code is erased, so a bad or already used key leaves the link code good for
  // another try.
  const PublicKey pub = publicKey(s, c.Str("public_key"));
  s.linkCodes.erase(it);
  const DeviceKey& k = s.AddKey(*a, pub, label, temporary);
  return JsonAnswer(200, KeyInfoJSON(k, true));
}

// Revokes by key rather than by the single token of this request. A temporary key is deleted as
// well, so that device has to be linked again; a lasting key stays and can sign in anew.
Answer signOut(Call& c) {
  auto& keys = c.me->keys;
  const auto k = std::find_if(keys.begin(), keys.end(), [&](const DeviceKey& d) { return d.id == c.keyId; });
  c.state.RevokeKeyTokens(c.keyId);
  if (k != keys.end() && k->temporary) keys.erase(k);
  return NoContent();
}

Answer issueLinkCode(Call& c) {
  State& s = c.state;
  const std::string code = s.AddLinkCode(c.me->id);
  // The stored entry is found through LinkCodeKey, the same mapping linkDevice applies to what the
  // user types.
  return JsonAnswer(200, {{"code", code}, {"expires_at", s.linkCodes.at(LinkCodeKey(code)).expiresAt}});
}

Answer listKeys(Call& c) {
  json keys = json::array();
  for (const auto& k : c.me->keys) keys.push_back(KeyInfoJSON(k, k.id == c.keyId));
  return JsonAnswer(200, {{"keys", keys}});
}

Answer removeKey(Call& c) {
  const std::int64_t id = c.ParamID("id");
  auto& keys = c.me->keys;
  // Searches only the caller's own keys, so another account's key id gets the same 404 as an
  // unknown one. The key of the current sign-in may be removed too.
  const auto k = std::find_if(keys.begin(), keys.end(), [&](const DeviceKey& d) { return d.id == id; });
  if (k == keys.end()) throw Refusal(404, "not_found", "no such device key");
  keys.erase(k);
  c.state.RevokeKeyTokens(id);
  return NoContent();
}

// Counts invites when created, redeemed or not, so an unused one still takes up part of the limit.
int invitesUsed(const State& s, const Account& a) {
  return static_cast<int>(
      std::count_if(s.invites.begin(), s.invites.end(), [&](const Invite& i) { return i.createdBy == a.id; }));
}

Answer listInvites(Call& c) {
  json list = json::array();
  for (const auto& i : c.state.invites) {
    if (i.createdBy != c.me->id) continue;
    // The code itself is not listed; createInvite's answer is where the member gets it.
    json j = {{"id", i.id}, {"created_at", i.createdAt}, {"redeemed", i.redeemed}};
    if (i.redeemedAt != 0) j["redeemed_at"] = i.redeemedAt;
    if (!i.redeemedBy.empty()) j["redeemed_by"] = i.redeemedBy;
    list.push_back(std::move(j));
  }
  // The limit can lie below the number already made, so remaining is held at zero: limit 3 with 5
  // used gives 0, not -2.
  const int used = invitesUsed(c.state, *c.me);
  return JsonAnswer(200, {{"invites", list},
                          {"limit", c.me->inviteLimit},
                          {"used", used},
                          {"remaining", std::max(0, c.me->inviteLimit - used)}});
}

Answer createInvite(Call& c) {
  State& s = c.state;
  const int used = invitesUsed(s, *c.me);
  if (used >= c.me->inviteLimit) throw Refusal(403, "invite_limit", "no invites left");
  const Invite& inv = s.AddInvite(randomCode(), c.me->id);
  // used was counted before this invite was added, hence the extra 1: limit 5 with 2 used leaves
  // 2.
  return JsonAnswer(
      200,
      {{"id", inv.id}, {"code", inv.code}, {"created_at", inv.createdAt}, {"remaining", c.me->inviteLimit - used - 1}});
}

Answer ackTerms(Call& c) {
  // Stored as sent, without comparing it to the version in force.
  c.me->termsAcknowledged = c.Str("version");
  return NoContent();
}

}  // namespace

// A missing "limits", a missing name or a value that is not an integer gives the fallback; 24.0 is
// a float in JSON terms and does too.
int BoardLimit(const State& s, const char* name, int fallback) {
  const auto limits = s.board.find("limits");
  if (limits == s.board.end() || !limits->is_object()) return fallback;
  const auto v = limits->find(name);
  return v != limits->end() && v->is_number_integer() ? v->get<int>() : fallback;
}

// Handlers under Access::Member may use c.me without a check, since Dispatch answers 401 before
// calling them if there is no account. Under Access::Public it stays null.
void AddAccountRoutes(Router& r) {
  r.Add("POST", "/v1/auth/register", Access::Public, registerAccount);
  r.Add("POST", "/v1/auth/link", Access::Public, linkDevice);
  r.Add("POST", "/v1/auth/signout", Access::Member, signOut);
  r.Add("POST", "/v1/auth/link-codes", Access::Member, issueLinkCode);
  r.Add("GET", "/v1/me", Access::Member, [](Call& c) { return JsonAnswer(200, MeJSON(c.state, *c.me)); });
  r.Add("GET", "/v1/me/keys", Access::Member, listKeys);
  r.Add("DELETE", "/v1/me/keys/{id}", Access::Member, removeKey);
  r.Add("POST", "/v1/me/terms", Access::Member, ackTerms);
  r.Add("GET", "/v1/invites", Access::Member, listInvites);
  r.Add("POST", "/v1/invites", Access::Member, createInvite);
}

}  // namespace nuvrel::testboard
