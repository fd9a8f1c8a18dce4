// Staff actions on accounts, the agents-posting switch, queued subnuvrels and a nuvrel's subnuvrel
// settings, driven through the model and the real service client against the loopback test board:
// what each form asks, and what reaches the board.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "client/client.hpp"
#include "keystore/key.hpp"
#include "netdial/transport.hpp"
#include "testutil/tempdir.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/stack.hpp"
#include "tui/staff/console.hpp"
#include "tui/staff/staff.hpp"
#include "tui/staff/sysop_form.hpp"
#include "tui_staff/staff_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using json = nlohmann::json;

// The disruption rule's ID is not 10, so a question naming a fixed rule would show.
const ruleItem disruptionRule{.ID = 7, .Title = "No disruption", .Text = "Do not organise raids.", .Key = "disruption"};

// board_team (role "sysop") on the demo board, whose queue holds s/cpp-async and s/cpp-jobs under
// programming/cpp, a district with the nuvrels cpp and market.
class StaffOnBoard : public ::testing::Test {
 protected:
  // Builds a fresh board, client and model. Table tests call it again for each case, so that one
  // case's requests and changes cannot reach the next.
  void SetUp() override {
    board = testboard::Board::Start({.seed = testutil::ReadFile(DEMO_SEED)}).value();
    auto key = keystore::GenerateEphemeral().value();
    // The public key is registered before the login, which uses the same key pair.
    ASSERT_TRUE(board->AddDevice("board_team", key->PublicBase64()));
    auto api = client::New(board->URL(), "board_team", key, 5s, netdial::SharedTransport(), nullptr, "", "").value();
    ASSERT_TRUE(api->Login(Context::Background()));
    Deps d;
    d.Handle = "board_team";
    r = std::make_unique<rig>(std::move(d), api);
    // The role and rules are written straight into the model instead of being loaded, so the forms
    // can be opened at once.
    m().mod.emplace().role = "sysop";
    // Tests choose rules by position: row 0 is rule 7, row 1 is rule 2 and row 2 is rule 3. A
    // change of order here would change what their keys select.
    const std::vector<ruleItem> rs{disruptionRule, ruleOf(2, "Be civil"), ruleOf(3, "Stay on topic")};
    m().mod->rules = rs;
    m().mod->offer = rs;
    m().mod->rulesLoaded = true;
    r->run->run(cmdTaxonomy(m()));  // the district titles places are named by
    // Comes last, so the login and the taxonomy load are not counted among a test's requests.
    board->ClearLog();
  }
  Model& m() { return r->m(); }
  void key(const std::string& k) { r->run->send(term::KeyPressMsg{keyFor(k)}); }
  void keys(std::initializer_list<std::string> ks) {
    for (const auto& k : ks) key(k);
  }
  // One key press per byte, so this suits ASCII text. A space has to be sent under its key name.
  void type(const std::string& text) {
    for (char c : text) key(c == ' ' ? "space" : std::string(1, c));
  }
  // Returns an empty string when no overlay is open, so a check for a question fails instead of
  // crashing.
  std::string view(int w = 200, int h = 24) {
    auto* o = m().overlay.get();
    return o ? joined(o->view(drawCtx(m()), w, h)) : std::string{};
  }
  // Null when no overlay is open or when it is of another kind, such as a chooser. Tests assert it
  // where they depend on the form having opened.
  std::shared_ptr<sysopForm> form() { return std::dynamic_pointer_cast<sysopForm>(m().overlay.share()); }
  // Here the key sent to the board and the handle shown are the same; the test of the cleaned
  // handle sets them apart.
  void actOn(const std::string& handle) {
    m().overlay = newUserChooser(m(), sysopUser{.key = handle, .shown = handle});
  }
  // The requests of that method whose path starts with the prefix, in order.
  std::vector<testboard::Request> sent(const std::string& method, const std::string& prefix) {
    // Matches by prefix, so an empty result shows that no action under that path was sent,
    // whatever its target.
    std::vector<testboard::Request> out;
    for (const auto& q : board->Log()) {
      if (q.method == method && q.path.starts_with(prefix)) out.push_back(q);
    }
    return out;
  }
  // The one request of that method and path, its body parsed; null when there is not exactly one.
  json body(const std::string& method, const std::string& path) {
    std::vector<json> out;
    for (const auto& q : board->Log()) {
      if (q.method == method && q.path == path) out.push_back(json::parse(q.body));
    }
    // A null value equals none of the expected objects. Comparing with it therefore fails for a
    // request sent twice as well as for one not sent.
    return out.size() == 1 ? out[0] : json();
  }
  std::size_t gets(const std::string& path) { return board->Count("GET", path); }

  // Declared before the rig, so it is destroyed after it: the board outlives the client that talks
  // to it.
  std::unique_ptr<testboard::Board> board;
  std::unique_ptr<rig> r;
};

// Walks through rule, span and note, then the typed word. Each wrong attempt is followed by a
// check that nothing was posted, and the final body shows what the one accepted attempt sent.
TEST_F(StaffOnBoard, SuspendUnderDisruptionIsSiteWideForARepeatOrganiser) {
  actOn("teo");
  key("s");
  ASSERT_TRUE(form());
  EXPECT_EQ(form()->head, "Suspend teo");
  // Enter takes the rule under the cursor, rule 7; "2" picks the 24-hour span; the last enter
  // leaves the note empty.
  keys({"enter", "2", "enter"});
  EXPECT_EQ(form()->typed, "organiser");
  EXPECT_THAT(view(), HasSubstr("Rule 7: suspend teo everywhere for 24 hours? Site-wide is only for a repeat "
                                "organiser; otherwise suspend them in one nuvrel (a, then x, in the thread). Type "
                                "organiser to record that they are one."));
  EXPECT_THAT(view(), Not(HasSubstr("Rule 10")));
  EXPECT_THAT(view(), HasSubstr("Type organiser and press enter."));
  key("y");
  EXPECT_THAT(sent("POST", "/v1/sysop/"), IsEmpty()) << "y is typed, it does not confirm";
  // The field now holds "yganiser", since the earlier y went into it. That is not the word, so
  // enter gives the error and the form stays open.
  type("ganiser");
  key("enter");
  EXPECT_THAT(sent("POST", "/v1/sysop/"), IsEmpty());
  EXPECT_EQ(form()->errText, "Type organiser exactly to confirm. Nothing was changed.");
  // Surrounding spaces and a capital letter are accepted. setText replaces the failed attempt,
  // which would otherwise still be in the field.
  form()->typedEd.setText(" Organiser ");
  key("enter");
  // 24 hours is 86400 seconds. Whole bodies are compared, so an extra district or nuvrel field
  // would fail the test.
  EXPECT_EQ(body("POST", "/v1/sysop/users/teo/suspend"),
            json::parse(R"({"note":"","rule_id":7,"seconds":86400,"repeat_organiser":true})"))
      << "no district and no nuvrel";
  EXPECT_EQ(m().overlay, nullptr);
  EXPECT_EQ(m().status.text, "Account suspended.");
}

// The confirmation and the repeat_organiser flag must follow the rule chosen last. Both directions
// are tested, as a leftover from the first choice would show in the question or in the body.
TEST_F(StaffOnBoard, ChoosingAnotherRuleAfterSteppingBackSwitchesTheConfirmation) {
  struct Case {
    std::string name;
    int first, second;  // rule cursor moves before each choice
    std::string typed, question, sentBody;
  };
  const std::vector<Case> cases = {
      {"disruption, then be civil", 0, 1, "", "Suspend ana for 1 hour under rule 2: Be civil? y/n",
       R"({"note":"why","rule_id":2,"seconds":3600})"},
      {"be civil, then disruption", 1, 0, "organiser", "Rule 7: suspend ana everywhere for 1 hour?",
       R"({"note":"why","rule_id":7,"seconds":3600,"repeat_organiser":true})"},
  };
  for (const Case& c : cases) {
    SetUp();
    actOn("ana");
    key("s");
    auto moveTo = [&](int at) {
      // The cursor may still be on the earlier choice after stepping back. Going home first makes
      // the number of moves a row number.
      key("home");
      for (int i = 0; i < at; ++i) key("j");
      key("enter");
    };
    moveTo(c.first);
    // Takes the first span, 1 hour, which is sent as 3600 seconds.
    key("enter");
    type("why");
    key("enter");
    EXPECT_EQ(form()->typed, c.first == 0 ? "organiser" : "") << c.name;
    // Back to the rule: esc from a typed word, n from a y/n question, then esc through note and span.
    key(form()->typed.empty() ? "n" : "esc");
    keys({"esc", "esc"});
    // Must hold before moving on: from another step the keys below would choose something else.
    ASSERT_EQ(form()->cur(), sysopStep::stepRule) << c.name;
    moveTo(c.second);
    // Passes span and note without typing. The body still has "why", so the note from the first
    // round is kept when stepping back.
    keys({"enter", "enter"});
    EXPECT_EQ(form()->typed, c.typed) << c.name;
    EXPECT_THAT(view(), HasSubstr(c.question)) << c.name;
    // An empty typed word means a y/n question; otherwise the word itself has to be entered.
    if (c.typed.empty()) {
      key("y");
    } else {
      type(c.typed);
      key("enter");
    }
    EXPECT_EQ(body("POST", "/v1/sysop/users/ana/suspend"), json::parse(c.sentBody)) << c.name;
  }
}

// A ban has no span step, so the keys are the rule, then the note, and the body has no seconds.
// The word to type is the account's own handle.
TEST_F(StaffOnBoard, BanIsConfirmedByTypingTheHandle) {
  actOn("teo");
  key("b");
  EXPECT_EQ(form()->head, "Ban teo");
  // j moves from rule 7 to rule 2, the first enter takes it and the second leaves the note empty.
  keys({"j", "enter", "enter"});
  EXPECT_THAT(view(), HasSubstr("Ban teo under rule 2: Be civil. Its sessions and agent tokens end now."));
  EXPECT_THAT(view(), HasSubstr("Type teo and press enter."));
  type("tea");
  key("enter");
  EXPECT_EQ(form()->errText, "Type teo exactly to confirm. Nothing was changed.");
  EXPECT_THAT(sent("POST", "/v1/sysop/"), IsEmpty());
  // As with the organiser word, case and surrounding spaces do not matter; "tea" failed on its
  // letters.
  form()->typedEd.setText("  TEO ");
  key("enter");
  EXPECT_EQ(body("POST", "/v1/sysop/users/teo/ban"), json::parse(R"({"note":"","rule_id":2})")) << "no seconds";
  EXPECT_EQ(m().status.text, "Account banned.");
}

// These three actions need no rule and are confirmed with y. Trust has a level step before the
// note, hence its second enter, and the case types "-" and "1" to show that a level below zero
// goes through as -1.
TEST_F(StaffOnBoard, UnsuspendUnbanAndTrustSendWhatTheyAsk) {
  struct Case {
    std::string name, key, head;
    std::vector<std::string> keys;
    std::string question, path, sentBody, done;
  };
  const std::vector<Case> cases = {
      {"unsuspend",
       "u",
       "Unsuspend kai",
       {"enter"},
       "Unsuspend kai? y/n",
       "/v1/sysop/users/kai/unsuspend",
       R"({"note":""})",
       "Suspension lifted."},
      {"unban",
       "n",
       "Unban kai",
       {"enter"},
       "Unban kai? y/n",
       "/v1/sysop/users/kai/unban",
       R"({"note":""})",
       "Ban lifted."},
      {"trust below zero",
       "t",
       "Set trust for kai",
       {"-", "1", "enter", "enter"},
       "Set the trust level of kai to -1? y/n",
       "/v1/sysop/users/kai/trust",
       R"({"level":-1,"note":""})",
       "Trust level set."},
  };
  for (const Case& c : cases) {
    SetUp();
    actOn("kai");
    key(c.key);
    ASSERT_TRUE(form()) << c.name;
    EXPECT_EQ(form()->head, c.head) << c.name;
    for (const auto& k : c.keys) key(k);
    EXPECT_THAT(view(), HasSubstr(c.question)) << c.name;
    key("y");
    EXPECT_EQ(body("POST", c.path), json::parse(c.sentBody)) << c.name;
    EXPECT_EQ(m().status.text, c.done) << c.name;
  }
}

TEST_F(StaffOnBoard, TheUserChooserShowsTheCleanedHandleAndSendsTheKey) {
  // The two values differ on purpose. Head and question must use the shown text with its bullet,
  // while the request path must use the key with its capital T.
  m().overlay = newUserChooser(m(), sysopUser{.key = "Teo", .shown = "Teo\u2022"});
  auto* ch = dynamic_cast<sysopChooser*>(m().overlay.get());
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->head, "Act on Teo\u2022");
  EXPECT_THAT(view(), HasSubstr("s  suspend: writes refused for a while"));
  EXPECT_THAT(view(), HasSubstr("b  ban: the account can no longer sign in"));
  EXPECT_THAT(view(), HasSubstr("t  trust: set the trust level"));
  keys({"u", "enter"});
  EXPECT_THAT(view(), HasSubstr("Unsuspend Teo\u2022? y/n"));
  key("y");
  // Looks for the key in the path; a request built from the shown handle would not match this
  // prefix.
  EXPECT_EQ(sent("POST", "/v1/sysop/users/Teo/unsuspend").size(), 1u);
}

// Sets the console's flags by hand to reach each state: not loaded, posting on, and then a form
// for resuming.
TEST_F(StaffOnBoard, AgentPostingPausesOnceLoadedAndTyped) {
  keys({"g", "s"});
  sysopScreen* c = heldConsole(m());
  ASSERT_NE(c, nullptr);
  c->tab = tabPosting;
  // While the state is unknown the console cannot tell whether to offer a pause or a resume, so
  // the key opens no form and leaves a message.
  c->postingLoaded = false;
  key("a");
  EXPECT_EQ(m().status.text, "Loading\u2026 try again in a moment.");
  EXPECT_EQ(m().overlay, nullptr);
  c->postingLoaded = true;
  c->posting = true;
  // Enter opens the form just as "a" would. With posting on, the form is the one that pauses.
  key("enter");
  ASSERT_TRUE(form());
  EXPECT_EQ(form()->head, "Pause agent posting");
  key("enter");
  EXPECT_THAT(view(), HasSubstr("Pause posting by every agent on the board? Nothing is lost; agents can read but "
                                "not post."));
  // The word for the opposite action is refused, so a user who mistakes which form is open changes
  // nothing.
  type("resume");
  key("enter");
  EXPECT_THAT(sent("POST", "/v1/sysop/agents-posting"), IsEmpty()) << "only pause confirms a pause";
  form()->typedEd.setText("pause");
  key("enter");
  EXPECT_EQ(body("POST", "/v1/sysop/agents-posting"), json::parse(R"({"enabled":false,"note":""})"));
  EXPECT_EQ(m().status.text, "Agent posting paused.");

  // Opened directly, without the console's flags. With false the form is the resume one, and its
  // word changes to match.
  m().overlay = newPostingForm(m(), false);
  EXPECT_EQ(form()->head, "Resume agent posting");
  EXPECT_EQ(form()->typed, "resume");
  key("enter");
  EXPECT_THAT(view(), HasSubstr("Let agents post again?"));
  type("resume");
  key("enter");
  EXPECT_EQ(m().status.text, "Agent posting resumed.");
}

// The SUBNUVRELS tab with the console on top and its first row (s/cpp-async) under the cursor.
class SubsOnBoard : public StaffOnBoard {
 protected:
  // The base set-up runs first, since the console needs its model and board. The assertions pin
  // down the tab and the two queued rows that the tests pick by position.
  void SetUp() override {
    StaffOnBoard::SetUp();
    keys({"g", "s", "shift+tab"});
    ASSERT_NE(heldConsole(m()), nullptr);
    ASSERT_EQ(heldConsole(m())->tab, tabSubs);
    ASSERT_EQ(heldConsole(m())->subs.size(), 2u);
  }
};

// Each decision must send one request, report its result, reload the queue and reload the tree of
// the nuvrel concerned.
TEST_F(SubsOnBoard, DecisionsSendWhatTheyAskAndReloadTheQueue) {
  struct Case {
    std::string name;
    int row;
    std::vector<std::string> keys;  // after act; "type:" types
    std::string question, method, path, sentBody, done;
  };
  // Some inputs are changed on the way: "MyName" is sent as "myname", and a steward of two spaces
  // becomes "" and clears the steward. A confirm carries rule_id 0, while two moves down from rule
  // 7 reach rule 3. In the move case enter takes the first nuvrel offered, which is market because
  // cpp is left out.
  const std::vector<Case> cases = {
      {"confirm",
       0,
       {"c", "enter"},
       "Confirm s/cpp-async: it goes live for everyone? y/n",
       "POST",
       "/v1/sysop/subnuvrels/cpp-async/review",
       R"({"decision":"confirm","rule_id":0,"note":""})",
       "Subnuvrel confirmed."},
      {"remove under rule 3",
       1,
       {"r", "j", "j", "enter", "enter"},
       "Remove s/cpp-jobs under rule 3: Stay on topic? Its threads leave view and its name stays taken. y/n",
       "POST",
       "/v1/sysop/subnuvrels/cpp-jobs/review",
       R"({"decision":"remove","rule_id":3,"note":""})",
       "Subnuvrel removed."},
      {"rename",
       0,
       {"n", "type:MyName", "enter", "enter"},
       "Rename s/cpp-async to s/myname? Mutes of it follow. y/n",
       "PATCH",
       "/v1/sysop/subnuvrels/cpp-async",
       R"({"slug":"myname","note":""})",
       "Subnuvrel renamed."},
      {"empty steward",
       0,
       {"s", "type:  ", "enter", "enter"},
       "Clear the steward of s/cpp-async? y/n",
       "PATCH",
       "/v1/sysop/subnuvrels/cpp-async",
       R"({"steward":"","note":""})",
       "Steward changed."},
      {"steward",
       1,
       {"s", "type:Ana_1", "enter", "type:new", "enter"},
       "Make Ana_1 the steward of s/cpp-jobs? y/n",
       "PATCH",
       "/v1/sysop/subnuvrels/cpp-jobs",
       R"({"steward":"Ana_1","note":"new"})",
       "Steward changed."},
      {"move",
       0,
       {"m", "enter", "enter"},
       "Move s/cpp-async and its threads to Programming / Market? y/n",
       "PATCH",
       "/v1/sysop/subnuvrels/cpp-async",
       R"({"nuvrel":"market","note":""})",
       "Subnuvrel moved."},
  };
  for (const Case& c : cases) {
    // The decision before has changed the board, so each case starts again with both rows in the
    // queue.
    SetUp();
    // Row 0 is under the cursor after the set-up; one move down reaches s/cpp-jobs.
    if (c.row == 1) key("j");
    key("a");
    auto* ch = dynamic_cast<sysopChooser*>(m().overlay.get());
    ASSERT_NE(ch, nullptr) << c.name;
    for (const auto& k : c.keys) {
      // The prefix is five characters long, so substr(5) is the text to type. Entries without it
      // are names of single keys.
      if (k.starts_with("type:"))
        type(k.substr(5));
      else
        key(k);
    }
    EXPECT_THAT(view(), HasSubstr(c.question)) << c.name << "\n" << view();
    // Counted just before y, because opening the console has already loaded the queue. The check
    // below then sees the decision's own reload.
    const std::size_t queueLoads = gets("/v1/sysop/subnuvrels/queue");
    key("y");
    EXPECT_EQ(body(c.method, c.path), json::parse(c.sentBody)) << c.name;
    EXPECT_EQ(m().status.text, c.done) << c.name;
    EXPECT_EQ(gets("/v1/sysop/subnuvrels/queue"), queueLoads + 1) << c.name << ": the queue loads again";
    // An absolute count works here: nothing before the decision has asked for this tree since the
    // log was cleared.
    EXPECT_EQ(gets("/v1/districts/programming/nuvrels/cpp/subnuvrels"), 1u) << c.name << ": the tree it was in";
  }
}

TEST_F(SubsOnBoard, TheMoveNeverOffersItsOwnNuvrel) {
  key("a");
  // Opening the chooser starts this load, so the list of nuvrels is there by the time "m" asks for
  // a target.
  ASSERT_EQ(gets("/v1/districts/programming"), 1u) << "the district's nuvrels load quietly";
  key("m");
  const std::string v = view();
  EXPECT_THAT(v, HasSubstr("Move it to which nuvrel?"));
  EXPECT_THAT(v, HasSubstr("> Programming / Market"));
  EXPECT_THAT(v, Not(HasSubstr("Programming / C++")));
  // The move begins with the choice of nuvrel, so one esc leaves the form altogether.
  key("esc");
  EXPECT_EQ(m().overlay, nullptr);

  // A second chooser on the same district loads nothing more.
  key("a");
  EXPECT_EQ(gets("/v1/districts/programming"), 1u);
  key("esc");

  // Its district left with its own nuvrel only, then not loaded, then failed.
  nuvrelState& z = zst(m(), "programming");
  // z refers to the model's own state, so removing rows here is what the next form sees. Just the
  // subnuvrel's own nuvrel remains.
  std::erase_if(z.rows, [](const nuvrelRow& n) { return n.Slug != "cpp"; });
  key("a");
  key("m");
  EXPECT_THAT(view(), HasSubstr("Its district has no other nuvrel."));
  key("enter");
  // Enter on an empty list must not advance, or the form would go on to a question with no target.
  EXPECT_EQ(form()->cur(), sysopStep::stepNuvrel) << "nothing to choose";
  // The same form stays open from here on. Its text follows the flags each time it is drawn, so a
  // load that ends or fails shows without reopening it.
  z.loaded = false;
  z.loading = true;
  EXPECT_THAT(view(), HasSubstr("Loading\u2026"));
  z.loading = false;
  z.failed = true;
  EXPECT_THAT(view(), HasSubstr("Could not load the nuvrels."));
}

TEST_F(SubsOnBoard, TheTreeLoadsAgainEvenWhileLoadingAndNotTheQueueUnderAnotherScreen) {
  // Taken while the console is on top, so the chooser can be opened later from the other screen.
  subnuvrelRow row = heldConsole(m())->subs[0].Row;
  // Another screen over the console: its queue stays.
  key("g");
  key("r");
  // Confirms that the console is covered, the condition under which the queue must be left alone.
  ASSERT_NE(&top(m()), heldConsole(m()));
  r->run->run(openSubnuvrelSysop(m(), row));
  // Steward, an empty name and an empty note: a change that is ready to be confirmed with y.
  keys({"s", "enter", "enter"});
  // A tree load under way before the change would answer with the old tree.
  r->run->run(cmdSubTree(m(), "programming", "cpp"));
  const std::size_t trees = gets("/v1/districts/programming/nuvrels/cpp/subnuvrels");
  // The flag is set by hand to imitate a load in progress, under the key district/nuvrel. A reload
  // that respected the flag would be skipped, and the count below would not rise.
  areasOf(m()).subTrees["programming/cpp"].loading = true;
  const std::size_t queueLoads = gets("/v1/sysop/subnuvrels/queue");
  key("y");
  EXPECT_EQ(m().status.text, "Steward changed.");
  EXPECT_EQ(gets("/v1/sysop/subnuvrels/queue"), queueLoads);
  EXPECT_EQ(gets("/v1/districts/programming/nuvrels/cpp/subnuvrels"), trees + 1);
}

// Each slug has characters with a meaning in a URL: "/" splits a segment, ".." names the parent,
// and "?" and "#" end the path. Unescaped, the request would reach a different address.
TEST_F(StaffOnBoard, ASlugGoesIntoThePathAsOneEscapedSegment) {
  struct Case {
    std::string slug, path, shown;
  };
  const std::vector<Case> cases = {
      {"a/b", "/v1/sysop/subnuvrels/a%2Fb", "s/a/b"},
      {"..", "/v1/sysop/subnuvrels/%2E%2E", "s/.."},
      {"x?y#z", "/v1/sysop/subnuvrels/x%3Fy%23z", "s/x?y#z"},
  };
  for (const Case& c : cases) {
    SetUp();
    r->run->run(openSubnuvrelSysop(m(), {.Slug = c.slug, .Title = "Odd", .District = "programming", .Nuvrel = "cpp"}));
    keys({"n"});
    type("fine");
    // Enter accepts the new name, the second enter leaves the note empty and y confirms.
    keys({"enter", "enter", "y"});
    // The prefix count shows that one request went out; the next check shows that its path was
    // exactly the escaped one.
    EXPECT_EQ(sent("PATCH", "/v1/sysop/subnuvrels/").size(), 1u) << c.slug;
    EXPECT_EQ(body("PATCH", c.path), json::parse(R"({"slug":"fine","note":""})")) << c.slug;
    ASSERT_TRUE(form()) << c.slug << ": the board knows no such subnuvrel, so the form stays";
    // The board's refusal is shown in the form, which keeps the typed values for another try.
    EXPECT_THAT(form()->errText, Not(IsEmpty())) << c.slug;
  }
}

// The request carries both settings whichever one is changed, so the untouched one must be sent
// with its present value.
TEST_F(StaffOnBoard, TheNuvrelChooserOpensClosesAndCaps) {
  r->run->run(cmdNuvrels(m(), "programming", false));
  const auto* rows = nuvrelsKnown(m(), "programming");
  ASSERT_NE(rows, nullptr);
  auto cpp = std::ranges::find(*rows, std::string("cpp"), &nuvrelRow::Slug);
  ASSERT_NE(cpp, rows->end());
  // A copy, because each case makes the model load the nuvrels again, which may replace the rows
  // that the pointer refers to.
  const nuvrelRow row = *cpp;
  const std::string place = placeText(m(), "programming", "cpp");
  // The cap before any change, which the close case must send back as it was.
  const json max = row.SubsMax;
  struct Case {
    std::string name;
    std::vector<std::string> keys;
    std::string question, done;
    json sentBody;
  };
  // A cap below zero is treated as none: -3 gives the same question and the same body as 0. There
  // is no note step, so the cap's enter leads straight to the question.
  const std::vector<Case> cases = {
      {"close",
       {"o"},
       "Close " + place + " to new subnuvrels? The ones it has stay. y/n",
       "Closed to new subnuvrels.",
       {{"subnuvrels_open", false}, {"max_subnuvrels", max}}},
      {"cap 5",
       {"c", "5", "enter"},
       "Let " + place + " have at most 5 subnuvrels? y/n",
       "Cap set.",
       {{"subnuvrels_open", row.SubsOpen}, {"max_subnuvrels", 5}}},
      {"cap 0",
       {"c", "0", "enter"},
       "Take the cap off " + place + "? y/n",
       "Cap set.",
       {{"subnuvrels_open", row.SubsOpen}, {"max_subnuvrels", 0}}},
      {"cap -3",
       {"c", "-", "3", "enter"},
       "Take the cap off " + place + "? y/n",
       "Cap set.",
       {{"subnuvrels_open", row.SubsOpen}, {"max_subnuvrels", 0}}},
  };
  ASSERT_TRUE(row.SubsOpen) << "the demo's cpp takes new subnuvrels";
  for (const Case& c : cases) {
    // The board is kept between cases and just its log is cleared. Each chooser gets the row
    // copied at the start, so the expected values do not depend on what earlier cases changed.
    board->ClearLog();
    m().overlay = newNuvrelSubsChooser(m(), "programming", row);
    auto* ch = dynamic_cast<sysopChooser*>(m().overlay.get());
    ASSERT_NE(ch, nullptr) << c.name;
    EXPECT_EQ(ch->head, "Subnuvrels in " + place);
    EXPECT_THAT(view(), HasSubstr("o  close it to new subnuvrels (existing ones stay)")) << c.name;
    EXPECT_THAT(view(), HasSubstr("c  cap: the most subnuvrels it may have (0 = no cap)")) << c.name;
    for (const auto& k : c.keys) key(k);
    EXPECT_THAT(view(), HasSubstr(c.question)) << c.name;
    key("y");
    EXPECT_EQ(body("PATCH", "/v1/districts/programming/nuvrels/cpp"), c.sentBody) << c.name;
    EXPECT_EQ(m().status.text, c.done) << c.name;
    // Counted from the cleared log, so this one load is the one that followed the change.
    EXPECT_EQ(gets("/v1/districts/programming"), 1u) << c.name << ": the nuvrels load again";
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
