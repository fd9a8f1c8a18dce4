// Staff operations against the test board: what each sends, what is refused before anything is
// sent, how answers without the expected members read, and that decisions show in later reads.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/errors.hpp"
#include "client/records_staff.hpp"
#include "client/records_threads.hpp"
#include "client_ops2/board_fixture.hpp"

namespace nuvrel::client {
namespace {

// Runs the tests below as staff. gtest builds a new fixture object for each test, so review 501
// can be decided in one test and be open again in another.
class Staff : public testing::BoardTest {
 protected:
  // The role is set in the constructor because gtest runs that before SetUp, so it is in place for
  // whatever the base class prepares there.
  Staff() { role = "sysop"; }
};

using testing::asStatus;

// Every operation in turn: the one request it sends, and the board's refusal where one is due. Board
// state carries from row to row (a decided appeal cannot be decided again).
TEST_F(Staff, Requests) {
  // Row order is part of this test. Review 501 is hidden first, so that the second decision meets
  // "review_closed", and bob is unsuspended, banned, unbanned and suspended before a repeated
  // suspension meets "already_suspended". A row moved or taken out can change the answer to a
  // later one. The caller is "ana", which is why suspending that handle is refused as acting on
  // oneself.
  auto& c = *client;
  // The operations return different value types. asStatus keeps only success or failure, so one
  // kind of row can hold any of them, and the values themselves are checked in the later tests.
  auto slow = [&](SlowModeInput in) { return asStatus(c.SysopSetSlowMode(ctx, in)); };
  // The slug names the subnuvrel as it is now and goes into the path; a new slug travels in the
  // change, and so in the body.
  auto change = [&](std::string_view slug, SysopSubnuvrelChange ch) {
    return asStatus(c.SysopUpdateSubnuvrel(ctx, slug, ch));
  };
  // A row holds the call, the method, the exact target and the exact body, then the status and
  // error code where a refusal is due. Some arguments are dropped on purpose: rule -3 leaves
  // rule_id out of a review decision, while a subnuvrel review sends rule_id even as 0. A scoped
  // suspension sends neither place key when both are empty, but both once a district is given. A
  // space becomes %20 in a path and + in a query. Dots are escaped only when they are the whole
  // segment, so ".." becomes %2E%2E but "a b/.." becomes a%20b%2F...
  const Row cases[] = {
      {[&] { return asStatus(c.SysopQueue(ctx)); }, "GET", "/v1/sysop/queue", ""},
      {[&] { return asStatus(c.SysopReview(ctx, 501)); }, "GET", "/v1/sysop/reviews/501", ""},
      {[&] { return asStatus(c.SysopReview(ctx, 9007199254740993)); }, "GET", "/v1/sysop/reviews/9007199254740993", "",
       404, "not_found"},
      {[&] { return asStatus(c.SysopPost(ctx, 4)); }, "GET", "/v1/sysop/posts/4", ""},
      {[&] { return asStatus(c.SysopDecideReview(ctx, 501, "hide", 1, "off topic")); }, "POST",
       "/v1/sysop/reviews/501/decide", R"({"outcome":"hide","note":"off topic","rule_id":1})"},
      {[&] { return asStatus(c.SysopDecideReview(ctx, 501, "no_action", 1, "")); }, "POST",
       "/v1/sysop/reviews/501/decide", R"({"outcome":"no_action","note":"","rule_id":1})", 409, "review_closed"},
      {[&] { return asStatus(c.SysopDecideReview(ctx, 502, "no_action", -3, "")); }, "POST",
       "/v1/sysop/reviews/502/decide", R"({"outcome":"no_action","note":""})"},
      {[&] { return asStatus(c.SysopDecideReview(ctx, 503, "remove", 1, "")); }, "POST", "/v1/sysop/reviews/503/decide",
       R"({"outcome":"remove","note":"","rule_id":1})", 409, "post_deleted_by_author"},
      // The account actions send the rule and the seconds only where the action takes them.
      {[&] { return asStatus(c.SysopUserAction(ctx, "unsuspend", "bob", 1, 60, "n")); }, "POST",
       "/v1/sysop/users/bob/unsuspend", R"({"note":"n"})"},
      {[&] { return asStatus(c.SysopUserAction(ctx, "ban", "bob", 1, 60, "")); }, "POST", "/v1/sysop/users/bob/ban",
       R"({"note":"","rule_id":1})"},
      {[&] { return asStatus(c.SysopUserAction(ctx, "unban", "bob", 1, 60, "")); }, "POST", "/v1/sysop/users/bob/unban",
       R"({"note":""})"},
      {[&] { return asStatus(c.SysopUserAction(ctx, "suspend", "bob", 1, 3600, "")); }, "POST",
       "/v1/sysop/users/bob/suspend", R"({"note":"","rule_id":1,"seconds":3600})"},
      {[&] { return asStatus(c.SysopUserAction(ctx, "suspend", "bob", 1, 3600, "")); }, "POST",
       "/v1/sysop/users/bob/suspend", R"({"note":"","rule_id":1,"seconds":3600})", 409, "already_suspended"},
      {[&] { return asStatus(c.SysopUserAction(ctx, "suspend", "ana", 1, 60, "")); }, "POST",
       "/v1/sysop/users/ana/suspend", R"({"note":"","rule_id":1,"seconds":60})", 409, "cannot_act_on_self"},
      {[&] { return asStatus(c.SysopUserAction(ctx, "ban", "board_team", 1, 0, "")); }, "POST",
       "/v1/sysop/users/board_team/ban", R"({"note":"","rule_id":1})", 403, "cannot_act_on_sysop"},
      // A handle or action never adds a path level, nor climbs out of it.
      {[&] { return asStatus(c.SysopUserAction(ctx, "un ban", "a b/..", 0, 0, "")); }, "POST",
       "/v1/sysop/users/a%20b%2F../un%20ban", R"({"note":""})", 404, "user_not_found"},
      {[&] { return asStatus(c.SysopUserAction(ctx, "..", "..", 0, 0, "")); }, "POST", "/v1/sysop/users/%2E%2E/%2E%2E",
       R"({"note":""})", 404, "user_not_found"},
      {[&] { return asStatus(c.SysopSuspendScoped(ctx, "suspend", "teo", "", "", 2, 600, "x", true)); }, "POST",
       "/v1/sysop/users/teo/suspend", R"({"note":"x","rule_id":2,"seconds":600,"repeat_organiser":true})"},
      {[&] { return asStatus(c.SysopSuspendScoped(ctx, "suspend", "teo", "programming", "", 2, 600, "", false)); },
       "POST", "/v1/sysop/users/teo/suspend",
       R"({"note":"","rule_id":2,"seconds":600,"district":"programming","nuvrel":""})", 400, "bad_request"},
      {[&] { return asStatus(c.SysopSuspendScoped(ctx, "suspend", "mira", "programming", "cpp", 2, 600, "", false)); },
       "POST", "/v1/sysop/users/mira/suspend",
       R"({"note":"","rule_id":2,"seconds":600,"district":"programming","nuvrel":"cpp"})"},
      {[&] { return asStatus(c.SysopSuspendScoped(ctx, "unsuspend", "teo", "programming", "cpp", 2, 600, "", false)); },
       "POST", "/v1/sysop/users/teo/unsuspend", R"({"note":"","district":"programming","nuvrel":"cpp"})"},
      {[&] { return asStatus(c.SysopSetTrust(ctx, "bob", -1, "ok")); }, "POST", "/v1/sysop/users/bob/trust",
       R"({"level":-1,"note":"ok"})"},
      {[&] { return asStatus(c.SysopAppeals(ctx, false)); }, "GET", "/v1/sysop/appeals", ""},
      {[&] { return asStatus(c.SysopAppeals(ctx, true)); }, "GET", "/v1/sysop/appeals?state=decided", ""},
      {[&] { return asStatus(c.SysopDecideAppeal(ctx, 601, "restored", "")); }, "POST", "/v1/sysop/appeals/601/decide",
       R"({"decision":"restored","note":""})"},
      {[&] { return asStatus(c.SysopDecideAppeal(ctx, 601, "upheld", "")); }, "POST", "/v1/sysop/appeals/601/decide",
       R"({"decision":"upheld","note":""})", 409, "already_decided"},
      {[&] { return asStatus(c.SysopAgentsPosting(ctx)); }, "GET", "/v1/sysop/agents-posting", ""},
      {[&] { return asStatus(c.SetSysopAgentsPosting(ctx, false, "pause")); }, "POST", "/v1/sysop/agents-posting",
       R"({"enabled":false,"note":"pause"})"},
      {[&] { return asStatus(c.SysopAfterReviews(ctx, false)); }, "GET", "/v1/sysop/after-reviews", ""},
      {[&] { return asStatus(c.SysopAfterReviews(ctx, true)); }, "GET", "/v1/sysop/after-reviews?state=closed", ""},
      {[&] { return asStatus(c.SysopAfterReviewDecide(ctx, 701, "reverse", "n")); }, "POST",
       "/v1/sysop/after-reviews/701/reverse", R"({"note":"n"})"},
      {[&] { return asStatus(c.SysopAfterReviewDecide(ctx, 701, "confirm", "")); }, "POST",
       "/v1/sysop/after-reviews/701/confirm", R"({"note":""})", 409, "after_review_closed"},
      {[&] { return asStatus(c.SysopAfterReviewDecide(ctx, 9, "confirm", "")); }, "POST",
       "/v1/sysop/after-reviews/9/confirm", R"({"note":""})", 404, "after_review_not_found"},
      // Slow mode names one place: the thread, else the subnuvrel, else district and nuvrel.
      {[&] { return slow({.ThreadID = 2, .Subnuvrel = "x", .IntervalSeconds = 60, .DurationSeconds = 3600}); }, "PUT",
       "/v1/sysop/slow-mode", R"({"interval_seconds":60,"duration_seconds":3600,"note":"","thread_id":2})"},
      {[&] { return slow({.District = "programming", .Nuvrel = "cpp", .Subnuvrel = "cpp-async", .Note = "calm"}); },
       "PUT", "/v1/sysop/slow-mode",
       R"({"interval_seconds":0,"duration_seconds":0,"note":"calm","subnuvrel":"cpp-async"})"},
      {[&] { return slow({.District = "programming", .Nuvrel = "cpp"}); }, "PUT", "/v1/sysop/slow-mode",
       R"({"interval_seconds":0,"duration_seconds":0,"note":"","district":"programming","nuvrel":"cpp"})"},
      {[&] { return slow({}); }, "PUT", "/v1/sysop/slow-mode",
       R"({"interval_seconds":0,"duration_seconds":0,"note":"","district":"","nuvrel":""})", 404, "not_found"},
      {[&] { return asStatus(c.SysopMoveThread(ctx, 1, "cpp", "n")); }, "PUT", "/v1/sysop/threads/1/location",
       R"({"nuvrel":"cpp","note":"n"})"},
      {[&] { return asStatus(c.SysopMoveThreadInto(ctx, 1, "cpp", "", "")); }, "PUT", "/v1/sysop/threads/1/location",
       R"({"nuvrel":"cpp","subnuvrel":"","note":""})"},
      {[&] { return asStatus(c.SysopMoveThreadPlace(ctx, 1, "", "", "")); }, "PUT", "/v1/sysop/threads/1/location",
       R"({"nuvrel":"","place":"","note":""})"},
      {[&] { return asStatus(c.SysopSubnuvrelQueue(ctx, "")); }, "GET", "/v1/sysop/subnuvrels/queue", ""},
      {[&] { return asStatus(c.SysopSubnuvrelQueue(ctx, "live now")); }, "GET",
       "/v1/sysop/subnuvrels/queue?state=live+now", ""},
      {[&] { return asStatus(c.SysopReviewSubnuvrel(ctx, "cpp-async", "confirm", 0, "")); }, "POST",
       "/v1/sysop/subnuvrels/cpp-async/review", R"({"decision":"confirm","rule_id":0,"note":""})"},
      {[&] { return change("cpp-jobs", {.Steward = ""}); }, "PATCH", "/v1/sysop/subnuvrels/cpp-jobs",
       R"({"note":"","steward":""})"},
      {[&] {
         // In a change, unset and empty differ: the empty blurb here is sent and clears the text,
         // while the steward, not named, is left out. The note is sent in either case.
         return change("cpp-jobs", {.Slug = "cpp-work", .Nuvrel = "market", .Title = "T", .Blurb = "", .Note = "n"});
       },
       "PATCH", "/v1/sysop/subnuvrels/cpp-jobs",
       R"({"note":"n","slug":"cpp-work","nuvrel":"market","title":"T","blurb":""})"},
      {[&] { return change("a/b", {}); }, "PATCH", "/v1/sysop/subnuvrels/a%2Fb", R"({"note":""})", 404, "not_found"},
  };
  // ExpectRows hands back the requests it saw, which allows one more check across the whole table.
  for (const auto& r : ExpectRows(cases)) {
    // The two sides must agree both ways: a request with a body names its content type, and one
    // without a body has no such header.
    EXPECT_EQ(r.HeaderValue("Content-Type").has_value(), !r.body.empty()) << r.target << ": a read carries no body";
  }
}

// Only "confirm" and "reverse", exactly, become the last path segment; anything else fails here.
TEST_F(Staff, AfterReviewDecisionIsCheckedBeforeSending) {
  // The values are near misses: wrong case, empty, a trailing space, a valid word followed by a
  // path that climbs to another route, and a word that is an outcome for reviews but not here.
  for (std::string_view decision : {"Confirm", "", "confirm ", "reverse/../../users/bob/ban", "remove"}) {
    // Clearing the log in each round makes the check for an empty log speak for this decision
    // alone.
    board->ClearLog();
    auto r = client->SysopAfterReviewDecide(ctx, 701, decision, "n");
    ASSERT_FALSE(r) << decision;
    // The text is the client's own and has no status or code from the board, in line with nothing
    // having been sent.
    EXPECT_EQ(r.error().text(), "decision must be confirm or reverse");
    EXPECT_TRUE(board->Log().empty()) << decision;
  }
}

// Action ids and lists read from answers that lack them, hold them as null, or carry the wrong
// type; 64-bit ids are exact.
TEST_F(Staff, AnswersWithoutTheirMembers) {
  // Puts one prepared answer in front of the board for a single method and path. Times(1) uses it
  // up with the next matching call, so each call below needs its own reply line just before it,
  // and later calls reach the board again.
  auto reply = [&](const char* method, const char* path, std::string body, int status = 200) {
    board->AddFault(testboard::Fault::Reply(status, std::move(body)).On(method, path).Times(1));
  };
  // An object without action_id is still a success, and the id reads as 0. A caller therefore has
  // to take 0 as "no id given", not as a failure.
  reply("POST", "/v1/sysop/users/bob/unban", "{}");
  auto id = client->SysopUserAction(ctx, "unban", "bob", 0, 0, "");
  ASSERT_TRUE(id) << id.error().text();
  EXPECT_EQ(*id, 0);
  // A 204 has no body to decode at all, and it must give the same 0 as the empty object does.
  reply("PUT", "/v1/sysop/slow-mode", "", 204);
  id = client->SysopSetSlowMode(ctx, {.ThreadID = 2});
  ASSERT_TRUE(id) << id.error().text();
  EXPECT_EQ(*id, 0);
  // The id is 2^53 + 1; as a double it would become 9007199254740992. The nested "extra" member
  // checks that unknown content is skipped without disturbing the id.
  reply("POST", "/v1/sysop/appeals/601/decide", R"({"action_id":9007199254740993,"extra":{"x":[1]}})");
  id = client->SysopDecideAppeal(ctx, 601, "upheld", "");
  ASSERT_TRUE(id) << id.error().text();
  EXPECT_EQ(*id, 9007199254740993);
  // A member of the wrong type is an error, unlike a missing one: "7" is neither converted to 7
  // nor read as 0.
  reply("PUT", "/v1/sysop/threads/1/location", R"({"action_id":"7"})");
  id = client->SysopMoveThread(ctx, 1, "", "");
  ASSERT_FALSE(id);
  EXPECT_TRUE(id.error().text().starts_with("unexpected server response: ")) << id.error().text();

  // Three shapes give the same empty queue: the list as null, the list absent, and a top-level
  // array in place of the object.
  for (std::string body : {R"({"reviews":null})", "{}", "[]"}) {
    reply("GET", "/v1/sysop/queue", body);
    auto q = client->SysopQueue(ctx);
    ASSERT_TRUE(q) << body << ": " << q.error().text();
    EXPECT_TRUE(q->empty()) << body;
  }
  reply("GET", "/v1/sysop/appeals", R"({"appeals":null})");
  auto appeals = client->SysopAppeals(ctx, false);
  ASSERT_TRUE(appeals);
  EXPECT_TRUE(appeals->empty());
  // The count and the list are read independently, so a null list does not reset Pending to 0.
  reply("GET", "/v1/sysop/after-reviews", R"({"pending":3,"after_reviews":null})");
  auto after = client->SysopAfterReviews(ctx, false);
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->Items.empty());
  EXPECT_EQ(after->Pending, 3);
  // The same holds when the list is absent instead of null.
  reply("GET", "/v1/sysop/subnuvrels/queue", R"({"pending":1})");
  auto subs = client->SysopSubnuvrelQueue(ctx, "");
  ASSERT_TRUE(subs);
  EXPECT_TRUE(subs->Items.empty());
  EXPECT_EQ(subs->Pending, 1);
  // The switch has no fallback value: "yes" fails the call, so a malformed answer cannot pass for
  // posting being on or off.
  reply("GET", "/v1/sysop/agents-posting", R"({"enabled":"yes"})");
  EXPECT_FALSE(client->SysopAgentsPosting(ctx));
}

// What staff decide shows in the next read of the queues, the thread and the switch.
TEST_F(Staff, DecisionsAreReadBack) {
  // The starting size matters, since the check after the decision is that the queue went from
  // three entries to two.
  auto queue = client->SysopQueue(ctx);
  ASSERT_TRUE(queue) << queue.error().text();
  ASSERT_EQ(queue->size(), 3u);
  // The decision's own answer is checked first and the board is then read again, so an answer that
  // reports a change the board did not keep would be caught.
  auto decided = client->SysopDecideReview(ctx, 501, "hide", 1, "");
  ASSERT_TRUE(decided) << decided.error().text();
  EXPECT_EQ(decided->ReviewID, 501);
  EXPECT_EQ(decided->State, "closed");
  EXPECT_EQ(decided->Outcome, "hide");
  EXPECT_GT(decided->ActionID, 0);
  queue = client->SysopQueue(ctx);
  ASSERT_TRUE(queue);
  EXPECT_EQ(queue->size(), 2u);
  // A closed review leaves the queue but can still be fetched by its id. Its post is optional, so
  // its presence is asserted before the hidden flag is read.
  auto review = client->SysopReview(ctx, 501);
  ASSERT_TRUE(review);
  ASSERT_TRUE(review->Post);
  EXPECT_TRUE(review->Post->Hidden);

  // The number returned is the action_id of the answer, the record of the decision, and not the
  // appeal's own id 601.
  auto appealID = client->SysopDecideAppeal(ctx, 601, "restored", "");
  ASSERT_TRUE(appealID);
  EXPECT_GT(*appealID, 0);
  // An appeal is in exactly one of the two lists here: deciding 601 empties the open list, and the
  // decided list then holds it beside one that was there before.
  auto open = client->SysopAppeals(ctx, false);
  ASSERT_TRUE(open);
  EXPECT_TRUE(open->empty());
  auto closed = client->SysopAppeals(ctx, true);
  ASSERT_TRUE(closed);
  ASSERT_EQ(closed->size(), 2u);
  // The newly decided appeal comes first. Action 40 is the moderation action it was lodged
  // against, not the new action that restored the post.
  EXPECT_EQ(closed->at(0).Decision, "restored");
  EXPECT_EQ(closed->at(0).Action.ID, 40);

  // Pending is read before the decision so that the later 1 is known to be a drop from 2.
  auto after = client->SysopAfterReviews(ctx, false);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->Pending, 2);
  auto reversed = client->SysopAfterReviewDecide(ctx, 702, "reverse", "too harsh");
  ASSERT_TRUE(reversed) << reversed.error().text();
  EXPECT_EQ(reversed->State, "closed");
  EXPECT_GT(reversed->ActionID, 0);
  // This asks for the closed items, yet Pending still counts the open ones. The count belongs to
  // the whole queue and must not be taken for the length of Items.
  after = client->SysopAfterReviews(ctx, true);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->Pending, 1);
  ASSERT_EQ(after->Items.size(), 2u);
  EXPECT_EQ(after->Items.at(0).ID, 702);
  // A reversal ends the effect of the original action and links to the action that undid it; the
  // id must be the one the decision returned.
  EXPECT_FALSE(after->Items.at(0).InForce);
  EXPECT_EQ(after->Items.at(0).ReverseActionID, reversed->ActionID);
  EXPECT_EQ(after->Items.at(0).DecidedBy, "ana");

  // Two questions are asked of one variable: the result itself says whether the call worked, and
  // the value inside it says whether agents may post. Testing only the result would take a
  // switched-off state for on.
  auto posting = client->SetSysopAgentsPosting(ctx, false, "");
  ASSERT_TRUE(posting);
  EXPECT_FALSE(*posting);
  posting = client->SysopAgentsPosting(ctx);
  ASSERT_TRUE(posting);
  EXPECT_FALSE(*posting);

  // The move is checked through the ordinary thread read, so it must show outside the staff routes
  // too. Both levels are named, and both have to come back, the subnuvrel beside its nuvrel rather
  // than in place of it.
  ASSERT_TRUE(client->SysopMoveThreadInto(ctx, 1, "cpp", "cpp-async", ""));
  auto thread = client->Thread(ctx, 1);
  ASSERT_TRUE(thread) << thread.error().text();
  ASSERT_TRUE(thread->Nuvrel);
  EXPECT_EQ(thread->Nuvrel->Slug, "cpp");
  ASSERT_TRUE(thread->Subnuvrel);
  EXPECT_EQ(thread->Subnuvrel->Slug, "cpp-async");

  // Confirming moves cpp-async from the pending list to the live one and lifts its hold. An empty
  // state asks for the pending list, where cpp-jobs alone is left.
  ASSERT_TRUE(client->SysopReviewSubnuvrel(ctx, "cpp-async", "confirm", 0, ""));
  auto pending = client->SysopSubnuvrelQueue(ctx, "");
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->Pending, 1);
  ASSERT_EQ(pending->Items.size(), 1u);
  EXPECT_EQ(pending->Items.at(0).Subnuvrel.Slug, "cpp-jobs");
  auto live = client->SysopSubnuvrelQueue(ctx, "live");
  ASSERT_TRUE(live);
  ASSERT_EQ(live->Items.size(), 1u);
  EXPECT_FALSE(live->Items.at(0).Subnuvrel.Held);
  // This comes last because the rename retires the slug that the pending check above looks for.
  // The empty steward is set on purpose and removes the steward, and the state stays "pending", so
  // an edit does not approve anything.
  auto renamed = client->SysopUpdateSubnuvrel(ctx, "cpp-jobs", {.Slug = "cpp-work", .Steward = ""});
  ASSERT_TRUE(renamed) << renamed.error().text();
  EXPECT_EQ(renamed->Slug, "cpp-work");
  EXPECT_TRUE(renamed->Steward.empty());
  EXPECT_EQ(renamed->State, "pending");
}

using Member = testing::BoardTest;

// The staff console calls them on API; the board refuses them to a member who is not staff with
// "sysop_only".
TEST_F(Member, StaffRoutesRefuseMembers) {
  // Calling through an API pointer makes the compiler check that the staff operations can be
  // reached from that type. The refusal then has to come from the board, as this fixture sets no
  // staff role.
  API* staff = client.get();
  auto q = staff->SysopQueue(ctx);
  ASSERT_FALSE(q);
  EXPECT_TRUE(IsAPI(q.error(), 403, "sysop_only")) << q.error().text();
  // A second route, with a different result type, shows that the refusal is not special to the
  // queue and that it arrives as an error and not as a switch that reads false.
  auto posting = staff->SysopAgentsPosting(ctx);
  ASSERT_FALSE(posting);
  EXPECT_TRUE(IsAPI(posting.error(), 403, "sysop_only"));
}

}  // namespace
}  // namespace nuvrel::client
