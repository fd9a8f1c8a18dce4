// The sign-in exchange and the token-free ban proof, checked exactly as the client builds them.
#include <algorithm>

#include "board/routes.hpp"
#include "board/signin.hpp"

namespace nuvrel::testboard {

namespace {

struct Proven {
  Account* account;
  std::int64_t keyId;
};

// Checks the proof of verify, ban and appeal: "handle", "nonce", "audience" (method "v2" only) and
// "signature" over the message of the method.
Proven checkProof(Call& c) {
  State& s = c.state;
  const std::string handle = c.Str("handle");
  const std::string nonceText = c.Str("nonce");
  const std::optional<std::string> audience = c.OptStr("audience");
  const std::string signature = c.Str("signature");

  // A nonce serves one proof whatever comes of it, so a refused proof cannot be tried again with it.
  const auto it = s.nonces.find(nonceText);
  if (it == s.nonces.end()) throw Refusal(401, "invalid_nonce", "unknown or used challenge; ask for a new one");
  const Nonce nonce = it->second;
  s.nonces.erase(it);
  if (nonce.handle != Lower(handle)) throw Refusal(401, "invalid_nonce", "the challenge was issued for another handle");
  if (s.NowMs() >= nonce.expiresAt) throw Refusal(401, "invalid_nonce", "the challenge has expired; ask for a new one");

  const std::string method = audience ? "v2" : "v1";
  if (!s.AuthOffered(method)) {
    throw Refusal(400, "unsupported_login_method", "this board does not offer login method " + method);
  }
  if (audience && std::find(s.audiences.begin(), s.audiences.end(), *audience) == s.audiences.end()) {
    throw Refusal(401, "invalid_audience", "the proof names another server");
  }
  const auto sig = FromBase64(signature);
  if (!sig || sig->size() != 64) throw Refusal(400, "bad_request", "signature must be standard base64 of 64 bytes");

  const Bytes msg = SignedMessage(method, audience.value_or(""), *FromBase64(nonceText));
  if (Account* a = s.FindHandle(handle)) {
    for (const auto& k : a->keys) {
      if (k.expiresAt != 0 && s.NowMs() >= k.expiresAt) continue;
      if (VerifyEd25519(k.pub, msg, *sig)) return {a, k.id};
    }
  }
  throw Refusal(401, "invalid_credentials", "this device is not known to the account");
}

Answer challenge(Call& c) {
  State& s = c.state;
  const std::string handle = c.Str("handle");
  if (handle.empty()) throw Refusal(400, "bad_request", "missing handle");
  const std::int64_t now = s.NowMs();
  std::erase_if(s.nonces, [now](const auto& kv) { return kv.second.expiresAt <= now; });
  // Unknown handles get a nonce too: the verify step refuses them like an unknown device.
  std::string nonce = Base64(RandomBytes(32));
  s.nonces[nonce] = Nonce{Lower(handle), now + std::chrono::milliseconds(s.nonceLifetime).count()};
  return JsonAnswer(200, {{"nonce", nonce}});
}

Answer verify(Call& c) {
  const Proven p = checkProof(c);
  const Ban& ban = p.account->ban;
  if (ban.banned) {
    json details = json::object();
    if (ban.ruleId != 0) details["rule_id"] = ban.ruleId;
    if (!ban.ruleKey.empty()) details["rule_key"] = ban.ruleKey;
    throw Refusal(403, "account_banned", "this account is banned", details);
  }
  return JsonAnswer(200, {{"token", c.state.NewToken(*p.account, p.keyId)}});
}

Answer logout(Call& c) {
  c.state.tokens.erase(c.token);
  return NoContent();
}

Answer banStatus(Call& c) {
  const Proven p = checkProof(c);
  if (!p.account->ban.banned) throw Refusal(409, "not_banned", "this account is not banned");
  return JsonAnswer(200, BanStatusJSON(c.state, *p.account));
}

Answer banAppeal(Call& c) {
  State& s = c.state;
  // The statement is optional; an empty one is an appeal too.
  const std::string statement = c.Str("statement");
  const Proven p = checkProof(c);
  Ban& ban = p.account->ban;
  if (!ban.banned) throw Refusal(409, "not_banned", "this account is not banned");
  if (ban.noAppeal) throw Refusal(403, "no_appeal", "this ban cannot be appealed");
  if (ban.appeal) throw Refusal(409, "already_appealed", "an appeal was already sent");
  if (static_cast<int>(statement.size()) > s.statementMax) {
    throw Refusal(400, "statement_too_long", "the statement is too long", {{"limit", s.statementMax}});
  }
  ban.appeal = Appeal{.id = s.NextId(), .statement = statement, .createdAt = s.NowMs()};
  return JsonAnswer(200, BanStatusJSON(s, *p.account));
}

}  // namespace

void AddAuthRoutes(Router& r) {
  r.Add("POST", "/v1/auth/challenge", Access::Public, challenge);
  r.Add("POST", "/v1/auth/verify", Access::Public, verify);
  r.Add("POST", "/v1/auth/logout", Access::Member, logout);
  r.Add("POST", "/v1/auth/ban", Access::Public, banStatus);
  r.Add("POST", "/v1/auth/ban/appeal", Access::Public, banAppeal);
}

}  // namespace nuvrel::testboard
