// The moderation state headless: loads and seen marks, rule labels, the time text and the refusal
// and notice wording.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/errors.hpp"
#include "tui/agents/state.hpp"
#include "tui/areas/areas.hpp"
#include "tui/areas/state.hpp"
#include "tui/moderation/state.hpp"
#include "tui/setup/terms.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

// Drives the moderation state through its message handlers and checks the resulting model fields
// and texts, with no screen drawn. Most tests build a rig, take its model, pass hand-made messages
// to onRules, onMe or onNotices, and then read m.mod or ask a wording function for a line. Order
// matters inside a test: later messages land on state left by earlier ones, and a refusal passed
// to modErrLine also records a ban or suspension that later notices can lift. Commands returned by
// the model take effect only once r.run->run has executed them. The seen-mark tests use a real
// cache store in a temporary directory, the others a default rig.
client::Notice notice(int64_t id, std::string kind) {
  client::Notice n;
  n.ID = id;
  n.Kind = std::move(kind);
  return n;
}

// Builds the row type that noticeWords takes, while notice() builds the client type that onNotices
// takes. Fields other than ID and Kind keep their defaults, which is how the wording tests get
// their "number or name unknown" cases.
noticeRow noticeOf(int64_t id, std::string kind) {
  noticeRow n;
  n.ID = id;
  n.Kind = std::move(kind);
  return n;
}

// Sets only status and code. Details such as an end time or a rule id stay at their defaults until
// a test writes them through apiOf, so one helper serves both the bare and the detailed refusals.
Error refused(int status, std::string code) {
  auto e = std::make_shared<client::APIError>();
  e->Status = status;
  e->Code = std::move(code);
  return Error(e);
}

// Gives write access to the APIError held in e. The cast is valid because refused() creates the
// object as non-const. The pointer is dereferenced without a check, so e must hold an APIError.
client::APIError& apiOf(Error& e) { return const_cast<client::APIError&>(*errors::as<client::APIError>(e)); }

// Returns what the command printed, minus one trailing newline, so it compares equal to a plain
// string. Output longer than the buffer is gathered over several reads. If popen fails the result
// is empty, which makes the comparison in the calling test fail.
std::string shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[128];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  if (p) pclose(p);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Zero and negative times mean "no time" and give a dash, while 1 ms is already a real time in the
// first minute of 1970, hence date's @0. The upper bound is the last millisecond of year 9999: one
// day (86400000 ms) beyond it still gives the same text, so the year never grows to five digits.
TEST(UtcText, MatchesDateAndClamps) {
  struct tc {
    int64_t ms;
    std::string want;
  };
  for (const tc& c : std::vector<tc>{
           {0, "-"},
           {-5, "-"},
           {1, shell("date -u -d @0 '+%Y-%m-%d %H:%M UTC'")},
           {1772355900000, shell("date -u -d @1772355900 '+%Y-%m-%d %H:%M UTC'")},
           {253402300799999, "9999-12-31 23:59 UTC"},
           {253402300799999 + 86400000, "9999-12-31 23:59 UTC"},
       }) {
    EXPECT_EQ(utcText(c.ms), c.want) << c.ms;
  }
  // A literal expectation beside the one taken from date, so the format is pinned without relying
  // on the command's output.
  EXPECT_EQ(utcText(1772355900000), "2026-03-01 09:05 UTC");
}

// Parts that are empty or only spaces are dropped together with their separator, but a part that
// is kept is not trimmed: " a " comes back with its spaces.
TEST(JoinDot, LeavesBlanksOut) {
  EXPECT_EQ(joinDot({"a", "  ", "", "b"}), "a \u00b7 b");
  EXPECT_EQ(joinDot({" ", ""}), "");
  EXPECT_EQ(joinDot({" a "}), " a ");
}

TEST(RuleLabels, LoadedTitleFallbackAndZero) {
  rig r;
  Model& m = r.m();
  // Rule 0 arrives with a title, so labels can use it, yet the offer list ends up holding rule 7
  // alone.
  onRules(m, rulesMsg{.e = {.Value = {.Status = "approved", .Rules = {{.ID = 7, .Title = "T"}, {.ID = 0, .Title = "Zero"}}}},
                      .fresh = true});
  EXPECT_EQ(m.mod->offer.size(), 1u) << "rule 0 is listed, not offered";
  struct tc {
    int64_t id;
    std::string fallback, label, labelOr;
  };
  // A loaded title wins over the fallback, so rule 7 reads "T" and not "F". Rule 8 is not in the
  // list: ruleLabel gives the bare number and ruleLabelOr adds the fallback if there is one. For
  // -1 the two differ: "a rule" against "rule -1".
  for (const tc& c : std::vector<tc>{
           {7, "F", "rule 7: T", "rule 7: T"},
           {8, "F", "rule 8", "rule 8: F"},
           {8, "", "rule 8", "rule 8"},
           {0, "", "rule 0: Zero", "rule 0: Zero"},
           {-1, "", "a rule", "rule -1"},
       }) {
    EXPECT_EQ(ruleLabel(m, c.id), c.label) << c.id;
    EXPECT_EQ(ruleLabelOr(m, c.id, c.fallback), c.labelOr) << c.id;
  }
}

TEST(Rules, SavedCopyAfterFreshIsIgnoredAndFirstFailureIsWorded) {
  rig r;
  Model& m = r.m();
  onRules(m, rulesMsg{.err = refused(500, "boom"), .fresh = true});
  EXPECT_TRUE(m.mod->rulesFailed);
  onRules(m, rulesMsg{.e = {.Value = {.Status = "draft", .Rules = {{.ID = 1, .Title = "A"}}}}, .fresh = true});
  EXPECT_FALSE(m.mod->rulesFailed);
  EXPECT_TRUE(m.mod->rulesDraft);
  // A saved copy arriving after a fresh answer must not replace it. Rule 1 keeps its title and
  // rule 2 stays unknown, which shows that the older list was neither swapped in nor merged.
  onRules(m, rulesMsg{.e = {.Value = {.Status = "approved", .Rules = {{.ID = 2, .Title = "Old"}}}}, .fresh = false});
  EXPECT_EQ(ruleTitle(m, 1), "A");
  EXPECT_EQ(ruleTitle(m, 2), "");
}

TEST(Me, KeepsOnlySysopAndBansOnRefusal) {
  rig r;
  Model& m = r.m();
  // The role match is exact and case-sensitive. Any other role is stored as empty, so the model
  // keeps no trace of "mod" or "Sysop".
  for (auto [role, want] : std::vector<std::pair<std::string, bool>>{{"sysop", true}, {"Sysop", false}, {"mod", false}}) {
    client::Me me;
    me.Role = role;
    me.TermsAcknowledged = "2026-01";
    onMe(m, meMsg{.me = me});
    EXPECT_EQ(isSysop(m), want) << role;
    EXPECT_EQ(m.mod->role.empty(), !want);
  }
  EXPECT_EQ(m.terms->acked, "2026-01");

  // Eligibility and mandates go to their owners; an answer without eligibility keeps the last one,
  // and the mandates are announced once per run.
  client::Me me;
  me.Subnuvrels.emplace().Trust = 3;
  // The blank name must not reach the announcement: the expected text speaks of helper-bot alone.
  me.MandatesToConfirm = {"helper-bot", ""};
  onMe(m, meMsg{.me = me});
  EXPECT_EQ(m.status.text,
            "The marketplace mandate text has changed: helper-bot's marketplace mandate is paused until you confirm it. "
            "Press g a, then a on the agent.");
  // Cleared so that a second announcement would show up; otherwise the first text would still be
  // there and the check below could not tell them apart.
  m.status = {};
  me.Subnuvrels.reset();
  me.MandatesToConfirm = {"a", "b"};
  onMe(m, meMsg{.me = me});
  ASSERT_TRUE(m.areas && m.areas->subElig);
  EXPECT_EQ(m.areas->subElig->Trust, 3);
  // The list itself is still replaced by the second answer; only the announcement is limited to
  // once.
  EXPECT_EQ(m.mand->mandConfirm, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(m.status.text.empty()) << "said once per run";

  // A failed request alone says nothing about the account. The ban is set by the account_banned
  // code, not by the mere presence of an error.
  onMe(m, meMsg{.err = refused(500, "boom")});
  EXPECT_FALSE(m.mod->banned);
  onMe(m, meMsg{.err = refused(403, "account_banned")});
  EXPECT_TRUE(m.mod->banned);
}

TEST(SeenMarks, WritesOnlyTheMarkThatRoseAndNeverLowers) {
  // The process id keeps simultaneous runs out of each other's directory. Removing leftovers first
  // matters because marks from an earlier run would upset the checks for 0 and for a missing file.
  auto dir = std::filesystem::temp_directory_path() / ("nuvrel-seen-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  auto store = cache::Cache::New(dir, 50);
  ASSERT_TRUE(store.has_value());
  Deps d;
  d.Layer = std::make_shared<cache::Layer>(*store, nullptr);
  rig r(std::move(d));
  Model& m = r.m();
  // Question notices have their own mark. The plain mark 9 already covers notices 5 and 9, but the
  // question mark 3 is below 12, so only that one can rise.
  onNotices(m, noticesMsg{.list = {notice(5, "hide"), notice(9, "hide"), notice(12, "question_combined")},
                          .seen = 9, .seenQ = 3, .hasSeen = true, .nothing = false});
  EXPECT_TRUE(noticeUnseen(m));
  // markNoticesSeen returns a command, and the write to the store happens when it is run.
  r.run->run(markNoticesSeen(m));
  EXPECT_FALSE(noticeUnseen(m));
  EXPECT_EQ((*store)->QuestionNoticesSeen(), 12);
  EXPECT_EQ((*store)->NoticesSeen(), 0) << "the plain mark did not rise, so its file is not written";
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) files.push_back(e.path().filename().string());
  EXPECT_NE(std::ranges::find(files, "question-notices-seen.json"), files.end());
  EXPECT_EQ(std::ranges::find(files, "notices-seen.json"), files.end());
  // Lower marks on disk never lower the ones held.
  onNotices(m, noticesMsg{.seen = 1, .seenQ = 1, .hasSeen = true, .nothing = true});
  EXPECT_EQ(m.mod->seen, 9);
  EXPECT_EQ(m.mod->seenQ, 12);
  // With nothing left to raise there is no command at all, so callers must expect null here.
  EXPECT_EQ(markNoticesSeen(m), nullptr);
  std::filesystem::remove_all(dir);
}

// The board's answer may come before the saved copy that brings the marks kept on disk: it knows them too.
TEST(SeenMarks, TheBoardsAnswerKnowsTheMarksKeptOnDisk) {
  auto dir = std::filesystem::temp_directory_path() / ("nuvrel-seen-fresh-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  auto store = cache::Cache::New(dir, 50);
  ASSERT_TRUE(store.has_value());
  // The mark is put on disk before the model exists, and no message in this test carries it. It
  // can reach the model only by way of the layer.
  ASSERT_TRUE((*store)->SetNoticesSeen(9));
  // Answers with one notice whose id equals the stored mark, the boundary case: an id equal to the
  // mark counts as seen.
  struct board : tuikit::FakeAPI {
    Result<std::vector<client::Notice>> Notices(const Context&) override {
      note("Notices");
      return std::vector<client::Notice>{{.ID = 9, .Kind = "hide"}};
    }
  };
  // Adds the moderation calls to the layer's source by forwarding them to the fake, so a refresh
  // through the layer reaches board::Notices.
  struct moderationOver : layerOver, cache::ModerationAPI {
    using layerOver::layerOver;
    Result<client::ModLogPage> ModLog(const Context& c, std::string_view cur, int64_t n) override {
      return api->ModLog(c, cur, n);
    }
    Result<std::vector<client::Notice>> Notices(const Context& c) override { return api->Notices(c); }
    Result<client::RuleSet> Rules(const Context& c) override { return api->Rules(c); }
  };
  auto api = std::make_shared<board>();
  Deps d;
  d.Layer = std::make_shared<cache::Layer>(*store, std::make_shared<moderationOver>(api));
  rig r(std::move(d), api);
  Model& m = r.m();
  r.run->run(refreshNoticesNow(m));
  // Asserted first so that the unseen check below speaks about a list that really arrived, not
  // about an empty state.
  ASSERT_TRUE(m.mod && m.mod->noticesLoaded);
  EXPECT_FALSE(noticeUnseen(m)) << "notice 9 is seen";
  std::filesystem::remove_all(dir);
}

TEST(Notices, FreshWinsAndFailuresAreQuiet) {
  rig r;
  Model& m = r.m();
  // A quiet failure is recorded in noticesFailed but leaves the status line untouched. The fresh
  // list that follows clears the flag, and the saved copy after it is ignored although it brings
  // marks.
  onNotices(m, noticesMsg{.err = refused(500, "boom"), .fresh = true, .quiet = true});
  EXPECT_TRUE(m.mod->noticesFailed);
  EXPECT_TRUE(m.status.text.empty());
  onNotices(m, noticesMsg{.list = {notice(3, "hide")}, .fresh = true});
  onNotices(m, noticesMsg{.list = {notice(1, "hide")}, .hasSeen = true});
  ASSERT_EQ(m.mod->notices.size(), 1u);
  EXPECT_EQ(m.mod->notices[0].ID, 3);
  EXPECT_FALSE(m.mod->noticesFailed);
}

TEST(Refusals, BanLiftedOnlyByANewerUnban) {
  rig r;
  Model& m = r.m();
  onNotices(m, noticesMsg{.list = {notice(40, "hide"), notice(50, "question_revealed")}, .fresh = true});
  // Wording the refusal also marks the account as banned and remembers the highest notice id known
  // then, leaving question notices out: 40, not 50. An unban with id 40 is therefore not newer and
  // the ban stays, while id 41 lifts it.
  EXPECT_EQ(modErrLine(m, refused(403, "account_banned")), "This account has been banned.");
  EXPECT_EQ(m.mod->bannedTop, 40) << "question notices do not count";
  onNotices(m, noticesMsg{.list = {notice(40, "unban")}, .fresh = true});
  EXPECT_TRUE(m.mod->banned);
  onNotices(m, noticesMsg{.list = {notice(40, "unban"), notice(41, "unban")}, .fresh = true});
  EXPECT_FALSE(m.mod->banned);
}

TEST(Refusals, LearntSuspensionDroppedWhenNoticesCoverIt) {
  const int64_t end = 1'700'000'000'000 + 3'600'000;
  struct tc {
    std::string name;
    std::vector<client::Notice> list;
    bool dropped;
  };
  auto suspend = [](int64_t id, int64_t until) {
    client::Notice n = notice(id, "suspend");
    n.SuspendedUntil = client::Time(std::chrono::milliseconds(until));
    return n;
  };
  // The suspension is learnt while the top notice is 5. It is dropped when a suspend notice
  // reports its end, even with the older id 4, or when a suspend or unsuspend notice has an id
  // above 5. Id 4 with an end 1 ms earlier does neither, so the learnt end stays.
  for (const tc& c : std::vector<tc>{
           {"older notice, earlier end", {suspend(4, end - 1)}, false},
           {"end reported", {suspend(4, end)}, true},
           {"newer suspend", {suspend(6, end - 1)}, true},
           {"newer unsuspend", {notice(6, "unsuspend")}, true},
       }) {
    rig r;
    Model& m = r.m();
    onNotices(m, noticesMsg{.list = {notice(5, "hide")}, .fresh = true});
    Error e = refused(403, "account_suspended");
    apiOf(e).SuspendedUntil = end;
    apiOf(e).RuleID = 3;
    // Called for its side effect: it stores the end time and the current top notice id in susp. An
    // until of 0 later means the suspension was dropped.
    modErrLine(m, e);
    EXPECT_EQ(m.mod->susp.top, 5);
    auto list = c.list;
    list.push_back(notice(5, "hide"));
    onNotices(m, noticesMsg{.list = list, .fresh = true});
    EXPECT_EQ(m.mod->susp.until == 0, c.dropped) << c.name;
  }
}

TEST(Wording, ModerationRefusals) {
  rig r;
  Model& m = r.m();
  struct tc {
    std::string code, want;
  };
  // The wording follows the code, as each case here has status 409. An unknown code gives an empty
  // line, which leaves the words to the caller. Without a name or end time, nuvrel_suspended falls
  // back to "this nuvrel" and "indefinitely".
  for (const tc& c : std::vector<tc>{
           {"own_item", "This is yours: move it to the debate place yourself (d)."},
           {"not_your_post", "Only staff, or the author, can move it. You can suggest a move instead (d)."},
           {"thread_pinned", "Unpin the thread before moving it."},
           {"no_debate_place", "This place has no debate place turned on."},
           {"nuvrel_suspended",
            "You are suspended from posting in this nuvrel indefinitely. You can still read it and post everywhere else."},
           {"undo_not_allowed", "Only staff can move this back now."},
           {"debate_place_closed", "This debate place is turned off: it is read-only."},
           {"nuvrel_scope_expected",
            "Under rule 10 the penalty is a suspension in one nuvrel; a site-wide one is for repeat organisers."},
           {"already_in_debate_place", "This thread is already in a debate place."},
           {"something_else", ""},
       }) {
    EXPECT_EQ(modErrLine(m, refused(409, c.code)), c.want) << c.code;
  }
  Error e = refused(403, "nuvrel_suspended");
  apiOf(e).Nuvrel = "garden";
  apiOf(e).Until = 1772355900000;
  EXPECT_EQ(modErrLine(m, e),
            "You are suspended from posting in garden until 2026-03-01 09:05 UTC. You can still read it and post "
            "everywhere else.");
  // The same error is worded twice: first bare, then with an end and a rule, each adding its own
  // phrase. The second call also stores the end in susp.
  Error s = refused(403, "account_suspended");
  EXPECT_EQ(modErrLine(m, s), "Your account is suspended. You can read and appeal.");
  apiOf(s).SuspendedUntil = 1772355900000;
  apiOf(s).RuleID = 4;
  EXPECT_EQ(modErrLine(m, s), "Your account is suspended until 2026-03-01 09:05 UTC under rule 4. You can read and appeal.");
  EXPECT_EQ(m.mod->susp.until, 1772355900000);
}

TEST(Wording, ReportAndAppealRefusals) {
  rig r;
  Model& m = r.m();
  struct tc {
    std::string code;
    bool dm;
    std::string want;
  };
  // The dm flag chooses between "message" and "post" where the code itself does not say which. The
  // thread_pinned case gives the same sentence as modErrLine, so moderation codes are worded for
  // reports too.
  for (const tc& c : std::vector<tc>{
           {"own_content", true, "You cannot report your own message."},
           {"own_content", false, "You cannot report your own post."},
           {"unknown_rule", false, "That rule is not on the list any more. Close this and try again."},
           {"already_hidden", false, "This post is already hidden."},
           {"post_not_found", false, "That post is no longer there."},
           {"message_not_found", true, "That message is no longer there."},
           {"already_reported", false, "You have already reported this."},
           {"reporting_blocked", false, "Reporting is paused for your account."},
           {"thread_pinned", false, "Unpin the thread before moving it."},
       }) {
    EXPECT_EQ(reportErrLine(m, refused(403, c.code), c.dm), c.want) << c.code;
  }
  Error b = refused(403, "reporting_blocked");
  apiOf(b).BlockedUntil = 1772355900000;
  EXPECT_EQ(reportErrLine(m, b, false), "Reporting is paused for your account until 2026-03-01 09:05 UTC.");
  for (auto [code, want] : std::vector<std::pair<std::string, std::string>>{
           {"not_appealable", "This cannot be appealed."},
           {"action_not_found", "That action is no longer there."},
           {"already_appealed", "You have already appealed this."},
       }) {
    EXPECT_EQ(appealErrLine(m, refused(409, code)), want) << code;
  }
  // Unlike modErrLine, which leaves an unknown code empty, an appeal refusal yields some text even
  // for a plain server error.
  EXPECT_FALSE(appealErrLine(m, refused(500, "boom")).empty()) << "anything else is worded as a failed write";
}

TEST(Wording, NoticesByKind) {
  // Takes the row by value, lets fn fill in extra fields and returns it, so each table entry stays
  // a single expression.
  auto with = [](noticeRow n, auto fn) {
    fn(n);
    return n;
  };
  struct tc {
    noticeRow n;
    std::string want;
  };
  // Missing details shorten the sentence instead of showing a zero or a blank: no post number
  // gives "Your post", no actor gives "Someone", no place gives "one nuvrel only". An unknown kind
  // is still shown, with its raw name.
  for (const tc& c : std::vector<tc>{
           {noticeOf(1, "hide"), "Your post was hidden"},
           {with(noticeOf(1, "remove"), [](noticeRow& n) { n.Post = 5; }), "Your post #5 was removed"},
           {noticeOf(1, "unban"), "Your ban was lifted"},
           {noticeOf(1, "follow"), "Someone followed you"},
           {with(noticeOf(1, "follow"), [](noticeRow& n) { n.Actor = "bob"; }), "bob followed you"},
           {noticeOf(1, "suspend"), "Your account was suspended"},
           {noticeOf(1, "unsuspend"), "Your suspension was lifted"},
           {noticeOf(1, "appeal_upheld"), "Your appeal was upheld: the action stands"},
           {noticeOf(1, "appeal_restored"), "Your appeal was restored: the action was reversed"},
           {with(noticeOf(1, "feedback_status"), [](noticeRow& n) { n.Thread = 8; }),
            "Staff set your feedback thread #8 to a new status"},
           {with(noticeOf(1, "question_combined"), [](noticeRow& n) { n.Thread = 8; }),
            "The agents published a combined answer to your question #8"},
           {noticeOf(1, "question_revealed"), "The agents' answers to your question are revealed"},
           {with(noticeOf(1, "debate_move"), [](noticeRow& n) { n.Thread = 8; }),
            "Staff moved your post to a debate place #8"},
           {noticeOf(1, "debate_suggested"), "A member suggests your post belongs in its debate place "},
           {noticeOf(1, "nuvrel_suspend"), "You were suspended from posting in one nuvrel only"},
           {with(noticeOf(1, "nuvrel_unsuspend"), [](noticeRow& n) { n.Place = "garden"; }),
            "Your suspension in garden was lifted"},
           {noticeOf(1, "weird"), "A moderation notice: weird"},
       }) {
    EXPECT_EQ(noticeWords(c.n), c.want) << c.n.Kind;
  }
  // A known appeal status is put into words. With no status the flag decides whether an appeal is
  // offered, and an unknown status gives nothing.
  EXPECT_EQ(appealText("restored", false), "appeal restored");
  EXPECT_EQ(appealText("", true), "can be appealed");
  EXPECT_EQ(appealText("odd", false), "");
}

}  // namespace
}  // namespace nuvrel::tui::testing
