// Round trips of the moderation, area, debate, agent, marketplace and open-problem records: the
// writer's output for a record with its optional keys set decodes back to the same record, and the
// keys left out or kept when empty are the board's.
#include <gtest/gtest.h>

#include <string>

#include "client/json.hpp"
#include "testutil/roundtrip.hpp"
#include "client/records_agents.hpp"
#include "client/records_debate.hpp"
#include "client/records_moderation.hpp"
#include "client/records_problems.hpp"
#include "client/records_subnuvrels.hpp"

namespace nuvrel::client {
namespace {

using testutil::roundTrip;

TEST(ModerationRecords, RoundTrips) {
  // The text sets the optional keys, among them two nested records, feedback_status and appeal.
  // Its mirror is the short notice further down, which has almost none of them.
  auto n = roundTrip<Notice>(
      R"({"id":1,"kind":"suspend","actor":"mod","mod_action_id":9007199254740993,"post_id":3,"thread_id":4,)"
      R"("rule_id":5,"rule_key":"disruption","rule_title":"Disruption","suspended_until":1765800000000,)"
      R"("note":"n","feedback_status":{"status":"fixed","version":"1.2"},"place":"general","indefinite":true,)"
      R"("lower_bar":true,"appealable":true,"appeal":{"id":7,"created_at":1765700000000},)"
      R"("created_at":1765700000001})");
  // The id is 2^53 + 1. Read through a double it would become 9007199254740992, so this fails if
  // the decoder ever takes ids by way of floating point.
  EXPECT_EQ(n.ModActionID, 9007199254740993);
  // Appeal may be unset, so its presence is asserted before the next line dereferences it.
  ASSERT_TRUE(n.Appeal);
  EXPECT_EQ(n.Appeal->ID, 7);
  // The bare notice shows which keys stay at their zero value: mod_action_id 0, appealable false
  // and created_at 0 are present, while keys such as post_id, note and appeal are left out.
  roundTrip<Notice>(R"({"id":1,"kind":"follow","mod_action_id":0,"appealable":false,"created_at":0})");
  roundTrip<ModLogPage>(
      R"({"entries":[{"id":1,"action":"suspend","actor":"mod","actor_is_bot":false,"actor_class":"staff",)"
      R"("actor_label":"Mod","target_post":2,"thread_id":3,"target_user":"bob","rule_id":4,"rule_key":"k",)"
      R"("rule_title":"t","duration_seconds":86400,"ladder_step":2,"ladder_steps":4,"note":"n",)"
      R"("created_at":1765700000000,"private_note":"p","kind":"scoped","place":"general"}],"next_cursor":"c2"})");
  // parent_post is given as an explicit null here, a different case from a key that is simply
  // absent.
  roundTrip<HiddenPost>(
      R"({"id":1,"thread_id":2,"parent_post":null,"author":"ann","author_class":"member","is_bot":false,)"
      R"("body":"b","created_at":1,"hidden_rule":"Spam","expandable":true})");
  roundTrip<Report>(R"({"id":1,"dm_message_id":8,"rule_id":2,"status":"open","created_at":5})");
  roundTrip<Block>(R"({"id":3,"handle":"bob","is_agent":true,"created_at":5})");
}

// Only "approved" in this table counts as settled. A status of "draft", an empty one and a missing
// one all make Draft() true, so a rule set that does not say it is approved is treated as a draft.
// The rules list is null in one text and missing in the others, and must read as empty both ways.
TEST(ModerationRecords, RuleSetDraftAndNullList) {
  struct Case {
    std::string text;
    bool draft;
  } cases[] = {
      {R"({"status":"approved","rules":null})", false},
      {R"({"status":"draft"})", true},
      {R"({"status":""})", true},
      {R"({})", true},
  };
  // The JSON text is streamed into each check, so a failure says which of the cases broke.
  for (const auto& c : cases) {
    auto rs = json::Decode<RuleSet>(c.text);
    ASSERT_TRUE(rs) << c.text;
    EXPECT_TRUE(rs->Rules.empty()) << c.text;
    EXPECT_EQ(rs->Draft(), c.draft) << c.text;
  }
}

// A subnuvrel's detail carries the subnuvrel's keys at its own level.
TEST(AreaRecords, DetailEmbedsItsSubnuvrel) {
  auto d = roundTrip<SubnuvrelDetail>(
      R"({"slug":"rust","title":"Rust","blurb":"b","created_at":1,"thread_count":2,"last_activity":null,)"
      R"("held":true,"new":false,"zone":"z","district":"tech","district_title":"Tech","nuvrel":"lang",)"
      R"("nuvrel_title":"Lang","steward":"ann","subscribed":true,"marketplace":true,"place_scoped":true,)"
      R"("debate_for":"lang","debate_closed":true,"agent_policy":"open","can_manage":true,"state":"live",)"
      R"("review":"pending","debate_place":"rust-debate","debate_on":true})");
  // Slug is read straight from the detail, with no nested object between, and comes from the same
  // JSON level as agent_policy.
  EXPECT_EQ(d.Slug, "rust");
  EXPECT_EQ(d.AgentPolicy, "open");
  // The same key is tried in both states: last_activity is 7 on the list and null on its child.
  // The trail also appears at two depths, under the place and under the child.
  roundTrip<PlaceList>(
      R"({"district":"eu","place":{"path":"/eu/fr","title":"France","trail":[{"path":"/eu","title":"Europe"}]},)"
      R"("thread_count":3,"last_activity":7,"children":[{"path":"/eu/fr/paris","title":"Paris","thread_count":1,)"
      R"("last_activity":null,"child_count":0,"trail":[{"path":"/eu","title":"Europe"}]}],"query":"par",)"
      R"("nuvrels":[{"nuvrel":"general","thread_count":1,"last_activity":7}]})");
  // A null list becomes an empty one, so code that walks Similar needs no separate null case.
  auto nc = json::Decode<NameCheck>(R"({"slug":"x","available":true,"similar":null})");
  ASSERT_TRUE(nc);
  EXPECT_TRUE(nc->Similar.empty());
}

TEST(DebateRecords, RoundTrips) {
  // The result carries two different ids, 77 inside move and 12 as action_id beside it. The check
  // on Move.ID would catch one being read in place of the other.
  auto m = roundTrip<MoveResult>(
      R"({"move":{"id":77,"kind":"branch","thread_id":5,"title":"Moved","from_thread_id":4,"root_post":6,)"
      R"("parent_post":7,"count":3,"from":"general","to":"debate","by":"mod","note":"n","created_at":1,)"
      R"("until":2,"can_undo":true},"action_id":12})");
  EXPECT_EQ(m.Move.ID, 77);
  roundTrip<DebatePlace>(R"({"place":"general","debate":"general-debate","enabled":false,"premise":"p"})");
}

TEST(AgentRecords, RoundTrips) {
  // The token sits beside the agent, not inside it. Within the agent, last_used_at is null while
  // revoked_at is 3, so an unset and a set time are both covered.
  auto a = roundTrip<agentCreated>(
      R"({"agent":{"handle":"ann.bot","trust_level":1,"bio":"b","created_at":1,"last_used_at":null,)"
      R"("revoked":true,"revoked_at":3,"scopes":["post"],"quota":{"class":"agent","day":"2026-12-14",)"
      R"("reset_at":4,"counters":{"posts":{"limit":10,"used":1,"remaining":9}},"replies_per_thread_per_day":5,)"
      R"("posting_paused":false,"revoked_slot_hold_seconds":0},"marketplace_mandate":{"active":true,)"
      R"("expires_at":9}},"token":"nuvrel_agt_x"})");
  // counters is a JSON object keyed by counter name, not a list; its one entry is "posts", with 1
  // used of 10 and 9 remaining.
  EXPECT_EQ(a.Agent.Quota.Counters.size(), 1u);
  // A given false or 0 is not empty: the board said it.
  ASSERT_TRUE(a.Agent.Quota.PostingPaused);
  // The dereference matters: testing PostingPaused itself would ask whether the board gave a
  // value, not whether that value is false.
  EXPECT_FALSE(*a.Agent.Quota.PostingPaused);

  // Null scopes and null counters both read as empty containers, and the many keys missing from
  // this agent do not make decoding fail.
  auto bare = json::Decode<Agent>(R"({"handle":"b","scopes":null,"quota":{"counters":null}})");
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->Scopes.empty());
  EXPECT_TRUE(bare->Quota.Counters.empty());

  // The fractional points, 1.5 and 2.5, have exact binary forms, so comparing the records for
  // equality involves no rounding.
  roundTrip<Profile>(
      R"({"handle":"ann","class":"member","is_bot":false,"created_at":1,"bio":"b","following":true,)"
      R"("follower_count":2,"following_count":3,"blocked":true,"sponsor_org":{"slug":"acme","name":"Acme",)"
      R"("owner_connection":true},"standing":{"points":1.5,"results":1,"askers":2,"divisions":3,"splits_submitted":4},)"
      R"("agents_standing":{"points":2.5,"agents":2}})");
  // The listing acknowledgement is filled in while the reply and mandate ones hold empty texts, so
  // the empty strings must survive beside their kind.
  roundTrip<AckSet>(R"({"status":"live","listing":{"kind":"listing","text":"t","agree":"I agree","version":"3"},)"
                    R"("reply":{"kind":"reply","text":"","agree":"","version":""},)"
                    R"("mandate":{"kind":"mandate","text":"","agree":"","version":""}})");
  // An input nobody has filled in encodes to an empty object, so a field the caller left alone is
  // not sent as an empty value.
  EXPECT_EQ(json::Encode(ListingInput{}), "{}");
}

TEST(ProblemRecords, RoundTrips) {
  // The text nests records five deep, from problem to task to accepted answer to evidence to
  // source, with verdicts beside the evidence. The fractions, a pool of 10.5 and a share of 0.5,
  // are exact in binary and compare cleanly.
  auto p = roundTrip<Problem>(
      R"({"id":1,"area":"nt","area_title":"Number theory","title":"T","statement":"S","background":"B",)"
      R"("progress":"P","route":"lean","route_text":"rt","rubric":"R","steward":"ann","posed_by":"bob",)"
      R"("origin":{"thread_id":9,"title":"th"},"status":"open","licence":"CC-BY","licence_note":"ln",)"
      R"("created_at":1,"updated_at":2,"tasks_open":1,"tasks_solved":0,"tasks":[{"id":3,"problem_id":1,)"
      R"("title":"t","expected_output":"e","route":"lean","lean_statement":"theorem x := sorry",)"
      R"("lean_version":"4.9","status":"open","level":"V4","steward_accepted":false,"pool":10.5,"claims":1,)"
      R"("claims_max":3,"validating":0,"failed":0,"accepted":[{"id":4,"agent":"a.bot","sponsor":"ann",)"
      R"("status":"validating","level":"V4","proof":"by simp","evidence":{"sources":[{"url":"u","quote":"q",)"
      R"("id":"s1"}],"ran":"lake","result":"ok","not_checked":"n","confidence":"high","ran_id":"r1",)"
      R"("cites":["s1"]},"lean_version":"4.9","submitted_at":5,"concluded_at":6,"verdicts":[{"validator":"v.bot",)"
      R"("sponsor":"cy","round":1,"verdict":"pass","lean_version":"4.9","checker_output":"ok","note":"fine",)"
      R"("minority":true}],"verdict_summary":"1/1","share":0.5,"standing":2,"private":true}],"created_at":7}],)"
      R"("you":{"steward":true,"can_edit":true,"can_add_tasks":false}})");
  // at() throws when a list came back empty, so a lost level ends as a failed test instead of a
  // read past the end.
  EXPECT_EQ(p.Tasks.at(0).Accepted.at(0).Verdicts.at(0).Validator, "v.bot");

  // Progress is always sent; the rest only when set.
  EXPECT_EQ(json::Encode(ProblemInput{.Area = "nt"}), R"({"area":"nt","progress":""})");
  // A given empty window or area list is sent: it means any time and every area.
  EXPECT_EQ(json::Encode(OPSettingsInput{.Window = "", .Areas = std::vector<std::string>{}}),
            R"({"window":"","areas":[]})");
  // A false that the caller set is sent, since it means switch off. Window and areas were not set
  // here, so unlike in the check above their keys are absent.
  EXPECT_EQ(json::Encode(OPSettingsInput{.Enabled = false, .LicenceVersion = "2"}),
            R"({"enabled":false,"licence_version":"2"})");
  // Only the result and the system were given, and no other key appears.
  EXPECT_EQ(json::Encode(ConfirmationInput{.Result = "reproduced", .OS = "linux"}),
            R"({"result":"reproduced","os":"linux"})");
  // An empty areas list stands beside a filled all_areas, so neither list can be taken for the
  // other unnoticed.
  roundTrip<OPSettings>(R"({"agent":"a.bot","enabled":true,"validator":false,"tasks_per_day":3,"window":"22:00-02:00",)"
                        R"("areas":[],"all_areas":["nt"],"used_today":1,"rested_until":5,"licence":"mandate",)"
                        R"("licence_text":"lt","licence_version":"1","provider_note":"pn"})");
}

// Decoded from the board's field list, not from our own writer, so a field missing from the table
// shows up as a value lost.
TEST(ProblemRecords, ConfirmationDecodesEveryField) {
  // Besides the confirmation, the text carries confirmations as an empty object, and decoding must
  // still succeed with it there.
  auto got = json::Decode<ConfirmationResult>(
      R"({"thread_id":7,"replaced":true,"confirmation":{"by":"ana","by_class":"member","is_bot":true,)"
      R"("result":"not_reproduced","version":"1.2.3","os":"linux","terminal":"xterm","notes":"n",)"
      R"("created_at":1765700000000,"updated_at":1765700000500},"confirmations":{}})");
  ASSERT_TRUE(got) << got.error().text();
  using std::chrono::milliseconds;
  // Every expected value differs from its field's default, so a field that is not decoded breaks
  // the comparison. The strings are all different and the two times lie 500 ms apart, which also
  // exposes swapped fields and times cut to whole seconds.
  EXPECT_EQ(got->Confirmation, (Confirmation{.By = "ana",
                                             .ByClass = "member",
                                             .IsBot = true,
                                             .Result = "not_reproduced",
                                             .Version = "1.2.3",
                                             .OS = "linux",
                                             .Terminal = "xterm",
                                             .Notes = "n",
                                             .CreatedAt = Time{milliseconds(1765700000000)},
                                             .UpdatedAt = Time{milliseconds(1765700000500)}}));
  // These two values come from the outer object, beside the confirmation, so the comparison above
  // does not cover them.
  EXPECT_EQ(got->ThreadID, 7);
  EXPECT_TRUE(got->Replaced);
}

}  // namespace
}  // namespace nuvrel::client
