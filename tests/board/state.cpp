/*
 * Looks up and changes the board's accounts, device keys, tokens, invites and link codes, all held
 * in memory. New accounts, keys and invites draw their ids from one shared counter and their times
 * from NowMs, so advancing the clock moves later stamps and expiries together. Tokens hold account
 * and key ids, which lets them be revoked by either. Nothing here locks mu; the caller must
 * already hold it when threads share the state.
 */
#include "board/state.hpp"

#include <algorithm>
#include <cctype>

#include "base/atomicfile.hpp"
#include "board/signin.hpp"

namespace nuvrel::testboard {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

State::State() = default;

std::string State::TermsVersion() const {
  // A board that is null or lacks a terms object yields "" here, as find then returns end().
  const auto t = board.find("terms");
  return t != board.end() && t->is_object() ? t->value("version", "") : "";
}

std::int64_t State::NowMs() const {
  auto now = std::chrono::system_clock::now() + clockOffset_;
  return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
}

// Scans all accounts and lowers both sides for the comparison, so the stored handle keeps the case
// it was given.
Account* State::FindHandle(std::string_view handle) {
  const std::string want = Lower(handle);
  for (auto& [id, a] : accounts) {
    if (Lower(a.handle) == want) return &a;
  }
  return nullptr;
}

Account* State::FindId(std::int64_t id) {
  auto it = accounts.find(id);
  return it == accounts.end() ? nullptr : &it->second;
}

Account* State::AddAccount(std::string handle) {
  // Checked before NextId, so a refused handle uses up no number. The returned pointer survives
  // later additions, since a map does not move its entries.
  if (FindHandle(handle) != nullptr) return nullptr;
  Account a;
  a.id = NextId();
  a.handle = std::move(handle);
  a.createdAt = NowMs();
  return &accounts.emplace(a.id, std::move(a)).first->second;
}

DeviceKey& State::AddKey(Account& a, const PublicKey& pub, std::string label, bool temporary) {
  DeviceKey k;
  k.id = NextId();
  k.label = std::move(label);
  k.pub = pub;
  k.createdAt = NowMs();
  k.temporary = temporary;
  if (temporary) k.expiresAt = k.createdAt + 24LL * 3600 * 1000;
  // The reference points into the account's vector: adding another key to the same account may
  // invalidate it.
  return a.keys.emplace_back(std::move(k));
}

std::string State::NewToken(const Account& a, std::int64_t keyId) {
  std::string token = "tb_" + RandomHex(24);
  tokens[token] = SignedIn{a.id, keyId};
  return token;
}

void State::RevokeTokens(std::int64_t account) {
  std::erase_if(tokens, [&](const auto& kv) { return kv.second.account == account; });
}

void State::RevokeKeyTokens(std::int64_t key) {
  // Ends only the sign-ins made with this key; the account's other devices keep their tokens.
  std::erase_if(tokens, [&](const auto& kv) { return kv.second.key == key; });
}

Invite& State::AddInvite(std::string code, std::int64_t createdBy) {
  Invite inv;
  inv.id = NextId();
  inv.code = std::move(code);
  inv.createdBy = createdBy;
  inv.createdAt = NowMs();
  return invites.emplace_back(std::move(inv));
}

bool State::AuthOffered(std::string_view method) const {
  const auto auth = board.find("auth");
  // Without a usable list of versions only "v1" counts as offered. A list that is present decides
  // alone: ["v2"] turns "v1" away, and an empty one turns every method away.
  if (auth == board.end() || !auth->is_object()) return method == "v1";
  const auto versions = auth->find("versions");
  if (versions == auth->end() || !versions->is_array()) return method == "v1";
  return std::any_of(versions->begin(), versions->end(),
                     [&](const json& v) { return v.is_string() && v.get<std::string>() == method; });
}

// Link codes.

std::string LinkCodeKey(std::string_view code) {
  std::string out;
  for (unsigned char ch : code) {
    if (ch != '-') out += static_cast<char>(std::toupper(ch));
  }
  return out;
}

std::string State::AddLinkCode(std::int64_t account) {
  static constexpr std::string_view base32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  const std::string hex = fsutil::RandomHex(16);
  std::string code;
  for (std::size_t i = 0; i < 16; ++i) {
    if (i > 0 && i % 4 == 0) code += '-';
    // Two hex digits, one byte, pick each character: "4b" is 75, and 75 % 32 = 11 gives 'L'. As
    // 256 is a multiple of 32, the remainder favours no character.
    code += base32[std::stoul(hex.substr(2 * i, 2), nullptr, 16) % base32.size()];
  }
  // Stored without dashes, so a lookup must pass the typed code through LinkCodeKey too. The
  // expiry is on the board's clock.
  linkCodes[LinkCodeKey(code)] = LinkCode{account, NowMs() + std::chrono::milliseconds(linkCodeLifetime).count()};
  return code;
}

}  // namespace nuvrel::testboard
