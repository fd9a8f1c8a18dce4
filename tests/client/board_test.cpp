// The client against the loopback test board over the real transport.
#include <sodium.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "board/board.hpp"
#include "client/client.hpp"
#include "client/errors.hpp"
#include "client/signmsg.hpp"
#include "memory_pins.hpp"
#include "netdial/transport.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::client {
namespace {

using testboard::Fault;
using testing::MemoryPins;

// Gives each test its own board with one account, "ana", which knows the fixture's key. The
// clients of one test share the pins, so a second client remembers which login method the first
// one saw.
struct AgainstBoard : ::testing::Test {
  std::unique_ptr<testboard::Board> board;
  std::shared_ptr<MemoryPins> pins = std::make_shared<MemoryPins>();
  keystore::KeyPtr key = *keystore::GenerateEphemeral();

  // A fatal failure here keeps GoogleTest from running the test body, so the tests may use board
  // without checking it.
  void SetUp() override {
    auto started = testboard::Board::Start();
    ASSERT_TRUE(started) << started.error().text();
    board = std::move(*started);
    ASSERT_TRUE(board->AddAccount({.handle = "ana", .publicKeys = {key->PublicBase64()}}));
  }

  // An empty url means the board's own and a null key means the fixture's, so a test names only
  // what it changes. No request is made here; signing in is left to the test.
  std::shared_ptr<Client> client(std::chrono::milliseconds timeout = {}, keystore::KeyPtr k = nullptr,
                                 std::string url = {}) {
    auto c = New(url.empty() ? board->URL() : url, "ana", k ? k : key, timeout, netdial::SharedTransport(), pins, "",
                 "1.0.0");
    EXPECT_TRUE(c) << c.error().text();
    return *c;
  }
  // Makes a request without signing in and, if asked, reports the size of the body. The size is
  // written only when the body handler runs, so after a failure it keeps its old value.
  Status get(Client& c, std::string_view path, std::size_t* read = nullptr) {
    return c.call(Context::Background(), "GET", path, nullptr, "", std::nullopt,
                  [read](std::string_view body) -> Status {
                    if (read != nullptr) *read = body.size();
                    return {};
                  });
  }
};

// The first client's v2 login is noted in the shared pins. When the board then offers only v1, a
// second client must refuse although it never signed in itself.
TEST_F(AgainstBoard, SignInWithV2ThenRefuseTheOlderMethod) {
  auto c = client();
  ASSERT_TRUE(c->Login(Context::Background()));
  EXPECT_EQ(c->LoginMethod(), "v2");
  ASSERT_TRUE(c->authed(Context::Background(), "GET", "/v1/me", nullptr, std::nullopt, nullptr));

  board->SetAuthVersions({"v1"});
  auto st = client()->Login(Context::Background());
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().text(), "This server no longer offers the login method it used before. Not signing in.");
  // Still the one verify of the first client: the second gave up before sending any proof of its
  // key.
  EXPECT_EQ(board->Count("POST", "/v1/auth/verify"), 1u);
}

TEST_F(AgainstBoard, UnknownDeviceAndBadNonce) {
  auto st = client({}, *keystore::GenerateEphemeral())->Login(Context::Background());
  ASSERT_FALSE(st);
  EXPECT_TRUE(IsUnknownDevice(st.error())) << st.error().text();

  Nonce shortNonce{};
  // Encodes 31 bytes of the nonce, so the answer is valid JSON and valid Base64 and only the
  // length is wrong.
  std::string text = Base64(std::span(shortNonce).first(31));
  board->AddFault(Fault::Reply(200, R"({"nonce":")" + text + R"("})").On("POST", "/v1/auth/challenge").Times(1));
  // Drops the requests of the first login, so that the count of 0 below speaks of the second
  // alone. The fault added before it stays in force.
  board->ClearLog();
  st = client()->Login(Context::Background());
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().text(), "unexpected server response: bad nonce");
  // The nonce is checked before it is signed, so nothing reaches verify.
  EXPECT_EQ(board->Count("POST", "/v1/auth/verify"), 0u);
}

// The limit is inclusive: a body of exactly MaxAnswerBytes is read in full, and one byte more
// fails the request. That failure is not offline, since the server did answer.
TEST_F(AgainstBoard, AnswerSizeLimit) {
  auto c = client();
  std::size_t read = 0;
  board->AddFault(Fault::Huge(MaxAnswerBytes).On("GET", "/v1/board").Times(1));
  ASSERT_TRUE(get(*c, "/v1/board", &read));
  EXPECT_EQ(read, MaxAnswerBytes);

  board->AddFault(Fault::Huge(MaxAnswerBytes + 1).On("GET", "/v1/board").Times(1));
  auto st = get(*c, "/v1/board");
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().text(), "server response too large");
  EXPECT_FALSE(IsOffline(st.error()));
}

TEST_F(AgainstBoard, RedirectsAndPlainRefusals) {
  auto c = client();
  board->AddFault(Fault::Redirect(302, board->URL() + "/v1/sponsors").On("GET", "/v1/board").Times(1));
  auto st = get(*c, "/v1/board");
  const APIError* e = AsAPIError(st.error());
  ASSERT_NE(e, nullptr) << st.error().text();
  EXPECT_EQ(e->Status, 302);
  EXPECT_EQ(e->Code, "http_302");
  // The redirect is reported as an error with its status and is not followed, so its target sees
  // no request.
  EXPECT_EQ(board->Count("GET", "/v1/sponsors"), 0u);

  board->AddFault(Fault::Reply(503, "down for repairs", "text/plain").On("GET", "/v1/board").Times(1));
  st = get(*c, "/v1/board");
  // st now holds another error, so the earlier pointer must not be used and is looked up afresh.
  e = AsAPIError(st.error());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Code, "http_503");
  EXPECT_EQ(e->Message, "Service Unavailable");
}

TEST_F(AgainstBoard, TimeOutIsOfflineButCancellationIsNot) {
  // Without Times the delay applies to both requests below. Three seconds is far beyond the 200 ms
  // timeout and leaves time to cancel the second request.
  board->AddFault(Fault::Delay(std::chrono::seconds(3)).On("GET", "/v1/board"));
  auto st = get(*client(std::chrono::milliseconds(200)), "/v1/board");
  ASSERT_FALSE(st);
  EXPECT_TRUE(IsOffline(st.error())) << st.error().text();

  auto c = client();
  Context caller = Context::Background().WithCancel();
  std::jthread canceller([&] {
    // The timed-out request was the first in the log, so waiting for 2 means the cancellation
    // comes once the second has reached the board. The jthread is declared after caller and joins
    // before caller is destroyed.
    board->WaitForCount("GET", "/v1/board", 2);
    caller.Cancel();
  });
  st = c->call(caller, "GET", "/v1/board", nullptr, "", std::nullopt, nullptr);
  ASSERT_FALSE(st);
  EXPECT_TRUE(errors::is(st.error(), Canceled)) << st.error().text();
  EXPECT_FALSE(IsOffline(st.error()));
}

// A kept-alive connection dies after the board read a reply: the board may have acted on it, so the
// reply is not sent again and the member is told it may not have gone out.
TEST_F(AgainstBoard, WriteCutBeforeTheAnswerIsNotSentTwice) {
  auto c = client();
  // These two requests come first so that the transport has an open connection to reuse for the
  // reply.
  ASSERT_TRUE(c->Login(Context::Background()));
  ASSERT_TRUE(c->authed(Context::Background(), "GET", "/v1/me", nullptr, std::nullopt, nullptr));
  board->AddFault(Fault::Cut().On("POST", "/v1/threads/1/posts").Times(1));
  auto reply = c->Reply(Context::Background(), 1, "hello", std::nullopt);
  ASSERT_FALSE(reply) << "sent twice and answered";
  EXPECT_NE(errors::as<NetError>(reply.error()), nullptr) << reply.error().text();
  EXPECT_EQ(board->Count("POST", "/v1/threads/1/posts"), 1u);
}

// Neither client nor transport may decode or tidy the escaped path, or ".." would reach another
// resource. Only the logged targets matter, so the answers are ignored, and no login is made that
// would add to the log.
TEST_F(AgainstBoard, PathSegmentsGoOutAsBuilt) {
  auto c = client();
  for (std::string_view name : {"a/b c", ".."}) {
    (void)get(*c, "/v1/users/" + PathSegment(name));
  }
  auto log = board->Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].target, "/v1/users/a%2Fb%20c");
  EXPECT_EQ(log[1].target, "/v1/users/%2E%2E");
}

// Both requests must be refused with the same revoked token before either signs in again, which is
// why they are gathered at the board. The fault covers just these two, and the repeats pass
// freely.
TEST_F(AgainstBoard, TwoRequestsRefusedTogetherSignInOnce) {
  auto c = client();
  ASSERT_TRUE(c->Login(Context::Background()));
  ASSERT_TRUE(board->RevokeTokens("ana"));
  board->AddFault(Fault::Gather(2).On("GET", "/v1/me").Times(2));
  std::atomic<int> ok{0};
  {
    auto me = [&] { ok += bool(c->authed(Context::Background(), "GET", "/v1/me", nullptr, std::nullopt, nullptr)); };
    // Both threads join at the end of this block, so ok is final when it is read.
    std::jthread a(me), b(me);
  }
  EXPECT_EQ(ok, 2);
  // One verify from the first login and one shared by both requests; a login for each would make
  // 3.
  EXPECT_EQ(board->Count("POST", "/v1/auth/verify"), 2u);
  // Two refused requests and one repeat of each make 4.
  EXPECT_EQ(board->Count("GET", "/v1/me"), 4u);
}

TEST(AgainstTLSBoard, UntrustedCertificateIsACertificateError) {
  auto started = testboard::Board::Start({.tls = true});
  ASSERT_TRUE(started) << started.error().text();
  // No key is needed, because the request goes out without signing in. The board's certificate
  // authority has not been made known, so the TLS handshake must fail.
  auto c = New((*started)->URL(), "ana", nullptr, {}, netdial::SharedTransport(), nullptr, "", "");
  ASSERT_TRUE(c);
  auto st = (*c)->call(Context::Background(), "GET", "/v1/board", nullptr, "", std::nullopt, nullptr);
  ASSERT_FALSE(st);
  EXPECT_TRUE(IsCertError(st.error())) << st.error().text();
  EXPECT_TRUE(IsOffline(st.error()));
}

TEST(AgainstTLSBoard, SignsInOverATrustedConnection) {
  auto started = testboard::Board::Start({.tls = true});
  ASSERT_TRUE(started) << started.error().text();
  // The board belongs to started, which must outlive this reference.
  auto& board = **started;
  keystore::KeyPtr key = *keystore::GenerateEphemeral();
  ASSERT_TRUE(board.AddAccount({.handle = "ana", .publicKeys = {key->PublicBase64()}}));
  // ctest runs every test in a process of its own, so trusting the board here touches no other test.
  ASSERT_EQ(setenv("SSL_CERT_FILE", board.CaFile().c_str(), 1), 0);

  // Made only after the variable is set, so that the first TLS connection of the process can
  // already find the board's authority.
  auto c = New(board.URL(), "ana", key, {}, netdial::SharedTransport(), nullptr, "v2", "");
  ASSERT_TRUE(c);
  // There is no Login call before this: authed signs in by itself when it has to, and LoginMethod
  // below shows that it did.
  auto st = (*c)->authed(Context::Background(), "GET", "/v1/me", nullptr, std::nullopt, nullptr);
  ASSERT_TRUE(st) << st.error().text();
  EXPECT_EQ((*c)->LoginMethod(), "v2");
}

}  // namespace
}  // namespace nuvrel::client
