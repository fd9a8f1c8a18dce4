// The sign-in exchange against the board, signed by hand here with libsodium, so that a fault in the
// board's checks cannot hide behind the same fault in the client.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/build_settings.hpp"
#include "board/board.hpp"
#include "board/fetch.hpp"
#include "board/signin.hpp"

namespace nuvrel::testboard {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

Fetched post(const Board& b, const std::string& path, const json& body, const std::string& token = {}) {
  FetchOptions o;
  o.method = "POST";
  o.body = body.dump();
  o.headers = {"Content-Type: application/json", "Accept: application/json"};
  o.bearer = token;
  o.caPem = b.CaPem();
  return Fetch(b.URL() + path, o);
}

Fetched get(const Board& b, const std::string& path, const std::string& token = {}) {
  FetchOptions o;
  o.bearer = token;
  o.caPem = b.CaPem();
  return Fetch(b.URL() + path, o);
}

// A refused challenge is recorded with EXPECT, since gtest's ASSERT macros cannot be used in a
// function that returns a value. The nonce then comes back as "" if the JSON answer lacks it.
std::string nonceFor(const Board& b, const std::string& handle) {
  const Fetched f = post(b, "/v1/auth/challenge", {{"handle", handle}});
  EXPECT_EQ(f.status, 200) << f.body;
  return json::parse(f.body).value("nonce", "");
}

// The proof as the client builds it: "v2" when an audience is given, else "v1".
json proof(const TestKey& key, const std::string& handle, const std::string& nonce,
           const std::optional<std::string>& audience) {
  // A nonce that does not decode becomes empty bytes, so a proof is still built and the verdict is
  // left to the board.
  const Bytes nonceBytes = FromBase64(nonce).value_or(Bytes{});
  const Bytes msg = SignedMessage(audience ? "v2" : "v1", audience.value_or(""), nonceBytes);
  json body = {{"handle", handle}, {"nonce", nonce}, {"signature", Base64(key.Sign(msg))}};
  // The body names no version. The presence of "audience" is all that marks a v2 proof, and some
  // refused cases below are made by adding or removing just this field.
  if (audience) body["audience"] = *audience;
  return body;
}

// Parsing runs without exceptions, so a body that is not JSON gives "". That matches none of the
// expected codes, and the test fails on a comparison instead of a throw.
std::string codeOf(const Fetched& f) {
  const json j = json::parse(f.body, nullptr, false);
  return j.is_object() && j.contains("error") ? j["error"].value("code", "") : "";
}

// The parameter turns TLS on, so each test runs once over http and once over https. gtest builds a
// new fixture for each run, so bans, clock moves and changed login methods never reach another
// test.
class SignIn : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    auto b = Board::Start({.tls = GetParam()});
    // A fatal failure in SetUp makes gtest skip the test body, which is why the tests can
    // dereference board without checking it.
    ASSERT_TRUE(b) << b.error().text();
    board = std::move(*b);
    ASSERT_TRUE(board->AddAccount({.handle = "ana", .publicKeys = {key.PublicBase64()}}));
  }

  Fetched verify(const json& body) { return post(*board, "/v1/auth/verify", body); }

  TestKey key = TestKey::Random();
  std::unique_ptr<Board> board;
};

TEST_P(SignIn, MessagesUseTheBuildsTags) {
  const Bytes nonce(32, 7);
  const Bytes v1 = SignedMessage("v1", "", nonce);
  // 13 bytes of tag plus 32 of nonce make 45, so a v1 message has no room for an audience. In v2
  // the audience and a newline stand between the tag and the nonce.
  ASSERT_EQ(v1.size(), 45u);
  EXPECT_EQ(std::string(v1.begin(), v1.begin() + 13), settings::AuthTagV1);
  const Bytes v2 = SignedMessage("v2", "https://b.example", nonce);
  EXPECT_EQ(std::string(v2.begin(), v2.end() - 32), std::string(settings::AuthTagV2) + "https://b.example\n");
  // The scheme's default port is left out (443 for https, 80 for http), any other is written, and
  // an IPv6 host gets brackets. Both sides must spell it alike, because the text is part of the
  // signed bytes.
  EXPECT_EQ(AudienceOf("https", "b.example", 443), "https://b.example");
  EXPECT_EQ(AudienceOf("https", "b.example", 8443), "https://b.example:8443");
  EXPECT_EQ(AudienceOf("http", "::1", 80), "http://[::1]");
}

TEST_P(SignIn, ChallengeGivesThirtyTwoRandomBytes) {
  const std::string a = nonceFor(*board, "ana"), b = nonceFor(*board, "ana");
  ASSERT_TRUE(FromBase64(a));
  EXPECT_EQ(FromBase64(a)->size(), 32u);
  EXPECT_NE(a, b);
}

TEST_P(SignIn, RightProofGivesAWorkingToken) {
  for (const bool v2 : {true, false}) {
    const auto audience = v2 ? std::optional(board->Audience()) : std::nullopt;
    // Each round asks for its own nonce, because the first proof uses its nonce up.
    const Fetched f = verify(proof(key, "ana", nonceFor(*board, "ana"), audience));
    ASSERT_EQ(f.status, 200) << f.body;
    const std::string token = json::parse(f.body)["token"];
    const Fetched me = get(*board, "/v1/me", token);
    ASSERT_EQ(me.status, 200) << me.body;
    EXPECT_EQ(json::parse(me.body)["handle"], "ana");
  }
}

TEST_P(SignIn, HandleIgnoresCaseAndLocalhostIsTheSameServer) {
  const std::string scheme = GetParam() ? "https" : "http";
  const std::string audience = AudienceOf(scheme, "localhost", board->Port());
  // The account was added as "ana" while both the challenge and the proof say "Ana". The signed
  // audience says localhost, though the request still goes to the address in board->URL().
  const Fetched f = verify(proof(key, "Ana", nonceFor(*board, "Ana"), audience));
  EXPECT_EQ(f.status, 200) << f.body;
}

TEST_P(SignIn, BadProofsAreRefused) {
  const TestKey stranger = TestKey::Random();
  const std::string aud = board->Audience();
  const std::string otherScheme = GetParam() ? "http" : "https";
  struct Case {
    const char* name;
    std::function<json()> body;
    long status;
    const char* code;
  };
  // Each case spoils one thing in an otherwise right proof. The bodies are lambdas, so a nonce is
  // fetched only when its case runs. An unknown handle still gets a challenge, and its proof is
  // refused with the same code as a wrong key, so the answer does not tell which handles exist.
  const Case cases[] = {
      {"unknown device key", [&] { return proof(stranger, "ana", nonceFor(*board, "ana"), aud); }, 401,
       "invalid_credentials"},
      {"unknown handle", [&] { return proof(key, "bob", nonceFor(*board, "bob"), aud); }, 401, "invalid_credentials"},
      {"another server's audience",
       [&] { return proof(key, "ana", nonceFor(*board, "ana"), "https://board.nuvrel.example"); }, 401,
       "invalid_audience"},
      {"the other scheme",
       [&] { return proof(key, "ana", nonceFor(*board, "ana"), AudienceOf(otherScheme, "127.0.0.1", board->Port())); },
       401, "invalid_audience"},
      {"audience sent but not signed",
       [&] {
         // The signature covers the other server's address while the body claims this board's. The
         // audience check passes, and only the signature check can catch the swap.
         json p = proof(key, "ana", nonceFor(*board, "ana"), "https://board.nuvrel.example");
         p["audience"] = aud;
         return p;
       },
       401, "invalid_credentials"},
      {"v2 signature sent as v1",
       [&] {
         // Without the audience the proof counts as v1, whose message has another tag and no
         // audience, so the v2 signature does not match it.
         json p = proof(key, "ana", nonceFor(*board, "ana"), aud);
         p.erase("audience");
         return p;
       },
       401, "invalid_credentials"},
      {"nonce never issued", [&] { return proof(key, "ana", Base64(RandomBytes(32)), aud); }, 401, "invalid_nonce"},
      {"nonce of another handle", [&] { return proof(key, "ana", nonceFor(*board, "bob"), aud); }, 401,
       "invalid_nonce"},
      {"signature not base64",
       [&] {
         // Malformed fields are a 400, apart from the 401 given to well-formed proofs that fail a
         // check.
         json p = proof(key, "ana", nonceFor(*board, "ana"), aud);
         p["signature"] = "not base64!";
         return p;
       },
       400, "bad_request"},
      {"no signature",
       [&] {
         json p = proof(key, "ana", nonceFor(*board, "ana"), aud);
         p.erase("signature");
         return p;
       },
       400, "bad_request"},
  };
  for (const auto& c : cases) {
    const Fetched f = verify(c.body());
    EXPECT_EQ(f.status, c.status) << c.name << ": " << f.body;
    EXPECT_EQ(codeOf(f), c.code) << c.name;
  }
}

TEST_P(SignIn, NonceServesOneProofAndExpires) {
  const std::string nonce = nonceFor(*board, "ana");
  const json good = proof(key, "ana", nonce, board->Audience());
  EXPECT_EQ(verify(good).status, 200);
  const Fetched replay = verify(good);
  EXPECT_EQ(replay.status, 401);
  EXPECT_EQ(codeOf(replay), "invalid_nonce");

  const json refused = proof(TestKey::Random(), "ana", nonceFor(*board, "ana"), board->Audience());
  EXPECT_EQ(codeOf(verify(refused)), "invalid_credentials");
  json retried = refused;
  // Same nonce, now signed with the account's real key. The only thing left to refuse is the
  // nonce, spent by the failed attempt before.
  retried["signature"] = proof(key, "ana", refused["nonce"], board->Audience())["signature"];
  EXPECT_EQ(codeOf(verify(retried)), "invalid_nonce") << "a refused proof uses up its nonce";

  const json late = proof(key, "ana", nonceFor(*board, "ana"), board->Audience());
  // The nonce is issued before the board's clock moves, so it is 61 seconds old when the proof
  // arrives, with no real waiting.
  board->AdvanceClock(61s);
  EXPECT_EQ(codeOf(verify(late)), "invalid_nonce");
}

TEST_P(SignIn, OnlyOfferedMethodsAreAccepted) {
  board->SetAuthVersions({"v1"});
  EXPECT_EQ(json::parse(get(*board, "/v1/board").body)["auth"]["versions"], json({"v1"}));
  // The v2 proof is right in itself, so the 400 is about the method alone. The v1 proof after it,
  // from the same key, goes through.
  Fetched f = verify(proof(key, "ana", nonceFor(*board, "ana"), board->Audience()));
  EXPECT_EQ(f.status, 400);
  EXPECT_EQ(codeOf(f), "unsupported_login_method");
  EXPECT_EQ(verify(proof(key, "ana", nonceFor(*board, "ana"), std::nullopt)).status, 200);

  board->SetAuthVersions({"v2"});
  f = verify(proof(key, "ana", nonceFor(*board, "ana"), std::nullopt));
  EXPECT_EQ(codeOf(f), "unsupported_login_method");
}

TEST_P(SignIn, TokensEndWithLogoutAndRevocation) {
  // Every call runs a whole new exchange and so gives a new token, or "" when the answer holds
  // none.
  auto signIn = [&] {
    return json::parse(verify(proof(key, "ana", nonceFor(*board, "ana"), board->Audience())).body).value("token", "");
  };
  std::string token = signIn();
  EXPECT_EQ(post(*board, "/v1/auth/logout", json(), token).status, 204);
  Fetched f = get(*board, "/v1/me", token);
  EXPECT_EQ(f.status, 401);
  EXPECT_EQ(codeOf(f), "invalid_token");
  EXPECT_EQ(post(*board, "/v1/auth/logout", json(), token).status, 401) << "a dead token";

  token = signIn();
  ASSERT_TRUE(board->RevokeTokens("ana"));
  EXPECT_EQ(get(*board, "/v1/me", token).status, 401);
  // Revocation ends the tokens that exist at that moment. It does not lock the account, so a token
  // issued afterwards works.
  const auto issued = board->IssueToken("ana");
  ASSERT_TRUE(issued);
  EXPECT_EQ(get(*board, "/v1/me", *issued).status, 200);
}

TEST_P(SignIn, BannedAccountsProveTheirKeyForBanStatusAndAppeal) {
  // Builds a new proof on each call, since a nonce serves once. Extra fields such as the statement
  // are merged in after signing, so the signature does not cover them. The default is an empty
  // object because update() throws on a null value.
  auto ban = [&](const json& extra = json::object()) {
    json body = proof(key, "ana", nonceFor(*board, "ana"), board->Audience());
    body.update(extra);
    return body;
  };
  Fetched f = post(*board, "/v1/auth/ban", ban());
  EXPECT_EQ(f.status, 409);
  EXPECT_EQ(codeOf(f), "not_banned");

  ASSERT_TRUE(board->BanAccount("ana", {.ruleId = 3, .ruleKey = "spam", .ruleTitle = "No spam"}));
  // The key is right, yet a banned account gets 403 and no token. That is why the ban routes take
  // a proof in the body in place of a bearer token.
  f = verify(ban());
  EXPECT_EQ(f.status, 403);
  EXPECT_EQ(codeOf(f), "account_banned");

  f = post(*board, "/v1/auth/ban", ban());
  ASSERT_EQ(f.status, 200) << f.body;
  json status = json::parse(f.body);
  EXPECT_EQ(status["banned"], true);
  EXPECT_EQ(status["rule_key"], "spam");
  EXPECT_EQ(status["appeal_available"], true);
  EXPECT_FALSE(status.contains("appeal"));

  f = post(*board, "/v1/auth/ban/appeal", ban({{"statement", "It was a mistake."}}));
  ASSERT_EQ(f.status, 200) << f.body;
  status = json::parse(f.body);
  EXPECT_EQ(status["appeal_available"], false);
  EXPECT_TRUE(status["appeal"].contains("id"));
  EXPECT_FALSE(status["appeal"].contains("decision"));

  // The first appeal is still undecided here, and a second one is refused even with a new nonce
  // and a valid proof.
  f = post(*board, "/v1/auth/ban/appeal", ban({{"statement", "Again."}}));
  EXPECT_EQ(codeOf(f), "already_appealed");
  f = post(*board, "/v1/auth/ban", proof(TestKey::Random(), "ana", nonceFor(*board, "ana"), board->Audience()));
  EXPECT_EQ(codeOf(f), "invalid_credentials") << "the ban proof checks the key too";
}

INSTANTIATE_TEST_SUITE_P(Transport, SignIn, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "https" : "http"; });

}  // namespace
}  // namespace nuvrel::testboard
