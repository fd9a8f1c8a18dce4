// The test board's nuvrel writes through the real service client: the district's steward and
// staff keep its nuvrels, other members are refused, and a nuvrel with threads goes only when
// staff move them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "board/board.hpp"
#include "client/client.hpp"
#include "client/errors.hpp"
#include "keystore/key.hpp"
#include "netdial/transport.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// The demo board's programming district: steward teo, nuvrels cpp (with threads) and market.
class BoardNuvrels : public ::testing::Test {
 protected:
  // Starts a freshly seeded board and drops the one before it. A test may call this again to undo
  // its changes.
  void SetUp() override { board = testboard::Board::Start({.seed = testutil::ReadFile(DEMO_SEED)}).value(); }

  // Makes a new key, registers it as a device of the handle and logs in with it. Registration must
  // come first, since the login relies on the board knowing the key.
  std::shared_ptr<client::API> as(const std::string& handle) {
    auto key = keystore::GenerateEphemeral().value();
    EXPECT_TRUE(board->AddDevice(handle, key->PublicBase64()));
    auto api = client::New(board->URL(), handle, key, 5s, netdial::SharedTransport(), nullptr, "", "").value();
    EXPECT_TRUE(api->Login(ctx));
    return api;
  }
  std::vector<std::string> slugs(client::API& api) {
    std::vector<std::string> out;
    auto d = api.District(ctx, "programming");
    // A failed read becomes one bracketed element, so the list comparison fails and prints the
    // reason.
    if (!d) return {"<" + d.error().text() + ">"};
    for (const auto& n : d->Nuvrels) out.push_back(n.Slug);
    return out;
  }
  // The refusal's code; "ok" when the call went through.
  template <class R>
  static std::string code(const R& r) {
    if (r) return "ok";
    // An error that did not come from the service has no code and is given as its text.
    const auto* e = errors::as<client::APIError>(r.error());
    return e ? e->Code : r.error().text();
  }

  Context ctx = Context::Background();
  std::unique_ptr<testboard::Board> board;
};

TEST_F(BoardNuvrels, TheStewardAndStaffKeepTheNuvrelsAndOthersAreRefused) {
  for (const std::string who : {"teo", "board_team"}) {
    // Each member starts from cpp and market alone. The client is made after this, because it is
    // bound to the URL of the board it was built for.
    SetUp();
    auto api = as(who);
    auto made = api->CreateNuvrel(ctx, "programming", "rust", "Rust", "All things Rust");
    ASSERT_TRUE(made) << who;
    EXPECT_EQ(made->Title, "Rust");
    EXPECT_EQ(code(api->CreateNuvrel(ctx, "programming", "rust", "Again", "x")), "slug_taken") << who;
    // The complete order is sent, including the nuvrels that keep their relative places.
    auto order = api->ReorderNuvrels(ctx, "programming", {"rust", "cpp", "market"});
    ASSERT_TRUE(order) << who;
    ASSERT_EQ(order->size(), 3u);
    EXPECT_EQ((*order)[1].ThreadCount, 6) << "the answer counts each nuvrel's threads";
    EXPECT_THAT(slugs(*api), ElementsAre("rust", "cpp", "market")) << who;
    auto patched = api->PatchNuvrel(ctx, "programming", "rust", std::nullopt, "Rust, mostly");
    ASSERT_TRUE(patched) << who;
    EXPECT_EQ(patched->Title, "Rust") << "an absent title stays";
    EXPECT_EQ(patched->Blurb, "Rust, mostly");
    // No move of threads is needed here, as the new nuvrel has none.
    EXPECT_TRUE(api->DeleteNuvrel(ctx, "programming", "rust", false)) << who;
    EXPECT_THAT(slugs(*api), ElementsAre("cpp", "market")) << who;
  }
  SetUp();
  auto mira = as("mira");
  EXPECT_EQ(code(mira->CreateNuvrel(ctx, "programming", "rust", "Rust", "x")), "forbidden");
  EXPECT_EQ(code(mira->ReorderNuvrels(ctx, "programming", {"market", "cpp"})), "forbidden");
  EXPECT_EQ(code(mira->DeleteNuvrel(ctx, "programming", "market", false)), "forbidden");
  // The three refused writes must have left the nuvrels and their order untouched.
  EXPECT_THAT(slugs(*mira), ElementsAre("cpp", "market"));
}

TEST_F(BoardNuvrels, ANuvrelWithThreadsGoesOnlyWhenStaffMoveThem) {
  auto teo = as("teo");
  // Asks for the move and is refused all the same: the right to move threads is the staff's, not
  // the steward's.
  EXPECT_EQ(code(teo->DeleteNuvrel(ctx, "programming", "cpp", true)), "nuvrel_not_empty")
      << "the steward may not move threads";
  auto staff = as("board_team");
  // Staff are refused too unless they ask for the move.
  EXPECT_EQ(code(staff->DeleteNuvrel(ctx, "programming", "cpp", false)), "nuvrel_not_empty");
  ASSERT_TRUE(staff->DeleteNuvrel(ctx, "programming", "cpp", true));
  EXPECT_THAT(slugs(*staff), ElementsAre("market"));
  // Counts requests, not deletions: two were refused and one went through.
  EXPECT_EQ(board->Count("DELETE", "/v1/districts/programming/nuvrels/cpp"), 3u);
}

}  // namespace
}  // namespace nuvrel::tui::testing
