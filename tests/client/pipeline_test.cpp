/*
 * Drives a real Client against a fake transport whose handler plays the server, then checks both
 * ends: the request that was recorded and the status, decoded body or error that came back. `make`
 * pairs the two, so a test can inspect `transport->sent()` after a call. Later tests cover the
 * settings New accepts, the keys that context marks add, and the decoding helpers, which work on
 * plain strings without a transport.
 */
#include <gtest/gtest.h>

#include "client/client.hpp"
#include "client/decode.hpp"
#include "client/errors.hpp"
#include "fake_transport.hpp"
#include "netdial/error.hpp"
#include "version/version.hpp"

namespace nuvrel::client {
namespace {

using testing::Answer;
using testing::FakeTransport;
using testing::HeaderOf;

struct Fixture {
  std::shared_ptr<FakeTransport> transport;
  std::shared_ptr<Client> client;
};

// The check on New does not stop the test, and the result is dereferenced right after it, so pass
// only settings that New accepts. The default base ends in a slash and carries a path, which lets
// the URL checks show that joining keeps "/api" and does not double the slash.
Fixture make(FakeTransport::Handler h, std::string version = "1.2.3", std::chrono::milliseconds timeout = {},
             std::string_view base = "https://board.example/api/") {
  auto t = std::make_shared<FakeTransport>(std::move(h));
  auto c = New(base, "ana", nullptr, timeout, t, nullptr, "", std::move(version));
  EXPECT_TRUE(c) << c.error().text();
  return {t, *c};
}

// Captures by value, so the handler outlives the arguments it was built from and gives the same
// answer to each request.
FakeTransport::Handler answering(int status, std::string body, std::vector<netdial::HTTPHeader> headers = {}) {
  return [=](const Context&, const netdial::HTTPRequest&) -> Result<netdial::HTTPResponse> {
    return Answer(status, body, headers);
  };
}

// The decoder holds a reference to `out`, so the string must outlive the call. The body is copied
// because the view may not stay valid after the decoder returns.
Decoder keep(std::string& out) {
  return [&out](std::string_view body) -> Status {
    out = body;
    return {};
  };
}

TEST(Pipeline, SendsTheRequestAsBuilt) {
  auto f = make(answering(200, R"({"ok":true})"));
  // The keys are given out of order on purpose: the URL below has "cursor" before "sort", and the
  // space in "a b" becomes a plus sign.
  Query q{{"sort", {"new"}}, {"cursor", {"a b"}}};
  std::string got;
  // The dots come out as "%2E%2E", so the segment stays a literal name and does not read as a step
  // up to the parent path.
  auto status = f.client->callS(Context::Background(), "POST", "/v1/users/" + PathSegment("..") + "/x", &q, "tok",
                                std::string(R"({"a":1})"), keep(got));
  ASSERT_TRUE(status) << status.error().text();
  EXPECT_EQ(*status, 200);
  EXPECT_EQ(got, R"({"ok":true})");

  const auto sent = f.transport->sent();
  const auto& req = sent.at(0).req;
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.url, "https://board.example/api/v1/users/%2E%2E/x?cursor=a+b&sort=new");
  EXPECT_EQ(req.body, R"({"a":1})");
  // 8u << 20 is 8388608 bytes, or 8 MiB.
  EXPECT_EQ(req.maxBodyBytes, 8u << 20);
  // With no redirects allowed, a 302 reaches the client as an answer of its own, which
  // RefusalsBecomeAPIErrors relies on.
  EXPECT_EQ(req.maxRedirects, 0);
  ASSERT_EQ(req.headers.size(), 5u);
  std::vector<std::string> names;
  for (const auto& h : req.headers) names.push_back(h.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Accept", "Content-Type", "Authorization", "X-Nuvrel-Client", "User-Agent"}));
  EXPECT_EQ(HeaderOf(req, "Accept"), "application/json");
  EXPECT_EQ(HeaderOf(req, "Content-Type"), "application/json");
  EXPECT_EQ(HeaderOf(req, "Authorization"), "Bearer tok");
  EXPECT_EQ(HeaderOf(req, "X-Nuvrel-Client"), "1.2.3");
  EXPECT_EQ(HeaderOf(req, "User-Agent"),
            fmt::format("nuvrel/1.2.3 ({}/{})", version::SystemName(), version::ProcessorName()));
}

TEST(Pipeline, LeavesOutHeadersThatDoNotApply) {
  // An empty version drops both X-Nuvrel-Client and User-Agent; the empty token and absent body in
  // the call drop Authorization and Content-Type. That leaves Accept alone.
  auto f = make(answering(204, ""), "");
  ASSERT_TRUE(f.client->call(Context::Background(), "GET", "/v1/board", nullptr, "", std::nullopt, nullptr));
  const auto sent = f.transport->sent();
  const auto& req = sent.at(0).req;
  ASSERT_EQ(req.headers.size(), 1u);
  EXPECT_EQ(req.headers[0].name, "Accept");
  EXPECT_EQ(req.url, "https://board.example/api/v1/board");
}

TEST(Pipeline, RefusalsBecomeAPIErrors) {
  auto redirect = make(answering(302, "moved", {{"Location", "https://elsewhere.example/"}}));
  auto status = redirect.client->callS(Context::Background(), "GET", "/v1/board", nullptr, "", std::nullopt, nullptr);
  ASSERT_FALSE(status);
  const APIError* e = AsAPIError(status.error());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Status, 302);
  // The body "moved" is not a JSON error, so the code is built from the status number and the
  // message falls back to the standard reason phrase.
  EXPECT_EQ(e->Code, "http_302");
  EXPECT_EQ(e->Message, "Found");
  // One recorded request shows that the client did not go on to the Location address itself.
  EXPECT_EQ(redirect.transport->sent().size(), 1u);

  // The header name is in lower case to show that it is matched without regard to case. The HTML
  // body must not leak into the message.
  auto busy = make(answering(503, "<html>down</html>", {{"retry-after", "120"}}));
  status = busy.client->callS(Context::Background(), "GET", "/v1/board", nullptr, "", std::nullopt, nullptr);
  e = AsAPIError(status.error());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Code, "http_503");
  EXPECT_EQ(e->Message, "Service Unavailable");
  EXPECT_EQ(e->RetryAfter, std::chrono::seconds(120));
}

TEST(Pipeline, SuccessBodies) {
  auto decodeOK = [](bool& called) {
    return [&called](std::string_view) -> Status {
      called = true;
      return {};
    };
  };
  bool called = false;
  // A body of nothing but whitespace counts as no body: the call succeeds and the decoder is not
  // run.
  auto blank = make(answering(200, " \n\t"));
  EXPECT_TRUE(blank.client->call(Context::Background(), "GET", "/v1/me", nullptr, "", std::nullopt, decodeOK(called)));
  EXPECT_FALSE(called);

  auto bad = make(answering(200, "{nope"));
  auto failing = [](std::string_view) -> Status { return errors::Fail("syntax error at 1"); };
  auto st = bad.client->call(Context::Background(), "GET", "/v1/me", nullptr, "", std::nullopt, failing);
  ASSERT_FALSE(st);
  // The outer text gains a prefix for the reader, while the cause keeps the decoder's own error
  // unchanged.
  EXPECT_EQ(st.error().text(), "unexpected server response: syntax error at 1");
  EXPECT_EQ(st.error().cause().text(), "syntax error at 1");
}

TEST(Pipeline, TooLargeAnswerIsPlainError) {
  auto f = make([](const Context&, const netdial::HTTPRequest&) -> Result<netdial::HTTPResponse> {
    return errors::Fail(netdial::ErrResponseTooLarge);
  });
  auto st = f.client->call(Context::Background(), "GET", "/v1/board", nullptr, "", std::nullopt, nullptr);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().text(), "server response too large");
  // The server did answer, so this must not be reported as being offline.
  EXPECT_FALSE(IsOffline(st.error()));
}

TEST(Pipeline, TransportFailuresAreNetErrorsButCancellationIsNot) {
  auto worded = make([](const Context&, const netdial::HTTPRequest&) -> Result<netdial::HTTPResponse> {
    // The error carries a short reason and a fuller cause. The text checked below is worded from
    // the stage, host and short reason, so the cause's wording does not appear in it.
    return errors::Fail(errors::Make<netdial::Error>(netdial::Stage::Lookup, "board.example", "no such host",
                                                     errors::New("lookup board.example: no such host")));
  });
  auto st = worded.client->call(Context::Background(), "GET", "/v1/board", nullptr, "", std::nullopt, nullptr);
  ASSERT_FALSE(st);
  ASSERT_TRUE(IsOffline(st.error()));
  EXPECT_EQ(errors::as<NetError>(st.error())->Op, "GET /v1/board");
  EXPECT_EQ(st.error().text(), "could not look up board.example (no such host)");

  auto raw = make([](const Context&, const netdial::HTTPRequest&) -> Result<netdial::HTTPResponse> {
    // This error has no stage or host to word a sentence from, so the text falls back to the
    // general form with the method and path.
    return errors::Fail(errors::Make<netdial::HTTPLibError>(8, "weird server reply"));
  });
  st = raw.client->call(Context::Background(), "GET", "/v1/me", nullptr, "", std::nullopt, nullptr);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().text(), "cannot reach server (GET /v1/me): weird server reply");

  // The caller cancels while the exchange runs.
  Context caller = Context::Background().WithCancel();
  // Cancelling `caller` inside the handler must be visible through `ctx`, which shows that the
  // context handed to the transport follows the caller's.
  auto waits = make([&](const Context& ctx, const netdial::HTTPRequest&) -> Result<netdial::HTTPResponse> {
    caller.Cancel();
    EXPECT_TRUE(ctx.Done());
    return errors::Fail(ctx.Err());
  });
  st = waits.client->call(caller, "GET", "/v1/me", nullptr, "", std::nullopt, nullptr);
  ASSERT_FALSE(st);
  EXPECT_TRUE(errors::is(st.error(), Canceled));
  EXPECT_FALSE(IsOffline(st.error()));

  // An ended context sends nothing.
  st = waits.client->call(caller, "GET", "/v1/me", nullptr, "", std::nullopt, nullptr);
  EXPECT_TRUE(errors::is(st.error(), Canceled));
  // The count is still the one request from the call before, so the second call was refused ahead
  // of the transport.
  EXPECT_EQ(waits.transport->sent().size(), 1u);
}

TEST(Pipeline, TheClientsTimeLimitGivesANetError) {
  // The caller's context has no limit, so the 30 ms given to `make` is what ends the wait. The
  // transport error wraps `ctx.Err()`, yet it must count as offline: running out of the client's
  // own time is a network failure, unlike a cancellation by the caller.
  auto slow = make(
      [](const Context& ctx, const netdial::HTTPRequest&) -> Result<netdial::HTTPResponse> {
        while (ctx.WaitFor(std::chrono::seconds(5))) {
        }
        return errors::Fail(errors::Make<netdial::Error>(netdial::Stage::Server, "board.example",
                                                         "it did not answer in time", ctx.Err()));
      },
      "", std::chrono::milliseconds(30));
  auto st = slow.client->call(Context::Background(), "GET", "/v1/me", nullptr, "", std::nullopt, nullptr);
  ASSERT_FALSE(st);
  EXPECT_TRUE(IsOffline(st.error()));
  EXPECT_EQ(st.error().text(), "connected to board.example, but it did not answer in time");
}

TEST(New, ChecksItsSettings) {
  auto t = std::make_shared<FakeTransport>(answering(200, ""));
  auto build = [&](std::string authMin, std::string ver) {
    return New("https://board.example", "ana", nullptr, {}, t, nullptr, std::move(authMin), std::move(ver));
  };
  EXPECT_TRUE(build("", "1.2.3+abc_x-y"));
  EXPECT_TRUE(build("v1", ""));
  // 100 characters is the longest version accepted; 101 is refused with the same message as a
  // forbidden character.
  EXPECT_TRUE(build("v2", std::string(100, 'a')));
  EXPECT_EQ(build("", std::string(101, 'a')).error().text(), "client version may only use letters, digits and . _ + -");
  EXPECT_EQ(build("", "1.2 3").error().text(), "client version may only use letters, digits and . _ + -");
  EXPECT_EQ(build("V2", "").error().text(), "auth_min must be v1 or v2");
  EXPECT_EQ(New("http://board.example", "", nullptr, {}, t, nullptr, "", "").error().text(),
            "server URL must use https unless the host is loopback");

  // A time limit of 0 becomes 10 seconds.
  auto c = build("", "");
  // Read before the call, so the measured gap cannot fall below 10 seconds. The upper bound leaves
  // one second for a slow machine.
  auto before = Context::Clock::now();
  ASSERT_TRUE((*c)->call(Context::Background(), "GET", "/v1/board", nullptr, "", std::nullopt, nullptr));
  auto deadline = t->sent().back().deadline;
  ASSERT_TRUE(deadline);
  EXPECT_GE(*deadline - before, std::chrono::seconds(10));
  EXPECT_LT(*deadline - before, std::chrono::seconds(11));
}

TEST(Marks, OnlyTrueMarksAddKeys) {
  Context bg = Context::Background();
  EXPECT_TRUE(markedKeys(bg).empty());
  // Marks add up through nested contexts: the second check wraps a context already marked as
  // connected and gets both keys.
  EXPECT_EQ(markedKeys(WithConnected(bg)), (std::vector<std::string_view>{"connected"}));
  EXPECT_EQ(markedKeys(WithAgentsMayAnswer(WithConnected(bg))),
            (std::vector<std::string_view>{"connected", "agents_may_answer"}));
}

}  // namespace
}  // namespace nuvrel::client

namespace nuvrel::client {
namespace {

TEST(UnwrapList, BareOrUnderAKey) {
  // An absent list, a null one and an empty one all give an empty result, so callers need no
  // separate case for them.
  for (std::string_view empty : {"[]", "{}", R"({"keys":null})", "null", " [ ] "}) {
    auto got = unwrapList<KeyInfo>(empty, "keys");
    ASSERT_TRUE(got) << empty;
    EXPECT_TRUE(got->empty()) << empty;
  }
  EXPECT_EQ(unwrapList<KeyInfo>(R"([{"id":1}])", "keys")->at(0).ID, 1);
  EXPECT_EQ(unwrapList<KeyInfo>(R"({"keys":[{"id":2},{"id":3}]})", "keys")->at(1).ID, 3);
  // An empty body, a key with the wrong type and a cut-off array must fail rather than pass as an
  // empty list.
  for (std::string_view bad : {"", R"({"keys":5})", "[1"}) {
    auto got = unwrapList<KeyInfo>(bad, "keys");
    ASSERT_FALSE(got) << bad;
    EXPECT_TRUE(got.error().text().starts_with("unexpected server response: ")) << got.error().text();
  }

  // A body with room past its end is read where it lies, one without is copied: the same record
  // either way, and the body as it was.
  KeyInfo one;
  auto into = Into(one);
  const std::string sent = R"({"id":7,"label":"laptop"})";
  for (bool room : {false, true}) {
    std::string body = sent;
    body.shrink_to_fit();
    // Reserving grows the capacity and leaves the size alone, so the text is the same in both
    // rounds and just the room behind it differs.
    if (room) body.reserve(body.size() + netdial::kBodyRoom);
    // Cleared between rounds, or the label from the first round could hide a failed read in the
    // second.
    one = {};
    ASSERT_TRUE(into(body)) << room;
    EXPECT_EQ(one.Label, "laptop") << room;
    EXPECT_EQ(body, sent) << room;
  }
  std::string bad = R"({"id":"seven"})";
  EXPECT_FALSE(into(bad));
}

}  // namespace
}  // namespace nuvrel::client
