// The footer of the list screens: an empty list offers no key that needs an item, and a footer
// short of room keeps a list's keys for its own items before the keys lists share.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/records.hpp"
#include "tui/agents/agents_screen.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_core/fixture.hpp"
#include "tui_list/list_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A board with nothing in it: every list it is asked for comes back empty.
struct emptyBoard : client::testkit::FakeAPI {
  Result<std::vector<client::Zone>> Zones(const Context&) override { return std::vector<client::Zone>{}; }
  Result<std::vector<client::District>> Districts(const Context&, std::string_view) override {
    return std::vector<client::District>{};
  }
  Result<client::ConversationPage> Conversations(const Context&, std::string_view, int64_t) override {
    return client::ConversationPage{};
  }
  Result<client::PresenceList> Presence(const Context&) override { return client::PresenceList{}; }
  Result<std::vector<client::Followed>> Following(const Context&) override { return std::vector<client::Followed>{}; }
  Result<client::RepliesPage> Replies(const Context&, std::string_view, int64_t) override {
    return client::RepliesPage{};
  }
  Result<std::vector<client::Notice>> Notices(const Context&) override { return std::vector<client::Notice>{}; }
  Result<client::ModLogPage> ModLog(const Context&, std::string_view, int64_t) override { return client::ModLogPage{}; }
  Result<std::vector<client::Mute>> Mutes(const Context&) override { return std::vector<client::Mute>{}; }
  Result<std::vector<client::Block>> Blocks(const Context&) override { return std::vector<client::Block>{}; }
  Result<std::vector<client::Agent>> Agents(const Context&) override { return std::vector<client::Agent>{}; }
  Result<client::InviteList> Invites(const Context&) override { return client::InviteList{}; }
};

std::vector<std::string> placedHints(Model& m) {
  std::vector<std::string> out;
  for (const auto& s : footerHints(m)) out.push_back(s.text);
  return out;
}

TEST(ListFooter, AnEmptyListOffersNoKeyThatNeedsAnItem) {
  struct Case {
    std::string letter;              // after g
    std::string name;                // the screen it opens
    std::vector<std::string> hints;  // its footer: the keys it shows always, the move key among them
  };
  const std::vector<Case> cases{
      {"m", "MAIL", {"esc/← back", "↑↓ move", "n new", "g go", "? help"}},
      {"w", "WHO", {"esc/← back", "↑↓ move", "n new", "g go", "? help"}},
      {"f", "FOLLOWING", {"esc/← back", "↑↓ move", "g go", "? help"}},
      {"p", "REPLIES", {"esc/← back", "↑↓ move", "n new", "g go", "? help"}},
      {"u", "MUTES", {"esc/← back", "↑↓ move", "n add", "g go", "? help"}},
      {"n", "NOTICES", {"esc/← back", "↑↓ move", "n new", "g go", "? help"}},
      {"l", "MOD LOG", {"esc/← back", "↑↓ move", "n new", "g go", "? help"}},
      {"a", "AGENTS", {"esc/← back", "↑↓ move", "n sponsor", "g go", "? help"}},
      {"v", "INVITES", {"esc/← back", "↑↓ move", "g go", "? help"}},
      {"b", "BROWSE", {"esc/← back", "↑↓ move", "n new", "g go", "? help"}},
  };
  for (const auto& c : cases) {
    rig r({}, std::make_shared<emptyBoard>());
    Model& m = r.m();
    r.run->run(runGoto(m, c.letter));
    ASSERT_EQ(top(m).name(), c.name) << c.letter;
    EXPECT_THAT(top(m).hints(m), ElementsAreArray(c.hints)) << c.name;
  }
}

TEST(ListFooter, ShortOfRoomAListKeepsTheKeysForItsOwnItems) {
  rig r;
  Model& m = r.m();
  nuvrelState& st = zst(m, "garden");
  st.loaded = true;
  st.rows = {{.Slug = "market", .Title = "Market", .Market = true}, {.Slug = "seeds", .Title = "Seeds"}};
  auto l = newNuvrelThreadList(m, "garden", "Garden", "market");
  m.stack.push_back(l);
  l->reload(m);
  l->update(m, page(*l, pageOf(1, 3), true));
  r.run->send(term::WindowSizeMsg{80, 24});
  // The listing filters stay; the tag, the nuvrel and the keys of every screen give way.
  EXPECT_THAT(placedHints(m),
              ElementsAre("esc/← back", "enter/→ open", "n new", "↑↓ move", "s sort", "u status", "$ price", "? help"));

  auto a = std::make_shared<agentsScreen>();
  a->rows = {agentRow{.Handle = "helper"}};
  a->loaded = true;
  m.stack.push_back(a);
  r.run->send(term::WindowSizeMsg{80, 24});
  EXPECT_THAT(placedHints(m), Contains("u end mandate")) << "the selected agent's keys before n sponsor";
}

}  // namespace
}  // namespace nuvrel::tui::testing
