// The board's server: http and https on loopback, the request log and scripted faults.
#include <filesystem>
#include <future>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "board/fetch.hpp"
#include "board/seed.hpp"

namespace nuvrel::testboard {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

// Checks the board as a server, from outside with a real http client and from inside through its
// log. Each test starts a board of its own on a free port, sets faults or options, fetches, and
// compares the client's result with what the board recorded. Where two requests must overlap, one
// runs in a std::async thread and the log tells when it has arrived. The last tests leave the
// network out and call the pattern matcher and the seed's time shift directly.
std::unique_ptr<Board> start(Options opts = {}) {
  auto b = Board::Start(std::move(opts));
  // ADD_FAILURE records the error and goes on; the ASSERT macros return without a value, which a
  // function with a result cannot do. Callers therefore check for null.
  if (!b) ADD_FAILURE() << b.error().text();
  return b ? std::move(*b) : nullptr;
}

TEST(BoardServer, ServesTheBoardDocumentOverHttp) {
  auto board = start();
  ASSERT_TRUE(board);
  EXPECT_EQ(board->URL(), "http://127.0.0.1:" + std::to_string(board->Port()));
  EXPECT_NE(board->Port(), 0);
  const Fetched f = Fetch(board->URL() + "/v1/board");
  ASSERT_EQ(f.code, CURLE_OK) << f.error;
  EXPECT_EQ(f.status, 200);
  EXPECT_EQ(f.HeaderValue("Content-Type"), "application/json");
  const json doc = json::parse(f.body);
  EXPECT_EQ(doc["auth"]["versions"], json({"v1", "v2"}));
  EXPECT_EQ(doc["name"], "Loopback Board");
}

TEST(BoardServer, LogsRequestsAsSentOnTheWire) {
  auto board = start();
  ASSERT_TRUE(board);
  FetchOptions o;
  o.method = "POST";
  o.body = R"({"x":1})";
  o.headers = {"X-Nuvrel-Client: 1.2.3", "Content-Type: application/json"};
  // The escaped slash and space and the ".." must all reach the log untouched: a client or server
  // that tidied the path would make the comparisons below fail.
  Fetch(board->URL() + "/v1/users/a%2Fb%20c/../x?b=2&a=%2F", o);
  const auto log = board->Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "POST");
  EXPECT_EQ(log[0].target, "/v1/users/a%2Fb%20c/../x?b=2&a=%2F");
  EXPECT_EQ(log[0].path, "/v1/users/a%2Fb%20c/../x");
  EXPECT_EQ(log[0].query, "b=2&a=%2F");
  EXPECT_EQ(log[0].HeaderValue("x-nuvrel-client"), "1.2.3");
  EXPECT_EQ(log[0].body, R"({"x":1})");
  EXPECT_FALSE(log[0].tls);
  // Count takes the path as sent, still escaped and without the query.
  EXPECT_EQ(board->Count("POST", "/v1/users/a%2Fb%20c/../x"), 1u);
  board->ClearLog();
  EXPECT_TRUE(board->Log().empty());
}

TEST(BoardServer, AnswersExpectContinueForLargeBodies) {
  auto board = start();
  ASSERT_TRUE(board);
  FetchOptions o;
  o.method = "POST";
  o.body = json({{"handle", "ana"}, {"pad", std::string(100000, 'x')}}).dump();
  o.headers = {"Expect: 100-continue"};
  o.expect100 = std::chrono::minutes(1);  // longer than the time limit: only the go-ahead lets it finish
  o.timeout = std::chrono::seconds(20);
  const Fetched f = Fetch(board->URL() + "/v1/auth/challenge", o);
  ASSERT_EQ(f.code, CURLE_OK) << f.error;
  EXPECT_EQ(f.status, 200);
  EXPECT_EQ(board->Log().at(0).body, o.body);
}

TEST(BoardServer, RefusesUnknownPathsAndMethodsWithTheEnvelope) {
  auto board = start();
  ASSERT_TRUE(board);
  const struct {
    const char* method;
    const char* path;
    long status;
    const char* code;
  } cases[] = {
      {"GET", "/v1/nowhere", 404, "not_found"},
      {"DELETE", "/v1/board", 405, "method_not_allowed"},
      {"GET", "/v1/me", 401, "invalid_token"},
      {"POST", "/v1/auth/challenge", 400, "bad_request"},  // no body
  };
  // Even a refusal must carry the JSON error object, since the client reads its code from there.
  for (const auto& c : cases) {
    FetchOptions o;
    o.method = c.method;
    const Fetched f = Fetch(board->URL() + c.path, o);
    EXPECT_EQ(f.status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(json::parse(f.body)["error"]["code"], c.code) << c.method << " " << c.path;
  }
}

TEST(BoardServer, ScriptedFaultsChangeAnswers) {
  auto board = start();
  ASSERT_TRUE(board);
  const std::string url = board->URL() + "/v1/board";

  board->AddFault(Fault::Reply(503, "<html>down</html>", "text/html").On("GET", "/v1/board").Times(1));
  Fetched f = Fetch(url);
  EXPECT_EQ(f.status, 503);
  EXPECT_EQ(f.body, "<html>down</html>");
  EXPECT_EQ(f.HeaderValue("Content-Type"), "text/html");
  EXPECT_EQ(Fetch(url).status, 200) << "a fault with Times(1) is used up";

  // Without On() a fault is not tied to a route, so each one here is used up by its own fetch
  // before the next is added.
  board->AddFault(Fault::Refuse(429, "rate_limited", "slow down").WithHeader("Retry-After", "120").Times(1));
  f = Fetch(url);
  EXPECT_EQ(f.status, 429);
  EXPECT_EQ(f.HeaderValue("Retry-After"), "120");
  EXPECT_EQ(json::parse(f.body)["error"], json({{"code", "rate_limited"}, {"message", "slow down"}}));

  board->AddFault(Fault::Redirect(302, "https://elsewhere.example/").Times(1));
  f = Fetch(url);
  EXPECT_EQ(f.status, 302);
  EXPECT_EQ(f.HeaderValue("Location"), "https://elsewhere.example/");

  // 8388608 bytes is exactly 8 MiB and the next size is one byte more, so the body's length has to
  // be right to the byte.
  for (std::size_t n : {std::size_t{8388608}, std::size_t{8388609}, std::size_t{3}}) {
    board->AddFault(Fault::Huge(n).Times(1));
    f = Fetch(url);
    EXPECT_EQ(f.status, 200);
    EXPECT_EQ(f.body.size(), n);
    // The opening takes 8 characters and the closing 2, so a body needs more than 10 to hold both
    // around some padding. For 3 only the length is checked.
    if (n > 10) {
      EXPECT_EQ(f.body.substr(0, 8), R"({"pad":")");
      EXPECT_EQ(f.body.substr(n - 2), R"("})");
    }
  }

  board->AddFault(Fault::Malformed().Times(1));
  f = Fetch(url);
  EXPECT_EQ(f.status, 200);
  // With exceptions turned off, parse reports bad text as a discarded value.
  EXPECT_TRUE(json::parse(f.body, nullptr, false).is_discarded());

  board->AddFault(Fault::Cut().Times(1));
  // The connection closes before a single byte of the answer; CutMidBody below ends it after the
  // headers have promised more than arrives.
  EXPECT_EQ(Fetch(url).code, CURLE_GOT_NOTHING);

  board->AddFault(Fault::CutMidBody().Times(1));
  EXPECT_EQ(Fetch(url).code, CURLE_PARTIAL_FILE);

  // The client gives up after 200 ms, while the board holds this answer for 3 s.
  board->AddFault(Fault::Delay(3s).Times(1));
  FetchOptions quick;
  quick.timeout = 200ms;
  EXPECT_EQ(Fetch(url, quick).code, CURLE_OPERATION_TIMEDOUT);
  EXPECT_EQ(Fetch(url).status, 200) << "a late answer does not block the next connection";
}

TEST(BoardServer, FaultsMatchMethodAndPathPattern) {
  auto board = start();
  ASSERT_TRUE(board);
  // No Times() here, so the fault stays in force until RemoveFault takes it away by this id.
  const int id = board->AddFault(Fault::Refuse(500, "boom", "boom").On("GET", "/v1/users/*/profile"));
  EXPECT_EQ(Fetch(board->URL() + "/v1/users/a%2Fb/profile").status, 500);
  // A star runs across slashes: here it stands for "x/y". The pattern must still reach the end of
  // the path, which is why ".../profile/more" gets the ordinary 404.
  EXPECT_EQ(Fetch(board->URL() + "/v1/users/x/y/profile").status, 500);
  EXPECT_EQ(Fetch(board->URL() + "/v1/users/x/profile/more").status, 404);
  FetchOptions post;
  post.method = "POST";
  EXPECT_EQ(Fetch(board->URL() + "/v1/users/x/profile", post).status, 404);
  board->RemoveFault(id);
  EXPECT_EQ(Fetch(board->URL() + "/v1/users/x/profile").status, 404);
}

TEST(BoardServer, GatherHoldsAnswersUntilEnoughRequestsWait) {
  auto board = start();
  ASSERT_TRUE(board);
  board->AddFault(Fault::Gather(2).On("GET", "/v1/board"));
  // std::launch::async is needed: a deferred call would not run until get(), and the wait for its
  // request would time out.
  auto first = std::async(std::launch::async, [&] { return Fetch(board->URL() + "/v1/board"); });
  // Once the request is in the log it has reached the board, so a future that is not ready means a
  // held answer and not a slow start.
  ASSERT_TRUE(board->WaitForCount("GET", "/v1/board", 1));
  EXPECT_EQ(first.wait_for(0ms), std::future_status::timeout) << "the first answer waits for the second request";
  const Fetched second = Fetch(board->URL() + "/v1/board");
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(first.get().status, 200);
}

// A logged request is answered once its answer is written: a held one not yet, a cut one as well.
TEST(BoardServer, TheLogMarksARequestAnsweredOnceItsAnswerIsWritten) {
  auto board = start();
  ASSERT_TRUE(board);
  // Times(2) lets the pair use the fault up, so the third request below meets the cut and is not
  // held.
  board->AddFault(Fault::Gather(2).On("GET", "/v1/board").Times(2));
  auto first = std::async(std::launch::async, [&] { return Fetch(board->URL() + "/v1/board"); });
  ASSERT_TRUE(board->WaitForCount("GET", "/v1/board", 1));
  EXPECT_FALSE(board->Log().at(0).answered) << "held for the second request";
  EXPECT_EQ(Fetch(board->URL() + "/v1/board").status, 200);
  EXPECT_EQ(first.get().status, 200);
  // The client can have its whole answer before the board sets the mark, so the test waits for it
  // instead of reading the log once.
  EXPECT_TRUE(board->WaitForLog([](const auto& log) { return log.size() == 2 && log[0].answered && log[1].answered; }));

  board->AddFault(Fault::Cut().Times(1));
  EXPECT_EQ(Fetch(board->URL() + "/v1/board").code, CURLE_GOT_NOTHING);
  EXPECT_TRUE(board->WaitForLog([](const auto& log) { return log.size() == 3 && log[2].answered; }));
}

TEST(BoardServer, ServesHttpsWithACertificateTheTestTrusts) {
  auto board = start({.tls = true});
  ASSERT_TRUE(board);
  EXPECT_EQ(board->URL().rfind("https://127.0.0.1:", 0), 0u);
  ASSERT_NE(board->CaPem().find("BEGIN CERTIFICATE"), std::string::npos);
  const std::string caFile = board->CaFile();
  ASSERT_FALSE(caFile.empty());
  // The second call returns the same file and does not write another.
  EXPECT_EQ(board->CaFile(), caFile);

  FetchOptions trusted;
  trusted.caPem = board->CaPem();
  Fetched f = Fetch(board->URL() + "/v1/board", trusted);
  ASSERT_EQ(f.code, CURLE_OK) << f.error;
  EXPECT_EQ(f.status, 200);
  // The default certNames include localhost, so the same certificate serves under that name too.
  f = Fetch("https://localhost:" + std::to_string(board->Port()) + "/v1/board", trusted);
  EXPECT_EQ(f.code, CURLE_OK) << f.error;
  EXPECT_TRUE(board->Log().back().tls);

  f = Fetch(board->URL() + "/v1/board");
  EXPECT_EQ(f.code, CURLE_PEER_FAILED_VERIFICATION) << "an authority the client does not know";

  // caFile is a copy of the path, so it can still be looked up after the board is gone.
  board.reset();
  EXPECT_FALSE(std::filesystem::exists(caFile));
}

TEST(BoardServer, CertificateFaults) {
  auto expired = start({.tls = true, .certExpired = true});
  ASSERT_TRUE(expired);
  FetchOptions o;
  // The authority is trusted here, so expiry is left as the reason for the refusal; in the second
  // half it is the name, as the certificate is for board.example and the address is 127.0.0.1.
  o.caPem = expired->CaPem();
  Fetched f = Fetch(expired->URL() + "/v1/board", o);
  EXPECT_EQ(f.code, CURLE_PEER_FAILED_VERIFICATION);
  EXPECT_NE(f.error.find("expired"), std::string::npos) << f.error;

  auto misnamed = start({.tls = true, .certNames = {"board.example"}});
  ASSERT_TRUE(misnamed);
  o.caPem = misnamed->CaPem();
  f = Fetch(misnamed->URL() + "/v1/board", o);
  EXPECT_EQ(f.code, CURLE_PEER_FAILED_VERIFICATION) << f.error;
}

TEST(BoardServer, ListensOnIPv6Loopback) {
  auto board = Board::Start({.host = "::1"});
  // A machine without IPv6 is no fault of the board, so the test is skipped there.
  if (!board) GTEST_SKIP() << "no IPv6 loopback here: " << board.error().text();
  EXPECT_EQ((*board)->URL(), "http://[::1]:" + std::to_string((*board)->Port()));
  EXPECT_EQ((*board)->Audience(), (*board)->URL());
  EXPECT_EQ(Fetch((*board)->URL() + "/v1/board").status, 200);
}

TEST(BoardServer, RefusesAddressesOutsideLoopback) {
  // "localhost" is refused as well: the host must be an address, and a name is not resolved first.
  for (const char* host : {"0.0.0.0", "::", "192.0.2.1", "localhost", ""}) {
    auto board = Board::Start({.host = host});
    ASSERT_FALSE(board) << host;
    EXPECT_NE(board.error().text().find("loopback"), std::string::npos);
  }
}

TEST(BoardServer, AReplyAddedByTheTestIsServedAndAnnouncedLive) {
  auto board = start();
  ASSERT_TRUE(board);
  const std::int64_t before = board->Live().LastEventID();
  const auto id = board->AddReply(2, {}, "Live words.");
  ASSERT_TRUE(id) << id.error().text();
  // One reply makes exactly one event.
  EXPECT_EQ(board->Live().LastEventID(), before + 1);
  FetchOptions o;
  o.bearer = board->IssueToken("teo").value();
  const json thread = json::parse(Fetch(board->URL() + "/v1/threads/2", o).body);
  ASSERT_FALSE(thread["posts"].empty()) << thread;
  EXPECT_EQ(thread["posts"].back()["id"], *id);
  EXPECT_EQ(thread["posts"].back()["author"], "mira");  // the thread's author
  EXPECT_EQ(thread["posts"].back()["body"], "Live words.");
  EXPECT_FALSE(board->AddReply(99999, {}, "x"));
  EXPECT_FALSE(board->AddReply(2, "nobody", "x"));

  // Another account's reply reaches the thread's author as a reply to them, and not the one who wrote it.
  ASSERT_TRUE(board->AddReply(2, "teo", "An answer."));
  // Suppose before is 7: mira's reply is event 8 and teo's is 9. Asking since 8 leaves out 8
  // itself and returns teo's alone, provided the two refused replies above logged nothing.
  const std::string since = std::to_string(before + 1);
  for (const auto& [who, mine] : {std::pair{"mira", true}, {"teo", false}}) {
    o.bearer = board->IssueToken(who).value();
    const json events = json::parse(Fetch(board->URL() + "/v1/events?since=" + since, o).body)["events"];
    ASSERT_EQ(events.size(), 1u) << who;
    EXPECT_EQ(events[0]["author"], "teo");
    // A missing reply_to_me counts as false, so the board may leave it out for teo.
    EXPECT_EQ(events[0].value("reply_to_me", false), mine) << who;
    EXPECT_FALSE(events[0].contains("reply_to"));
  }
}

// A star takes any run of characters, even an empty one, and the rest must match to the end. In
// "/v1/a/x/x" it has to take "a/x", so stopping at the first "/x" would be wrong; "/v1/threads"
// fails because the slash before the star is literal.
TEST(BoardServer, PatternMatching) {
  const struct {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"/v1/board", "/v1/board", true},
      {"/v1/board", "/v1/boards", false},
      {"/v1/*", "/v1/a/b", true},
      {"*", "", true},
      {"/v1/*/x", "/v1/a/x/x", true},
      {"/v1/*/x", "/v1/a/y", false},
      {"/v1/threads/*", "/v1/threads", false},
      {"a*b*c", "aXbYbZc", true},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchPattern(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
}

// A demo seed moved to now: every time by one span, the newest post landing on now.
TEST(BoardSeed, TimesMoveToNowKeepingOrderAndGaps) {
  json doc = json::parse(R"({"threads":[{"id":2,"created_at":1000,"last_activity":5000,
      "posts":[{"id":3,"created_at":1000},{"id":4,"created_at":5000,"edited_at":5500}]}],
      "slow_mode":{"interval_seconds":90,"until":9000},"invites":[{"redeemed_at":2000,"invite_limit":3}]})");
  // The newest post is at 5000 and now is 10000, so each time moves by 5000: 1000 becomes 6000 and
  // 9000 becomes 14000. The edit at 5500 does not set the span and lands at 10500, past now.
  ShiftTimesTo(doc, 10000);
  EXPECT_EQ(doc["threads"][0]["created_at"], 6000);
  EXPECT_EQ(doc["threads"][0]["last_activity"], 10000);
  EXPECT_EQ(doc["threads"][0]["posts"][1]["created_at"], 10000);
  EXPECT_EQ(doc["threads"][0]["posts"][1]["edited_at"], 10500);
  EXPECT_EQ(doc["slow_mode"]["until"], 14000);
  EXPECT_EQ(doc["invites"][0]["redeemed_at"], 7000);
  EXPECT_EQ(doc["threads"][0]["id"], 2) << "ids and counts stay";
  EXPECT_EQ(doc["slow_mode"]["interval_seconds"], 90);
  EXPECT_EQ(doc["invites"][0]["invite_limit"], 3);

  json later = doc;
  // The newest post is at 10000 by now, so moving to 9000 would mean going back by 1000, which is
  // not done.
  ShiftTimesTo(later, 9000);
  EXPECT_EQ(later, doc) << "a seed newer than now is left alone";

  State state;
  ASSERT_TRUE(LoadSeed(state, DefaultSeed(), true));
  std::int64_t newest = 0;
  for (const auto& [id, t] : state.content.threads) newest = std::max(newest, t.LastActivity.time_since_epoch().count());
  // At most, not equal: the clock runs on between loading the seed and this check.
  EXPECT_LE(newest, state.NowMs()) << "nothing lies in the future";
  // 600'000 ms is ten minutes.
  EXPECT_LE(state.NowMs() - newest, 600'000) << "the built-in seed's threads are minutes old, not months";
}

}  // namespace
}  // namespace nuvrel::testboard
