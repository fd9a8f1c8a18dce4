// Privacy and radio operations against the test board: what each sends, and what the board's
// answers, which depend on what the member did before, come back as.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/errors.hpp"
#include "client/records_privacy.hpp"
#include "client/records_threads.hpp"
#include "client_ops2/board_fixture.hpp"

namespace nuvrel::client {
namespace {

using Privacy = testing::BoardTest;

using testing::asStatus;

// Each operation in order: the request it sends, then how the board answers it. A refusal names the
// status and code; board state carries from row to row (a second close is refused).
TEST_F(Privacy, RequestsAndAnswers) {
  auto& c = *client;
  const Row cases[] = {
      {[&] { return asStatus(c.UnhidePost(ctx, 9007199254740993)); }, "POST", "/v1/posts/9007199254740993/unhide", ""},
      {[&] { return asStatus(c.UnhidePost(ctx, 9007199254740993)); }, "POST", "/v1/posts/9007199254740993/unhide", "",
       409, "not_hidden"},
      {[&] { return asStatus(c.Licensing(ctx)); }, "GET", "/v1/me/licensing", ""},
      {[&] { return asStatus(c.SetLicensing(ctx, false, "client")); }, "PUT", "/v1/me/licensing",
       R"({"opt_out":false,"source":"client"})"},
      {[&] { return asStatus(c.SetLicensing(ctx, true, "gpc")); }, "PUT", "/v1/me/licensing",
       R"({"opt_out":true,"source":"gpc"})"},
      {[&] { return asStatus(c.SetLicensing(ctx, true, "")); }, "PUT", "/v1/me/licensing",
       R"({"opt_out":true,"source":""})", 400, "bad_request"},
      {[&] { return c.HideMessageForMe(ctx, 12); }, "POST", "/v1/dms/messages/12/hide", ""},
      {[&] { return c.HideConversationForMe(ctx, 13); }, "POST", "/v1/dms/13/hide", ""},
      {[&] { return c.ReportNegotiationMessage(ctx, 14, 0, ""); }, "POST", "/v1/negotiations/messages/14/report",
       R"({"rule_id":0,"note":""})"},
      {[&] { return c.ReportNegotiationMessage(ctx, 14, 2, "a \"scam\""); }, "POST",
       "/v1/negotiations/messages/14/report", R"({"rule_id":2,"note":"a \"scam\""})"},
      {[&] { return asStatus(c.AnswersLicence(ctx)); }, "GET", "/v1/me/answers-licence", ""},
      {[&] { return asStatus(c.ConfirmAnswersLicence(ctx, "1")); }, "POST", "/v1/me/answers-licence",
       R"({"licence_version":"1"})", 409, "licence_changed"},
      {[&] { return asStatus(c.ConfirmAnswersLicence(ctx, "2")); }, "POST", "/v1/me/answers-licence",
       R"({"licence_version":"2"})"},
      {[&] { return asStatus(c.Radio(ctx)); }, "GET", "/v1/radio", ""},
      {[&] { return asStatus(c.CloseAccount(ctx)); }, "POST", "/v1/me/close", R"({"confirm":"close"})"},
      {[&] { return asStatus(c.CloseAccount(ctx)); }, "POST", "/v1/me/close", R"({"confirm":"close"})", 409,
       "already_closed"},
  };
  for (const auto& r : ExpectRows(cases)) {
    EXPECT_EQ(r.HeaderValue("Authorization").has_value(), r.target != "/v1/radio") << "only the radio is public";
  }
}

// What the member set is read back, and confirmation shows in the licence.
TEST_F(Privacy, SettingsAreReadBack) {
  auto before = client->Licensing(ctx);
  ASSERT_TRUE(before) << before.error().text();
  EXPECT_FALSE(before->OptOut);
  EXPECT_TRUE(before->Source.empty());
  ASSERT_TRUE(client->SetLicensing(ctx, true, "gpc"));
  auto after = client->Licensing(ctx);
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->OptOut);
  EXPECT_EQ(after->Source, "gpc");
  EXPECT_GT(after->Since.time_since_epoch().count(), 0);

  auto lic = client->AnswersLicence(ctx);
  ASSERT_TRUE(lic);
  EXPECT_TRUE(lic->Required);
  EXPECT_FALSE(lic->Confirmed);
  auto confirmed = client->ConfirmAnswersLicence(ctx, lic->Version);
  ASSERT_TRUE(confirmed) << confirmed.error().text();
  EXPECT_TRUE(confirmed->Confirmed);
  EXPECT_GT(confirmed->ConfirmedAt.time_since_epoch().count(), 0);

  auto shown = client->UnhidePost(ctx, 5);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->ID, 5);
  EXPECT_FALSE(shown->Hidden());

  auto closed = client->CloseAccount(ctx);
  ASSERT_TRUE(closed);
  EXPECT_TRUE(closed->Closed);
  EXPECT_EQ(closed->PostsHidden, 3);
}

// The radio list works signed out; an absent or null list is empty, a broken answer an error. The
// hiding and reporting operations read no answer, so a body that is not JSON does not fail them.
TEST_F(Privacy, AnswersTheClientReadsOrNot) {
  auto stations = client->Radio(ctx);
  ASSERT_TRUE(stations) << stations.error().text();
  ASSERT_EQ(stations->size(), 2u);
  EXPECT_EQ(stations->at(0).StatusURL, "https://radio.example/status");
  EXPECT_TRUE(stations->at(1).Description.empty());

  for (std::string body : {R"({"stations":null})", "{}", "[]"}) {
    board->AddFault(testboard::Fault::Reply(200, body).On("GET", "/v1/radio").Times(1));
    auto empty = client->Radio(ctx);
    ASSERT_TRUE(empty) << body << ": " << empty.error().text();
    EXPECT_TRUE(empty->empty()) << body;
  }
  board->AddFault(testboard::Fault::Reply(200, R"({"stations":[{"name":1}]})").On("GET", "/v1/radio").Times(1));
  auto broken = client->Radio(ctx);
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().text().starts_with("unexpected server response: ")) << broken.error().text();

  for (auto path : {"/v1/dms/messages/1/hide", "/v1/dms/2/hide", "/v1/negotiations/messages/3/report"}) {
    board->AddFault(testboard::Fault::Reply(200, "not json", "text/plain").On("POST", path).Times(1));
  }
  EXPECT_TRUE(client->HideMessageForMe(ctx, 1));
  EXPECT_TRUE(client->HideConversationForMe(ctx, 2));
  EXPECT_TRUE(client->ReportNegotiationMessage(ctx, 3, 1, "n"));
}

}  // namespace
}  // namespace nuvrel::client
