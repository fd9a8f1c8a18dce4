// The subscription toggle against the loopback test board, through the real service client.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "board/board.hpp"
#include "client/client.hpp"
#include "keystore/key.hpp"
#include "netdial/transport.hpp"
#include "client/errors.hpp"
#include "testutil/tempdir.hpp"
#include "tui/core/loaders.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_areas/areas_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;

// mira on the demo board: subscribed to the programming district and to s/cpp-async.
class BoardSubs : public ::testing::Test {
 protected:
  // Logs mira in through the real client and loads the zones and districts before a test starts,
  // since the messages under test name them by title.
  void SetUp() override {
    board = testboard::Board::Start({.seed = testutil::ReadFile(DEMO_SEED)}).value();
    auto key = keystore::GenerateEphemeral().value();
    ASSERT_TRUE(board->AddDevice("mira", key->PublicBase64()));
    auto api = client::New(board->URL(), "mira", key, 5s, netdial::SharedTransport(), nullptr, "", "").value();
    ASSERT_TRUE(api->Login(Context::Background()));
    Deps d;
    d.Handle = "mira";
    r = std::make_unique<rig>(std::move(d), api);
    r->run->run(cmdTaxonomy(m()));
    ASSERT_FALSE(m().districts.empty());
  }
  Model& m() { return r->m(); }
  void toggle(const subTarget& t) { r->run->run(toggleSub(m(), t)); }
  // Exactly one POST to the path; a toggle that was sent twice fails as well.
  bool posted(const std::string& path) { return board->Count("POST", path) == 1; }

  std::unique_ptr<testboard::Board> board;
  std::unique_ptr<rig> r;
};

TEST_F(BoardSubs, EachLevelIsSentAndNamesTheSubscriptionThatCoversIt) {
  // The toggles build on one another from the zone down, so their order matters: the next message
  // names Technology because this subscription now exists.
  toggle({.zone = true, .slug = "tech", .shown = "Technology"});
  EXPECT_EQ(m().status.text, "Subscribed to the whole zone Technology.");
  EXPECT_TRUE(posted("/v1/zones/tech/subscribe"));

  toggle({.slug = "hardware", .shown = "Hardware"});
  EXPECT_EQ(m().status.text, "Subscribed to Hardware. It is also covered by Technology.");
  EXPECT_TRUE(posted("/v1/districts/hardware/subscribe"));

  // The nuvrel list has to be loaded first, or placeText could not turn the slug cpp into the
  // title C++.
  r->run->run(cmdNuvrels(m(), "programming", false));
  toggle({.slug = "programming", .nuvrel = "cpp", .shown = placeText(m(), "programming", "cpp")});
  // The covering subscription here is the seeded one to the programming district.
  EXPECT_EQ(m().status.text, "Subscribed to Programming / C++. It is also covered by Programming.");
  EXPECT_TRUE(posted("/v1/districts/programming/nuvrels/cpp/subscribe"));

  r->run->run(cmdSubTree(m(), "programming", "cpp"));
  auto jobs = subRowKnown(m(), "cpp-jobs");
  ASSERT_TRUE(jobs);
  // Already held before its own toggle, through a wider subscription.
  EXPECT_TRUE(jobs->Held);
  toggle(subnuvrelTarget(*jobs));
  // Both the nuvrel and the district cover this subnuvrel by now; the message names the nearer
  // one.
  EXPECT_EQ(m().status.text, "Subscribed to s/cpp-jobs. It is also covered by Programming / C++.");
  EXPECT_TRUE(posted("/v1/subnuvrels/cpp-jobs/subscribe"));
  ASSERT_TRUE(m().subs && m().subs->loaded) << "each change reloads the subscriptions";
  EXPECT_TRUE(subnuvrelSubscribed(m(), "cpp-jobs"));
  EXPECT_TRUE(subnuvrelSubscribed(m(), "cpp-async")) << "seeded";
  EXPECT_TRUE(nuvrelSubscribed(m(), "programming", "cpp"));
}

TEST_F(BoardSubs, ASubnuvrelsThreadsAndDetailComeFromTheBoard) {
  auto l = newSubnuvrelThreadList(m(), "programming", "Programming", "cpp", "cpp-async");
  m().stack.push_back(l);
  // One init call must bring in both the thread page and the subnuvrel's detail.
  r->run->run(l->init(m()));
  EXPECT_EQ(board->Count("GET", "/v1/subnuvrels/cpp-async/threads"), 1u);
  ASSERT_TRUE(subOf(m(), "cpp-async").loaded);
  EXPECT_TRUE(subOf(m(), "cpp-async").d.New);
  ASSERT_EQ(l->rows.size(), 1u);
  // An unknown slug is remembered as not found, so it can be told apart from one that has not been
  // loaded.
  r->run->run(cmdSubDetail(m(), "no-such"));
  EXPECT_TRUE(subOf(m(), "no-such").notFound);
}

TEST_F(BoardSubs, AGoToSlugIsOnePathSegmentAndASearchTermOneParameter) {
  // Slugs that would change the path or add a query if they were pasted in raw: a parent step, a
  // second segment and a question mark.
  for (const std::string t : {"s/..", "s/a/b", "s/a?b=c"}) r->run->run(goSubnuvrel(m(), t));
  r->run->run(findSubnuvrels(m(), "s/a&b#c"));
  // The search goes out after a delay, so the runner's clock is moved on before the log is read.
  r->run->advance(300ms);
  int details = 0, found = 0;
  for (const auto& q : board->Log()) {
    if (q.path == "/v1/subnuvrels") {
      ++found;
      // The leading "s/" is dropped, and '&' and '#' are escaped so that they stay inside the one
      // parameter.
      EXPECT_EQ(q.query, "q=a%26b%23c");
    }
    if (!q.path.starts_with("/v1/subnuvrels/")) continue;
    ++details;
    // The prefix "/v1/subnuvrels/" is 15 characters long, so this is what follows it: the slug as
    // it went over the wire.
    const std::string rest = q.path.substr(15);
    EXPECT_EQ(rest.find('/'), std::string::npos) << q.path;
    EXPECT_NE(rest, "..") << q.path;
    EXPECT_TRUE(q.query.empty()) << q.target;
  }
  EXPECT_EQ(details, 3);
  EXPECT_EQ(found, 1);
  // The status comes from the last of the three slugs, shown as it was typed.
  EXPECT_EQ(m().status.text, "There is no subnuvrel s/a?b=c.");
}

TEST_F(BoardSubs, TheBoardChecksNamesAndKeepsWhatIsStartedEditedAndDeleted) {
  client::API& api = *m().d.API;
  const Context c = Context::Background();
  struct Case {
    std::string slug;
    bool available;
    std::string problem;
    size_t similar;
  };
  // A taken or reserved name is unavailable and has a problem; "cpp" is available although three
  // existing names resemble it.
  for (const Case& k : std::vector<Case>{{"cpp-async", false, "subnuvrel_taken", 0},
                                         {"staff", false, "reserved_name", 0},
                                         {"cpp", true, "", 3},
                                         {"tea-room", true, "", 0}}) {
    auto got = api.CheckSubnuvrelName(c, k.slug);
    ASSERT_TRUE(got) << k.slug;
    EXPECT_EQ(got->Available, k.available) << k.slug;
    EXPECT_EQ(got->Problem, k.problem) << k.slug;
    EXPECT_EQ(got->Similar.size(), k.similar) << k.slug;
  }
  auto made = api.CreateSubnuvrel(c, {.District = "programming", .Nuvrel = "cpp", .Slug = "tea-room", .Title = "Tea"});
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->CanManage);
  EXPECT_EQ(made->NuvrelTitle, "C++");
  // The name check called this slug available, but creating it without confirming the similar
  // names is refused.
  auto like = api.CreateSubnuvrel(c, {.District = "programming", .Nuvrel = "cpp", .Slug = "cpp"});
  ASSERT_FALSE(like);
  EXPECT_EQ(client::AsAPIError(like.error())->Code, "similar_subnuvrels");
  // The absent title must keep its value while the blurb changes.
  auto saved = api.PatchSubnuvrel(c, "tea-room", std::nullopt, std::string("Leaves"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Title, "Tea");
  EXPECT_EQ(saved->Blurb, "Leaves");
  auto search = api.SearchSubnuvrels(c, "tea", 0);
  ASSERT_TRUE(search);
  ASSERT_EQ(search->Subnuvrels.size(), 1u);
  // Rule 0 and an empty note are sent for a subnuvrel that still has content, which the board
  // refuses.
  auto full = api.DeleteSubnuvrel(c, "cpp-async", 0, "");
  ASSERT_FALSE(full);
  EXPECT_EQ(client::AsAPIError(full.error())->Code, "subnuvrel_not_empty");
  EXPECT_TRUE(api.DeleteSubnuvrel(c, "tea-room", 0, ""));
  // The deleted slug becomes free to use again.
  EXPECT_TRUE(api.CheckSubnuvrelName(c, "tea-room")->Available);
}

}  // namespace
}  // namespace nuvrel::tui::testing
