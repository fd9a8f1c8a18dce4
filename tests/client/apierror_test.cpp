/*
 * Checks how a refused or failed request becomes a typed error and how the classifiers read it
 * afterwards. buildAPIError takes status, body, two header values and the current time, and fills
 * only the fields that belong to the error code; buildHandshakeError keeps fewer of them. The
 * classifier tests then wrap such errors, or build network, authentication and downgrade errors,
 * and expect type and details to be found through the wrapping. Times in the fields are in
 * milliseconds and are measured against a fixed clock.
 */
#include "client/apierror.hpp"

#include <gtest/gtest.h>

#include "client/errors.hpp"
#include "netdial/error.hpp"

namespace nuvrel::client {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A fixed time in milliseconds, so that waits worked out from reset_at can be compared exactly.
constexpr int64_t now = 1'800'000'000'000;
constexpr int64_t minute = 60'000;

// The returned reference points into the static Error, which the next call replaces. Read
// everything needed from one answer before building another, or copy it.
const APIError& build(int status, std::string_view body, std::string_view retryAfter = "",
                      std::string_view minimum = "") {
  static Error keep;
  keep = buildAPIError({.status = status, .body = body, .retryAfter = retryAfter, .clientMinimum = minimum}, now);
  return *AsAPIError(keep);
}

// A refused live handshake keeps only the code, the message and the block details.
TEST(APIError, HandshakeRefusalCopiesTheBlockDetailsAlone) {
  Error err = buildHandshakeError(
      429,
      R"({"error":{"code":"rate_limited","message":"slow","retry_after_seconds":90,"last_event_id":7,)"
      R"("blocked_until":5,"suspended_until":6,"rule_id":3,"rule_key":"spam","minimum":"9.9","reset_at":1}})",
      "");
  const APIError& e = *AsAPIError(err);
  EXPECT_EQ(e.Code, "rate_limited");
  EXPECT_EQ(e.Message, "slow");
  // The body asks for 90 seconds, but for a handshake only the Retry-After header sets the wait,
  // and here it is empty.
  EXPECT_EQ(e.RetryAfter, milliseconds(0));
  EXPECT_EQ(e.BlockedUntil, 5);
  EXPECT_EQ(e.SuspendedUntil, 6);
  EXPECT_EQ(e.RuleID, 3);
  EXPECT_EQ(e.RuleKey, "spam");
  EXPECT_EQ(e.LastEventID, 0);
  EXPECT_EQ(e.Minimum, "");
  EXPECT_EQ(e.ResetAt, 0);

  // The Error is a temporary that lives to the end of the full expression, so its fields must be
  // read within the same statement.
  EXPECT_EQ(AsAPIError(buildHandshakeError(503, "down", "20"))->RetryAfter, seconds(20));
  EXPECT_EQ(AsAPIError(buildHandshakeError(503, "down", ""))->Code, "http_503");
}

// Without a non-empty string as code, the code becomes "http_" plus the status and the message the
// standard reason phrase, even if the body brings its own message. The number 7 is no code either.
// 599 has no standard phrase, so its message is empty.
TEST(APIError, AnswerWithoutCodeTakesTheStatus) {
  struct {
    int status;
    std::string_view body, code, message;
  } cases[] = {
      {503, "<html>busy</html>", "http_503", "Service Unavailable"},
      {302, "moved", "http_302", "Found"},
      {500, R"({"error":{"code":"","message":"ignored"}})", "http_500", "Internal Server Error"},
      {400, R"({"error":{"code":7}})", "http_400", "Bad Request"},
      {599, "", "http_599", ""},
      {404, R"({"error":{"code":"no_thread","message":"No such thread."}})", "no_thread", "No such thread."},
  };
  for (const auto& c : cases) {
    const APIError& e = build(c.status, c.body);
    EXPECT_EQ(e.Status, c.status);
    EXPECT_EQ(e.Code, c.code) << c.body;
    EXPECT_EQ(e.Message, c.message) << c.body;
  }
  EXPECT_EQ(build(404, R"({"error":{"code":"no_thread","message":"Gone."}})").text(),
            "server error 404 no_thread: Gone.");
}

// One JSON key can count for one code and be ignored for another, so each body below also carries
// keys that must not come through.
TEST(APIError, KeysAreCopiedOnlyForTheirCode) {
  const APIError& slow = build(429, R"({"error":{"code":"slow_mode","limit":5,"retry_at":9,"interval_seconds":60,
      "until":77,"rule_id":3,"rule_key":"r","blocked_until":4,"last_event_id":12,"nuvrel":"x"}})");
  // "limit" is left out for slow_mode, while newcomer_pacing below does copy it.
  EXPECT_EQ(slow.Limit, 0);
  EXPECT_EQ(slow.RetryAt, 9);
  EXPECT_EQ(slow.IntervalSeconds, 60);
  EXPECT_EQ(slow.Until, 77);
  EXPECT_EQ(slow.RuleID, 3);
  EXPECT_EQ(slow.RuleKey, "r");
  EXPECT_EQ(slow.BlockedUntil, 4);
  EXPECT_EQ(slow.LastEventID, 12);
  EXPECT_EQ(slow.Nuvrel, "");

  const APIError& pacing = build(429, R"({"error":{"code":"newcomer_pacing","limit":2,"used":2,"pacing":"threads",
      "days":7,"counter":"posts","reset_at":5}})");
  EXPECT_EQ(pacing.Limit, 2);
  EXPECT_EQ(pacing.Used, 2);
  EXPECT_EQ(pacing.Pacing, "threads");
  // The key is "days" in the body, and only the field has the longer name.
  EXPECT_EQ(pacing.NewcomerDays, 7);
  EXPECT_EQ(pacing.ResetAt, 5);
  EXPECT_EQ(pacing.Counter, "");

  const APIError& ack = build(403, R"({"error":{"code":"marketplace_ack_required","ack_kind":"k","ack_version":"2",
      "ack_text":"t","ack_agree":"I agree"}})");
  EXPECT_EQ(ack.AckKind + ack.AckVersion + ack.AckText + ack.AckAgree, "k2tI agree");

  // "similar" is sent here as well, but is read only from the similar_subnuvrels answer that
  // follows.
  const APIError& elig = build(403, R"({"error":{"code":"not_eligible","reasons":[{"code":"trust"}],"next_at":8,
      "similar":[{"slug":"a"}]}})");
  ASSERT_EQ(elig.Reasons.size(), 1u);
  EXPECT_EQ(elig.Reasons[0].Code, "trust");
  EXPECT_EQ(elig.NextAt, 8);
  EXPECT_TRUE(elig.Similar.empty());
  const APIError& similar =
      build(409, R"({"error":{"code":"similar_subnuvrels","similar":[{"slug":"cats","thread_count":4}]}})");
  ASSERT_EQ(similar.Similar.size(), 1u);
  EXPECT_EQ(similar.Similar[0].Slug, "cats");
  EXPECT_EQ(similar.Similar[0].ThreadCount, 4);

  // Both end times are kept apart: "until" and "suspended_until" have different values here so
  // that a mix-up would show.
  const APIError& susp = build(403, R"({"error":{"code":"nuvrel_suspended","nuvrel":"cats","until":99,
      "suspended_until":98}})");
  EXPECT_EQ(susp.Nuvrel, "cats");
  EXPECT_EQ(susp.Until, 99);
  EXPECT_EQ(susp.SuspendedUntil, 98);
}

TEST(APIError, ClientTooOldTakesTheMinimumHeaderWhenTheBodyHasNone) {
  const APIError& fromHeader =
      build(426, R"({"error":{"code":"client_too_old","download_base":"https://d"}})", "", "abc+20270101");
  EXPECT_EQ(fromHeader.Minimum, "abc+20270101");
  EXPECT_EQ(fromHeader.DownloadBase, "https://d");
  // The body's own minimum wins over the header: "m" stays although the header says "h".
  EXPECT_EQ(build(426, R"({"error":{"code":"client_too_old","minimum":"m"}})", "", "h").Minimum, "m");
}

// Only a whole number of seconds counts, with spaces around it allowed, and it is capped at one
// hour: 7200 gives 3600. A negative number, a fraction, a date or a number too large to hold gives
// 0, which means no wait was named.
TEST(APIError, RetryAfterHeader) {
  struct {
    std::string_view header;
    seconds want;
  } cases[] = {{"120", seconds(120)},
               {" 30 ", seconds(30)},
               {"0", seconds(0)},
               {"-5", seconds(0)},
               {"soon", seconds(0)},
               {"", seconds(0)},
               {"7200", seconds(3600)},
               {"1.5", seconds(0)},
               {"Wed, 21 Oct 2026 07:28:00 GMT", seconds(0)},
               {"99999999999999999999", seconds(0)}};
  for (const auto& c : cases) EXPECT_EQ(parseRetryAfter(c.header), c.want) << c.header;
  EXPECT_EQ(build(503, "", "120").RetryAfter, seconds(120));
}

// The header comes first, even when it is shorter: 10 beats the body's 45. Without it the wait
// comes from retry_after_seconds or from reset_at, under the same cap of one hour, so 90000
// seconds become 3600.
TEST(APIError, WaitsFromTheBodyWhenNoHeaderGivesOne) {
  auto rate = [](std::string_view extra, std::string_view header = "") {
    // Doubled braces are literal braces to fmt; the single pair takes the extra keys, which bring
    // their own leading comma.
    return build(429, fmt::format(R"({{"error":{{"code":"rate_limited"{}}}}})", extra), header).RetryAfter;
  };
  EXPECT_EQ(rate(""), milliseconds(0));
  EXPECT_EQ(rate(R"(,"retry_after_seconds":0)"), milliseconds(0));
  EXPECT_EQ(rate(R"(,"retry_after_seconds":45)"), seconds(45));
  EXPECT_EQ(rate(R"(,"retry_after_seconds":90000)"), seconds(3600));
  EXPECT_EQ(rate(R"(,"retry_after_seconds":45)", "10"), seconds(10));

  // The auto return type drops the reference and copies the APIError, so a result here outlives
  // the next build.
  auto quota = [](int64_t resetAt) {
    return build(429,
                 fmt::format(R"({{"error":{{"code":"quota_exceeded","counter":"posts","reset_at":{}}}}})", resetAt));
  };
  // The wait is reset_at minus now, here 600,000 ms. A reset time already past gives 0, not a
  // negative wait.
  EXPECT_EQ(quota(now + 10 * minute).RetryAfter, milliseconds(10 * minute));
  EXPECT_EQ(quota(now + 10 * minute).Counter, "posts");
  EXPECT_EQ(quota(now - minute).RetryAfter, milliseconds(0));
  // Two limits apply in turn. A reset 732 days ahead is pulled back to 366 days, and the wait
  // worked out from it is then capped at one hour.
  const APIError& far = quota(now + 2 * 366 * 24 * 60 * minute);
  EXPECT_EQ(far.ResetAt, now + 366LL * 24 * 60 * minute);
  EXPECT_EQ(far.RetryAfter, seconds(3600));
  // Zero and negative reset times mean none is known and stay 0; they are not moved up to now.
  EXPECT_EQ(quota(-3).ResetAt, 0);
  EXPECT_EQ(clampResetAt(0, now), 0);
}

// Status and code must both match: client_too_old counts with 426 but not with 400. The lambda
// wraps every error once, so a classifier that looked only at the outermost error would fail here.
TEST(Classifiers, CompareStatusAndCodeTogetherThroughWrapping) {
  auto api = [](int status, std::string_view code) {
    Error e = buildAPIError({.status = status,
                             .body = fmt::format(R"({{"error":{{"code":"{}"}}}})", code),
                             .retryAfter = "",
                             .clientMinimum = ""},
                            now);
    return errors::Wrap(e, fmt::format("load: {}", e));
  };
  EXPECT_TRUE(IsClientTooOld(api(426, "client_too_old")));
  EXPECT_FALSE(IsClientTooOld(api(400, "client_too_old")));
  EXPECT_TRUE(IsSuspended(api(403, "account_suspended")));
  EXPECT_TRUE(IsBanned(api(403, "account_banned")));
  EXPECT_FALSE(IsBanned(api(401, "account_banned")));
  EXPECT_TRUE(IsUnknownDevice(api(401, "invalid_credentials")));
  EXPECT_FALSE(IsUnknownDevice(api(403, "invalid_credentials")));
  EXPECT_TRUE(IsNotBanned(api(409, "not_banned")));
  // A 503 with a code is an answer from the server, so the client is not offline.
  EXPECT_FALSE(IsOffline(api(503, "down")));
  EXPECT_EQ(AsAPIError(errors::New("x")), nullptr);
}

// A NetError whose cause is a netdial::Error shows that error's sentence alone. With another cause
// it names the operation and adds the cause's text.
TEST(Classifiers, OfflineAndCertificateFailures) {
  Error worded = errors::Make<netdial::Error>(netdial::Stage::Connect, "board.example", "connection refused",
                                              errors::New("dial tcp: connection refused"));
  Error net = errors::Make<NetError>("GET /v1/board", worded, true);
  EXPECT_EQ(net.text(), "could not connect to board.example (connection refused)");
  EXPECT_TRUE(IsOffline(errors::Wrap(net, "x")));
  EXPECT_FALSE(IsCertError(net));

  Error plain = errors::Make<NetError>("GET /v1/me", errors::New("bad chunk"), false);
  EXPECT_EQ(plain.text(), "cannot reach server (GET /v1/me): bad chunk");

  Error unavailable = errors::Make<ServerUnavailableError>("the board answered HTTP 503");
  EXPECT_EQ(unavailable.text(), "server unavailable: the board answered HTTP 503");
  EXPECT_TRUE(IsOffline(unavailable));
  // ServerUnavailableError is also found as a NetError, with the operation already set to GET
  // /v1/board, so code that handles NetError covers it.
  EXPECT_EQ(errors::as<NetError>(unavailable)->Op, "GET /v1/board");
  EXPECT_EQ(errors::as<NetError>(unavailable)->Err().text(), "the board answered HTTP 503");

  // The certificate error lies two levels down and must still be found. Such a failure counts as
  // offline too, so a caller that treats the two differently must ask IsCertError first.
  Error cert =
      errors::Make<NetError>("GET /v1/board",
                             errors::Make<netdial::Error>(netdial::Stage::TLS, "h", "the certificate did not verify",
                                                          errors::Make<netdial::CertError>("unknown authority")),
                             true);
  EXPECT_TRUE(IsCertError(cert));
  EXPECT_TRUE(IsOffline(cert));

  Error auth =
      errors::Make<AuthError>(buildAPIError({.status = 401, .body = "", .retryAfter = "", .clientMinimum = ""}, now));
  // The text is fixed and does not show the status, but the API error inside stays reachable.
  EXPECT_EQ(auth.text(), "live connection refused: authentication failed");
  EXPECT_EQ(AsAPIError(auth)->Status, 401);
}

// The sentence depends on why the older login is refused: the record file cannot be read, the
// program is set to refuse, or the server offered the newer method before. The hint names the file
// where there is one to mend or delete, and is empty when the refusal comes from the settings.
TEST(Classifiers, DowngradeSentencesAndHints) {
  struct {
    bool configured;
    std::string path;
    bool unreadable;
    std::string_view text, detail;
  } cases[] = {
      {false, "/c/auth-v2-seen.json", true,
       "This server only offers the older login method, and the file that records which servers have used the "
       "newer one cannot be read. Not signing in.",
       "Fix or delete /c/auth-v2-seen.json (it is only a record, and deleting it is safe), then start again."},
      {true, "", false,
       "This server only offers the older login method, which this program is set to refuse. Not signing in.", ""},
      {false, "/c/auth-v2-seen.json", false,
       "This server no longer offers the login method it used before. Not signing in.",
       "If you trust this server again, delete /c/auth-v2-seen.json to reset it."},
  };
  for (const auto& c : cases) {
    Error e = errors::Wrap(errors::Make<DowngradeError>(c.configured, c.path, c.unreadable), "wrapped");
    EXPECT_TRUE(IsDowngrade(e));
    // The text is taken from the DowngradeError itself, because the wrapper has a text of its own.
    // DowngradeDetail is given the wrapped error and finds it alone.
    EXPECT_EQ(errors::as<DowngradeError>(e)->text(), c.text);
    EXPECT_EQ(DowngradeDetail(e), c.detail);
  }
  EXPECT_FALSE(IsDowngrade(errors::New("x")));
  EXPECT_EQ(DowngradeDetail(errors::New("x")), "");
}

}  // namespace
}  // namespace nuvrel::client
