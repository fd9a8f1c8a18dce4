// AGENTS over a fake service: the slots a revoked agent still holds, the loading order of the cached
// and the fresh list, the ADD AGENT form, the confirmations and the token card.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/strutil.hpp"
#include "term/messages.hpp"
#include "tui/agents/agents_screen.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows_agents.hpp"
#include "tui/draw/theme.hpp"
#include "tui_kit/cuts.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/keypress.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::Contains;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

using namespace std::chrono_literals;

// Runs the agents screen, its forms and the token card against a fake service that records each
// call it overrides and can be switched to unreachable. agentsRig joins the service, a fake clock,
// the model and a runner: keys and messages go through the runner, and the tests then read the
// drawn text, the overlay, the status line and the recorded calls. Lists arrive as messages
// carrying a generation and a fresh mark, which decide whether they may replace what is shown.
// Some tests call the drawing functions directly to try many widths. Times are in milliseconds,
// but hold periods are in seconds.
constexpr int64_t hour = 3'600'000;
// The prefix has 11 characters, so the 29 that follow make 40, too long for one line of a card 30
// columns wide.
const std::string token40 = "nuvrel_agt_" + std::string(29, 'x');

client::Secret secretOf(std::string s) { return client::Secret(s); }

// A revokedAt of 0 leaves RevokedAt unset even on a revoked agent, which is how a test gets a
// revocation without a known time.
client::Agent agentOf(std::string handle, bool revoked = false, int64_t revokedAt = 0) {
  client::Agent a;
  a.Handle = std::move(handle);
  a.TrustLevel = 2;
  a.CreatedAt = tuikit::TimeAt(1'700'000'000'000);
  a.Revoked = revoked;
  if (revokedAt > 0) a.RevokedAt = tuikit::TimeAt(revokedAt);
  return a;
}

struct agentsAPI : tuikit::FakeAPI {
  std::vector<client::Agent> agents;
  bool down = false;
  std::string token = "nuvrel_agt_fresh-Token_1";

  Result<std::vector<client::Agent>> Agents(const Context&) override {
    // The overrides note the call before they look at down, so a call that fails is still counted.
    // A count of zero therefore means that the request was not made at all.
    note("Agents");
    if (down) return std::unexpected(tuikit::Unreachable("GET /v1/agents"));
    return agents;
  }
  Result<client::QuotaView> Quota(const Context&) override {
    note("Quota");
    if (down) return std::unexpected(tuikit::Unreachable("GET /v1/me/quota"));
    client::QuotaView q;
    // The allowance is used up on purpose: the tests look for "20 of 20" and can tell it from a
    // late answer that says 3.
    q.Counters["agent_posts"] = client::Counter{.Limit = 20, .Used = 20};
    return q;
  }
  Result<client::agentCreated> CreateAgent(const Context&, std::string_view handle, std::string_view bio) override {
    note("CreateAgent " + std::string(handle) + "|" + std::string(bio));
    if (down) return std::unexpected(tuikit::Unreachable("POST /v1/agents"));
    // The new agent joins the list, so a reload after the creation finds it. RotateAgent and
    // RevokeAgent leave the list alone; a test that needs a revoked row afterwards has to set
    // agents itself.
    agents.push_back(agentOf(std::string(handle)));
    return client::agentCreated{agents.back(), token};
  }
  Result<client::agentCreated> RotateAgent(const Context&, std::string_view handle) override {
    note("RotateAgent " + std::string(handle));
    if (down) return std::unexpected(tuikit::Unreachable("POST rotate"));
    return client::agentCreated{agentOf(std::string(handle)), token};
  }
  Status RevokeAgent(const Context&, std::string_view handle) override {
    note("RevokeAgent " + std::string(handle));
    if (down) return std::unexpected(tuikit::Unreachable("DELETE agent"));
    return {};
  }
  Result<client::BoardInfo> Board(const Context&) override {
    note("Board");
    if (down) return std::unexpected(tuikit::Unreachable("GET /v1/board"));
    return client::BoardInfo{};
  }
};

struct agentsRig {
  // api and clock have initialisers at their declarations, so they exist before this body runs,
  // although they are declared below it. The model must be made before the runner that drives it.
  agentsRig() {
    Deps d;
    d.NoSplash = true;
    d.NoWelcome = true;
    d.Config.UI.Band = "off";
    d.Config.Server = " http://127.0.0.1:8080/ ";
    d.Handle = "mira";
    d.Theme = std::make_shared<Theme>(monoTheme());
    d.API = api;
    tuikit::useClock(d, clock);
    model = New(std::move(d));
    run = std::make_unique<tuikit::Runner>(model, clock);
    run->send(term::WindowSizeMsg{100, 30});
    // Starts from an empty overlay, so that a form or card found there later was put there by the
    // test.
    model->overlay.reset();
    // The rules are put in directly: three slots per sponsor, and 86,400 seconds, or 24 hours,
    // during which a revoked agent still holds its slot.
    model->agentInfo.emplace(agentRules{.mcpPath = "/mcp", .maxPerSponsor = 3, .holdSeconds = 86'400, .known = true});
  }
  Model& m() { return *model; }
  int64_t nowMs() const { return std::chrono::duration_cast<std::chrono::milliseconds>(clock->now().time_since_epoch()).count(); }
  // Dereferences what agentsOf returns without a check, so it is for use once the agents screen
  // has been opened.
  agentsScreen& scr() { return *agentsOf(*model); }
  // Also runs the loading that the jump starts, so the rows are there when it returns.
  void open() { run->run(runGoto(m(), "a")); }
  void keys(std::initializer_list<std::string> ks) {
    for (const auto& k : ks) run->send(press(k));
  }
  std::string text() { return run->text(); }
  // Keeps the order of the calls. The notes start with the method's name and go on with its
  // arguments, so a bare method name finds its calls whatever the handle.
  std::vector<std::string> calls(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& c : api->calls()) {
      if (c.starts_with(prefix)) out.push_back(c);
    }
    return out;
  }
  std::shared_ptr<agentsAPI> api = std::make_shared<agentsAPI>();
  std::shared_ptr<tuikit::FakeClock> clock = std::make_shared<tuikit::FakeClock>();
  std::shared_ptr<Model> model;
  std::unique_ptr<tuikit::Runner> run;
};

// Drops the indent along with the styling, so lines can be compared by their words alone. Tests
// that look at the untrimmed line use stripEscapes directly.
std::string plainText(const styledLine& l) {
  const std::string bare = stripEscapes(l);
  return std::string(strutil::TrimSpace(bare));
}

TEST(Agents, SlotsAndHoldFollowTheClock) {
  agentsRig r;
  const int64_t now = r.nowMs();
  struct {
    const char* what;
    int64_t revokedAt;
    int64_t hold;
    int held;
    std::string second;  // the row's second line
  } cases[] = {
      {"revoked 2h ago, held for a day", now - 2 * hour, 86'400, 1, "revoked 2h ago · held for 22h"},
      {"revoked 25h ago: free", now - 25 * hour, 86'400, 0, "revoked 25h ago"},
      {"no hold: free at once", now - 2 * hour, 0, 0, "revoked 2h ago"},
      {"no revocation time: always held", 0, 86'400, 1, "revoked -"},
      {"a hold over a year counts for ever", now - 3 * 365 * 24 * hour, 40'000'000, 1, "revoked 3y ago · held for 1s"},
  };
  // Two hours into a hold of 24 leave 22, and after 25 hours the slot is free. Without a
  // revocation time the end of the hold cannot be worked out, so the slot counts as held. The last
  // case has a hold of about 463 days and a revocation 1,095 days back, yet the slot still counts
  // and the time left reads 1s.
  for (const auto& c : cases) {
    auto rows = rowAgents({agentOf("ana_bot", true, c.revokedAt)});
    EXPECT_EQ(held(rows, c.hold, r.clock->now()), c.held) << c.what;
    // held takes the hold as an argument while rowLines reads it from the model, so both must be
    // given the same value for the count and the text to match.
    r.m().agentInfo->holdSeconds = c.hold;
    auto [first, second] = rowLines(drawCtx(r.m()), 80, false, rows[0]);
    EXPECT_THAT(plainText(second), HasSubstr(c.second)) << c.what;
    EXPECT_THAT(plainText(first), HasSubstr("revoked")) << c.what;
  }
  r.m().agentInfo->holdSeconds = 86'400;
  // The loop looks for a part of the line and would pass with a hold printed after "revoked 25h
  // ago". This checks that nothing about a hold follows once it is over.
  EXPECT_THAT(
      plainText(rowLines(drawCtx(r.m()), 80, false, rowAgents({agentOf("ana_bot", true, now - 25 * hour)})[0]).second),
      Not(HasSubstr("held")));
  // Zero and negative holds give a vague phrase instead of a figure. 604,800 seconds are shown as
  // 168 hours, not as seven days, and a hold longer than a year is not counted out.
  struct {
    int64_t hold;
    std::string text;
  } holds[] = {{0, "a while"}, {-3, "a while"}, {604'800, "the hold period of 168h"},
               {40'000'000, "the hold period of more than a year"}};
  for (const auto& h : holds) {
    r.m().agentInfo->holdSeconds = h.hold;
    EXPECT_EQ(holdText(r.m()), h.text) << h.hold;
  }
  // Max 0: no " of".
  r.open();
  r.m().agentInfo->maxPerSponsor = 0;
  EXPECT_THAT(r.text(), HasSubstr("Slots used: 0"));
  EXPECT_THAT(r.text(), Not(HasSubstr("Slots used: 0 of")));
}

TEST(Agents, DatesAndTheEndpoint) {
  EXPECT_EQ(dateText(0), "-");
  EXPECT_EQ(dateText(-5), "-");
  // This is the first moment of the year 10000 in UTC; the date stays at the last day with a
  // four-digit year.
  EXPECT_EQ(dateText(253'402'300'800'000), "9999-12-31");
  EXPECT_EQ(dateText(1'700'000'000'000), "2023-11-14");  // date -u -d @1700000000 +%F
  EXPECT_EQ(dateText(951'782'400'000), "2000-02-29");    // date -u -d @951782400 +%F

  agentsRig r;
  struct {
    std::string server, path;
    std::string want;
    bool ok;
  } cases[] = {
      {" https://b.example// ", "/mcp", "https://b.example/mcp", true},
      {"https://b.example", "", "", false},
      {"", "/mcp", "", false},
      {"https://b .example", "/mcp", "", false},
  };
  // Outer spaces and closing slashes are taken off the server before the path is added. A missing
  // server, a missing path or a space inside the address gives an empty URL and false.
  for (const auto& c : cases) {
    r.m().d.Config.Server = c.server;
    r.m().agentInfo->mcpPath = c.path;
    auto [url, ok] = agentEndpoint(r.m());
    EXPECT_EQ(url, c.want) << c.server;
    EXPECT_EQ(ok, c.ok) << c.server;
  }
}

TEST(Agents, CachedThenFreshAndTheSelectionFollowsTheKey) {
  agentsRig r;
  r.api->agents = {agentOf("a_bot"), agentOf("b_bot"), agentOf("c_bot")};
  r.open();
  auto& s = r.scr();
  ASSERT_EQ(s.rows.size(), 3u);
  EXPECT_THAT(r.text(), HasSubstr("All agents' posts: 20 of 20 today"));
  r.keys({"j"});
  EXPECT_EQ(s.selected()->Key, "b_bot");
  // A late cached copy does not replace the fresh list of this visit.
  r.run->send(agentsMsg{.list = {agentOf("old_bot")}, .gen = s.listGen});
  // The late copy carries the current generation, so it is turned away for being a cached copy
  // after a fresh one, not for its age.
  EXPECT_EQ(s.rows.size(), 3u);
  // A fresh list with another order: the selection follows b_bot.
  r.run->send(agentsMsg{.list = {agentOf("b_bot"), agentOf("a_bot")}, .fresh = true, .gen = s.listGen});
  // b_bot was at index 1 and is now first, so the cursor has to move to 0 to stay on it.
  EXPECT_EQ(s.cursor, 0);
  EXPECT_EQ(s.selected()->Key, "b_bot");
  // b_bot gone: the cursor stays at its index, clamped.
  r.keys({"j"});
  // The cursor is now on a_bot at index 1. The new list does not have it, so the index stays and
  // the selection becomes y_bot.
  r.run->send(
      agentsMsg{.list = {agentOf("z_bot"), agentOf("y_bot"), agentOf("x_bot")}, .fresh = true, .gen = s.listGen});
  EXPECT_EQ(s.cursor, 1);
  // On the next visit a cached list shows until the fresh one comes.
  r.run->run(pop(r.m()));
  // With the service down the second visit gets no fresh list, which leaves the cached one free to
  // show. s still refers to the screen's state after the pop.
  r.api->down = true;
  r.open();
  r.run->send(agentsMsg{.list = {agentOf("kept_bot")}, .gen = s.listGen});
  EXPECT_EQ(s.rows[0].Key, "kept_bot");
}

TEST(Agents, AnEarlierAsksLateAnswersDoNotPutTheListFromBeforeAChangeBack) {
  agentsRig r;
  r.api->agents = {agentOf("scout_bot")};
  r.open();
  auto& s = r.scr();
  ASSERT_FALSE(s.rows.at(0).Revoked);
  // The reload after a token's replacement is asked, then the one after the revoke; under load the
  // revoke's answers come first.
  r.api->agents = {agentOf("scout_bot", true, 1'700'000'000'000)};
  // D asks and y revokes; the reload that follows finds the revoked agent put into the fake's list
  // just before.
  r.keys({"D"});
  r.keys({"y"});
  ASSERT_TRUE(s.rows.at(0).Revoked);
  // The generation of the newest reload. An answer with one less belongs to an earlier ask and
  // must be dropped, even when it is marked fresh, or the revoked agent would look active again.
  const int64_t revoke = s.listGen;
  for (bool fresh : {false, true}) {
    r.run->send(agentsMsg{.list = {agentOf("scout_bot")}, .fresh = fresh, .gen = revoke - 1});
    EXPECT_TRUE(s.rows.at(0).Revoked) << fresh;
  }
  // The quota follows the same rule: the older answer's 3 must not replace the 20 on screen.
  client::QuotaView late;
  late.Counters["agent_posts"] = client::Counter{.Limit = 20, .Used = 3};
  r.run->send(agentQuotaMsg{.q = late, .gen = revoke - 1});
  EXPECT_THAT(r.text(), HasSubstr("All agents' posts: 20 of 20 today"));
}

TEST(Agents, AFailedFirstLoadSaysSo) {
  agentsRig r;
  r.api->down = true;
  r.open();
  EXPECT_THAT(r.text(), HasSubstr("Could not load your agents."));
  // The status line gives the reason as well, while the screen itself says just that the load
  // failed.
  EXPECT_EQ(r.m().status.text, "Could not load your agents: cannot reach the server.");
  EXPECT_TRUE(r.scr().failed);
}

TEST(Agents, RefusalsWithoutAnAgentAndOnARevokedOne) {
  agentsRig r;
  r.open();
  EXPECT_THAT(r.text(), HasSubstr("You have no agents yet."));
  // These keys act on the selected row, so with an empty list they must answer in words and not
  // reach for a row.
  for (std::string k : {"R", "D", "a", "u"}) {
    r.keys({k});
    EXPECT_EQ(r.m().status.text, "There is no agent selected.") << k;
  }
  r.api->agents = {agentOf("gone_bot", true, r.nowMs()), agentOf("live_bot")};
  // Loads the list again without leaving the screen. The cursor is then on gone_bot, the first
  // row, and j takes it to live_bot, which agentOf made without a mandate.
  r.run->run(cmdAgents(r.m()));
  r.keys({"R"});
  EXPECT_EQ(r.m().status.text, "gone_bot is revoked. A revoked agent cannot be changed.");
  r.keys({"j", "u"});
  EXPECT_EQ(r.m().status.text, "live_bot has no marketplace mandate.");
}

TEST(Agents, ALongHandleKeepsTheTrustTail) {
  agentsRig r;
  auto rows = rowAgents({agentOf("h" + std::string(19, 'x'))});
  // The long handle is set on the finished row, so shortening it is left to rowLines alone.
  rows[0].Handle = std::string(120, 'h');
  auto [first, second] = rowLines(drawCtx(r.m()), 40, false, rows[0]);
  const std::string line = stripEscapes(first);
  EXPECT_THAT(line, HasSubstr("…"));
  // The trust level keeps its place at the end; the handle is what gives way.
  EXPECT_TRUE(plainText(first).ends_with("trust 2")) << line;
  // No room for four letters of it: the handle is left out, never cut to a fragment.
  auto narrow = rowLines(drawCtx(r.m()), 12, false, rows[0]);
  EXPECT_THAT(stripEscapes(narrow.first), Not(HasSubstr("…")));
  EXPECT_TRUE(plainText(narrow.first).ends_with("trust 2")) << stripEscapes(narrow.first);
}

// A figure is whole or gone with its words at every width: each part of an agent's second line shows
// whole or not at all, and its handle is whole, cut readably or left out.
TEST(Agents, RowsKeepTheirFiguresWholeAtEveryWidth) {
  agentsRig r;
  const int64_t now = r.nowMs();
  // Sixteen minutes into a hold of 24 hours leave 23h 44m, the figure expected below.
  agentRow revoked = rowAgents({agentOf("helper-bot", true, now - 16 * 60'000)})[0];
  agentRow active = rowAgents({agentOf("scout-bot")})[0];
  active.PostsUsed = 3;
  active.PostsLimit = 20;
  active.LastUsed = now - 23 * 60'000;
  active.Mandate = true;
  active.MandateEnds = 1'800'000'000'000;
  const std::string dot = " \u00b7 ";
  struct {
    const agentRow& row;
    std::vector<std::string> parts;
  } cases[] = {
      {revoked, {"revoked 16m ago", "held for 23h 44m"}},
      {active, {"posts today 3/20", "used 23m ago", "mandate until 2027-01-15"}},
  };
  for (const auto& c : cases) {
    for (int w = 20; w <= 200; ++w) {
      auto [first, second] = rowLines(drawCtx(r.m()), w, false, c.row);
      const std::string head = plainText(first);
      // The head may lose words or have its handle shortened, and BadCut returns an empty string
      // as long as no part was cut in a way that misleads.
      EXPECT_EQ(tuikit::BadCut(head, {c.row.Handle, "> [AGENT] revoked trust 2"}), "") << w << ": " << head;
      const std::string line = plainText(second);
      // Splits the line at the dots and looks up each piece among the whole parts, so half a
      // figure is found at any width. An empty line passes, since a narrow row may drop all of its
      // parts.
      for (size_t at = 0; !line.empty() && at != std::string::npos;) {
        // At the last piece end is npos; the length given to substr is then larger than what is
        // left, and substr stops at the end of the line.
        const size_t end = line.find(dot, at);
        EXPECT_THAT(c.parts, Contains(line.substr(at, end - at))) << w << ": " << line;
        at = end == std::string::npos ? end : end + dot.size();
      }
    }
  }
}

TEST(Agents, AddAgentFormCleansAsksAndClicks) {
  agentsRig r;
  r.open();
  r.keys({"n"});
  auto f = std::dynamic_pointer_cast<sponsorForm>(r.m().overlay.share());
  ASSERT_TRUE(f);
  for (int w : {80, 100, 120, 200}) {
    EXPECT_THAT(tuikit::PlainLines(f->view(drawCtx(r.m()), w, 30)), Contains(ContainsRegex("^> Handle  [0-9]+ left$")))
        << "the counter stands beside its label, not at the end of a wide row: " << w;
  }
  r.keys({"esc"});
  EXPECT_FALSE(r.m().overlay) << "an untouched form closes at once";

  r.keys({"n"});
  f = std::dynamic_pointer_cast<sponsorForm>(r.m().overlay.share());
  // The space and the exclamation mark are dropped as they are typed, without stopping the letters
  // after them.
  for (std::string c : {"a", " ", "b", "!", "c"}) r.keys({c});
  EXPECT_EQ(f->handleEd.text(), "abc");
  r.keys({"esc"});
  EXPECT_THAT(r.text(), HasSubstr("Discard? y/n"));
  r.keys({"n"});
  // An n goes back to the form with the typed handle intact; it is taken as the answer and not
  // typed into the field.
  EXPECT_TRUE(f->handleEd.text() == "abc" && !f->ask);

  // A paste is cleaned and cut at the handle maximum.
  f->handleEd.setText("");
  r.run->send(term::PasteMsg{"x y.z" + std::string(40, 'q')});
  // Cleaning comes before cutting: the space and the dot are gone first, and then 3 letters and 17
  // of the 40 q's fill the limit of 20.
  EXPECT_EQ(f->handleEd.text(), "xyz" + std::string(17, 'q'));

  // Clicks on the button row: left of the button nothing, on it a submit.
  (void)r.text();
  // hit holds the rows that the fields took when last drawn, which is why the text is drawn just
  // before. Field 2 is the button row, after the handle and the bio.
  auto row = std::ranges::find_if(*f->hit, [](const fieldRows& h) { return h.f == 2; });
  ASSERT_NE(row, f->hit->end());
  // The button starts at column 2, so a click at column 1 on the same row must send nothing. click
  // returns a command, and nothing happens until that is run.
  r.run->run(f->click(r.m(), 1, row->from, 100, 20));
  EXPECT_TRUE(r.calls("CreateAgent").empty());
  r.run->run(f->click(r.m(), 2, row->from, 100, 20));
  EXPECT_THAT(r.calls("CreateAgent"), ElementsAre("CreateAgent xyz" + std::string(17, 'q') + "|"));
  EXPECT_THAT(r.text(), HasSubstr("New token for xyz"));
}

TEST(Agents, SubmitNeedsAHandleAndReportsOffline) {
  agentsRig r;
  r.open();
  // Two tabs reach the button past the empty handle. The refusal puts the focus back on field 0,
  // so the letters typed further down land in the handle.
  r.keys({"n", "tab", "tab", "enter"});
  EXPECT_THAT(r.text(), HasSubstr("Enter a handle for the agent first."));
  auto f = std::dynamic_pointer_cast<sponsorForm>(r.m().overlay.share());
  EXPECT_EQ(f->at, 0);
  r.api->down = true;
  // The model believes it is offline and the service really is down, so CreateAgent is not sent.
  // busy must be off again, or the form could not be submitted a second time.
  r.m().offline = true;
  for (std::string c : {"a", "_", "b", "o", "t"}) r.keys({c});
  r.keys({"tab", "tab", "enter"});
  EXPECT_THAT(r.text(), HasSubstr("You are offline; sponsoring an agent is not available."));
  EXPECT_FALSE(f->busy);
  EXPECT_TRUE(r.calls("CreateAgent").empty());
}

TEST(Agents, RevokeConfirmationOfflineAndItsHold) {
  agentsRig r;
  r.api->agents = {agentOf("ana_bot")};
  // With no hold known, the question cannot name a period and falls back to "a while".
  r.m().agentInfo->holdSeconds = 0;
  r.open();
  r.keys({"D"});
  EXPECT_THAT(r.text(), HasSubstr("Its slot stays counted against your limit for a while."));
  r.api->down = true;
  r.m().offline = true;
  r.keys({"y"});
  EXPECT_THAT(r.text(), HasSubstr("You are offline; revoking is not available."));
  EXPECT_THAT(r.m().overlay->hints(), ElementsAre("y try again", "esc close"));
  // The service is back, but offline is still set in the model. The second y has to get through
  // all the same, and the single RevokeAgent call shows that the first one was not sent.
  r.api->down = false;
  r.keys({"y"});
  EXPECT_THAT(r.calls("RevokeAgent"), ElementsAre("RevokeAgent ana_bot"));
  EXPECT_FALSE(r.m().overlay);
  EXPECT_EQ(r.m().status.text, "ana_bot was revoked.");
}

// The agents board that refuses the writes themselves.
struct refusingAgentsAPI : agentsAPI {
  // Refuses without looking at down, and notes the call first, so a refused write counts as sent.
  // The list, quota and board calls are inherited and still answer.
  Result<client::agentCreated> CreateAgent(const Context&, std::string_view handle, std::string_view) override {
    note("CreateAgent " + std::string(handle));
    return std::unexpected(tuikit::Refusal(409, "handle_taken", "that handle is taken"));
  }
  Status RevokeAgent(const Context&, std::string_view handle) override {
    note("RevokeAgent " + std::string(handle));
    return std::unexpected(tuikit::Refusal(409, "agent_busy", "that agent is busy"));
  }
};

// Offline, a yes waits for the board's probe. What follows carries what the form asked, never the
// form: a form the member has left is gone at once, and the answers reach the form only while it
// still shows; a refusal of a form that has gone is said in the status line.
TEST(Agents, OfflineTheProbeFindsTheFormOnlyWhileItShows) {
  enum class form { sponsor, revoke };
  // What becomes of the asking form between the yes and the answer: it stays, it is closed, or
  // another form takes its place.
  enum class after { shows, closed, replaced };
  enum class board { back, down, refuses };  // to the probe; refuses: the probe passes, the write is refused
  enum class shown { none, asking, other, card };
  struct row {
    const char* what;
    form f;
    after then;
    board b;
    size_t sent;
    shown overlay;
    std::string status;
    std::string errText;  // on the asking form
  };
  const std::string offSponsor = "You are offline; sponsoring an agent is not available.";
  const std::string offRevoke = "You are offline; revoking is not available.";
  const std::string revoked = "ana_bot was revoked.";
  // The board's words with a capital and a full stop, as the form or the status line shows them.
  const std::string taken = "That handle is taken.";
  const std::string busy = "That agent is busy.";
  // Being offline is said in the status line in all the down rows, and on the form too if it still
  // shows. A refusal has one place: the form if it shows, otherwise the status line. A new token
  // gets its card in all three cases, since it must not be lost with the form; in "sponsor,
  // replaced, back" the card lies over the other form and keeps it parked.
  const std::vector<row> rows = {
      {"sponsor, shows, back", form::sponsor, after::shows, board::back, 1, shown::card, "", ""},
      {"sponsor, closed, back", form::sponsor, after::closed, board::back, 1, shown::card, "", ""},
      {"sponsor, replaced, back", form::sponsor, after::replaced, board::back, 1, shown::card, "", ""},
      {"sponsor, shows, down", form::sponsor, after::shows, board::down, 0, shown::asking, offSponsor, offSponsor},
      {"sponsor, closed, down", form::sponsor, after::closed, board::down, 0, shown::none, offSponsor, ""},
      {"sponsor, replaced, down", form::sponsor, after::replaced, board::down, 0, shown::other, offSponsor, ""},
      {"sponsor, shows, refused", form::sponsor, after::shows, board::refuses, 1, shown::asking, "", taken},
      {"sponsor, closed, refused", form::sponsor, after::closed, board::refuses, 1, shown::none, taken, ""},
      {"sponsor, replaced, refused", form::sponsor, after::replaced, board::refuses, 1, shown::other, taken, ""},
      {"revoke, shows, back", form::revoke, after::shows, board::back, 1, shown::none, revoked, ""},
      {"revoke, closed, back", form::revoke, after::closed, board::back, 1, shown::none, revoked, ""},
      {"revoke, replaced, back", form::revoke, after::replaced, board::back, 1, shown::other, revoked, ""},
      {"revoke, shows, down", form::revoke, after::shows, board::down, 0, shown::asking, offRevoke, offRevoke},
      {"revoke, closed, down", form::revoke, after::closed, board::down, 0, shown::none, offRevoke, ""},
      {"revoke, replaced, down", form::revoke, after::replaced, board::down, 0, shown::other, offRevoke, ""},
      {"revoke, shows, refused", form::revoke, after::shows, board::refuses, 1, shown::asking, "", busy},
      {"revoke, closed, refused", form::revoke, after::closed, board::refuses, 1, shown::none, busy, ""},
      {"revoke, replaced, refused", form::revoke, after::replaced, board::refuses, 1, shown::other, busy, ""},
  };
  for (const row& c : rows) {
    agentsRig r;
    if (c.b == board::refuses) {
      // The rig and the model hold separate pointers to the service, so both must be changed, and
      // before the screen opens. Otherwise the calls would go to one object and be counted on
      // another.
      r.api = std::make_shared<refusingAgentsAPI>();
      r.m().d.API = r.api;
    }
    r.api->agents = {agentOf("ana_bot")};
    r.open();
    std::shared_ptr<overlay> other;
    const char* write = nullptr;
    if (c.f == form::sponsor) {
      r.keys({"n", "a", "_", "b", "o", "t", "tab", "tab"});
      other = std::make_shared<sponsorForm>();
      write = "CreateAgent";
    } else {
      r.keys({"D"});
      other = std::make_shared<agentConfirm>();
      write = "RevokeAgent";
    }
    // Keeps a share of the form that asked, so its error text can be read after it has left the
    // screen.
    auto asking = r.m().overlay.share();
    ASSERT_NE(asking, nullptr) << c.what;
    r.m().offline = true;
    r.api->down = c.b == board::down;
    // feed leaves the probe waiting, where send would carry on to the answers. The gap is needed
    // to close or replace the form while the request is on its way.
    r.run->feed(press(c.f == form::sponsor ? "enter" : "y"));
    ASSERT_FALSE(r.run->pending().empty()) << c.what << ": the probe is on its way";
    if (c.then == after::closed) r.m().overlay.reset();
    if (c.then == after::replaced) r.m().overlay = other;
    if (c.then != after::shows) {
      // The only owner left is the test's own pointer. A higher count would mean that the pending
      // request keeps alive a form the member has already left.
      EXPECT_EQ(asking.use_count(), 1) << c.what << ": the request on its way holds no form";
    }
    // Cleared after the yes, so what the status line holds at the end came from the answers.
    r.m().status = {};
    r.run->settle();
    EXPECT_EQ(r.calls(write).size(), c.sent) << c.what;
    EXPECT_EQ(r.m().status.text, c.status) << c.what;
    // Expects one of the two forms: whatever is not a sponsorForm is taken for an agentConfirm and
    // dereferenced unchecked.
    auto errText = [](const std::shared_ptr<overlay>& o) {
      if (auto s = std::dynamic_pointer_cast<sponsorForm>(o)) return s->errText;
      return std::dynamic_pointer_cast<agentConfirm>(o)->errText;
    };
    EXPECT_EQ(errText(asking), c.errText) << c.what;
    EXPECT_EQ(errText(other), "") << c.what << ": the form in its place is not touched";
    auto card = std::dynamic_pointer_cast<tokenCard>(r.m().overlay.share());
    switch (c.overlay) {
      case shown::none:
        EXPECT_EQ(r.m().overlay, nullptr) << c.what;
        break;
      case shown::asking:
        EXPECT_EQ(r.m().overlay, asking) << c.what;
        break;
      case shown::other:
        EXPECT_EQ(r.m().overlay, other) << c.what;
        break;
      case shown::card:
        ASSERT_NE(card, nullptr) << c.what;
        // The replaced form must be the very same object, not a new one like it, so that what was
        // typed there is still present when the card closes.
        EXPECT_EQ(card->parked, c.then == after::replaced ? other : nullptr)
            << c.what << ": the form in its place waits";
        break;
    }
  }
}

TEST(Agents, TokenCardPiecesAndUnsafeTokens) {
  agentsRig r;
  auto card = newTokenCard("ana_bot", secretOf(token40), "http://h/mcp", false);
  auto text = [&](int w, int h) {
    std::string out;
    for (const auto& l : card->view(drawCtx(r.m()), w, h)) out += plainText(l) + "\n";
    return out;
  };
  // At 30 columns the first piece has the prefix and 17 letters, 28 characters, and the second has
  // the other 12, which makes 40. The card then says how many lines to join, as a token copied
  // from one line would be incomplete.
  EXPECT_THAT(text(30, 40), HasSubstr("nuvrel_agt_xxxxxxxxxxxxxxxxx\nxxxxxxxxxxxx\nSplit over 2 lines here; join"));
  EXPECT_THAT(text(80, 40), Not(HasSubstr("Split over")));
  EXPECT_THAT(text(80, 40), HasSubstr(token40));
  // Too narrow for the token, the card asks for a wider window and shows no piece of it.
  EXPECT_THAT(text(5, 10), HasSubstr("Make\nthis\nwindo"));
  EXPECT_THAT(text(5, 10), Not(HasSubstr("nuvrel_agt_")));

  // In order: nothing after the prefix, 257 characters in all, a plus sign, a space, and a wrong
  // prefix. For these the card gives neither the token nor the config lines with the Bearer
  // header.
  for (std::string bad : {std::string("nuvrel_agt_"), "nuvrel_agt_" + std::string(246, 'a'), std::string("nuvrel_agt_ab+cd"),
                          std::string("nuvrel_agt_ab cd"), std::string("other_agt__abcdef")}) {
    EXPECT_FALSE(safeToken(bad)) << bad;
    auto c = newTokenCard("x", secretOf(bad), "http://h/mcp", false);
    std::string all;
    for (const auto& l : c->view(drawCtx(r.m()), 80, 40)) all += stripEscapes(l);
    EXPECT_THAT(all, HasSubstr("cannot show that token safely")) << bad;
    EXPECT_THAT(all, Not(HasSubstr("Bearer"))) << bad;
  }
  // 11 and 245 characters make 256, the longest token allowed; a single character after the prefix
  // is the shortest.
  EXPECT_TRUE(safeToken("nuvrel_agt_" + std::string(245, 'a')));
  EXPECT_TRUE(safeToken("nuvrel_agt_a"));
}

TEST(Agents, ConfigSnippetIsTheTableAndParses) {
  auto lines = configSnippet("https://b.example/mcp", "nuvrel_agt_abc");
  EXPECT_THAT(lines, ElementsAre("{", "  \"mcpServers\": {", "    \"board\": {", "      \"type\": \"http\",",
                                 "      \"url\": \"https://b.example/mcp\",", "      \"headers\": {",
                                 "        \"Authorization\": \"Bearer nuvrel_agt_abc\"", "      }", "    }", "  }", "}"));
  std::string joined;
  for (const auto& l : lines) joined += l + "\n";
  // The parse shows that the lines, once joined, are valid JSON with the address and the token in
  // the right places, which a comparison of separate lines does not prove.
  auto j = nlohmann::json::parse(joined);
  EXPECT_EQ(j["mcpServers"]["board"]["headers"]["Authorization"], "Bearer nuvrel_agt_abc");
  EXPECT_EQ(j["mcpServers"]["board"]["url"], "https://b.example/mcp");
}

TEST(Agents, TokenCardClosesOnlyWhenStoredAndGivesBackWhatItParked) {
  agentsRig r;
  r.api->agents = {agentOf("ana_bot")};
  r.open();
  r.keys({"R", "y"});
  auto card = std::dynamic_pointer_cast<tokenCard>(r.m().overlay.share());
  ASSERT_TRUE(card);
  EXPECT_THAT(r.text(), HasSubstr("Replacement token for ana_bot"));
  // Drawn 60 rows high, twice the window's height, so that the config lines are within the
  // searched text.
  std::string drawn;
  for (const auto& l : card->view(drawCtx(r.m()), 100, 60)) drawn += stripEscapes(l);
  EXPECT_THAT(drawn, HasSubstr("\"url\": \"http://127.0.0.1:8080/mcp\","));
  EXPECT_THAT(drawn, HasSubstr("Bearer nuvrel_agt_fresh-Token_1"));
  EXPECT_THAT(r.calls("RotateAgent"), ElementsAre("RotateAgent ana_bot"));

  // A second token parks the first card; closing it brings the first back with its token.
  r.keys({"esc"});
  EXPECT_EQ(r.m().overlay, card) << "esc does nothing";
  // d asks whether the token has been stored, and esc takes the question back. The card itself
  // stays open.
  r.keys({"d", "esc"});
  EXPECT_FALSE(card->asking);
  agentTokenMsg second{.handle = "ana_bot", .rotated = true, .what = "replacing the token"};
  second.token = secretOf(token40);
  // A token that arrives while a card is open must not push the first token out. The new card goes
  // on top and holds the old one in parked.
  r.run->send(second);
  auto top = std::dynamic_pointer_cast<tokenCard>(r.m().overlay.share());
  ASSERT_TRUE(top && top != card);
  EXPECT_EQ(top->parked, card);
  // A notice kept for later: it reaches the status line when this card closes, not while the token
  // is still on show.
  top->after = {statusNotice, "held notice"};
  r.keys({"d", "y"});
  // Closing wipes the token of the closed card alone; the parked one comes back with its token
  // still readable.
  EXPECT_TRUE(top->token.empty()) << "the token is wiped";
  EXPECT_EQ(r.m().overlay, card);
  EXPECT_EQ(r.m().status.text, "held notice");
  EXPECT_FALSE(card->token.empty());

  // At five columns the card cannot be closed.
  r.run->send(term::WindowSizeMsg{5, 30});
  // The token cannot be read at this width, so the same keys that close a wider card must neither
  // close this one nor wipe it.
  r.keys({"d", "y"});
  EXPECT_EQ(r.m().overlay, card);
  EXPECT_FALSE(card->token.empty());
  r.run->send(term::WindowSizeMsg{100, 30});
  r.keys({"d", "y"});
  EXPECT_TRUE(card->token.empty());
  EXPECT_FALSE(r.m().overlay);
}

TEST(Agents, ScrollingKeysOfATallCard) {
  agentsRig r;
  auto card = newTokenCard("ana_bot", secretOf(token40), "http://h/mcp", false);
  r.m().overlay = card;
  (void)card->view(drawCtx(r.m()), 80, 12);
  // last holds the figures of the latest drawing. At 12 rows the card does not fit, so max is
  // above zero and the scroll hint appears.
  EXPECT_GT(card->last->max, 0);
  EXPECT_THAT(card->hints(), ElementsAre("d done", "↑↓ scroll"));
  r.keys({"G"});
  EXPECT_EQ(card->last->scroll, card->last->max);
  // The Home key is built from its key code here instead of from a name given to press.
  term::KeyPressMsg home;
  home.code = term::KeyHome;
  r.run->send(home);
  EXPECT_EQ(card->last->scroll, 0);
  EXPECT_EQ(card->wheelStep(), 3);
}

}  // namespace
}  // namespace nuvrel::tui::testing
