// The layer over the real service client and a real store, against the loopback test board.
#include "cache/client_api.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "board/board.hpp"
#include "cache/fixture.hpp"
#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/client.hpp"
#include "client/errors.hpp"
#include "client/json.hpp"
#include "keystore/key.hpp"
#include "netdial/transport.hpp"

namespace nuvrel::cache {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// What one layer call gave, with its value as JSON so that answers of any type compare.
struct Outcome {
  // Set when the call failed; the other three fields then keep their defaults, so a caller looks
  // at this one first.
  Error err;
  std::string value;
  bool fromCache = false;
  bool offline = false;
};

// Flattens a typed result so that operations with different answer types fit one table. The value
// is encoded to JSON, which lets a fresh and a kept answer be compared as plain strings.
template <class T>
Outcome outcome(const Result<Entry<T>>& r) {
  Outcome out;
  if (!r) {
    out.err = r.error();
    return out;
  }
  out.value = client::json::Encode(r->Value);
  out.fromCache = r->FromCache;
  out.offline = r->Offline;
  return out;
}

// Every refresh operation with the request it must send; keys from the board's seed fixture.
struct Op {
  std::string target;
  // Takes the layer as an argument rather than capturing one, so the same table serves every layer
  // a test builds.
  std::function<Outcome(const Layer&)> run;
};

// At namespace scope, so the lambdas in the table can use it without a capture.
const Context background = Context::Background();

const std::vector<Op>& ops() {
  // Built once and returned by reference, so its order is the same on each pass. The first test
  // relies on this when it matches answers to operations by position.
  static const std::vector<Op> all = {
      {"/v1/board", [](const Layer& l) { return outcome(l.RefreshBoard(background)); }},
      {"/v1/zones", [](const Layer& l) { return outcome(l.RefreshZones(background)); }},
      {"/v1/districts?zone=tech", [](const Layer& l) { return outcome(l.RefreshDistricts(background, "tech")); }},
      {"/v1/feed", [](const Layer& l) { return outcome(l.RefreshFeed(background, "")); }},
      {"/v1/districts/programming/threads?sort=top",
       [](const Layer& l) { return outcome(l.RefreshDistrictThreads(background, "programming", "top")); }},
      {"/v1/threads/1", [](const Layer& l) { return outcome(l.RefreshThread(background, 1)); }},
      {"/v1/dms", [](const Layer& l) { return outcome(l.RefreshConversations(background)); }},
      {"/v1/dms/7/messages", [](const Layer& l) { return outcome(l.RefreshConvMessages(background, 7)); }},
      {"/v1/mutes", [](const Layer& l) { return outcome(l.RefreshMutes(background)); }},
      {"/v1/agents", [](const Layer& l) { return outcome(l.RefreshAgents(background)); }},
      {"/v1/users/Teo", [](const Layer& l) { return outcome(l.RefreshProfile(background, "Teo")); }},
      {"/v1/rules", [](const Layer& l) { return outcome(l.RefreshRules(background)); }},
      {"/v1/mod-log", [](const Layer& l) { return outcome(l.RefreshModLog(background)); }},
      {"/v1/me/notices", [](const Layer& l) { return outcome(l.RefreshNotices(background)); }},
      {"/v1/threads?sort=recent", [](const Layer& l) { return outcome(l.RefreshDiscover(background, "recent")); }},
      {"/v1/me/following/activity", [](const Layer& l) { return outcome(l.RefreshActivity(background)); }},
      {"/v1/me/following", [](const Layer& l) { return outcome(l.RefreshFollowing(background)); }},
      {"/v1/me/subscriptions", [](const Layer& l) { return outcome(l.RefreshSubscriptions(background)); }},
      {"/v1/radio", [](const Layer& l) { return outcome(l.RefreshRadio(background)); }},
      {"/v1/districts/programming",
       [](const Layer& l) { return outcome(l.RefreshDistrictDetail(background, "programming")); }},
      {"/v1/zones/tech/threads", [](const Layer& l) { return outcome(l.RefreshZoneThreads(background, "tech", "")); }},
      {"/v1/me/replies", [](const Layer& l) { return outcome(l.RefreshReplies(background)); }},
  };
  return all;
}

// Every item of a folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  // The map holds names and whole contents, so comparing two snapshots shows an item that was
  // added, removed or rewritten. A folder that cannot be read gives an empty map.
  for (const auto& name : entries(dir)) out[name] = ReadFile(dir / name);
  return out;
}

class ClientAPITest : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start().value();
    auto key = keystore::GenerateEphemeral().value();
    // The board must know the device's public key before Login below can succeed with it.
    ASSERT_TRUE(board->AddDevice("mira", key->PublicBase64()));
    client = client::New(board->URL(), "mira", key, 5s, netdial::SharedTransport(), nullptr, "", "").value();
    ASSERT_TRUE(client->Login(background));
    store = Cache::Open((home.path / "root").string(), board->URL(), "mira", 0).value();
  }

  // Members are destroyed in reverse order: the store and the client let go before the board
  // stops, and the scratch folder goes last.
  ScratchHome home;
  std::unique_ptr<testboard::Board> board;
  std::shared_ptr<client::Client> client;
  std::shared_ptr<Cache> store;
};

// Three passes over one table, each resting on the one before: the first fills the store, the
// second must not disturb it, and the third must read back what the first was given.
TEST_F(ClientAPITest, KeepsEveryAnswerAndServesItOfflineButNeverForARefusal) {
  const Layer layer{store, ClientAPI(client)};
  std::vector<std::string> fresh;
  for (const auto& op : ops()) {
    // Clears what earlier calls logged, so the size check below counts the requests of this
    // operation alone.
    board->ClearLog();
    const Outcome got = op.run(layer);
    ASSERT_FALSE(got.err) << op.target << ": " << got.err.text();
    // Both flags must be false here. The offline pass below joins them with "and" instead, so
    // there both must be true.
    EXPECT_FALSE(got.fromCache || got.offline) << op.target;
    const auto log = board->Log();
    ASSERT_EQ(log.size(), 1u) << op.target;
    // Compares the target as sent, query included. An empty sort must add no query, so the feed is
    // exactly "/v1/feed", while "top" gives "?sort=top".
    EXPECT_EQ(log[0].method + " " + log[0].target, "GET " + op.target);
    // Saved at the operation's position in the table for the offline pass.
    fresh.push_back(got.value);
  }

  // A refusal, whatever its status, is passed on and leaves the kept answers as they were.
  const auto kept = snapshot(store->Dir());
  // 503 stands beside 404 because a server error status is still an answer from the board, so it
  // must not count as being out of reach.
  for (int status : {404, 503}) {
    const int fault = board->AddFault(testboard::Fault::Refuse(status, "nope", "refused").On("GET", "*"));
    for (const auto& op : ops()) {
      const Outcome got = op.run(layer);
      const auto* api = client::AsAPIError(got.err);
      // Null would mean that the failure did not come back as the board's own answer. It also has
      // to be ruled out before Status is read.
      ASSERT_NE(api, nullptr) << op.target << ": " << got.err.text();
      EXPECT_EQ(api->Status, status) << op.target;
    }
    // Removed before the next round, so that each status is tried with a single fault in place.
    board->RemoveFault(fault);
  }
  // Compares bytes, so a refusal that rewrote or deleted an item would show even if the getters
  // still worked.
  EXPECT_EQ(snapshot(store->Dir()), kept);

  // With the board out of reach each call gives what it kept, marked offline.
  board->AddFault(testboard::Fault::Cut().On("GET", "*"));
  for (size_t i = 0; i < ops().size(); ++i) {
    const Outcome got = ops()[i].run(layer);
    ASSERT_FALSE(got.err) << ops()[i].target << ": " << got.err.text();
    EXPECT_TRUE(got.fromCache && got.offline) << ops()[i].target;
    // The kept value must encode to the same JSON as the fresh one, so nothing may be lost on the
    // way through the store.
    EXPECT_EQ(got.value, fresh[i]) << ops()[i].target;
  }
}

TEST_F(ClientAPITest, AStoppedBoardFallsBackAndTheProfileCaseRuleHolds) {
  const Layer layer{store, ClientAPI(client)};
  ASSERT_TRUE(layer.RefreshProfile(background, "TEO"));
  ASSERT_TRUE(layer.RefreshRadio(background));
  // Destroys the board while the client still holds its address, so the calls below fail at the
  // network rather than through a scripted fault. Nothing after this may use the board.
  board.reset();

  // A third spelling: the answer was stored for "TEO" and must be found for "teo".
  auto profile = layer.RefreshProfile(background, "teo");
  ASSERT_TRUE(profile) << profile.error().text();
  EXPECT_EQ(profile->Value.Handle, "teo");  // the board's spelling, though asked as "TEO"
  EXPECT_TRUE(profile->Offline);
  auto radio = layer.RefreshRadio(background);
  ASSERT_TRUE(radio) << radio.error().text();
  EXPECT_TRUE(radio->Offline);

  // Nothing kept: the network failure itself.
  auto rules = layer.RefreshRules(background);
  // The rules were not fetched before the board stopped, so there is no kept answer to fall back
  // on.
  ASSERT_FALSE(rules);
  EXPECT_TRUE(client::IsOffline(rules.error())) << rules.error().text();
}

}  // namespace
}  // namespace nuvrel::cache
