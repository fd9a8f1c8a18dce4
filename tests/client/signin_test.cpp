/*
 * Runs the client's sign-in against a small in-process board that issues nonces, verifies real
 * signatures and hands out tokens. A request passes from the Client through FakeTransport to
 * `FakeBoard::handle`, which changes the board's state under its lock; tests then read that state,
 * the sent requests and the MemoryPins record. They cover the choice between "v1" and "v2",
 * refusal of a downgrade, the retry after a 401, logout and ban proofs. The last test checks the
 * byte layout of the signed messages.
 */
#include <sodium.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/build_settings.hpp"
#include "client/client.hpp"
#include "client/errors.hpp"
#include "client/signmsg.hpp"
#include "fake_transport.hpp"
#include "memory_pins.hpp"

namespace nuvrel::client {
namespace {

using testing::Answer;
using testing::FakeTransport;
using testing::MemoryPins;
using Response = Result<netdial::HTTPResponse>;

// The board's side of the sign-in, checking proofs as the real one does.
struct FakeBoard {
  // Held by `handle` for the length of a request. Tests change the other fields without it when no
  // request is running.
  std::mutex mu;
  keystore::Key::PublicKey known{};  // the device key the account knows
  std::vector<std::string> versions{"v1", "v2"};
  int boardStatus = 200;
  size_t nonceLen = 32;
  std::string nonce;
  std::string token;
  int verifies = 0;
  int tokensIssued = 0;
  // Refuses even the current token, while sign-in itself still succeeds and issues new ones.
  bool alwaysRefuse = false;
  int banStatus = 200;
  nlohmann::json lastVerify;
  // Stale-token requests hold here until this many have arrived, so they meet the 401 together.
  int staleGate = 0;
  // Not reset, so once the gate has been met later stale requests pass straight through.
  int staleSeen = 0;
  std::condition_variable staleCv;

  static Response error(int status, std::string_view code) {
    return Answer(status, nlohmann::json{{"error", {{"code", code}, {"message", "refused"}}}}.dump());
  }

  // Rebuilds the message the client should have signed and checks the signature with the known
  // key. An "audience" in the body selects the v2 message; without one the v1 message is used.
  // Malformed input gives false, which the callers turn into a 401.
  bool proofOK(const nlohmann::json& body) {
    // Only the nonce from the latest challenge matches, so a new challenge makes an earlier proof
    // useless.
    if (body.value("nonce", "") != nonce) return false;
    auto n = decodeNonce(nonce);
    if (!n) return false;
    auto msg = body.contains("audience") ? MessageV2(body["audience"].get<std::string>(), *n) : MessageV1(*n);
    std::string sig(64, '\0');
    size_t len = 0;
    std::string sigText = body.value("signature", "");
    // Decoding fails if the text would give more than the 64 bytes of room or has trailing
    // characters; the length check catches a signature that is too short.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(sig.data()), sig.size(), sigText.data(), sigText.size(),
                          nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        len != 64) {
      return false;
    }
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.data()), msg.data(), msg.size(),
                                       known.data()) == 0;
  }

  Response handle(const Context& ctx, const netdial::HTTPRequest& req) {
    // A unique_lock, because the wait further down must release the mutex for the second request
    // to get in.
    std::unique_lock lock(mu);
    std::string path = req.url.substr(req.url.find("/v1/"));
    nlohmann::json body = req.body.empty() ? nlohmann::json() : nlohmann::json::parse(req.body);
    if (path == "/v1/auth/challenge") {
      std::string raw(nonceLen, '\0');
      randombytes_buf(raw.data(), raw.size());
      nonce = Base64({reinterpret_cast<const unsigned char*>(raw.data()), raw.size()});
      return Answer(200, nlohmann::json{{"nonce", nonce}}.dump());
    }
    if (path == "/v1/board") {
      if (boardStatus != 200) return error(boardStatus, "down");
      return Answer(200, nlohmann::json{{"name", "test"}, {"auth", {{"versions", versions}}}}.dump());
    }
    if (path == "/v1/auth/verify") {
      ++verifies;
      lastVerify = body;
      if (!proofOK(body)) return error(401, "invalid_credentials");
      // Tokens count up from "tok-1". Issuing one replaces the last, so the older token is stale
      // from then on.
      token = "tok-" + std::to_string(++tokensIssued);
      return Answer(200, nlohmann::json{{"token", token}}.dump());
    }
    // These routes take a signed proof in the body and need no bearer token, since a banned
    // account cannot be expected to hold one.
    if (path == "/v1/auth/ban" || path == "/v1/auth/ban/appeal") {
      if (!proofOK(body)) return error(401, "invalid_credentials");
      if (banStatus != 200) return error(banStatus, "not_banned");
      return Answer(200, nlohmann::json{{"banned", true},
                                        {"rule_key", "spam"},
                                        {"statement_max", 1000},
                                        {"appeal", {{"id", 5}, {"created_at", 9}}}}
                             .dump());
    }
    std::string auth = testing::HeaderOf(req, "Authorization");
    // Worked out before the wait below. A request that arrived with a stale token still gets its
    // 401, even if another thread signs in while this one waits. The empty check keeps a
    // logged-out board from accepting a bare "Bearer ".
    const bool current = !token.empty() && auth == "Bearer " + token && !alwaysRefuse;
    if (path == "/v1/auth/logout") {
      if (!current) return error(401, "invalid_token");
      token.clear();
      return Answer(204, "");
    }
    if (!current && staleGate > 0) {
      ++staleSeen;
      staleCv.notify_all();
      // Ends when enough requests have arrived, when the caller's context is done, or after 5
      // seconds, so a request that stays alone cannot hang the test.
      staleCv.wait_for(lock, std::chrono::seconds(5), [&] { return staleSeen >= staleGate || ctx.Done(); });
    }
    if (!current) return error(401, "invalid_token");
    return Answer(200, R"({"ok":true})");
  }
};

struct SignIn : ::testing::Test {
  std::shared_ptr<FakeBoard> board = std::make_shared<FakeBoard>();
  // The handler copies the shared pointer, so `board` must be declared before `transport`.
  std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>(
      [b = board](const Context& ctx, const netdial::HTTPRequest& req) { return b->handle(ctx, req); });
  std::shared_ptr<MemoryPins> pins = std::make_shared<MemoryPins>();
  keystore::KeyPtr key = *keystore::GenerateEphemeral();

  void SetUp() override { board->known = key->Public(); }

  // The default base has capitals, a trailing dot, the default port and a path, to show that all
  // of them are dropped from the name that is signed and recorded.
  std::shared_ptr<Client> client(std::string authMin = "", std::string handle = "Ana",
                                 std::string_view base = "https://Board.Example.:443/api") {
    auto c = New(base, std::move(handle), key, {}, transport, pins, std::move(authMin), "");
    EXPECT_TRUE(c);
    return *c;
  }
  // Matches the end of the URL, so the base path does not matter but a query string would prevent
  // a match.
  int sentTo(std::string_view path) {
    int n = 0;
    for (const auto& s : transport->sent()) n += s.req.url.ends_with(path);
    return n;
  }
};

TEST_F(SignIn, V2SignInRecordsTheServer) {
  auto c = client();
  ASSERT_TRUE(c->Login(Context::Background()));
  const API& api = *c;  // the interface reads it without knowing the client
  EXPECT_EQ(api.LoginMethod(), "v2");
  EXPECT_EQ(board->lastVerify["audience"], "https://board.example");
  EXPECT_EQ(board->lastVerify["handle"], "Ana");
  // The request carries the handle as typed, "Ana", while the record holds it in lower case. That
  // is why the client made below for "ana" finds the same entry.
  EXPECT_TRUE(pins->seen.contains({"https://board.example", "ana"}));
  EXPECT_EQ(c->PinWarning(), "");

  // The same server, written differently, later offering only "v1": refused.
  board->versions = {"v1"};
  auto again = client("", "ana", "https://board.example/other");
  auto st = again->Login(Context::Background());
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().text(), "This server no longer offers the login method it used before. Not signing in.");
  EXPECT_EQ(DowngradeDetail(st.error()), "If you trust this server again, delete /cfg/auth-v2-seen.json to reset it.");
  // Still 1 from the first sign-in: the refusal comes before any proof is sent.
  EXPECT_EQ(board->verifies, 1);
}

TEST_F(SignIn, V1WhenThatIsAllTheServerSpeaks) {
  board->versions = {"v1"};
  auto c = client();
  ASSERT_TRUE(c->Login(Context::Background()));
  EXPECT_EQ(c->LoginMethod(), "v1");
  EXPECT_FALSE(board->lastVerify.contains("audience"));
  // A v1 sign-in leaves no entry, since an entry means that the server has offered v2.
  EXPECT_TRUE(pins->seen.empty());
}

TEST_F(SignIn, DowngradeRefusals) {
  board->versions = {"v1"};
  // The minimum alone refuses here, with nothing in the record. The detail is empty because
  // deleting the file would not help.
  auto st = client("v2")->Login(Context::Background());
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().text(),
            "This server only offers the older login method, which this program is set to refuse. Not signing in.");
  EXPECT_EQ(DowngradeDetail(st.error()), "");

  // When only v1 is offered and the record cannot be read, the client cannot rule out a downgrade,
  // so it refuses instead of taking the failure as "not seen".
  pins->unreadable = true;
  st = client()->Login(Context::Background());
  ASSERT_TRUE(IsDowngrade(st.error()));
  EXPECT_TRUE(errors::as<DowngradeError>(st.error())->Unreadable);
  EXPECT_EQ(DowngradeDetail(st.error()),
            "Fix or delete /cfg/auth-v2-seen.json (it is only a record, and deleting it is safe), then start again.");
  EXPECT_EQ(board->verifies, 0);
}

TEST_F(SignIn, AnUnwritableRecordWarnsButSignsIn) {
  // The board still offers v2, so an unreadable record does not block the sign-in; only the failed
  // write is reported.
  pins->unreadable = true;
  pins->unwritable = true;
  auto c = client();
  ASSERT_TRUE(c->Login(Context::Background()));
  EXPECT_EQ(c->PinWarning(),
            "Could not record on this machine that this server uses the newer login method. You are signed in, but "
            "this machine will not refuse the older method from this server until /cfg/auth-v2-seen.json can be "
            "written: fix or delete that file.");
  pins->unreadable = pins->unwritable = false;
  ASSERT_TRUE(c->Login(Context::Background()));
  // A later sign-in that does write the record clears the old warning.
  EXPECT_EQ(c->PinWarning(), "");
}

TEST_F(SignIn, RefusedProofsAndBadAnswers) {
  // The account now knows a different key, so the signature is well formed but does not verify.
  board->known = (*keystore::GenerateEphemeral())->Public();
  auto st = client()->Login(Context::Background());
  ASSERT_FALSE(st);
  EXPECT_TRUE(IsUnknownDevice(st.error()));

  // One byte either side of the required 32. The length is checked before signing, so the count of
  // verify requests must not move.
  for (size_t len : {31u, 33u}) {
    board->nonceLen = len;
    int before = board->verifies;
    st = client()->Login(Context::Background());
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().text(), "unexpected server response: bad nonce");
    EXPECT_EQ(board->verifies, before);
  }

  board->nonceLen = 32;
  // An HTTP error from "/v1/board" during sign-in counts as offline, although the server did
  // answer.
  board->boardStatus = 503;
  st = client()->Login(Context::Background());
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().text(), "server unavailable: the board answered HTTP 503");
  EXPECT_TRUE(IsOffline(st.error()));

  // New accepts a missing key or an empty handle; the error comes at Login, when they are needed.
  EXPECT_EQ(New("https://b.example", "ana", nullptr, {}, transport, pins, "", "")
                .value()
                ->Login(Context::Background())
                .error()
                .text(),
            "no key available");
  EXPECT_EQ(client("", "")->Login(Context::Background()).error().text(), "no handle configured");
}

TEST_F(SignIn, AuthedSignsInFirstAndRetriesOnceAfter401) {
  auto c = client();
  ASSERT_TRUE(c->authed(Context::Background(), "GET", "/v1/me", nullptr, std::nullopt, nullptr));
  EXPECT_EQ(board->verifies, 1);
  // The client held no token, so it signed in first and then sent the request with the token just
  // issued.
  EXPECT_EQ(testing::HeaderOf(transport->sent().back().req, "Authorization"), "Bearer tok-1");

  board->alwaysRefuse = true;
  auto st = c->authedS(Context::Background(), "GET", "/v1/me", nullptr, std::nullopt, nullptr);
  ASSERT_FALSE(st);
  EXPECT_EQ(AsAPIError(st.error())->Status, 401);
  EXPECT_EQ(board->verifies, 2);
  // One request from the first call, then the refused try and its single retry: 1 + 2 = 3. The
  // verify count likewise goes from 1 to 2, so a second 401 does not start another round.
  EXPECT_EQ(sentTo("/v1/me"), 3);

  // The fresh sign-in fails: its error, not the 401.
  board->known = (*keystore::GenerateEphemeral())->Public();
  st = c->authedS(Context::Background(), "GET", "/v1/me", nullptr, std::nullopt, nullptr);
  EXPECT_TRUE(IsUnknownDevice(st.error()));
}

TEST_F(SignIn, TwoRequestsRefusedTogetherSignInOnce) {
  auto c = client();
  ASSERT_TRUE(c->Login(Context::Background()));
  {
    std::lock_guard lock(board->mu);
    board->token = "rotated";  // the held token is now stale
    // Holds both requests until each has been sent with the old token. Without this, one could
    // finish its sign-in before the other started, and the test would prove nothing.
    board->staleGate = 2;
  }
  std::atomic<int> ok{0};
  {
    // Both threads join at the end of this block, so the counts below are read after all requests
    // are done.
    std::jthread a(
        [&] { ok += bool(c->authed(Context::Background(), "GET", "/v1/me", nullptr, std::nullopt, nullptr)); });
    std::jthread b(
        [&] { ok += bool(c->authed(Context::Background(), "GET", "/v1/me", nullptr, std::nullopt, nullptr)); });
  }
  EXPECT_EQ(ok, 2);
  EXPECT_EQ(board->verifies, 2);  // the first sign-in and exactly one more
}

TEST_F(SignIn, Logout) {
  auto c = client();
  ASSERT_TRUE(c->Logout(Context::Background()));
  EXPECT_EQ(transport->sent().size(), 0u);

  ASSERT_TRUE(c->Login(Context::Background()));
  ASSERT_TRUE(c->Logout(Context::Background()));
  EXPECT_EQ(testing::HeaderOf(transport->sent().back().req, "Authorization"), "Bearer tok-1");
  EXPECT_TRUE(transport->sent().back().req.body.empty());

  // A dead token counts as logged out; nothing is sent afterwards.
  ASSERT_TRUE(c->Login(Context::Background()));
  // The board now answers the logout with a 401, which the client must treat as success and drop
  // its token.
  board->token = "other";
  ASSERT_TRUE(c->Logout(Context::Background()));
  size_t sent = transport->sent().size();
  ASSERT_TRUE(c->Logout(Context::Background()));
  EXPECT_EQ(transport->sent().size(), sent);
}

TEST_F(SignIn, BanProofLeavesTheTokenAlone) {
  auto c = client();
  // Makes its own challenge and signs a proof, but does not go through "/v1/auth/verify". The
  // checks below show that no token, login method or record entry results from it.
  auto ban = c->BanStatus(Context::Background());
  ASSERT_TRUE(ban) << ban.error().text();
  EXPECT_TRUE(ban->Banned);
  EXPECT_EQ(ban->RuleKey, "spam");
  EXPECT_EQ(ban->StatementMax, 1000);
  ASSERT_TRUE(ban->Appeal);
  EXPECT_EQ(ban->Appeal->ID, 5);
  EXPECT_EQ(board->verifies, 0);
  EXPECT_EQ(c->LoginMethod(), "");
  EXPECT_TRUE(pins->seen.empty());

  // The quotes check that the statement is escaped on the way into JSON.
  auto appeal = c->BanAppeal(Context::Background(), "I am sorry \"really\"");
  ASSERT_TRUE(appeal);
  auto body = nlohmann::json::parse(transport->sent().back().req.body);
  EXPECT_EQ(body["statement"], "I am sorry \"really\"");
  EXPECT_EQ(body["audience"], "https://board.example");

  board->banStatus = 409;
  EXPECT_TRUE(IsNotBanned(c->BanStatus(Context::Background()).error()));
}

TEST(SignMessage, Layout) {
  Nonce n;
  // Each byte equals its index, so a shifted or reordered nonce would not compare equal.
  for (size_t i = 0; i < n.size(); ++i) n[i] = static_cast<unsigned char>(i);
  auto v1 = MessageV1(n);
  // A 13-byte tag followed by the 32-byte nonce.
  ASSERT_EQ(v1.size(), 45u);
  EXPECT_EQ(std::string(v1.begin(), v1.begin() + 13), settings::AuthTagV1);
  EXPECT_TRUE(std::equal(n.begin(), n.end(), v1.begin() + 13));

  auto v2 = MessageV2("https://b.example", n);
  // Tag, 17-byte audience, newline and nonce make 63 bytes. The newline is at index 30, so the
  // nonce starts at 31.
  ASSERT_EQ(v2.size(), 13u + 17u + 1u + 32u);
  EXPECT_EQ(std::string(v2.begin(), v2.begin() + 13), settings::AuthTagV2);
  EXPECT_EQ(std::string(v2.begin() + 13, v2.begin() + 31), "https://b.example\n");
  EXPECT_TRUE(std::equal(n.begin(), n.end(), v2.begin() + 31));
}

}  // namespace
}  // namespace nuvrel::client
