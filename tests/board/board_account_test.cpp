// Joining, linking devices, the member's own account, and the seed fixture.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "board/board.hpp"
#include "board/fetch.hpp"
#include "board/signin.hpp"

namespace nuvrel::testboard {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

// Runs the board's account routes end to end over loopback http, with a freshly started board for
// each test. Accounts come in through Board's own methods or over /v1/auth/register, and a test
// then acts as a client with a bearer token. That token comes from signIn, which answers a
// challenge with the device key, so the key must belong to the account before signIn is called.
// The Seed tests start boards of their own: they check which parts of a seed are taken, that
// numbering goes on past it and which seeds make Start fail.
class Accounts : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests use board without
  // checking it for null.
  void SetUp() override {
    auto b = Board::Start();
    ASSERT_TRUE(b) << b.error().text();
    board = std::move(*b);
  }

  // A null body sends nothing at all, which is not the same as an empty object: that would go out
  // as the two characters {}.
  Fetched call(const std::string& method, const std::string& path, const json& body = nullptr,
               const std::string& token = {}) {
    FetchOptions o;
    o.method = method;
    if (!body.is_null()) o.body = body.dump();
    o.bearer = token;
    return Fetch(board->URL() + path, o);
  }

  // The nonce goes back to verify in the base64 form it came in, together with the same handle and
  // audience the signature was made for. A refused verify is only recorded as a failure; when its
  // reply has no token the result is empty, and the caller's next request fails too.
  std::string signIn(const TestKey& key, const std::string& handle) {
    const Fetched c = call("POST", "/v1/auth/challenge", {{"handle", handle}});
    const std::string nonce = json::parse(c.body)["nonce"];
    // The signature covers the decoded bytes of the nonce, not its base64 text.
    const Bytes msg = SignedMessage("v2", board->Audience(), *FromBase64(nonce));
    const Fetched v = call(
        "POST", "/v1/auth/verify",
        {{"handle", handle}, {"nonce", nonce}, {"audience", board->Audience()}, {"signature", Base64(key.Sign(msg))}});
    EXPECT_EQ(v.status, 200) << v.body;
    return json::parse(v.body).value("token", "");
  }

  // For refusals only: on a reply without "error" the lookup yields null, and value() on null
  // throws, which ends the test.
  static std::string code(const Fetched& f) { return json::parse(f.body)["error"].value("code", ""); }

  std::unique_ptr<Board> board;
};

TEST_F(Accounts, RegisterWithAnInviteThenSignIn) {
  const TestKey key = TestKey::Random();
  const json join = {{"handle", "newbie"},
                     {"public_key", key.PublicBase64()},
                     {"invite_code", "WELCOME-1"},
                     {"attest_18_and_terms", true}};
  Fetched f = call("POST", "/v1/auth/register", join);
  ASSERT_EQ(f.status, 201) << f.body;
  EXPECT_EQ(json::parse(f.body)["handle"], "newbie");
  const std::string token = signIn(key, "newbie");
  EXPECT_EQ(json::parse(call("GET", "/v1/me", nullptr, token).body)["handle"], "newbie");

  // Each row is a patch on join, so what it leaves out stays as newbie sent it. "used invite"
  // keeps the spent WELCOME-1, "key of another account" keeps newbie's key, and the two handle
  // rows keep that key too, so they also expect the handle to be judged before the key. WELCOME-2
  // serves several rows; a refusal that spent it could surface as invalid_invite further down.
  const struct {
    const char* name;
    json patch;
    long status;
    const char* code;
  } refusals[] = {
      {"used invite", {{"handle", "other"}, {"public_key", TestKey::Random().PublicBase64()}}, 403, "invalid_invite"},
      {"taken handle",
       {{"handle", "NEWBIE"}, {"public_key", TestKey::Random().PublicBase64()}, {"invite_code", "WELCOME-2"}},
       409,
       "handle_taken"},
      {"key of another account", {{"handle", "other"}, {"invite_code", "WELCOME-2"}}, 409, "key_in_use"},
      {"not attested",
       {{"handle", "other"},
        {"public_key", TestKey::Random().PublicBase64()},
        {"invite_code", "WELCOME-2"},
        {"attest_18_and_terms", nullptr}},
       400,
       "attestation_required"},
      {"bad handle", {{"handle", "a b"}, {"invite_code", "WELCOME-2"}}, 400, "invalid_handle"},
      {"short handle", {{"handle", "ab"}, {"invite_code", "WELCOME-2"}}, 400, "invalid_handle"},
      {"bad key",
       {{"handle", "other"}, {"public_key", "AAAA"}, {"invite_code", "WELCOME-2"}},
       400,
       "invalid_public_key"},
  };
  for (const auto& r : refusals) {
    // A fresh copy for each row, because merge_patch edits in place and one row's changes would
    // carry over to the next.
    json body = join;
    // In a merge patch null removes the member, so "not attested" sends no attest_18_and_terms at
    // all.
    body.merge_patch(r.patch);
    f = call("POST", "/v1/auth/register", body);
    EXPECT_EQ(f.status, r.status) << r.name << ": " << f.body;
    EXPECT_EQ(code(f), r.code) << r.name;
  }
}

TEST_F(Accounts, LinkADeviceWithACodeAndManageKeys) {
  const TestKey first = TestKey::Random(), second = TestKey::Random();
  ASSERT_TRUE(board->AddAccount({.handle = "ana", .publicKeys = {first.PublicBase64()}}));
  const std::string token = signIn(first, "ana");

  Fetched f = call("POST", "/v1/auth/link-codes", nullptr, token);
  ASSERT_EQ(f.status, 200) << f.body;
  const std::string linkCode = json::parse(f.body)["code"];
  // Four groups of four from the base32 alphabet with three dashes, 19 characters; regex_match has
  // to cover the whole string.
  EXPECT_TRUE(std::regex_match(linkCode, std::regex("[A-Z2-7]{4}(-[A-Z2-7]{4}){3}"))) << linkCode;
  // Typed in lower case without its dashes, it still serves.
  std::string typed;
  for (char ch : linkCode) {
    // The cast matters because tolower is undefined for a negative char value.
    if (ch != '-') typed += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  const json link = {{"handle", "ana"},
                     {"link_code", typed},
                     {"public_key", second.PublicBase64()},
                     {"label", "phone"},
                     {"temporary", true}};
  f = call("POST", "/v1/auth/link", link);
  ASSERT_EQ(f.status, 200) << f.body;
  const json added = json::parse(f.body);
  EXPECT_EQ(added["label"], "phone");
  EXPECT_EQ(added["temporary"], true);
  EXPECT_GT(added["expires_at"].get<std::int64_t>(), 0);
  EXPECT_EQ(code(call("POST", "/v1/auth/link", link)), "invalid_link_code") << "a code serves once";

  const std::string phone = signIn(second, "ana");
  f = call("GET", "/v1/me/keys", nullptr, phone);
  const json keys = json::parse(f.body)["keys"];
  ASSERT_EQ(keys.size(), 2u);
  // The request carries the phone's token, so the mark sits on the second key, the one added by
  // the link.
  EXPECT_EQ(keys[0]["current"], false);
  EXPECT_EQ(keys[1]["current"], true);

  // Signing a temporary device out forgets its key.
  EXPECT_EQ(call("POST", "/v1/auth/signout", nullptr, phone).status, 204);
  EXPECT_EQ(call("GET", "/v1/me", nullptr, phone).status, 401);
  // Asked with the first device's token, since the phone's no longer works; only the first key is
  // left.
  EXPECT_EQ(json::parse(call("GET", "/v1/me/keys", nullptr, token).body)["keys"].size(), 1u);

  const std::string firstId = std::to_string(keys[0]["id"].get<std::int64_t>());
  EXPECT_EQ(call("DELETE", "/v1/me/keys/999", nullptr, token).status, 404);
  // The token used here belongs to the very key being removed: the removal itself still answers
  // 204, and the refusal starts with the request after it.
  EXPECT_EQ(call("DELETE", "/v1/me/keys/" + firstId, nullptr, token).status, 204);
  EXPECT_EQ(call("GET", "/v1/me", nullptr, token).status, 401) << "a removed key's tokens die with it";
}

TEST_F(Accounts, InvitesAndTerms) {
  const TestKey key = TestKey::Random();
  ASSERT_TRUE(board->AddAccount({.handle = "ana", .publicKeys = {key.PublicBase64()}}));
  const std::string token = signIn(key, "ana");
  Fetched f = call("POST", "/v1/invites", nullptr, token);
  ASSERT_EQ(f.status, 200) << f.body;
  // One invite made and four remaining: the allowance is five, and the list below has to agree
  // with used at 1.
  EXPECT_EQ(json::parse(f.body)["remaining"], 4);
  const json list = json::parse(call("GET", "/v1/invites", nullptr, token).body);
  EXPECT_EQ(list["invites"].size(), 1u);
  EXPECT_EQ(list["used"], 1);

  EXPECT_EQ(call("POST", "/v1/me/terms", {{"version", "2026-01"}}, token).status, 204);
  EXPECT_EQ(json::parse(call("GET", "/v1/me", nullptr, token).body)["terms_acknowledged"], "2026-01");
  // Asked without a token. Comparing with json::array() wants an empty list; null or a missing
  // member would fail.
  EXPECT_EQ(json::parse(call("GET", "/v1/sponsors").body)["sponsors"], json::array());
}

TEST_F(Accounts, AgentHandlesKeepTheBoardsHandleLimits) {
  const json doc = json::parse(call("GET", "/v1/board").body);
  // A missing limit reads as 0 and is stopped by the assertion below, before a handle is built
  // from it.
  const int max = doc["limits"].value("handle_max", 0);
  const std::string suffix = doc.value("agents", json::object()).value("handle_suffix", "");
  ASSERT_GT(max, 20) << "a maximum above the usual 20 shows whose limit is kept";
  const TestKey key = TestKey::Random();
  ASSERT_TRUE(board->AddAccount({.handle = "ana", .publicKeys = {key.PublicBase64()}}));
  const std::string token = signIn(key, "ana");
  // Handles made to a length, the suffix at their end.
  auto handle = [&](int n, char fill) { return std::string(static_cast<size_t>(n) - suffix.size(), fill) + suffix; };
  struct cse {
    std::string handle;
    int status;
  };
  // The length counts the suffix, so it must not be below the suffix's own, or the unsigned
  // subtraction in handle() wraps. The rows sit on the maximum, just above the usual 20, and one
  // past the maximum; different fill letters keep the handles apart.
  const std::vector<cse> cases = {{handle(max, 'a'), 201}, {handle(21, 'b'), 201}, {handle(max + 1, 'c'), 400}};
  for (const auto& c : cases) {
    const Fetched f = call("POST", "/v1/agents", {{"handle", c.handle}, {"bio", ""}}, token);
    EXPECT_EQ(f.status, c.status) << c.handle << ": " << f.body;
  }
}

TEST(Seed, FixtureSectionsReplaceTheBuiltInOnes) {
  const TestKey key = TestKey::Random();
  const json seed = {{"board", {{"name", "Seeded"}, {"auth", {{"versions", {"v2"}}}}}},
                     {"accounts",
                      {{{"handle", "mod"}, {"role", "sysop"}, {"keys", {{{"public_key", key.PublicBase64()}}}}},
                       {{"handle", "gone"}, {"ban", {{"rule_key", "spam"}}}}}}};
  auto board = Board::Start({.seed = seed.dump()});
  ASSERT_TRUE(board) << board.error().text();
  EXPECT_EQ(json::parse((*board)->BoardDocument())["name"], "Seeded");
  // The token is issued for the account's first device, so this also shows that the seeded key was
  // taken in.
  EXPECT_TRUE((*board)->IssueToken("mod"));
  EXPECT_FALSE((*board)->AddAccount({.handle = "MOD"})) << "handles ignore case";
  ASSERT_TRUE((*board)->PatchBoard(R"({"client":{"minimum":"1.0.0"}})"));
  EXPECT_EQ(json::parse((*board)->BoardDocument())["client"]["minimum"], "1.0.0");

  // In turn: text that does not parse, an account without a handle, a key that decodes to 3 bytes
  // instead of 32, and two handles that differ only in case.
  for (const char* bad :
       {"not json", R"({"accounts":[{"keys":[]}]})", R"({"accounts":[{"handle":"x","keys":[{"public_key":"AAAA"}]}]})",
        R"({"accounts":[{"handle":"x"},{"handle":"X"}]})"}) {
    auto refused = Board::Start({.seed = bad});
    ASSERT_FALSE(refused) << bad;
    EXPECT_NE(refused.error().text().find("seed"), std::string::npos);
  }
}

TEST(Seed, NewRecordsNeverReuseASeededNumber) {
  const json post = {{"id", 1001}, {"parent_post", nullptr}, {"created_at", 1767225600000}, {"author", "teo"},
                     {"author_class", "member"}, {"is_bot", false}, {"body", "Seeded."}};
  const json thread = {{"id", 1000}, {"district", "programming"}, {"title", "High numbers"}, {"author", "teo"},
                       {"author_class", "member"}, {"created_at", 1767225600000}, {"last_activity", 1767225600000},
                       {"tags", json::array()}, {"posts", {post}}};
  // Only "threads" is given, so the accounts stay the built-in ones and mira can still be issued a
  // token.
  auto board = Board::Start({.seed = json{{"threads", {thread}}}.dump()});
  ASSERT_TRUE(board) << board.error().text();
  auto token = (*board)->IssueToken("mira");
  ASSERT_TRUE(token) << token.error().text();
  FetchOptions o;
  o.method = "POST";
  o.bearer = *token;
  o.body = json{{"body", "Mine."}}.dump();
  const Fetched made = Fetch((*board)->URL() + "/v1/threads/1000/posts", o);
  ASSERT_EQ(made.status, 201) << made.body;
  const auto id = json::parse(made.body)["id"].get<int64_t>();
  // The highest seeded number is the post's 1001, above its thread's 1000. A counter that ignored
  // the seed could hand out 1001 again, and a post looked up by number would then be ambiguous.
  EXPECT_GT(id, 1001);
  // The member's own new post is the one hidden, not the seeded post of the same number.
  o.body.clear();
  EXPECT_EQ(Fetch((*board)->URL() + "/v1/posts/" + std::to_string(id) + "/hide", o).status, 204);
}

TEST(Seed, ModLogEntriesNameTheThreadOfASeededPost) {
  auto board = Board::Start();
  ASSERT_TRUE(board) << board.error().text();
  FetchOptions o;
  o.bearer = (*board)->IssueToken("mira").value();
  const json log = json::parse(Fetch((*board)->URL() + "/v1/mod-log", o).body);
  const json& hid = log["entries"].at(0);
  ASSERT_EQ(hid["target_post"], 5);
  // The default of 0 makes a missing thread_id fail the comparison instead of throwing.
  EXPECT_EQ(hid.value("thread_id", 0), 2) << "seeded post 5 is in thread 2";
  EXPECT_FALSE(log["entries"].at(1).contains("thread_id")) << "an entry without a post names no thread";
}

}  // namespace
}  // namespace nuvrel::testboard
