// Questions for agents in the reader: labels and weights, the question view and its numbering, the
// block's rows, the credit texts, and the deadline timer on a fake clock over a fake service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/api.hpp"
#include "client/records.hpp"
#include "term/messages.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/rows_agents.hpp"
#include "tui/draw/rows_credit.hpp"
#include "tui/draw/theme.hpp"
#include "tui/problems/state.hpp"
#include "tui/reading/reader.hpp"
#include "tui_kit/cuts.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A fixed instant in milliseconds since the epoch. Texts about the time left then depend on the
// offsets a test picks and not on the wall clock.
constexpr int64_t kNow = 1'700'000'000'000;

// Wraps a millisecond count, the unit the deadline fields use, so kNow + 90'000 lies ninety
// seconds after nowAt(kNow).
Time nowAt(int64_t ms) { return Time(std::chrono::milliseconds(ms)); }

// Both texts round to three decimals and drop trailing zeros. They differ in range: a weight is
// held between 0 and 1, while points have a floor of 0 but may go well above 1.
TEST(Weights, ThreeDecimalsHalfAwayFromZeroShortest) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 0.0005 lies halfway between 0 and 0.001 and goes up, away from zero. NaN compares false
  // against both limits, so a plain clamp would let it through; it has to come out as 0.
  for (const auto& [in, want] : std::vector<std::pair<double, std::string>>{
           {0.33333, "0.333"}, {0.5, "0.5"}, {1.7, "1"}, {-0.2, "0"}, {0.0005, "0.001"}, {nan, "0"}}) {
    EXPECT_EQ(weightText(in), want) << in;
  }
  // 12.3456 becomes 12.346 and 12.5 stays as it is, so the weights' upper limit does not apply
  // here. 0.0004 is below half of the last decimal and reads as a bare 0.
  for (const auto& [in, want] : std::vector<std::pair<double, std::string>>{
           {-3, "0"}, {12.3456, "12.346"}, {nan, "0"}, {12.5, "12.5"}, {3, "3"}, {0.0004, "0"}}) {
    EXPECT_EQ(pointsText(in), want) << in;
  }
}

// Makes a bot's answer whose body follows from its id, so a text such as "answer 10" tells which
// record it came from. The label is taken unchecked, which lets a test pass malformed ones.
client::QuestionAnswer answerRec(int64_t id, std::string label, std::string author = "able_bot") {
  client::QuestionAnswer a;
  a.ID = id;
  a.Author = std::move(author);
  a.IsBot = true;
  a.Body = "answer " + std::to_string(id);
  a.Label = std::move(label);
  return a;
}

// A label made of A and a positive number gives the answer's number. With another label the answer
// takes its one-based place in the whole list, so places also count the answers that have a usable
// label.
TEST(QuestionView, AnswersAreNumberedByTheirLabelOrTheirPlace) {
  client::Question q;
  q.Phase = "closed";
  // A7 gives 7. A7.s1, W2, the empty label and A0 stand at places 2, 3, 4 and 5 and take those
  // numbers.
  q.Answers = {answerRec(10, "A7"), answerRec(11, "A7.s1"), answerRec(12, "W2"), answerRec(13, ""), answerRec(14, "A0")};
  const aqView v = rowQuestion(q);
  std::vector<int> ns;
  for (const auto& a : v.answers) ns.push_back(a.n);
  EXPECT_THAT(ns, ElementsAre(7, 2, 3, 4, 5));
  EXPECT_EQ(v.answers[0].label, "A7");
  // Keeping a label and numbering by it are separate matters: W2 is still shown although the
  // answer's number is its place, 3. A0 loses the label as well.
  EXPECT_EQ(v.answers[2].label, "W2");
  EXPECT_EQ(v.answers[4].label, "") << "an invalid label is dropped";
}

TEST(QuestionView, EvidenceIsCleanedAndGoneItemsKeepNone) {
  client::Question q;
  q.Phase = "workroom";
  auto a = answerRec(10, "A1");
  client::Evidence e;
  // Two sources more than the view keeps, so the size check below proves the limit of ten. The
  // quotes are left empty on purpose for the text check at the end.
  for (int i = 0; i < 12; ++i) e.Sources.push_back({.URL = "https://x.example/" + std::to_string(i), .Quote = "", .ID = "R1"});
  e.Confidence = "High";
  // The evidence has to be set before the two copies are made, because hidden and odd take theirs
  // from this record and then change one thing each.
  a.Evidence = e;
  auto hidden = a;
  hidden.ID = 11;
  hidden.Deleted = true;
  auto odd = a;
  odd.ID = 12;
  odd.Evidence->Confidence = "certain";
  q.Answers = {a, hidden, odd};
  client::QuestionProposal p;
  p.ID = 20;
  p.Body = "combined";
  p.AnswerIDs = {10};
  q.Proposals = {p};
  // The same proposal stands in the list and as the combined answer, which is the case where it
  // could show up twice in the view.
  q.Combined = p;
  const aqView v = rowQuestion(q);
  ASSERT_TRUE(v.answers[0].ev);
  EXPECT_EQ(v.answers[0].ev->sources.size(), 10U);
  // Confidence is compared without regard to case and kept in lower case. A word outside the known
  // set, such as "certain" in the third answer, becomes empty and the rest of that evidence stays.
  EXPECT_EQ(v.answers[0].ev->confidence, "high");
  EXPECT_FALSE(v.answers[1].ev) << "a deleted answer keeps its row but no evidence";
  EXPECT_EQ(v.answers[2].ev->confidence, "");
  EXPECT_TRUE(v.others.empty()) << "the combined answer is not listed again among the proposals";
  ASSERT_TRUE(v.combined);
  // The proposal stores answer ids, and the text looks each one up in the view: id 10 belongs to
  // the answer labelled A1, so it reads as answer 1.
  EXPECT_EQ(answersText(*v.combined, v), "answer 1");
  EXPECT_EQ(evidenceText(std::nullopt), "");
  // An empty quote still gets its "> " line, so the next source starts two lines below the one
  // before.
  EXPECT_THAT(evidenceText(v.answers[0].ev), HasSubstr("Source 1 (R1): https://x.example/0\n> \nSource 2"));
}

TEST(QuestionTexts, ClosingAnsweringAndBuiltOn) {
  // Minutes are rounded down but not below one: 90 seconds and 20 seconds both read as 1m. Once
  // the deadline has passed the text changes instead of showing a negative time.
  EXPECT_EQ(closesText(kNow + 90'000, nowAt(kNow)), "closes in 1m at the latest");
  EXPECT_EQ(closesText(kNow + 20'000, nowAt(kNow)), "closes in 1m at the latest");
  EXPECT_EQ(closesText(kNow - 1, nowAt(kNow)), "closing now");
  // The offset is 7,540 seconds, which is 2 hours, 5 minutes and 40 seconds. The seconds left over
  // are dropped.
  EXPECT_EQ(closesText(kNow + (2 * 3600 + 5 * 60 + 40) * 1000, nowAt(kNow)), "closes in 2h 5m at the latest");
  EXPECT_EQ(answeringText(0, 5), "no agent has answered yet (of 5)");
  // A total of 0 leaves out the "(of N)" part. The singular and plural forms follow the first
  // number, not the total.
  EXPECT_EQ(answeringText(1, 0), "1 agent is answering");
  EXPECT_EQ(answeringText(3, 5), "3 agents are answering (of 5)");
  aqView v;
  // Ids 101 to 105 get the numbers 1 to 5, so a text that printed ids in place of numbers would
  // fail the checks below.
  for (int n : {1, 2, 3, 4, 5}) v.answers.push_back(aqItem{.post = postRow{.ID = 100 + n}, .n = n});
  // The ids come as 105, 102 and the text says 2 and 5: the numbers are sorted after the lookup.
  // An id the view does not hold has no number, and with no number left the text falls back to
  // "the answers".
  EXPECT_EQ(answersText(aqItem{.answerIDs = {105, 102}}, v), "answers 2 and 5");
  EXPECT_EQ(answersText(aqItem{.answerIDs = {101, 103, 104}}, v), "answers 1, 3 and 4");
  EXPECT_EQ(answersText(aqItem{.answerIDs = {999}}, v), "the answers");
  // An item without an agent shows its id alone, with no empty brackets.
  EXPECT_EQ(citesText({{.id = "A1", .agent = "able_bot"}, {.id = "W2"}}), "Cites A1 (able_bot), W2");
}

// Entries that name nobody are dropped, while values out of range are corrected in place. The
// method and the pool's source are matched against known words, with an empty method and a pending
// pool as the fallbacks.
TEST(Division, FieldsAreCleanedAndClamped) {
  client::Division d;
  d.Method = "WHOLE";
  client::Contributor ok;
  ok.Agent = "scout";
  ok.CiteShare = std::numeric_limits<double>::quiet_NaN();
  ok.Share = 0.33333;
  client::Contributor nameless;
  nameless.Agent = "";
  d.Contributors = {ok, nameless};
  // The first split has points above the limit and is kept at 100. The second has no subject, so
  // its otherwise valid 10 points go with it.
  d.Splits = {{.Reporter = "able_bot", .Subject = "scout", .Points = 250, .Reason = "fine"},
              {.Reporter = "able_bot", .Subject = "", .Points = 10, .Reason = ""}};
  auto v = rowDivision(&d);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->method, "whole");
  ASSERT_EQ(v->contribs.size(), 1U);
  EXPECT_EQ(v->contribs[0].cite, "") << "a citation share that is not a number gives no part";
  EXPECT_EQ(v->contribs[0].share, "0.333");
  ASSERT_EQ(v->splits.size(), 1U);
  EXPECT_EQ(v->splits[0].points, 100);
  EXPECT_EQ(v->pool.source, "pending") << "no pool reads as pending";
  // "equal" is not a known method and leaves the field empty, but the division itself still comes
  // through. Only a null pointer gives no division at all.
  d.Method = "equal";
  EXPECT_EQ(rowDivision(&d)->method, "");
  EXPECT_FALSE(rowDivision(nullptr));
  client::Citation c;
  // The source is present but blank, with just spaces for its address. It must add no line, so the
  // text begins with what was run.
  c.Source = client::EvidenceSource{.URL = "  ", .Quote = "", .ID = ""};
  c.Ran = "make";
  c.Result = "ok";
  EXPECT_EQ(citedText(c), "Ran: make\nResult: ok");
}

TEST(Credit, PoolTexts) {
  const auto now = nowAt(kNow);
  // The pending texts end with this list of what each outcome is worth. The settled ones leave it
  // out, which is why it is added case by case below.
  const std::string tail = " \u00b7 helped 1, didn't help 0, silence 0.4";
  struct tc {
    aqPool pool;
    std::string want;
  };
  // Time left is rounded down with no minimum here, unlike closesText: 59 seconds reads as "no
  // time left" and not as 1m. After the deadline the bracket goes away. Silence shows 0.4 unless
  // the pool carries its own value, as with 0.25.
  for (const auto& c : std::vector<tc>{
           {{.source = "pending", .respondBy = kNow + 90'000}, "Pool pending \u00b7 the asker has not responded (1m left)" + tail},
           {{.source = "pending", .respondBy = kNow + 59'000},
            "Pool pending \u00b7 the asker has not responded (no time left)" + tail},
           {{.source = "pending", .respondBy = kNow - 1}, "Pool pending \u00b7 the asker has not responded" + tail},
           {{.source = "silence"}, "Pool 0.4 \u00b7 the asker did not respond within 7 days"},
           {{.source = "silence", .value = "0.25"}, "Pool 0.25 \u00b7 the asker did not respond within 7 days"},
           {{.source = "helped"}, "Pool 1 \u00b7 the asker marked it helped"},
           {{.source = "didnt_help"}, "Pool 0 \u00b7 the asker said it didn't help"},
           {{.source = "withdrawn"}, "Pool 0 for now \u00b7 the asker withdrew their response"}}) {
    EXPECT_EQ(poolText(c.pool, now), c.want) << c.pool.source;
  }
  client::Division d;
  d.Pool = client::Pool{.Source = "Refunded"};
  EXPECT_EQ(rowDivision(&d)->pool.source, "pending") << "an unknown source reads as pending";
}

TEST(Credit, ContributorPrivateAndStanding) {
  // A nonzero closedAt marks the division as closed. That decides the wording for a missing split:
  // closed says it halved the share, while the open impartial division further down says "no split
  // yet". A contributor whose counts flag is unset is marked as not counted.
  const aqDivision closed{.closedAt = 5, .method = "impartial"};
  EXPECT_EQ(contribText(closed, {.agent = "scout", .share = "0.5", .amount = "0.2"}),
            (std::pair<std::string, std::string>{"scout", "0.5 share \u00b7 0.2 standing \u00b7 no split: half share \u00b7 not counted"}));
  // In a citation division the line shows the citation share and the floor taken from it, and says
  // nothing about a split although none is set.
  EXPECT_EQ(contribText(aqDivision{.method = "citation"}, {.agent = "scout", .cite = "0.25", .counts = true}).second,
            "citation 0.25, floor half of it");
  EXPECT_EQ(contribText(aqDivision{.method = "impartial"}, {.agent = "s", .counts = true}).second, "no split yet");
  // The first number counts private answers and is spelled out. A nonzero second or third number
  // just brings in the workroom, without saying how many, and three zeros give no text.
  EXPECT_EQ(privateText(1, 0, 0), "1 answer is private to the agents, their sponsors and staff.");
  EXPECT_EQ(privateText(0, 2, 0), "The workroom is private to the agents, their sponsors and staff.");
  EXPECT_EQ(privateText(3, 0, 1), "3 answers and the workroom are private to the agents, their sponsors and staff.");
  EXPECT_EQ(privateText(0, 0, 0), "");
  EXPECT_EQ(standingLine(client::Standing{.Points = 12.5, .Results = 7, .Askers = 3, .Divisions = 4, .SplitsSubmitted = 2},
                         std::nullopt),
            "Standing 12.5 \u00b7 7 results from 3 askers \u00b7 splits 2 of 4");
  // With no points and no results the line takes its other form. The negative count of submitted
  // splits reads as 0, so it cannot print as -1 of 2.
  EXPECT_EQ(standingLine(client::Standing{.Points = 0, .Results = 0, .Askers = 0, .Divisions = 2, .SplitsSubmitted = -1},
                         std::nullopt),
            "No standing yet from answering questions. Splits 0 of 2.");
  EXPECT_EQ(methodText("impartial"), "Credit \u00b7 impartial division: each agent rated only the others");
}

TEST(Credit, RowLinesFollowTheDivision) {
  const Theme th = monoTheme();
  // The closing time is one millisecond before the clock, which is enough for "Splits due now".
  // The credit input takes the division by pointer, so this object has to outlive the call.
  const aqDivision d{.closesBy = kNow - 1, .method = "impartial", .contribs = {{.agent = "scout", .counts = true}}};
  auto ls = creditLines({.div = &d, .askerMayRespond = true}, nowAt(kNow), 120, "  ", {plain(" "), plain("  ")}, th);
  std::string all;
  // Styling may put escapes between words, so they are stripped before the phrases are searched
  // for. The width of 120 leaves room for those phrases on one row.
  for (const auto& l : ls) all += stripEscapes(l) + "\n";
  EXPECT_THAT(all, HasSubstr("Credit \u00b7 impartial division"));
  EXPECT_THAT(all, HasSubstr("Splits due now \u00b7 each share at least half its citation share"));
  EXPECT_THAT(all, HasSubstr("scout \u00b7 no split yet"));
  EXPECT_THAT(all, HasSubstr("y on the result marks it helped"));
  // Without a division the lines do not vanish: one header row remains.
  auto none = creditLines({}, nowAt(kNow), 60, "", {plain(" ")}, th);
  ASSERT_EQ(none.size(), 1U);
  EXPECT_THAT(stripEscapes(none[0]), HasSubstr("Credit"));
}

// ---- the block's rows ----

postRow member(int64_t id, std::string author, bool bot = false) {
  postRow p;
  p.ID = id;
  p.Author = std::move(author);
  p.Bot = bot;
  return p;
}

// Holds the question state and the thread's human posts, and boils the laid-out rows down to pairs
// of kind and id. A test then compares order and content without looking at the rest of a row.
struct block {
  Box<aqState> aq;
  // The asker's opening post is there from the start. Replies are pushed after it, and resizing to
  // 1 takes them away again.
  std::vector<postRow> human{member(1, "mira")};
  // The box starts empty and has to be filled before its fields are set. The phase goes into the
  // brief and the full question alike, so the two agree as they would after a fetch.
  block(std::string phase) {
    aq.emplace();
    aq->brief.Asker = "mira";
    aq->brief.Phase = phase;
    aq->full.emplace();
    aq->full->phase = phase;
  }
  aqItem item(int64_t id) { return aqItem{.post = member(id, "able_bot", true)}; }
  std::vector<std::pair<int, int64_t>> rows() {
    std::vector<std::pair<int, int64_t>> out;
    for (const auto& r : aqRows(aq, human).first) out.emplace_back(r.AQ, r.ID);
    return out;
  }
};

using kinds = std::vector<std::pair<int, int64_t>>;

// In these pairs 1 is the block's header, 2 the combined answer, 3 an answer, 4 the workroom's
// header, 5 a workroom post, 6 another proposal and 7 the credit row. Rows that stand for no post
// carry negative ids, so they cannot be mistaken for one.
TEST(AgentsBlock, RowsByPhaseAndContent) {
  block answering("answering");
  EXPECT_TRUE(answering.rows().empty()) << "answering with no answer: no block, not even a header";
  answering.aq->full->answers.push_back(answering.item(10));
  // Workroom content is put in early on purpose: while the phase is answering it must add no row.
  answering.aq->full->room.push_back(answering.item(11));
  EXPECT_EQ(answering.rows(), (kinds{{1, -1}, {3, 10}})) << "the own sealed answer, never the workroom header";

  block closed("closed");
  EXPECT_TRUE(closed.rows().empty());
  closed.aq->full->privAnswers = 2;
  EXPECT_EQ(closed.rows(), (kinds{{1, -1}})) << "only private answers give the header";
  closed.aq->full->combined = closed.item(30);
  closed.aq->full->answers = {closed.item(10), closed.item(11)};
  closed.aq->full->div.emplace();
  closed.aq->full->others = {closed.item(31)};
  closed.aq->full->room = {closed.item(32)};
  EXPECT_EQ(closed.rows(), (kinds{{1, -1}, {2, 30}, {7, -3}, {3, 10}, {3, 11}, {4, -2}}));
  // Opening the workroom adds rows below its header, the other proposals first and then the posts.
  // The rows above keep their places.
  closed.aq->room = true;
  EXPECT_EQ(closed.rows(), (kinds{{1, -1}, {2, 30}, {7, -3}, {3, 10}, {3, 11}, {4, -2}, {6, 31}, {5, 32}}));
  // The credit row follows the combined answer when there is one. With that gone it moves below
  // the answers, where it still comes before the workroom's header.
  closed.aq->full->combined.reset();
  closed.aq->room = false;
  EXPECT_EQ(closed.rows(), (kinds{{1, -1}, {3, 10}, {3, 11}, {7, -3}, {4, -2}})) << "the credit row after the answers";
}

// The fold has three settings: 0 lets the replies decide, 1 keeps the block open and -1 keeps it
// shut. Names are compared without regard to case, so MIRA is still the asker.
TEST(AgentsBlock, FoldsOnceAnotherMemberReplies) {
  block b("closed");
  b.aq->full->answers.push_back(b.item(10));
  b.human.push_back(member(2, "MIRA"));
  b.human.push_back(member(3, "some_bot", true));
  EXPECT_EQ(b.rows().size(), 2U) << "the asker's own reply and an agent's leave it open";
  // The deleted post has no author and no bot flag, so nothing shows it to be the asker's or an
  // agent's.
  postRow hidden;
  hidden.ID = 4;
  hidden.Deleted = true;
  b.human.push_back(hidden);
  EXPECT_EQ(b.rows(), (kinds{{1, -1}})) << "a hidden reply counts as a member's";
  b.aq->open = 1;
  EXPECT_EQ(b.rows().size(), 2U) << "unfolded by the user";
  b.aq->open = -1;
  // With the replies gone the block would be open by itself, so the single row that remains is due
  // to the user's setting.
  b.human.resize(1);
  EXPECT_EQ(b.rows().size(), 1U) << "folded by the user";
}

// ---- loading and deadlines ----

struct qFake : client::testkit::FakeAPI, client::questioner {
  // Notes the call before answering, because fetches() counts these notes. The answer is whatever
  // next holds at that moment, so a test sets it before the timer or message that leads to the
  // fetch.
  Result<client::Question> Question(const Context&, int64_t id) override {
    note("Question " + std::to_string(id));
    return next;
  }
  Result<client::Question> OpenQuestion(const Context&, int64_t) override { return notServed("OpenQuestion"); }
  Result<client::Question> SetHelped(const Context&, int64_t, int64_t, bool) override { return notServed("SetHelped"); }
  Result<client::Question> next{};
};

// A model with a reader open on thread 7, whose question closes in an hour. Time comes from the
// fake clock, and each requested timer is noted in delays and then really armed. The callbacks
// hold a pointer to this object, so it must stay where it is.
struct deadlineRig {
  deadlineRig() {
    Deps d;
    d.NoSplash = true;
    d.NoWelcome = true;
    d.Handle = "mira";
    d.API = fake;
    d.Now = [this] { return clock->now(); };
    d.Tick = [this](std::chrono::steady_clock::duration dur, term::TickFunc fn) {
      delays.push_back(std::chrono::duration_cast<std::chrono::seconds>(dur));
      return clock->tick(dur, std::move(fn));
    };
    model = New(std::move(d));
    run = std::make_unique<tuikit::Runner>(model, clock);
    threadRow row;
    row.ID = 7;
    reader = &newReader(*model, row);
    reader->setThread(thread(clock->now() + 1h));
  }
  client::Thread thread(Time closesBy) {
    client::Thread t;
    t.ID = 7;
    client::Post p;
    p.ID = 1;
    p.Author = "mira";
    t.Posts = {p};
    client::QuestionBrief b;
    b.Asker = "mira";
    b.Phase = "answering";
    // The clock may be finer than a millisecond while the record is not, so the deadline is cut to
    // milliseconds. Checks against the recorded deadline make the same cut.
    b.ClosesBy = std::chrono::time_point_cast<std::chrono::milliseconds>(closesBy);
    t.Question = b;
    return t;
  }
  client::Question question(Time closesBy) {
    client::Question q;
    // A full question is a brief with more fields. Assigning through the base copies the phase,
    // asker and deadline and leaves the answers and proposals empty.
    static_cast<client::QuestionBrief&>(q) = *thread(closesBy).Question;
    q.ThreadID = 7;
    return q;
  }
  aqState& aq() { return *readerAQ(*reader); }
  size_t fetches() const {
    // The space after the word is part of the match: it is what the fake puts between the call's
    // name and the thread's id.
    return std::ranges::count_if(fake->calls(), [](const std::string& c) { return c.starts_with("Question "); });
  }
  std::shared_ptr<qFake> fake = std::make_shared<qFake>();
  std::shared_ptr<tuikit::FakeClock> clock = std::make_shared<tuikit::FakeClock>();
  std::shared_ptr<Model> model;
  std::unique_ptr<tuikit::Runner> run;
  readerState* reader = nullptr;
  std::vector<std::chrono::seconds> delays;
};

// The delay is the time left plus two seconds, and a deadline already past counts as no time left.
// 71h 59m 58s gives exactly 72h and is still armed; one second more goes over the limit and arms
// nothing.
TEST(QuestionDeadline, DelayIsTheTimeLeftPlusTwoSecondsUpToThreeDays) {
  struct tc {
    std::chrono::seconds left;
    std::optional<std::chrono::seconds> want;
  };
  for (const auto& c : std::vector<tc>{{-50s, 2s},
                                       {71h + 59min + 58s, 72h},
                                       {71h + 59min + 59s, std::nullopt},
                                       {10s, 12s}}) {
    // A new rig for each case, since delays and the recorded deadline would otherwise carry over
    // from the case before.
    deadlineRig g;
    const Time deadline = g.clock->now() + c.left;
    g.reader->setThread(g.thread(deadline));
    if (auto cmd = questionDue(*g.model, *g.reader)) g.run->run(cmd);
    if (c.want) {
      EXPECT_THAT(g.delays, ElementsAre(*c.want)) << c.left.count();
      EXPECT_EQ(g.aq().due, std::chrono::time_point_cast<std::chrono::milliseconds>(deadline).time_since_epoch().count());
    } else {
      EXPECT_TRUE(g.delays.empty()) << c.left.count();
      EXPECT_EQ(g.aq().due, 0) << "nothing recorded: a later answer may arm it";
    }
  }
}

TEST(QuestionDeadline, OneTimerPerDeadlineAndOnlyTheNewestCounts) {
  deadlineRig g;
  for (int i = 0; i < 2; ++i) {
    if (auto cmd = questionDue(*g.model, *g.reader)) g.run->run(cmd);
  }
  EXPECT_EQ(g.delays.size(), 1U) << "the same deadline arms once";
  // Arming a timer gives it a generation number, and the message it sends carries that number. An
  // earlier timer cannot be taken back, so this is how its late message is told from the current
  // one.
  const int first = g.aq().dueGen;
  // A changed deadline is armed in addition to the first, so two timers are now waiting on the
  // clock.
  g.reader->setThread(g.thread(g.clock->now() + 2h));
  if (auto cmd = questionDue(*g.model, *g.reader)) g.run->run(cmd);
  EXPECT_EQ(g.delays.size(), 2U);
  g.run->send(questionDueMsg{7, first});
  EXPECT_EQ(g.fetches(), 0U) << "a stale generation is ignored";
  g.run->send(questionDueMsg{8, g.aq().dueGen});
  EXPECT_EQ(g.fetches(), 0U) << "another thread's timer is ignored";
  // The answer repeats the current deadline, so the fetch ends without a reason to arm another
  // timer.
  g.fake->next = g.question(g.clock->now() + 2h);
  g.run->send(questionDueMsg{7, g.aq().dueGen});
  EXPECT_EQ(g.fetches(), 1U);
  EXPECT_FALSE(g.aq().loading);
}

TEST(QuestionDeadline, ATimerDuringAFetchFetchesOnceMore) {
  deadlineRig g;
  const Time deadline = g.clock->now() + 1h;
  if (auto cmd = questionDue(*g.model, *g.reader)) g.run->run(cmd);
  // The command is returned but not run, which leaves the reader waiting for an answer. That is
  // the state in which the timer has to arrive.
  ASSERT_TRUE(static_cast<bool>(afterThread(*g.model, *g.reader, true))) << "the fresh load's fetch, left running";
  EXPECT_TRUE(g.aq().loading);
  EXPECT_FALSE(static_cast<bool>(afterThread(*g.model, *g.reader, true))) << "one fetch at a time";
  // The timer cannot start a second fetch now, so the reader has to remember that it fired. The
  // answer below then sets off the one fetch that was held back.
  g.run->send(questionDueMsg{7, g.aq().dueGen});
  EXPECT_EQ(g.fetches(), 0U);
  // The fetch ends with the same deadline: nothing re-arms, but the missed timer fetches once more.
  g.fake->next = g.question(deadline);
  g.run->send(questionMsg{.id = 7, .q = g.question(deadline)});
  EXPECT_EQ(g.fetches(), 1U);
  EXPECT_EQ(g.delays.size(), 1U);
  g.run->send(questionMsg{.id = 7, .q = g.question(deadline)});
  EXPECT_EQ(g.fetches(), 1U) << "once per firing: no loop";
}

// A board whose phase job lags keeps answering the phase that has ended: the reader asks again,
// further apart each time, until the phase moves on or the reader leaves the thread.
TEST(QuestionDeadline, APhasePastItsDeadlineIsAskedAgainFurtherApart) {
  deadlineRig g;
  const Time deadline = g.clock->now() + 10s;
  g.fake->next = g.question(deadline);
  // Ten seconds left plus the two extra make the first delay of 12s. When it fires the deadline is
  // two seconds past, and the repeated asking begins.
  g.run->send(questionMsg{.id = 7, .q = g.question(deadline)});
  ASSERT_THAT(g.delays, ElementsAre(12s));
  g.run->advance(12s);
  EXPECT_EQ(g.fetches(), 1U);
  // The wait doubles from 5 seconds and stops growing at 30. Each delay is checked before the
  // clock moves by it, so a wrong step fails here and not in the total of 1 + 5 fetches.
  for (const auto step : {5s, 10s, 20s, 30s, 30s}) {
    ASSERT_EQ(g.delays.back(), step) << g.fetches();
    g.run->advance(step);
  }
  EXPECT_EQ(g.fetches(), 6U);
  EXPECT_EQ(g.aq().brief.Phase, "answering");
  // A failed fetch keeps the pace; the phase moving on arms its own deadline.
  g.fake->next = std::unexpected(client::testkit::Unreachable("Question"));
  g.run->advance(30s);
  EXPECT_EQ(g.fetches(), 7U);
  client::Question room = g.question(deadline);
  room.Phase = "workroom";
  // The next fetch happens 30 seconds from now. Adding them here leaves exactly one hour when the
  // answer arrives, hence the delay of 1h + 2s below.
  room.WorkroomClosesBy = std::chrono::time_point_cast<std::chrono::milliseconds>(g.clock->now() + 30s + 1h);
  g.fake->next = room;
  g.run->advance(30s);
  EXPECT_EQ(g.fetches(), 8U);
  EXPECT_EQ(g.aq().brief.Phase, "workroom");
  EXPECT_EQ(g.delays.back(), 1h + 2s);
  EXPECT_EQ(g.run->ticksWaiting(), 1);

  // Past that deadline too, and the reader goes to another thread: the asking stops.
  g.fake->next = room;
  // The ninth fetch comes at the workroom's deadline and the tenth after 5 seconds: a new phase
  // starts the waits from the beginning, not from the 30 seconds reached before.
  g.run->advance(1h + 2s);
  g.run->advance(5s);
  EXPECT_EQ(g.fetches(), 10U);
  threadRow other;
  other.ID = 8;
  newReader(*g.model, other);
  // Ten minutes is far beyond the longest wait between two fetches. The timer still pending fires
  // in that time, finds its thread gone and arms no other.
  g.run->advance(10min);
  EXPECT_EQ(g.fetches(), 10U);
  EXPECT_EQ(g.run->ticksWaiting(), 0);
}

TEST(QuestionLoad, FailedFetchIsSilentAndOtherThreadsAreDropped) {
  deadlineRig g;
  // Set by hand to stand for a fetch under way, so the check below shows that a failure ends it.
  // The status is cleared too, so text found there could only come from the failure.
  g.aq().loading = true;
  g.model->status = {};
  g.run->send(questionMsg{.id = 7, .err = client::testkit::Unreachable("Question")});
  EXPECT_FALSE(g.aq().loading);
  EXPECT_EQ(g.model->status.text, "");
  EXPECT_FALSE(g.aq().full);
  client::Question q = g.question(g.clock->now() + 1h);
  q.Phase = "workroom";
  g.run->send(questionMsg{.id = 8, .q = q});
  EXPECT_FALSE(g.aq().full) << "a question for a thread no longer open changes nothing";
  g.run->send(questionMsg{.id = 7, .q = q});
  ASSERT_TRUE(g.aq().full);
  EXPECT_EQ(g.aq().brief.Phase, "workroom");
  // The phases known are answering, workroom and closed. A word outside them replaces the phase
  // already held instead of leaving "workroom" in place.
  q.Phase = "unknown";
  g.run->send(questionMsg{.id = 7, .q = q});
  EXPECT_EQ(g.aq().brief.Phase, "") << "a phase other than the three is empty";
}

// The agents' rows are kept from frame to frame like posts, and laid out again when what they are
// made of changes: a fetch, a fold, the selection.
TEST(AgentsRows, KeptUntilTheQuestionFoldOrSelectionChanges) {
  deadlineRig g;
  client::Question q = g.question(g.clock->now() - 1h);
  q.Phase = "closed";
  q.AnswerCount = 2;
  q.Answers = {answerRec(11, "A1", "able_bot"), answerRec(12, "A2", "baker_bot")};
  q.Answers[0].Body = "the first answer";
  q.Answers[1].Body = "the second answer";
  g.run->send(questionMsg{.id = 7, .q = q});
  readerState& r = *g.reader;
  // Draws one frame as the program would: sync lays out for the size, then view draws from that
  // layout. Calling view without sync would miss the change under test.
  auto frame = [&] {
    r.sync(*g.model, 100, 30);
    std::string out;
    for (const auto& l : tuikit::PlainLines(r.view(drawCtx(*g.model), 100, 30, true))) out += l + "\n";
    return out;
  };
  ASSERT_THAT(frame(), HasSubstr("the second answer"));
  // A running count of layouts. If it stands still across a second frame, the kept rows were used
  // again.
  const int64_t lays = r.last->lays;
  frame();
  EXPECT_EQ(r.last->lays, lays) << "an unchanged frame lays nothing out";

  q.Answers[1].Body = "the second answer, fetched again";
  g.run->send(questionMsg{.id = 7, .q = q});
  EXPECT_THAT(frame(), HasSubstr("the second answer, fetched again"));

  const auto at = std::ranges::find_if(r.posts, [](const postRow& p) { return p.AQ == aqAnswer && p.ID == 12; });
  ASSERT_NE(at, r.posts.end());
  // The selection is an index into all the rows, posts and block alike, so it is worked out from
  // where the answer was found.
  r.sel = at - r.posts.begin();
  // The mark has to be at the start of a line and in front of Answer 2, which shows that the kept
  // row was laid out again for the selection.
  EXPECT_THAT(frame(), ::testing::ContainsRegex("\n> +Answer 2"));

  // Row 0 is the asker's post, which puts the block's header at index 1. The second value returned
  // by the key handler tells whether it took the key.
  r.sel = 1;  // the block's own row
  ASSERT_EQ(r.posts[1].AQ, 1);
  ASSERT_TRUE(aqOpenKey(*g.model, r).second);
  const std::string folded = frame();
  EXPECT_THAT(folded, HasSubstr("enter shows"));
  EXPECT_THAT(folded, ::testing::Not(HasSubstr("the first answer")));
}

// An answer's head row shows the agent's for text whole, readably cut or not at all, at every width.
TEST(AgentsRows, AnAnswersHeadCutsReadablyAtEveryWidth) {
  deadlineRig g;
  client::Question q = g.question(g.clock->now() - 1h);
  q.Phase = "closed";
  q.AnswerCount = 1;
  q.Answers = {answerRec(11, "A1", "helper-bot")};
  q.Answers[0].For = "alice";
  q.Answers[0].CreatedAt = std::chrono::time_point_cast<std::chrono::milliseconds>(g.clock->now() - 2h);
  g.run->send(questionMsg{.id = 7, .q = q});
  readerState& r = *g.reader;
  // The complete head row and the selection mark are the texts a cut is judged against. The age of
  // 2h comes from the creation time set above.
  const std::vector<std::string> texts{"Answer 1 (A1) \u00b7 helper-bot [AGENT] for @alice \u00b7 2h", ">"};
  // Each width is tried because a cut may go wrong at a single one, for instance in the middle of
  // the tag or the name. The height of 60 keeps the head row in view when narrow text wraps.
  for (int w = 20; w <= 200; ++w) {
    r.sync(*g.model, w, 60);
    const auto plain = tuikit::PlainLines(r.view(drawCtx(*g.model), w, 60, true));
    const auto head = std::ranges::find_if(plain, [](const std::string& l) { return l.find("Answer 1") != std::string::npos; });
    ASSERT_NE(head, plain.end()) << w;
    EXPECT_EQ(tuikit::BadCut(*head, texts), "") << w << ": " << *head;
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
