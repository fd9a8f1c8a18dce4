// Marketplace mandates over a fake service: granting and re-confirming through the MARKETPLACE
// modal, the changed-text retry, the modal put away while the grant is in flight, the waiting
// mandates announced once, and the switch for messages from agents.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/errors.hpp"
#include "term/messages.hpp"
#include "tui/agents/agents_screen.hpp"
#include "tui/agents/market.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The parse result is dereferenced without a check, so pass only names that ParseKeystroke
// accepts.
term::KeyPressMsg key(std::string_view name) { return term::KeyPressMsg{*term::ParseKeystroke(name)}; }

// Counted in milliseconds, as answer() wraps it. The expected status texts spell out the day, so a
// new value here needs new texts there.
constexpr int64_t kEnds = 1'700'000'000'000;  // 2023-11-14

// Mandates need the text in force; each refusal carries the next text, as a board that keeps
// changing it would.
struct mandateBoard : client::testkit::FakeAPI {
  // Grant and confirm share answer() and differ only in the recorded name, which is how the tests
  // tell which of the two calls the modal made.
  Result<client::Mandate> GrantMandate(const Context&, std::string_view agent, std::string_view v) override {
    return answer("GrantMandate", agent, v);
  }
  Result<client::Mandate> ConfirmMandate(const Context&, std::string_view agent, std::string_view v) override {
    return answer("ConfirmMandate", agent, v);
  }
  // The version offered here is fixed at a1 and ignores inForce. Setting inForce to b2 therefore
  // makes the text the modal loads out of date, and the first grant is refused.
  Result<client::AckSet> MarketplaceAck(const Context&) override {
    note("MarketplaceAck");
    client::AckSet s;
    s.Mandate = {.Kind = "mandate", .Text = "Your agent speaks for you.", .Agree = "", .Version = "a1"};
    return s;
  }
  Result<std::vector<client::Agent>> Agents(const Context&) override { return std::vector<client::Agent>{}; }
  Result<client::QuotaView> Quota(const Context&) override { return client::QuotaView{}; }
  // Marketplace stays unset until a setting has been stored, so the first toggle meets an account
  // with no recorded choice.
  Result<client::Me> Me(const Context&) override {
    note("Me");
    client::Me me;
    if (known) me.Marketplace = client::MarketplaceSettings{.AcceptAgentDMs = accepts};
    return me;
  }
  // The choice is kept so that the next Me reports it. Without that, a second toggle would again
  // see no setting and could not send the opposite.
  Result<client::MarketplaceSettings> SetMarketplaceSettings(const Context&, bool on) override {
    note(on ? "SetMarketplaceSettings on" : "SetMarketplaceSettings off");
    known = true;
    accepts = on;
    return client::MarketplaceSettings{.AcceptAgentDMs = on};
  }

  // The call is noted before the version is checked, so refused attempts show up in asked() as
  // well.
  Result<client::Mandate> answer(std::string op, std::string_view agent, std::string_view v) {
    note(op + " " + std::string(agent) + " " + std::string(v));
    // The refusal carries the version in force, which lets the modal retry: a call with a1 while
    // b2 is in force is refused and names b2.
    if (v != inForce) return std::unexpected(client::testkit::AckRequired("mandate", refusalText, inForce));
    // The switch comes after the check, so the call that triggers it still succeeds. With next set
    // to b2, a first call with a1 is accepted and a second one with a1 is refused.
    if (!next.empty()) inForce = next;
    client::Mandate m;
    m.ExpiresAt = client::Time(std::chrono::milliseconds(kEnds));
    m.Active = true;
    return m;
  }
  std::string inForce = "a1";
  std::string refusalText = "Read this again.";
  std::string next{};  // a change after the first accepted grant
  bool known = false, accepts = false;
};

agentRow agent(std::string handle, bool paused = false) {
  return agentRow{.Handle = handle, .Key = handle, .MandatePaused = paused};
}

struct mandRig : rig {
  mandRig() : rig({}, std::make_shared<mandateBoard>()) {
    m().offline = false;
    m().overlay.reset();
  }
  // The cast is unchecked and relies on the constructor having passed a mandateBoard. The
  // temporary pointer ends with the return, while the model's own d.API keeps the board alive
  // behind the reference.
  mandateBoard& api() { return *std::static_pointer_cast<mandateBoard>(m().d.API); }
  // Null means either that no overlay is open or that the open one is of another type.
  ackModal* modal() { return dynamic_cast<ackModal*>(m().overlay.get()); }
  // Matches on the start of the noted text, so "GrantMandate" finds "GrantMandate ana_bot a1". The
  // order of the calls is kept.
  std::vector<std::string> asked(std::string_view prefix) {
    std::vector<std::string> out;
    for (auto& c : api().calls()) {
      if (c.starts_with(prefix)) out.push_back(c);
    }
    return out;
  }
};

TEST(Mandate, AGrantReadsTheTextAgreesAndSaysUntilWhenAndHowToRevoke) {
  mandRig r;
  r.run->run(askMandate(r.m(), agent("ana_bot")));
  ASSERT_NE(r.modal(), nullptr);
  EXPECT_EQ(r.modal()->title(), "Before you let ana_bot list for you");
  EXPECT_FALSE(r.modal()->changed);
  EXPECT_THAT(r.run->text(), HasSubstr("[ I agree, grant the mandate ]"));
  EXPECT_THAT(r.run->text(), HasSubstr("Your agent speaks for you."));
  r.run->send(key("y"));
  // The version sent is the one that came with the text the modal showed.
  EXPECT_THAT(r.asked("GrantMandate"), ElementsAre("GrantMandate ana_bot a1"));
  EXPECT_EQ(r.m().overlay, nullptr);
  EXPECT_EQ(r.m().status.text,
            "ana_bot may now list for you in the marketplace until 2023-11-14. Revoke it any time with u.");

  // The text is remembered: the next grant asks nothing first.
  r.run->run(askMandate(r.m(), agent("bo_bot")));
  // Still one read after two modals, so the second opened from the remembered text.
  EXPECT_EQ(r.asked("MarketplaceAck").size(), 1u);
  r.run->send(key("n"));
  EXPECT_EQ(r.m().overlay, nullptr);
  EXPECT_EQ(r.m().status.text, "No mandate was granted.");
  EXPECT_EQ(r.asked("GrantMandate").size(), 1u);
  // The status text expected above names the key u, and this ties that letter to the binding of
  // keyStatus.
  EXPECT_EQ(keyOf(keyStatus), "u");
  EXPECT_EQ(keyOf(keyDown), "j");
}

TEST(Mandate, APausedMandateIsConfirmedAgainAndLeavesTheWaitingList) {
  mandRig r;
  noteMandatesToConfirm(r.m(), {"ana_bot", "bo_bot"});
  r.run->run(askMandate(r.m(), agent("ana_bot", true)));
  ASSERT_NE(r.modal(), nullptr);
  // No refusal has happened yet: the paused flag on the row is enough to present the text as
  // changed.
  EXPECT_TRUE(r.modal()->changed);
  EXPECT_TRUE(r.modal()->reconfirm);
  EXPECT_THAT(r.run->text(), HasSubstr("The acknowledgement has changed since you confirmed it."));
  r.run->send(key("enter"));
  EXPECT_THAT(r.asked("ConfirmMandate"), ElementsAre("ConfirmMandate ana_bot a1"));
  EXPECT_TRUE(r.asked("GrantMandate").empty());
  EXPECT_THAT(r.m().status.text, StartsWith("Confirmed: "));
  EXPECT_EQ(r.m().status.text, "Confirmed: ana_bot may list for you in the marketplace again, until 2023-11-14.");
  // Only the confirmed agent leaves the list; bo_bot still waits.
  EXPECT_THAT(r.m().mand->mandConfirm, ElementsAre("bo_bot"));
}

TEST(Mandate, AChangedTextIsShownOnceMoreThenTheRefusalIsAnError) {
  mandRig r;
  r.api().inForce = "b2";  // changed after the modal loaded "a1"
  r.run->run(askMandate(r.m(), agent("ana_bot")));
  r.run->send(key("y"));
  ASSERT_NE(r.modal(), nullptr);
  EXPECT_TRUE(r.modal()->changed);
  EXPECT_TRUE(r.modal()->retried);
  EXPECT_FALSE(r.modal()->busy);
  EXPECT_EQ(r.modal()->version, "b2");
  // The remembered text is replaced too, not just the modal's copy, so a later grant would not
  // start from a1 again.
  EXPECT_EQ(r.m().mand->acks->Mandate.Version, "b2");
  EXPECT_THAT(r.run->text(), HasSubstr("Read this again."));

  r.api().inForce = "c3";  // and again
  r.run->send(key("y"));
  ASSERT_NE(r.modal(), nullptr);
  EXPECT_FALSE(r.modal()->busy);
  EXPECT_FALSE(r.modal()->errText.empty());
  // The second refusal names c3, but a modal that has already retried keeps b2 and shows an error.
  // There are two calls in all, one with a1 and one with b2.
  EXPECT_EQ(r.modal()->version, "b2");
  EXPECT_THAT(r.asked("GrantMandate"),
              ElementsAre("GrantMandate ana_bot a1", "GrantMandate ana_bot b2"));
}

TEST(Mandate, ARefusalWithoutTextIsAskedForAgainAtTheNextGrant) {
  mandRig r;
  r.api().inForce = "b2";
  r.api().refusalText = "";
  r.run->run(askMandate(r.m(), agent("ana_bot")));
  r.run->send(key("y"));
  ASSERT_NE(r.modal(), nullptr);
  EXPECT_EQ(r.modal()->errText,
            "The board sent an acknowledgement this client cannot show, so no mandate was granted.");
  r.run->send(key("esc"));
  r.run->run(askMandate(r.m(), agent("ana_bot")));
  ASSERT_NE(r.modal(), nullptr);
  // The second read shows that the refused text was dropped from memory. Had it been kept, this
  // count would be 1, as after the two grants in the first test.
  EXPECT_EQ(r.asked("MarketplaceAck").size(), 2u);
  EXPECT_EQ(r.modal()->version, "a1");
  EXPECT_THAT(r.run->text(), HasSubstr("Your agent speaks for you."));
}

TEST(Mandate, EscWhileTheGrantIsInFlightLeavesTheResultToSpeak) {
  mandRig r;
  r.run->run(askMandate(r.m(), agent("ana_bot")));
  // Unlike send, feed leaves the grant's result outstanding until settle() below, and that gap is
  // what lets the test see the busy modal.
  r.run->feed(key("y"));
  ASSERT_NE(r.modal(), nullptr);
  EXPECT_TRUE(r.modal()->busy);
  EXPECT_THAT(r.run->text(), HasSubstr("Granting…"));
  for (const char* k : {"n", "y", "enter"}) {
    r.run->feed(key(k));
    EXPECT_NE(r.modal(), nullptr) << k << " does nothing while busy";
  }
  // Esc closes the modal without calling the grant back. Saying that no mandate was granted would
  // then be false, since the result still arrives and reports success.
  r.run->feed(key("esc"));
  EXPECT_EQ(r.m().overlay, nullptr);
  EXPECT_NE(r.m().status.text, "No mandate was granted.");
  r.run->settle();
  EXPECT_EQ(r.m().status.text,
            "ana_bot may now list for you in the marketplace until 2023-11-14. Revoke it any time with u.");
}

TEST(Mandate, WaitingMandatesAreAnnouncedOnce) {
  struct {
    const char* what;
    std::vector<std::string> handles;
    std::vector<std::string> kept;
    std::string notice;
  } cases[] = {
      {"one", {"ana_bot"}, {"ana_bot"}, "ana_bot's marketplace mandate is paused"},
      {"two", {"ana_bot", "bo_bot"}, {"ana_bot", "bo_bot"}, "2 of your agents' marketplace mandates are paused"},
      {"a handle that cleans to nothing", {"", "bo_bot"}, {"bo_bot"}, "bo_bot's marketplace mandate is"},
      {"none", {}, {}, ""},
  };
  // A new rig for each row, because the announcement is made once per run and a shared model would
  // stay silent after the first row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mandRig r;
    noteMandatesToConfirm(r.m(), c.handles);
    EXPECT_EQ(r.m().mand->mandConfirm, c.kept);
    if (c.notice.empty()) {
      EXPECT_EQ(r.m().status.text, "");
      // The row without handles stops here, as the checks below need an announcement to have been
      // made already.
      continue;
    }
    EXPECT_THAT(r.m().status.text, HasSubstr(c.notice));
    EXPECT_THAT(r.m().status.text, HasSubstr("Press g a, then a on the agent."));
    // Cleared so that any text found after the next call must be a second announcement.
    r.m().status = {};
    noteMandatesToConfirm(r.m(), {"ana_bot", "bo_bot", "cy_bot"});
    EXPECT_EQ(r.m().status.text, "") << "once per run";
    // Three and not four or five: the new list replaces the old one, and is stored even when
    // nothing is announced.
    EXPECT_EQ(r.m().mand->mandConfirm.size(), 3u) << "the list follows the account";
  }
}

TEST(AgentDMs, TheSwitchSendsTheOppositeEachTime) {
  mandRig r;
  std::vector<paletteCmd> cmds = agentDMCommands(r.m());
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].name, "toggle messages from agents");
  // The same command object runs twice, so it has to find out the current setting when it runs,
  // not when it was built. An unset choice counts as off, which makes the first run send on.
  r.run->run(doCmd(cmds[0], r.m()));
  EXPECT_EQ(r.m().status.text, "You now accept marketplace messages from agents.");
  r.run->run(doCmd(cmds[0], r.m()));
  EXPECT_EQ(r.m().status.text, "You no longer accept marketplace messages from agents.");
  EXPECT_THAT(r.asked("SetMarketplaceSettings"),
              ElementsAre("SetMarketplaceSettings on", "SetMarketplaceSettings off"));
  // One Me per toggle: the opposite is worked out from what the board reports at that moment.
  EXPECT_EQ(r.asked("Me").size(), 2u);
}

}  // namespace
}  // namespace nuvrel::tui::testing
