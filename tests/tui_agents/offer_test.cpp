// The add-an-agent offer after joining: what blocks it, the cache marker that keeps it to once, its
// texts, and its two choices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "term/messages.hpp"
#include "tui/agents/agents.hpp"
#include "tui/agents/agents_screen.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/rows_agents.hpp"
#include "tui/setup/setup.hpp"
#include "tui/setup/welcome.hpp"
#include "testutil/tempdir.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::HasSubstr;

// The pair is used first, then limit, the reverse of the order in which Counter is filled below:
// {1, 3} means one agent of three. Without a pair the "agents" counter is absent, which is not the
// same as a limit of zero.
client::QuotaView quota(std::string cls, std::optional<std::pair<int64_t, int64_t>> agents) {
  client::QuotaView q;
  q.Class = std::move(cls);
  if (agents) q.Counters["agents"] = client::Counter{.Limit = agents->second, .Used = agents->first};
  return q;
}

// A base of its own, listed before rig, because bases are built in that order and deps() needs
// dir.path while rig is being built. It is also destroyed after rig, so the folder outlasts the
// model that uses it.
struct dirHolder {
  testutil::TempDir dir{"tui-offer"};
};

// A joined member's model with its cache in a folder (or in memory), the offer owed.
struct offerRig : dirHolder, rig {
  explicit offerRig(bool memory = false) : rig(deps(memory)) {
    m().overlay.reset();
    m().welcome.reset();  // the first start's welcome card, already closed
    m().agentInfo.emplace(agentRules{.handleSuffix = "_bot", .maxPerSponsor = 3, .known = true});
    m().agentOfferPending = true;
  }
  Deps deps(bool memory) {
    Deps d;
    d.NoWelcome = false;
    auto store = memory ? cache::Cache::NewMemory(0) : cache::Cache::New(dir.path / "cache", 0).value();
    d.Layer = std::make_shared<cache::Layer>(store, nullptr);
    return d;
  }
  // Must agree with the folder given to the cache in deps() and with the name the offer is stored
  // under, since the tests both read and overwrite this file.
  std::filesystem::path marker() const { return dir.path / "cache" / "agent-offer-seen.json"; }
  // The flag is needed because welcome also holds the card of the first start.
  bool offered() { return m().welcome && m().welcome->offer; }
};

// The rows show that a board maximum of 0 blocks only once the rules are known, that the case of
// the class does not matter, and that a used count equal to the limit blocks: 1 of 1 does, 0 of 1
// does not. An agent is blocked even with room left.
TEST(AgentOffer, WhatBlocksIt) {
  struct {
    const char* what;
    int64_t max;
    bool known;
    std::optional<client::QuotaView> q;  // none: not arrived
    bool blocked;
  } cases[] = {
      {"the board allows none", 0, true, quota("HUMAN", std::pair{0, 3}), true},
      {"the board allows none, no quota yet", 0, true, std::nullopt, true},
      {"rules not known yet", 0, false, std::nullopt, false},
      {"no quota yet", 3, true, std::nullopt, false},
      {"human, 1 of 1", 3, true, quota("human", std::pair{1, 1}), true},
      {"human, 0 of 1", 3, true, quota("human", std::pair{0, 1}), false},
      {"an agent", 3, true, quota("AGENT", std::pair{0, 1}), true},
      {"no class, no counter", 3, true, quota("", std::nullopt), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    offerRig r;
    r.m().agentInfo->maxPerSponsor = c.max;
    r.m().agentInfo->known = c.known;
    if (c.q) onAgentOfferQuota(r.m(), agentOfferQuotaMsg{.q = *c.q});
    EXPECT_EQ(agentOfferBlocked(r.m()), c.blocked);
  }
  offerRig r;
  // The quota says AGENT, which would block if it were read, so a false result shows that the
  // error makes the whole message ignored.
  onAgentOfferQuota(r.m(), agentOfferQuotaMsg{.q = quota("AGENT", std::nullopt), .err = errors::New("down")});
  EXPECT_FALSE(agentOfferBlocked(r.m())) << "a failed quota is no quota";
}

TEST(AgentOffer, ShowsOnceAndTheMarkerKeepsItSo) {
  offerRig r;
  maybeAgentOffer(r.m());
  ASSERT_TRUE(r.offered());
  EXPECT_FALSE(r.m().agentOfferPending);
  // The marker is written when the card is shown, before either choice is made, so leaving with
  // esc still counts as seen.
  EXPECT_THAT(testutil::ReadFile(r.marker()), HasSubstr(R"("data":{"seen":true})"));
  EXPECT_THAT(r.run->text(), HasSubstr("[ Add an agent ]"));
  r.run->send(term::KeyPressMsg{*term::ParseKeystroke("esc")});
  EXPECT_FALSE(r.m().welcome);

  // The next start finds the marker.
  r.m().agentOfferPending = true;
  maybeAgentOffer(r.m());
  EXPECT_FALSE(r.m().welcome);
  // The debt is cleared even though nothing was shown.
  EXPECT_FALSE(r.m().agentOfferPending);

  // A damaged marker counts as not seen.
  testutil::WriteFile(r.marker(), "{\"v\":2,\"saved_at\":1,\"data\":{\"seen\":tr");
  r.m().agentOfferPending = true;
  maybeAgentOffer(r.m());
  EXPECT_TRUE(r.offered());
}

TEST(AgentOffer, WhatKeepsItAwayForTheRun) {
  {
    SCOPED_TRACE("in memory");
    // A memory cache leaves no marker for the next start, so the offer is dropped instead of
    // coming back at every start.
    offerRig r(true);
    maybeAgentOffer(r.m());
    EXPECT_FALSE(r.m().welcome);
    EXPECT_FALSE(r.m().agentOfferPending);
  }
  {
    SCOPED_TRACE("welcome cards off");
    offerRig r;
    r.m().d.NoWelcome = true;
    maybeAgentOffer(r.m());
    EXPECT_FALSE(r.m().welcome);
    // No marker, so a later run with the cards on can still make the offer.
    EXPECT_FALSE(std::filesystem::exists(r.marker()));
  }
  {
    SCOPED_TRACE("an overlay open, then closed");
    offerRig r;
    r.m().overlay = std::make_shared<fakeForm>();
    maybeAgentOffer(r.m());
    EXPECT_FALSE(r.m().welcome);
    r.m().overlay.reset();
    // The overlay is gone by now, so only the debt cleared by the first call can explain why
    // nothing shows.
    maybeAgentOffer(r.m());
    EXPECT_FALSE(r.m().welcome) << "dropped for this run";
    EXPECT_FALSE(std::filesystem::exists(r.marker()));
  }
  {
    SCOPED_TRACE("blocked");
    offerRig r;
    onAgentOfferQuota(r.m(), agentOfferQuotaMsg{.q = quota("HUMAN", std::pair{3, 3})});
    maybeAgentOffer(r.m());
    EXPECT_FALSE(r.m().welcome);
    EXPECT_FALSE(std::filesystem::exists(r.marker()));
  }
}

TEST(AgentOffer, TextsAndChoices) {
  offerRig r;
  // The blocks are built anew on each call, so the second text reflects the suffix cleared in
  // between.
  auto first = [&] { return agentOfferBlocks(r.m()).at(0).text; };
  EXPECT_THAT(first(), HasSubstr("It gets its own handle ending in _bot, is marked [AGENT]"));
  r.m().agentInfo->handleSuffix.clear();
  EXPECT_THAT(first(), HasSubstr("It gets its own handle, is marked [AGENT] on everything it writes"));
  EXPECT_THAT(first(), HasSubstr("You can add it to the board now."));

  // The long sentence is exactly 62 characters, so it just fits a window 62 wide. At 61 the short
  // one takes its place.
  for (auto [w, text] : {std::pair{62, "You can add an agent any time: press : and run agents, or g a."},
                         std::pair{61, "Add an agent later: g a, or : agents"}}) {
    SCOPED_TRACE(w);
    r.run->send(term::WindowSizeMsg{w, 24});
    openAgentOffer(r.m());
    // Moves from "Add an agent" to the second choice. Without this key, enter opens the form, as
    // it does further down.
    r.run->send(term::KeyPressMsg{*term::ParseKeystroke("right")});
    r.run->send(term::KeyPressMsg{*term::ParseKeystroke("enter")});
    EXPECT_FALSE(r.m().welcome);
    EXPECT_EQ(r.m().status.text, text);
  }

  // Set before the form is opened, because its two editors take their maximum lengths from these
  // limits.
  r.m().limits.HandleMax = 24;
  r.m().limits.BlurbMax = 160;
  openAgentOffer(r.m());
  r.run->send(term::KeyPressMsg{*term::ParseKeystroke("enter")});
  EXPECT_FALSE(r.m().welcome);
  auto* form = dynamic_cast<sponsorForm*>(r.m().overlay.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->handleEd.max, 24);
  EXPECT_EQ(form->bioEd.max, 160);
}

// A bio longer than its two rows says that the rest of it lies above them.
TEST(AgentOffer, ALongBioSaysWhereItsHiddenLinesLie) {
  offerRig r;
  r.m().limits.BlurbMax = 300;
  openAgentOffer(r.m());
  r.run->send(term::KeyPressMsg{*term::ParseKeystroke("enter")});
  auto* form = dynamic_cast<sponsorForm*>(r.m().overlay.get());
  ASSERT_NE(form, nullptr);
  // Moves from the handle to the bio, so that the paste lands there.
  r.run->send(term::KeyPressMsg{*term::ParseKeystroke("tab")});
  r.run->send(term::PasteMsg{std::string(250, 'x')});
  const std::string shown = r.run->text();
  EXPECT_THAT(shown, HasSubstr("Bio (optional, one line)"));
  // 300 allowed less 250 pasted leaves 50. The arrow points up because the view follows the cursor
  // to the end of the text.
  EXPECT_THAT(shown, HasSubstr("↑ more  50 left"));
}

}  // namespace
}  // namespace nuvrel::tui::testing
