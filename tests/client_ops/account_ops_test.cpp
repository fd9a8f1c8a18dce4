// The board document and the account operations: what each sends, and what the client keeps.
#include "ops_fixture.hpp"

namespace nuvrel::client {
namespace {

using testboard::Fault;

// Runs the client's account calls against an in-process board. The first test hands a table to
// runTable, which compares what reached the board with the expected method, path, query and body.
// The others call the client directly and check the decoded answers and the two things it keeps
// between calls, its handle and its token. Where the board's own answer would not do, a fault
// planted on one route supplies another, and the request log shows whether anything was sent at
// all.
TEST_F(OpsTest, AccountOperationsSendTheirRequests) {
  // A second device for mira, added before the table runs so that RemoveKey has an existing key to
  // delete other than the one the client signs in with.
  const std::int64_t spare = *board->AddDevice("mira", (*keystore::GenerateEphemeral())->PublicBase64(), "old");
  // Register and LinkDevice take no key argument, so the expected bodies must contain the public
  // half of the key the client already holds.
  const std::string pub = key->PublicBase64();
  // In a row, {} for the body means that none is sent, and the last two flags say whether the
  // board accepts the request and whether it carries the token. The board document and the
  // sponsors are accepted without a token. The register and link rows expect a refusal, yet their
  // bodies are still compared.
  runTable({
      {"Board", [](Client& c, const Context& x) { return done(c.Board(x)); }, "GET", "/v1/board", "", {}, true, false},
      {"Sponsors",
       [](Client& c, const Context& x) { return done(c.Sponsors(x)); },
       "GET",
       "/v1/sponsors",
       "",
       {},
       true,
       false},
      // The board insists on the attestation; a request without it carries no such key at all.
      {"Register without attestation",
       [](Client& c, const Context& x) { return done(c.Register(x, "newbie", "WELCOME-1", false)); }, "POST",
       "/v1/auth/register", "", Doc{{"handle", "newbie"}, {"public_key", pub}, {"invite_code", "WELCOME-1"}}, false,
       false},
      {"Link with a wrong code",
       [](Client& c, const Context& x) { return done(c.LinkDevice(x, "mira", "NOPE", "pc")); }, "POST", "/v1/auth/link",
       "", Doc{{"handle", "mira"}, {"link_code", "NOPE"}, {"public_key", pub}, {"label", "pc"}, {"temporary", false}},
       false, false},
      {"Me", [](Client& c, const Context& x) { return done(c.Me(x)); }, "GET", "/v1/me", ""},
      {"IssueLinkCode", [](Client& c, const Context& x) { return done(c.IssueLinkCode(x)); }, "POST",
       "/v1/auth/link-codes", ""},
      {"ListKeys", [](Client& c, const Context& x) { return done(c.ListKeys(x)); }, "GET", "/v1/me/keys", ""},
      {"RemoveKey", [&](Client& c, const Context& x) { return c.RemoveKey(x, spare); }, "DELETE",
       "/v1/me/keys/" + std::to_string(spare), ""},
      {"Invites", [](Client& c, const Context& x) { return done(c.Invites(x)); }, "GET", "/v1/invites", ""},
      {"CreateInvite", [](Client& c, const Context& x) { return done(c.CreateInvite(x)); }, "POST", "/v1/invites", ""},
      {"AckTerms", [](Client& c, const Context& x) { return c.AckTerms(x, "2026-01"); }, "POST", "/v1/me/terms", "",
       Doc{{"version", "2026-01"}}},
      {"SignOut", [](Client& c, const Context& x) { return c.SignOut(x); }, "POST", "/v1/auth/signout", ""},
  });
}

TEST_F(OpsTest, ReadsOfTheAccountDecodeTheBoardsAnswers) {
  auto me = mira->Me(ctx);
  ASSERT_TRUE(me) << me.error().text();
  EXPECT_EQ(me->Handle, "mira");
  EXPECT_EQ(me->Trust, 2);
  auto keys = mira->ListKeys(ctx);
  ASSERT_TRUE(keys);
  // The spare device of the table test is not here, because each test gets a fixture of its own.
  ASSERT_EQ(keys->size(), 1u);
  EXPECT_EQ((*keys)[0].Label, "laptop");
  EXPECT_TRUE((*keys)[0].Current);
  // The invite is made before the list is read, so both answers describe the same state and their
  // ids and remaining counts can be compared directly.
  auto made = mira->CreateInvite(ctx);
  ASSERT_TRUE(made);
  auto invites = mira->Invites(ctx);
  ASSERT_TRUE(invites);
  ASSERT_EQ(invites->Invites.size(), 1u);
  EXPECT_EQ(invites->Invites[0].ID, made->ID);
  EXPECT_EQ(invites->Remaining, made->Remaining);
  auto doc = mira->Board(ctx);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->Name, "Loopback Board");
  EXPECT_TRUE(doc->OffersV2());
}

// A bare list, the list under its key, and a null list all read; a missing invite list is empty.
TEST_F(OpsTest, ListAnswersInEveryForm) {
  struct Case {
    std::string answer;
    std::size_t keys;
  };
  // The expected counts are 2 for the bare list, 1 for the list under "keys" and 0 for null.
  for (const Case& c : {Case{R"([{"id":1,"label":"a"},{"id":2,"label":"b"}])", 2},
                        Case{R"({"keys":[{"id":1,"label":"a"}]})", 1}, Case{R"({"keys":null})", 0}}) {
    SCOPED_TRACE(c.answer);
    const int id = board->AddFault(Fault::Reply(200, c.answer).On("GET", "/v1/me/keys"));
    auto keys = mira->ListKeys(ctx);
    ASSERT_TRUE(keys) << keys.error().text();
    EXPECT_EQ(keys->size(), c.keys);
    // Taking the fault away leaves the next case's answer as the sole one planted on this route.
    board->RemoveFault(id);
  }
  // The answer has its counts but no "invites" key.
  board->AddFault(Fault::Reply(200, R"({"limit":5,"used":0,"remaining":5})").On("GET", "/v1/invites"));
  auto invites = mira->Invites(ctx);
  ASSERT_TRUE(invites);
  EXPECT_TRUE(invites->Invites.empty());
  board->AddFault(Fault::Reply(200, R"({"sponsors":null})").On("GET", "/v1/sponsors"));
  auto sponsors = mira->Sponsors(ctx);
  ASSERT_TRUE(sponsors);
  EXPECT_TRUE(sponsors->empty());
}

TEST_F(OpsTest, JoiningNeedsTheDeviceKeyAndTakesTheHandle) {
  // No handle and no key, the state of a client before it has joined.
  auto keyless = clientFor("", nullptr);
  // Clearing here makes the empty log below speak for the two join attempts alone.
  board->ClearLog();
  auto none = keyless->Register(ctx, "newbie", "WELCOME-1", true);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text(), "no key available");
  EXPECT_FALSE(keyless->LinkDevice(ctx, "mira", "X", "pc"));
  // Both calls failed inside the client, before any request went out.
  EXPECT_TRUE(board->Log().empty());
  // The document and the sponsors need neither key nor token.
  EXPECT_TRUE(keyless->Board(ctx));
  EXPECT_TRUE(keyless->Sponsors(ctx));

  auto joiner = clientFor("", *keystore::GenerateEphemeral());
  auto joined = joiner->Register(ctx, "newbie", "WELCOME-1", true);
  ASSERT_TRUE(joined) << joined.error().text();
  EXPECT_EQ(joined->Handle, "newbie");
  // The client took the handle from the successful registration. The Me call below depends on it,
  // since it signs in under that handle.
  EXPECT_EQ(joiner->Handle(), "newbie");
  // Read the body before the next call: lastRequest looks at the newest request outside sign-in,
  // which would then be the one from Me.
  EXPECT_EQ(Doc::parse(lastRequest().body)["attest_18_and_terms"], true);
  auto me = joiner->Me(ctx);  // signs in as the new account
  ASSERT_TRUE(me) << me.error().text();
  EXPECT_EQ(me->ID, joined->ID);
}

TEST_F(OpsTest, LinkingADeviceTakesTheHandleOnlyOnSuccess) {
  // Starting with a different handle makes both outcomes visible: kept after the refusal, replaced
  // after the success.
  auto device = clientFor("someone", *keystore::GenerateEphemeral());
  EXPECT_EQ(refused(device->LinkDeviceWith(ctx, "mira", "WRONG", "tablet", true)), "invalid_link_code");
  EXPECT_EQ(device->Handle(), "someone");
  auto linked = device->LinkDeviceWith(ctx, "mira", *board->IssueLinkCode("mira"), "tablet", true);
  ASSERT_TRUE(linked) << linked.error().text();
  // LinkDevice sends false for this key in the table above; LinkDeviceWith passes on the caller's
  // choice.
  EXPECT_EQ(Doc::parse(lastRequest().body)["temporary"], true);
  EXPECT_EQ(linked->Label, "tablet");
  EXPECT_TRUE(linked->Temporary);
  EXPECT_EQ(device->Handle(), "mira");
  // Shows that the adopted handle and the linked key work together for a sign-in.
  EXPECT_TRUE(device->Me(ctx));
}

TEST_F(OpsTest, SignOutDropsTheTokenOnlyWhenTheBoardTakesIt) {
  // Makes the client hold a token first, without which keeping or dropping it could not be told
  // apart.
  ASSERT_TRUE(mira->Me(ctx));
  // Limited to one use so that the second sign-out gets through to the board.
  board->AddFault(Fault::Refuse(503, "unavailable", "down").On("POST", "/v1/auth/signout").Times(1));
  EXPECT_FALSE(mira->SignOut(ctx));
  // With the log cleared, the number of verify requests tells whether the next call had to sign in
  // again.
  board->ClearLog();
  ASSERT_TRUE(mira->Me(ctx));
  EXPECT_EQ(board->Count("POST", "/v1/auth/verify"), 0u) << "a failed sign-out keeps the token";

  ASSERT_TRUE(mira->SignOut(ctx));
  board->ClearLog();
  ASSERT_TRUE(mira->Me(ctx));
  EXPECT_EQ(board->Count("POST", "/v1/auth/verify"), 1u) << "the next call signs in afresh";
}

}  // namespace
}  // namespace nuvrel::client
