#include "cache/layer.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "cache/fixture.hpp"
#include "cache/records.hpp"
#include "cache/store.hpp"
#include "client/errors.hpp"

namespace nuvrel::cache {
namespace {

using namespace testing;
using std::chrono::milliseconds;

Error netError() { return errors::Make<client::NetError>("GET /v1/board", errors::New("connection refused"), false); }
Error apiError(int status) {
  auto e = std::make_shared<client::APIError>();
  e->Status = status;
  e->Code = "http_" + std::to_string(status);
  return Error(e);
}

// The board as the layer sees it: answers scripted per test, calls counted.
struct FakeAPI : API {
  std::function<Result<client::BoardInfo>()> board;
  std::function<Result<client::Thread>(int64_t)> thread;
  int calls = 0;
  Result<client::BoardInfo> Board(const Context&) override {
    ++calls;
    return board();
  }
  Result<client::Thread> Thread(const Context&, int64_t id) override {
    ++calls;
    return thread(id);
  }
};

struct LayerTest : ::testing::Test {
  ScratchHome home;
  std::shared_ptr<Cache> c = Cache::Open((home.path / "root").string(), "https://b.example", "ann", 0).value();
  std::shared_ptr<FakeAPI> api = std::make_shared<FakeAPI>();
  Layer layer{c, api};
  SavedTime clock{milliseconds(1700000000123)};

  void SetUp() override {
    c->SetClock([this] { return clock; });
  }
  void answer(std::string name) {
    api->board = [name] { return sampleBoard(name); };
  }
  void fail(Error err) {
    api->board = [err]() -> Result<client::BoardInfo> { return errors::Fail(err); };
  }
};

TEST_F(LayerTest, FreshAnswerIsKeptAndReturnedFresh) {
  answer("fresh");
  auto got = layer.RefreshBoard(Context::Background());
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Value.Name, "fresh");
  EXPECT_FALSE(got->FromCache);
  EXPECT_FALSE(got->Offline);
  EXPECT_EQ(got->SavedAt, clock);
  EXPECT_EQ(c->Board()->Value.Name, "fresh");
}

TEST_F(LayerTest, OutOfReachGivesTheKeptAnswerWithItsSavedTime) {
  answer("kept");
  ASSERT_TRUE(layer.RefreshBoard(Context::Background()));
  const SavedTime saved = clock;
  clock += milliseconds(60000);
  const Error down[] = {netError(), errors::Wrap(netError(), "sign-in: wrapped"),
                        errors::Make<client::ServerUnavailableError>("timed out")};
  for (const auto& err : down) {
    fail(err);
    auto got = layer.RefreshBoard(Context::Background());
    ASSERT_TRUE(got) << err.text();
    EXPECT_EQ(got->Value.Name, "kept");
    EXPECT_TRUE(got->FromCache);
    EXPECT_TRUE(got->Offline);
    EXPECT_EQ(got->SavedAt, saved);
  }
}

TEST_F(LayerTest, RefusalsAndCancellationNeverFallBack) {
  answer("kept");
  ASSERT_TRUE(layer.RefreshBoard(Context::Background()));
  const std::string before = slurp(c->Dir() / "board.json");
  for (int status : {404, 503, 429}) {
    fail(apiError(status));
    auto got = layer.RefreshBoard(Context::Background());
    ASSERT_FALSE(got);
    ASSERT_NE(client::AsAPIError(got.error()), nullptr);
    EXPECT_EQ(client::AsAPIError(got.error())->Status, status);
  }
  EXPECT_EQ(slurp(c->Dir() / "board.json"), before);

  auto ctx = Context::Background().WithCancel();
  ctx.Cancel();
  const Error cancelled = errors::Make<client::NetError>("GET /v1/board", Canceled, false);
  fail(cancelled);
  auto got = layer.RefreshBoard(ctx);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().node(), cancelled.node());
}

TEST_F(LayerTest, OutOfReachWithNothingKeptReturnsTheErrorUnchanged) {
  const Error err = netError();
  fail(err);
  auto got = layer.RefreshBoard(Context::Background());
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().node(), err.node());
}

TEST_F(LayerTest, AFailedStoreIsNotReported) {
  answer("fresh");
  ASSERT_TRUE(c->Destroy());
  spit(c->Dir(), "a file where the folder was");
  auto got = layer.RefreshBoard(Context::Background());
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Value.Name, "fresh");
  fail(netError());
  EXPECT_FALSE(layer.RefreshBoard(Context::Background()));
}

TEST_F(LayerTest, ThreadIsKeptUnderItsOwnID) {
  api->thread = [](int64_t) { return sampleThread(8); };
  ASSERT_TRUE(layer.RefreshThread(Context::Background(), 7));
  EXPECT_TRUE(c->Thread(8));
  api->thread = [](int64_t) -> Result<client::Thread> { return errors::Fail(netError()); };
  EXPECT_FALSE(layer.RefreshThread(Context::Background(), 7));
  auto got = layer.RefreshThread(Context::Background(), 8);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Value, sampleThread(8));
  EXPECT_TRUE(got->Offline);
}

TEST(Layer, MemoryStoreAndNoStoreBehave) {
  auto api = std::make_shared<FakeAPI>();
  Layer mem{Cache::NewMemory(0), api};
  api->board = [] { return sampleBoard("m"); };
  ASSERT_TRUE(mem.RefreshBoard(Context::Background()));
  api->board = []() -> Result<client::BoardInfo> { return errors::Fail(netError()); };
  auto got = mem.RefreshBoard(Context::Background());
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->Offline);

  Layer none{nullptr, api};
  EXPECT_FALSE(none.RefreshBoard(Context::Background()));
  api->board = [] { return sampleBoard("n"); };
  EXPECT_EQ(none.RefreshBoard(Context::Background())->Value.Name, "n");
}

}  // namespace
}  // namespace nuvrel::cache
