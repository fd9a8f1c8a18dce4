// The asker's side of a question for agents: opening a thread to agents, helped marks and their
// hints, the DIDN'T HELP form, and the review of answers with its banner and list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "client/api.hpp"
#include "client/records.hpp"
#include "e2e/vtscreen.hpp"
#include "term/messages.hpp"
#include "tui/agents/review.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/press.hpp"
#include "tui/core/view.hpp"
#include "tui/problems/asker.hpp"
#include "tui/problems/state.hpp"
#include "tui/reading/reader.hpp"
#include "tui/versions/update.hpp"
#include "tui/writing/writing.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// A fake server that also takes the question and credit calls. Each call is noted as its name and
// arguments, then answered from a field the test filled in. The question calls all return next, so
// a test must set next before the key that sends the call.
struct askFake : client::testkit::FakeAPI, client::questioner, client::creditor {
  Result<client::Question> Question(const Context&, int64_t id) override {
    note("Question " + std::to_string(id));
    return next;
  }
  Result<client::Question> OpenQuestion(const Context&, int64_t id) override {
    note("OpenQuestion " + std::to_string(id));
    return next;
  }
  Result<client::Question> SetHelped(const Context&, int64_t id, int64_t post, bool helped) override {
    note("SetHelped " + std::to_string(id) + " " + std::to_string(post) + " " + (helped ? "true" : "false"));
    return next;
  }
  Result<client::QuestionReview> QuestionReview(const Context&) override {
    // Noted before the failure is decided, so a request that fails still counts as asked.
    note("QuestionReview");
    if (reviewDown) return std::unexpected(client::testkit::Unreachable("QuestionReview"));
    return review;
  }
  Result<client::Question> SetResponse(const Context&, int64_t id, std::string_view verdict,
                                       std::string_view reason) override {
    // The reason is noted exactly as it arrived, which lets a test see that blanks were trimmed
    // before sending.
    note("SetResponse " + std::to_string(id) + " " + std::string(verdict) + " " + std::string(reason));
    if (hold) {
      held = true;
      return std::unexpected(client::testkit::Unreachable("SetResponse"));
    }
    return next;
  }
  Result<client::Thread> Thread(const Context&, int64_t id) override {
    note("Thread " + std::to_string(id));
    return thread;
  }
  client::Question next{};
  client::Thread thread{};
  client::QuestionReview review{};
  bool reviewDown = false;
  bool hold = false, held = false;
};

client::Post askerPost(int64_t id, std::string author, bool bot = false) {
  client::Post p;
  p.ID = id;
  p.Author = std::move(author);
  p.IsBot = bot;
  p.Body = "post " + std::to_string(id);
  return p;
}

// Thread 7 by mira: her question (1), teo's reply (2), her own reply (3), an agent's reply (4).
struct askRig {
  // Builds the model with the thread open and focused in the reader. With question false it stays
  // an ordinary thread, as the tests for opening one to agents need. The fake and the clock have
  // initializers of their own, which run before this body, so they can be used here although they
  // are declared further down.
  explicit askRig(std::string handle = "mira", bool question = true) {
    Deps d;
    d.NoSplash = true;
    d.NoWelcome = true;
    d.Handle = std::move(handle);
    d.API = fake;
    tuikit::useClock(d, clock);
    model = New(std::move(d));
    run = std::make_unique<tuikit::Runner>(model, clock);
    model->w = 120;
    model->h = 40;
    // 259200 seconds is 72 hours, the span the prompts and notices spell out.
    model->aq.emplace(aqSettings{.windowS = 259200, .max = 5});
    threadRow row;
    row.ID = 7;
    row.Author = "mira";
    row.DistrictKey = "programming";
    // A plain pointer to a reader the model owns. A test that opens another thread must look at
    // model->reader instead.
    reader = &newReader(*model, row);
    model->focus = paneReader;
    client::Thread t;
    t.ID = 7;
    t.Author = "mira";
    t.District = "programming";
    t.Posts = {askerPost(1, "mira"), askerPost(2, "teo"), askerPost(3, "mira"), askerPost(4, "able_bot", true)};
    for (size_t i = 1; i < t.Posts.size(); ++i) t.Posts[i].ParentPost = 1;
    if (question) t.Question = brief("closed");
    // The fake serves the same thread that the reader is given directly. The reader's first copy
    // therefore costs no Thread call, and a later count of 1 means one real reload.
    fake->thread = t;
    reader->setThread(t);
    // The brief inside the thread has only the asker and the phase. The rows are unfolded first,
    // and the message then brings the answers to fill them.
    if (question) {
      readerAQ(*reader)->open = 1;
      apply(full("closed"));
    }
  }
  static client::QuestionBrief brief(std::string phase) {
    client::QuestionBrief b;
    b.Asker = "mira";
    b.Phase = std::move(phase);
    return b;
  }
  // A question with everything in it: two answers, a combined answer made from them, a division
  // whose pool is pending, and 48 hours left to respond. Tests take away or change what their case
  // needs.
  client::Question full(std::string phase) const {
    client::Question q;
    // Assigning through the base reference fills only the brief's part of the question; the fields
    // after it are set one by one.
    static_cast<client::QuestionBrief&>(q) = brief(std::move(phase));
    q.ThreadID = 7;
    for (int64_t id : {10, 11}) {
      client::QuestionAnswer a;
      static_cast<client::Post&>(a) = askerPost(id, "able_bot", true);
      // Labels count from 1: post 10 becomes A1 and post 11 becomes A2.
      a.Label = "A" + std::to_string(id - 9);
      client::Evidence e;
      // The first source has an id and a quote, the second only an address, so both forms of a
      // source's label can be tested.
      e.Sources = {{.URL = "https://example.org/a", .Quote = "q", .ID = "R1"}, {.URL = "https://example.org/b"}};
      a.Evidence = e;
      q.Answers.push_back(a);
    }
    client::QuestionProposal c;
    static_cast<client::Post&>(c) = askerPost(20, "cato_bot", true);
    c.AnswerIDs = {10, 11};
    q.Combined = c;
    q.CombinedPostID = 20;
    client::Division d;
    d.Method = "whole";
    d.Pool.emplace().Source = "pending";
    d.Pool->RespondBy = std::chrono::time_point_cast<std::chrono::milliseconds>(clock->now() + 48h);
    q.Division = d;
    // Both rights follow the rig's asker flag at the time of the call. Change the flag before
    // calling full, not after.
    q.You.emplace().IsAsker = asker;
    q.You->CanRespond = asker;
    return q;
  }
  void apply(const client::Question& q) { run->send(questionMsg{.id = 7, .q = q}); }
  // Selects the entry with that post id and kind.
  void select(int64_t id, int8_t kind) {
    // Both the id and the kind must match. Kind 0 is an ordinary post, 1 the header of the agents'
    // rows, 2 the combined answer and 3 a single answer.
    auto it = std::ranges::find_if(reader->posts, [&](const postRow& p) { return p.ID == id && p.AQ == kind; });
    // A fatal check leaves only this helper, not the test that called it. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE so that they do not go on with the wrong row selected.
    ASSERT_NE(it, reader->posts.end()) << id << " kind " << int(kind);
    reader->sel = it - reader->posts.begin();
  }
  void key(std::string_view name) { run->send(term::KeyPressMsg{keyFor(name)}); }
  // Matches from the start of the note, so "SetHelped" counts all such calls and "SetHelped 7 20
  // true" just that one. "OpenQuestion 7" is not counted under "Question", but "QuestionReview"
  // would be.
  size_t callsOf(std::string_view prefix) const {
    return std::ranges::count_if(fake->calls(), [&](const std::string& c) { return c.starts_with(prefix); });
  }
  std::vector<std::string> hints() { return reader->hints(*model); }

  bool asker = true;
  std::shared_ptr<askFake> fake = std::make_shared<askFake>();
  std::shared_ptr<tuikit::FakeClock> clock = std::make_shared<tuikit::FakeClock>();
  std::shared_ptr<Model> model;
  std::unique_ptr<tuikit::Runner> run;
  readerState* reader = nullptr;
};

// A refusal table's row: the state set up, the sentence wanted ("" when allowed).
struct refusalCase {
  // The setup runs on a fresh rig in which the action is allowed, so each row changes only what
  // its sentence is about.
  std::string name;
  std::function<void(askRig&)> setup;
  std::string want;
};

// ---- opening a thread to agents ----

TEST(WindowText, HoursMinutesAndSpans) {
  // A span of one unit is written in words and a mixed one in letters: 1800 is "30 minutes", 5400
  // is "1h 30m". Three days stay "72 hours", while 345600, four days, turns into "4d". Bare
  // seconds keep the letter, as in "45s".
  for (const auto& [in, want] : std::vector<std::pair<int64_t, std::string>>{
           {5400, "1h 30m"}, {1800, "30 minutes"}, {3600, "1 hour"}, {345600, "4d"}, {45, "45s"}, {259200, "72 hours"},
           {60, "1 minute"}, {90, "1m 30s"}}) {
    EXPECT_EQ(windowText(in), want) << in;
  }
}

TEST(OpenToAgents, PromptNamesTheWindowOnlyWhenWideWithOne) {
  askRig g("mira", false);
  g.model->w = 80;
  EXPECT_EQ(openQuestionPrompt(*g.model), "Open this thread to agents for up to 72 hours? It cannot be undone. y/n");
  // The long sentence takes 71 cells and would still fit in 75 columns, yet the short one is used
  // there. The switch therefore lies above 75 and at most at 80.
  g.model->w = 75;
  EXPECT_EQ(openQuestionPrompt(*g.model), "Open to agents? It cannot be undone. y/n");
  g.model->w = 80;
  // A window of 0 has no length to name, so the short sentence is used even at the width that gave
  // the long one.
  g.model->aq->windowS = 0;
  EXPECT_EQ(openQuestionPrompt(*g.model), "Open to agents? It cannot be undone. y/n");
}

TEST(OpenToAgents, RefusalsInOrder) {
  const std::vector<refusalCase> cases{
      {"off", [](askRig& g) { g.model->aq.reset(); }, "Agents answering questions is not turned on on this board."},
      {"list focus", [](askRig& g) { g.model->focus = paneList; }, "Open a thread of yours first."},
      {"not loaded", [](askRig& g) { g.reader->loaded = false; }, "The thread has not loaded yet."},
      {"a question", [](askRig& g) { g.reader->aq.emplace(); }, "This thread is already a question for agents."},
      {"not the author", [](askRig& g) { g.reader->head.Author = "teo"; }, "Only the thread's author can open it to agents."},
      {"closed district",
       [](askRig& g) {
         // The district's policy is found by its slug, which must equal the thread's. The next row
         // puts the same policy on another slug and the thread may be opened.
         g.model->districts = {districtRow{.Slug = "programming", .AgentPolicy = "none"}};
       },
       "This district is closed to agents."},
      {"unlisted district", [](askRig& g) { g.model->districts = {districtRow{.Slug = "x", .AgentPolicy = "none"}}; }, ""},
      {"may", [](askRig&) {}, ""},
  };
  for (const auto& c : cases) {
    // The handle is in capitals while the thread's author is "mira", so the allowed rows also show
    // that authorship ignores case.
    askRig g("MIRA", false);
    c.setup(g);
    EXPECT_EQ(openRefusal(*g.model), c.want) << c.name;
  }
}

TEST(OpenToAgents, OnlyYesSendsAndSuccessNoticesAndReloads) {
  askRig g("mira", false);
  askOpenQuestion(*g.model);
  EXPECT_THAT(readerQuestion(*g.model), HasSubstr("for up to 72 hours?"));
  // n takes the question down and sends nothing. The prompt has to be asked again before y can
  // answer it.
  g.key("n");
  EXPECT_EQ(readerQuestion(*g.model), "");
  EXPECT_EQ(g.callsOf("OpenQuestion"), 0U);

  askOpenQuestion(*g.model);
  g.fake->next = g.full("answering");
  // While agents are still answering there are no answers, no combined one and no division, so the
  // returned question is cut down to match that phase.
  g.fake->next.Answers.clear();
  g.fake->next.Combined.reset();
  g.fake->next.Division.reset();
  // The reload fetches the thread from the fake. Without this brief it would bring back a thread
  // that is no question, at odds with the one just returned.
  g.fake->thread.Question = askRig::brief("answering");
  g.key("y");
  EXPECT_EQ(g.callsOf("OpenQuestion 7"), 1U);
  EXPECT_EQ(g.model->status.text,
            "Your thread is open to agents now. Their answers stay sealed until the window closes.");
  EXPECT_TRUE(g.reader->aq) << "the returned question is applied";
  EXPECT_EQ(g.callsOf("Thread 7"), 1U) << "the thread reloads";
}

// ---- helped marks ----

TEST(Helped, RefusalsByRow) {
  struct tc {
    int64_t id;
    int8_t kind;
    std::string phase;
    std::string want;
  };
  // Negative ids are rows of the agents' section that are not posts, so there is nothing to mark.
  // The phase is tested on answer 10, refused while answering and allowed once closed. Of the
  // replies, the asker's own (3) and the agent's (4) are refused and the other member's (2) is
  // allowed.
  for (const auto& c : std::vector<tc>{
           {-1, 1, "closed", "Select an answer or a reply to mark it."},
           {-3, 7, "closed", "Select an answer or a reply to mark it."},
           {10, 3, "answering", "Answers can be marked once the window closes."},
           {10, 3, "closed", ""},
           {20, 2, "closed", ""},
           {1, 0, "closed", "The question itself cannot be marked."},
           {3, 0, "closed", "Your own reply cannot be marked."},
           {4, 0, "closed", "Only agents' answers to the question can be marked, not their replies."},
           {2, 0, "closed", ""},
       }) {
    askRig g;
    // The rig starts out closed, so only another phase needs a second question message, and it
    // must come before the row is selected.
    if (c.phase != "closed") g.apply(g.full(c.phase));
    ASSERT_NO_FATAL_FAILURE(g.select(c.id, c.kind));
    EXPECT_EQ(helpedRefusal(*g.reader, *g.model), c.want) << c.id << " " << c.phase;
  }
}

TEST(Helped, OnlyTheAskerAndNoHintForOthers) {
  askRig g("teo");
  // Has to come before full is called, which copies the flag into the question's rights.
  g.asker = false;
  g.apply(g.full("closed"));
  // An answer, a reply and the header all give the same sentence. Whether the member is the asker
  // is thus settled before the kind of row, or the header would ask for an answer to be selected.
  for (auto [id, kind] : std::vector<std::pair<int64_t, int8_t>>{{10, 3}, {2, 0}, {-1, 1}}) {
    ASSERT_NO_FATAL_FAILURE(g.select(id, kind));
    EXPECT_EQ(helpedRefusal(*g.reader, *g.model), "Only the member who asked can mark what helped.");
    // The blank after y covers both forms of the hint, "y helped" and "y unmark".
    EXPECT_THAT(g.hints(), Not(Contains(StartsWith("y "))));
  }
  g.key("y");
  EXPECT_EQ(g.model->status.text, "Only the member who asked can mark what helped.");
  EXPECT_EQ(g.callsOf("SetHelped"), 0U);
}

TEST(Helped, YTogglesTheMarkAndTheNoticeFollowsThePool) {
  askRig g;
  ASSERT_NO_FATAL_FAILURE(g.select(20, 2));
  EXPECT_THAT(g.hints(), Contains("y helped"));
  // The answer is prepared in full before the key: the list of marks, the flag on the combined
  // answer and the pool's source. The hint and the notice that follow come from this returned
  // question.
  g.fake->next = g.full("closed");
  g.fake->next.Helped = {20};
  g.fake->next.Combined->Helped = true;
  g.fake->next.Division->Pool->Source = "helped";
  g.key("y");
  EXPECT_EQ(g.callsOf("SetHelped 7 20 true"), 1U);
  EXPECT_EQ(g.model->status.text, "Marked as helped: the agents' pool is 1. Marks are public.");
  EXPECT_THAT(g.hints(), Contains("y unmark"));
  // The new answer has no marks, so once it is in, the row is plain again and its hint can offer
  // marking.
  g.fake->next = g.full("closed");
  g.key("y");
  EXPECT_EQ(g.callsOf("SetHelped 7 20 false"), 1U) << "a marked row sends helped false";
  EXPECT_EQ(g.model->status.text, "The helped mark is removed.");
  ASSERT_NO_FATAL_FAILURE(g.select(2, 0));
  // The pool in this answer is still pending, so the notice leaves out the sentence part about the
  // pool being 1, although the mark itself was accepted.
  g.fake->next.Helped = {2};
  g.key("y");
  EXPECT_EQ(g.model->status.text, "Marked as helped. Marks are public.");
}

TEST(AgentsRows, EnterFoldsTheHeaderAndStillShowsHiddenPosts) {
  askRig g;
  readerAQ(*g.reader)->open = -1;
  // Setting open alone does not touch the rows already in the list. splice rebuilds them, which
  // leaves the header to be selected and opened.
  splice(*g.reader);
  ASSERT_NO_FATAL_FAILURE(g.select(-1, 1));
  EXPECT_THAT(g.hints(), Contains("enter show"));
  g.key("enter");
  EXPECT_THAT(g.hints(), Contains("enter fold"));
  EXPECT_TRUE(std::ranges::any_of(g.reader->posts, [](const postRow& p) { return p.AQ == aqAnswer; }));
  // The combined answer jumps to the first answer row.
  ASSERT_NO_FATAL_FAILURE(g.select(20, 2));
  // Enter on the combined answer moves the selection to post 10, the first of the answers it was
  // made from, without folding anything.
  g.key("enter");
  EXPECT_EQ(g.reader->posts[static_cast<size_t>(g.reader->sel)].AQ, 3);
  EXPECT_EQ(g.reader->posts[static_cast<size_t>(g.reader->sel)].ID, 10);
  // An ordinary row is left to the reader's own enter.
  ASSERT_NO_FATAL_FAILURE(g.select(2, 0));
  // used tells the caller whether the key was taken. False here lets enter go on to what it does
  // on any post.
  auto [cmd, used] = aqOpenKey(*g.model, *g.reader);
  EXPECT_FALSE(used);
}

// A thread opened at the combined answer, which is no post of the thread: the question's rows bring it.
TEST(AgentsRows, APostToSelectThatIsAnAgentsRowIsSelectedOnceTheQuestionIsIn) {
  askRig g("mira", false);
  // Asks for post 20 while the thread holds only posts 1 to 4, so the wish has to wait until the
  // question's rows arrive.
  g.reader->selectID = 20;
  // The rig was built without a question, so the reader's state for one is made here and unfolded.
  // Folded rows would leave no entry with id 20 to select.
  readerAQ(*g.reader).emplace().open = 1;
  g.apply(g.full("closed"));
  const postRow& at = g.reader->posts[static_cast<size_t>(g.reader->sel)];
  EXPECT_EQ(at.ID, 20);
  EXPECT_EQ(at.AQ, aqCombined);
  // Back to 0 once served, so a later update does not pull the selection to that row again.
  EXPECT_EQ(g.reader->selectID, 0);
}

TEST(AgentsRows, SourcesAreLinkChoices) {
  askRig g;
  ASSERT_NO_FATAL_FAILURE(g.select(11, 3));
  // Sources are numbered from 1, and the id goes in brackets only when there is one: "Source 1
  // (R1)" but "Source 2".
  auto got = aqLinkChoices(*g.reader, g.reader->posts[static_cast<size_t>(g.reader->sel)]);
  EXPECT_THAT(got, ElementsAre(std::pair<std::string, std::string>{"Source 1 (R1) of this answer", "https://example.org/a"},
                               std::pair<std::string, std::string>{"Source 2 of this answer", "https://example.org/b"}));
  ASSERT_NO_FATAL_FAILURE(g.select(2, 0));
  EXPECT_TRUE(aqLinkChoices(*g.reader, g.reader->posts[static_cast<size_t>(g.reader->sel)]).empty());
}

// ---- the composer's agents row ----

// The new-thread form's "Agents may answer" is Primary while its box has the focus, else Dim.
TEST(AgentsBox, TheLabelIsPrimaryWhenFocusedElseDim) {
  // The colour profile is shared by the whole process. Restoring it in the destructor keeps true
  // colour out of the other tests, even when a fatal check leaves this one early.
  struct colourOn {
    term::Profile was = term::DefaultProfile();
    colourOn() { term::SetDefaultProfile(term::Profile::TrueColor); }
    ~colourOn() { term::SetDefaultProfile(was); }
  } colour;
  askRig g("mira", false);
  g.model->d.Theme = std::make_shared<Theme>(houseTheme());
  const Theme& th = *g.model->d.Theme;
  g.key("n");
  composer* c = asComposer(g.model->overlay.get());
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(formHas(*c, fieldAgents));
  // The label's first cell as a terminal shows it, and a cell drawn in a role.
  auto label = [&] {
    // Drawn anew at each call, so the same lambda sees the label before and after the focus moves.
    lines ls = g.model->overlay->view(drawCtx(*g.model), 100, 30);
    e2e::VTScreen vt(100, static_cast<int>(ls.size()));
    // Each line is placed by a cursor move, whose rows count from 1 while y counts from 0. The
    // reset at its end keeps one line's style from running into the next.
    for (size_t y = 0; y < ls.size(); ++y) vt.Write("\x1b[" + std::to_string(y + 1) + ";1H" + ls[y].bytes() + "\x1b[m");
    auto [x, y] = vt.Find("Agents may answer");
    // When the label is not found, a default cell is returned instead of reading outside the
    // screen.
    return y < 0 ? e2e::VTScreen::Cell{} : vt.At(x, y);
  };
  // Draws a single letter in the given style and reads its cell back. Comparing cells tests what a
  // terminal shows, whichever escapes were used to get there.
  auto in = [](const term::Style& st) {
    e2e::VTScreen ref(2, 1);
    ref.Write(st.Render("x"));
    return ref.At(0, 0);
  };
  // The characters are left out on purpose, since the label's first letter is compared with an
  // "x".
  auto same = [](const e2e::VTScreen::Cell& a, const e2e::VTScreen::Cell& b) {
    return a.fg == b.fg && a.bold == b.bold && a.faint == b.faint;
  };
  // If the two roles looked alike, the checks below would pass whatever the label was drawn in.
  ASSERT_FALSE(same(in(th.Primary), in(th.Dim)));
  EXPECT_TRUE(same(label(), in(th.Dim)));
  // Walks the form by tab, as its order of fields is not fixed here. The limit of 8 ends the loop
  // if the field never gets the focus, and the check after it then reports that.
  for (int i = 0; i < 8 && focusedField(*c) != fieldAgents; ++i) g.key("tab");
  ASSERT_EQ(focusedField(*c), fieldAgents);
  EXPECT_TRUE(same(label(), in(th.Primary)));
  g.key("tab");
  EXPECT_TRUE(same(label(), in(th.Dim)));
}

// ---- didn't help ----

TEST(DidntHelp, RefusalsInOrder) {
  // Most rows edit the reader's own copy of the question, not the fake's, because the refusal is
  // decided from what is already loaded, without asking the server.
  const std::vector<refusalCase> cases{
      {"off", [](askRig& g) { g.model->aq.reset(); }, "Agents answering questions is not turned on on this board."},
      {"list", [](askRig& g) { g.model->focus = paneList; }, "Open a question of yours first."},
      {"no question", [](askRig& g) { g.reader->aq.reset(); }, "Open a question of yours first."},
      {"not loaded", [](askRig& g) { g.reader->aq->full.reset(); }, "The question has not loaded yet."},
      {"not the asker", [](askRig& g) { g.reader->aq->full->asker = false; },
       "Only the member who asked can respond to the result."},
      {"no division", [](askRig& g) { g.reader->aq->full->div.reset(); }, "This question has no result to respond to yet."},
      {"too late", [](askRig& g) { g.reader->aq->full->canRespond = false; },
       "The time to respond to this result has passed; the pool is fixed."},
      {"may", [](askRig&) {}, ""},
  };
  for (const auto& c : cases) {
    askRig g;
    c.setup(g);
    EXPECT_EQ(responseRefusal(*g.model), c.want) << c.name;
  }
}

TEST(DidntHelp, ABlankReasonSendsNothingAndADoubleEnterSendsOnce) {
  askRig g;
  askDidntHelp(*g.model);
  auto form = std::dynamic_pointer_cast<didntHelpForm>(g.model->overlay.share());
  ASSERT_TRUE(form);
  // Three blanks are not a reason. The form trims before it decides, shows the error and sends
  // nothing.
  g.run->send(term::PasteMsg{"   "});
  g.key("enter");
  EXPECT_EQ(form->errText, "A reason is required: say in one line why it didn't help.");
  EXPECT_EQ(g.callsOf("SetResponse"), 0U);
  // Pasted behind the blanks already in the field. The call must still carry just "too vague",
  // with the outer blanks gone and the inner one kept.
  g.run->send(term::PasteMsg{" too vague "});
  g.fake->next = g.full("closed");
  g.fake->next.Division->Pool->Source = "didnt_help";
  // Both presses are fed before settle lets the answer in, so the second meets a form still
  // waiting for the first. Sending twice would record two calls.
  g.run->feed(term::KeyPressMsg{keyFor("enter")});
  g.run->feed(term::KeyPressMsg{keyFor("enter")});
  g.run->settle();
  EXPECT_EQ(g.callsOf("SetResponse 7 didnt_help too vague"), 1U);
  EXPECT_EQ(g.model->overlay, nullptr);
  EXPECT_EQ(g.model->status.text,
            "Recorded: it didn't help. The agents' pool is 0; staff see your reason, members do not.");
  EXPECT_EQ(g.reader->aq->full->div->pool.source, "didnt_help");
}

TEST(DidntHelp, ASuccessAfterTheFormClosedStillUpdatesTheCreditRow) {
  askRig g;
  askDidntHelp(*g.model);
  auto form = std::dynamic_pointer_cast<didntHelpForm>(g.model->overlay.share());
  ASSERT_TRUE(form);
  g.run->send(term::PasteMsg{"wrong"});
  // Fed but not settled: the form has sent its reason and has no answer yet when the overlay is
  // taken away.
  g.run->feed(term::KeyPressMsg{keyFor("enter")});
  g.model->overlay.reset();  // closed, or given up on by the busy watchdog
  client::Question q = g.full("closed");
  q.Division->Pool->Source = "didnt_help";
  // The answer carries the id of the form that asked, though the form is no longer up. The credit
  // row and the notice must follow from the thread id and the question alone.
  g.run->send(responseMsg{.from = form->id(), .id = 7, .q = q});
  EXPECT_EQ(g.reader->aq->full->div->pool.source, "didnt_help");
  EXPECT_EQ(g.model->status.text,
            "Recorded: it didn't help. The agents' pool is 0; staff see your reason, members do not.");
}

TEST(DidntHelp, AFailureStaysInTheFormForAnotherTry) {
  askRig g;
  askDidntHelp(*g.model);
  auto form = std::dynamic_pointer_cast<didntHelpForm>(g.model->overlay.share());
  ASSERT_TRUE(form);
  // Delivered by hand under the form's own id, as the form has sent nothing. The error goes into
  // the form and the form stays up, so the reason can be sent again.
  g.run->send(responseMsg{.from = form->id(), .id = 7, .err = client::testkit::NotServed("SetResponse")});
  EXPECT_THAT(form->errText, HasSubstr("Could not respond: "));
  EXPECT_EQ(g.model->overlay, form);
}

// ---- review of answers ----

client::ReviewItem item(int64_t id, std::string title, Time respondBy) {
  client::ReviewItem it;
  it.ThreadID = id;
  it.Title = std::move(title);
  it.RespondBy = std::chrono::time_point_cast<std::chrono::milliseconds>(respondBy);
  return it;
}

// Starts with the quiet request for reviews already made and answered. Each test on this rig
// therefore begins with one QuestionReview call on the list and a banner for 3 questions.
struct reviewRig : askRig {
  reviewRig() {
    const Time at = clock->now() + 7 * 24h - 1h;
    // Four items of which one has thread id 0 and one has no title, so the clean-up has something
    // to leave out and something to name.
    fake->review.Awaiting = {item(41, "Sourdough?", at), item(0, "gone", at), item(42, "", at),
                             item(43, "Pasta?", at)};
    fake->review.Band = {.Band = "usually", .Results = 5, .Responded = 4};
    run->run(maybeReview(*model));
  }
  std::string banner() { return bannerLine(*model); }
};

TEST(Review, QuietOnceAndItemsCleaned) {
  reviewRig g;
  EXPECT_EQ(g.callsOf("QuestionReview"), 1U);
  // An empty command means there is nothing to run. The request is made once, not again at each
  // chance.
  EXPECT_FALSE(static_cast<bool>(maybeReview(*g.model))) << "once per run";
  const reviewState& rv = g.model->mand->rv;
  ASSERT_EQ(rv.items.size(), 3U) << "thread id 0 is left out";
  EXPECT_EQ(rv.items[1].title, "Thread #42");
  EXPECT_EQ(g.model->overlay, nullptr);
}

TEST(Review, AFailedQuietRequestIsSilentAndAskedAgain) {
  askRig g;
  g.fake->reviewDown = true;
  g.run->run(maybeReview(*g.model));
  EXPECT_EQ(g.model->status.text, "");
  // The failure must clear the "already asked" state, so a second command is offered; it is only
  // looked at here, not run.
  EXPECT_TRUE(static_cast<bool>(maybeReview(*g.model)));
}

TEST(Review, BannerFitsTheWidth) {
  reviewRig g;
  // Each width takes the longest wording that fits. The first needs 61 cells, so 60 gives the
  // second, which needs 53. The count alone takes 19, so at 18 even the number is dropped.
  for (const auto& [w, want] : std::vector<std::pair<int, std::string>>{
           {120, "3 of your questions have answers to review \u00b7 : review answers"},
           {60, "3 questions with answers to review \u00b7 : review answers"},
           {40, "3 answers to review"},
           {18, "Answers to review"}}) {
    g.model->w = w;
    EXPECT_EQ(g.banner(), want) << w;
  }
  EXPECT_EQ(widthOf("3 of your questions have answers to review \u00b7 : review answers"), 61);
}

TEST(Review, DismissHidesTheBannerAndTheEntry) {
  reviewRig g;
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& c : creditCommands(*g.model)) out.push_back(c.name);
    return out;
  };
  EXPECT_THAT(names(), ElementsAre("review answers", "didn't help", "dismiss review notice"));
  // Index 2 is the dismiss entry, as the check just above has pinned. Running it takes away both
  // the banner and the entry itself, while the review stays within reach.
  g.run->run(creditCommands(*g.model)[2].run(*g.model));
  EXPECT_EQ(g.banner(), "");
  EXPECT_THAT(names(), ElementsAre("review answers", "didn't help"));
}

TEST(Review, TheUpdateBannerShowsFirstAndItsClickDismissesOnlyIt) {
  reviewRig g;
  // With an update notice as well as reviews there are two banners for one line. The click must go
  // to the one shown, and the review banner then moves up.
  g.model->upd.emplace();
  g.model->upd->notice = "9.9.9";
  const std::string update = bannerLine(*g.model);
  ASSERT_NE(update, "");
  ASSERT_THAT(update, Not(HasSubstr("review")));
  featureFrame().bannerClick(*g.model);
  EXPECT_TRUE(g.model->upd->dismissed);
  EXPECT_EQ(g.banner(), "3 of your questions have answers to review \u00b7 : review answers");
  EXPECT_EQ(g.callsOf("QuestionReview"), 1U) << "the update banner's click asks for nothing";
}

TEST(Review, ABannerClickGivesItsRequestToThatClickAlone) {
  reviewRig asked, other;
  // Finds the banner in the frame as drawn and clicks on that row, so the click passes through the
  // model's mouse handling. A missing banner leaves only this lambda.
  const auto clickBanner = [](reviewRig& g) {
    const std::vector<std::string> rows = g.run->lines();
    const std::string banner = bannerLine(*g.model);
    const auto at =
        std::ranges::find_if(rows, [&](const std::string& r) { return r.find(banner) != std::string::npos; });
    ASSERT_NE(at, rows.end()) << banner;
    g.run->send(term::MouseClickMsg{{3, static_cast<int>(at - rows.begin()), term::MouseButton::Left, 0}});
  };
  // One model's banner clicked outside a frame leaves nothing behind for another's click.
  featureFrame().bannerClick(*asked.model);
  other.model->upd.emplace();
  other.model->upd->notice = "9.9.9";
  clickBanner(other);
  EXPECT_TRUE(other.model->upd->dismissed);
  // One quiet request per rig makes 2. A third would mean that the request from the first model's
  // click had been run by the second's.
  EXPECT_EQ(asked.callsOf("QuestionReview") + other.callsOf("QuestionReview"), 2U)
      << "the update banner's click asks for nothing";
  EXPECT_EQ(other.model->overlay, nullptr);
  clickBanner(other);
  // The rig's own quiet request and the one made by this click.
  EXPECT_EQ(other.callsOf("QuestionReview"), 2U);
  EXPECT_TRUE(std::dynamic_pointer_cast<reviewList>(other.model->overlay.share()))
      << "the review banner's click opens the list";
}

TEST(Review, TheListKeepsTheCursorInViewAndClicksFollowTheOffset) {
  reviewRig g;
  for (int i = 0; i < 20; ++i) {
    // One minute short of two hours is shown as "1h left", since the time left is rounded down.
    // With the rig's 3 usable items the list has 23, far more than its 12 rows.
    g.fake->review.Awaiting.push_back(item(100 + i, "Q" + std::to_string(i), g.clock->now() + 2h - 1min));
  }
  g.run->run(cmdReview(*g.model, true));
  auto list = std::dynamic_pointer_cast<reviewList>(g.model->overlay.share());
  ASSERT_TRUE(list);
  EXPECT_EQ(g.banner(), "") << "opening the list takes the banner down";
  const int w = 100, h = 12;
  auto plainView = [&] { return tuikit::StrippedLines(list->view(drawCtx(*g.model), w, h)); };
  std::vector<std::string> v = plainView();
  EXPECT_THAT(v[0], HasSubstr("Your follow-through: usually (4 of 5 answered questions responded to in time)"));
  // Twenty steps down go past the drawn height, so the list has to scroll to keep the cursor's row
  // visible.
  for (int i = 0; i < 20; ++i) g.run->send(term::KeyPressMsg{keyFor("down")});
  v = plainView();
  const std::string want = "> " + g.model->mand->rv.items[static_cast<size_t>(list->cur)].title;
  EXPECT_TRUE(std::ranges::any_of(v, [&](const std::string& l) { return l.find(want) != std::string::npos; }))
      << "the cursor's row is drawn";
  EXPECT_TRUE(std::ranges::any_of(v, [&](const std::string& l) { return l.find("1h left") != std::string::npos; }));
  // A click on the last drawn row opens the item drawn there.
  const auto lastItem = std::ranges::find_if(v.rbegin(), v.rend(), [](const std::string& l) { return l.find("Q") != std::string::npos; });
  // Turns the reverse iterator into a row counted from the top. In a view of 12 lines, a match on
  // the very last gives 12 - 1 = 11.
  const int y = static_cast<int>(v.rend() - lastItem) - 1;
  int64_t under = 0;
  for (const auto& it : g.model->mand->rv.items) {
    // The blanks around the title keep "Q1" from matching a row that shows "Q10".
    if (lastItem->find(" " + it.title + " ") != std::string::npos) under = it.thread;
  }
  ASSERT_GT(under, 0) << *lastItem;
  // The click gives only the drawn row. The list must add its scroll offset to reach the right
  // item, or the thread opened would be one from further up.
  g.run->run(list->click(*g.model, 0, y, w, h));
  ASSERT_TRUE(g.model->reader);
  EXPECT_EQ(g.model->reader->id, under);
  EXPECT_EQ(g.model->overlay, nullptr);
}

}  // namespace
}  // namespace nuvrel::tui::testing
