/*
 * Checks the layer that asks the API first and turns to the store when the server is out of reach.
 * A good answer is stored and returned as fresh, a network failure gives the kept answer marked
 * offline, and a refusal or cancellation comes back as the error. A test scripts the fake API,
 * runs a refresh, then looks at the returned entry, the store and the calls recorded. The fixture
 * joins one store, one fake and a clock the test can move, so saved times can be compared exactly.
 */
#include "cache/layer.hpp"

#include <gmock/gmock.h>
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

// A failure to reach the server at all, the kind that allows the kept answer to be used.
Error netError() { return errors::Make<client::NetError>("GET /v1/board", errors::New("connection refused"), false); }
// A refusal: the server was reached and answered with this status. For 404 the code reads
// "http_404".
Error apiError(int status) {
  auto e = std::make_shared<client::APIError>();
  e->Status = status;
  e->Code = "http_" + std::to_string(status);
  return Error(e);
}

client::Zone zone(std::string slug) {
  client::Zone z;
  z.Slug = std::move(slug);
  return z;
}

client::Message message(int64_t id) {
  client::Message m;
  m.ID = id;
  return m;
}

// The board as the layer sees it: canned answers, or one scripted failure for every call; each call
// is recorded with its arguments.
struct FakeAPI : API, MessagesAPI, AgentsAPI, ModerationAPI, SocialAPI, DistrictAPI, RepliesAPI, StationsAPI {
  // Board and Thread have scripts of their own, so a test can change or fail one of them without
  // touching the other calls.
  std::function<Result<client::BoardInfo>()> board = [] { return sampleBoard("board"); };
  std::function<Result<client::Thread>(int64_t)> thread = [](int64_t id) { return sampleThread(id); };
  Error failWith;  // when set, every call but Board and Thread fails with it
  // In call order, failed calls included. An empty list therefore proves that the API was not
  // asked.
  std::vector<std::string> calls;
  // Shared by the feed, district and zone lists, so it must be read before the next of these calls
  // replaces it.
  client::ListOpts lastList;
  client::DiscoverOpts lastDiscover;
  std::vector<client::Zone> zones{zone("z1")};
  // Returned by all four thread lists. Tests change its cursor between calls to tell the stored
  // pages apart.
  client::ThreadPage page = samplePage("next");
  client::MessagePage messages;
  client::Profile profile;

  // Common path of the calls that failWith governs. The call is recorded before the failure is
  // checked, so a failing call still shows in the list.
  template <class T>
  Result<T> answer(std::string call, T value) {
    calls.push_back(std::move(call));
    if (failWith) return errors::Fail(failWith);
    return value;
  }
  Result<client::BoardInfo> Board(const Context&) override {
    calls.push_back("Board");
    // Does not go through answer, so failWith has no effect here; a test fails this call by
    // replacing the script.
    return board();
  }
  Result<client::Thread> Thread(const Context&, int64_t id) override {
    calls.push_back("Thread");
    return thread(id);
  }
  Result<client::ThreadPage> DistrictThreads(const Context&, std::string_view d, const client::ListOpts& o) override {
    // Saved before answering, so the options can be checked even when the call is made to fail.
    lastList = o;
    return answer("DistrictThreads " + std::string(d), page);
  }
  Result<std::vector<client::District>> Districts(const Context&, std::string_view zone) override {
    client::District d;
    // Puts the requested zone into the answer: "arts" gives "in-arts" and an empty zone gives
    // "in-", so a test can see which request a kept list came from.
    d.Slug = "in-" + std::string(zone);
    return answer("Districts " + std::string(zone), std::vector<client::District>{d});
  }
  Result<client::ThreadPage> Feed(const Context&, const client::ListOpts& o) override {
    lastList = o;
    return answer("Feed", page);
  }
  Result<std::vector<client::Zone>> Zones(const Context&) override { return answer("Zones", zones); }
  Result<client::ConversationPage> Conversations(const Context&, std::string_view cursor, int64_t limit) override {
    // Cursor and limit are joined without a space, so a request for the first page with no limit
    // is recorded as "Conversations 0". The other paged calls follow the same pattern.
    return answer("Conversations " + std::string(cursor) + std::to_string(limit), client::ConversationPage{});
  }
  Result<client::MessagePage> DMMessages(const Context&, int64_t id, std::string_view cursor, int64_t limit) override {
    return answer("DMMessages " + std::to_string(id) + " " + std::string(cursor) + std::to_string(limit), messages);
  }
  Result<std::vector<client::Mute>> Mutes(const Context&) override {
    return answer("Mutes", std::vector<client::Mute>{});
  }
  Result<std::vector<client::Agent>> Agents(const Context&) override {
    return answer("Agents", std::vector<client::Agent>{});
  }
  Result<client::Profile> Profile(const Context&, std::string_view handle) override {
    return answer("Profile " + std::string(handle), profile);
  }
  Result<client::ModLogPage> ModLog(const Context&, std::string_view cursor, int64_t limit) override {
    return answer("ModLog " + std::string(cursor) + std::to_string(limit), client::ModLogPage{});
  }
  Result<std::vector<client::Notice>> Notices(const Context&) override {
    return answer("Notices", std::vector<client::Notice>{});
  }
  Result<client::RuleSet> Rules(const Context&) override { return answer("Rules", client::RuleSet{}); }
  Result<std::vector<client::RadioStation>> Radio(const Context&) override {
    return answer("Radio", std::vector<client::RadioStation>{});
  }
  Result<client::ThreadPage> Discover(const Context&, const client::DiscoverOpts& o) override {
    lastDiscover = o;
    return answer("Discover", page);
  }
  Result<client::ActivityPage> FollowActivity(const Context&, std::string_view cursor, int64_t limit) override {
    return answer("FollowActivity " + std::string(cursor) + std::to_string(limit), client::ActivityPage{});
  }
  Result<std::vector<client::Followed>> Following(const Context&) override {
    return answer("Following", std::vector<client::Followed>{});
  }
  Result<client::Subscriptions> MySubscriptions(const Context&) override {
    return answer("MySubscriptions", client::Subscriptions{});
  }
  Result<client::District> District(const Context&, std::string_view d) override {
    client::District out;
    // Echoes the requested district, so the kept detail shows what it was fetched for.
    out.Slug = d;
    return answer("District " + std::string(d), out);
  }
  Result<client::ThreadPage> ZoneThreads(const Context&, std::string_view z, const client::ListOpts& o) override {
    lastList = o;
    return answer("ZoneThreads " + std::string(z), page);
  }
  Result<client::RepliesPage> Replies(const Context&, std::string_view before, int64_t limit) override {
    return answer("Replies " + std::string(before) + std::to_string(limit), client::RepliesPage{});
  }
};

// A client with the base group only.
struct BaseOnlyAPI : API {
  // Held as a member because inheriting from it would bring in the optional groups as well. The
  // calls forwarded below are recorded in its list.
  FakeAPI inner;
  Result<client::BoardInfo> Board(const Context& c) override { return inner.Board(c); }
  Result<client::ThreadPage> DistrictThreads(const Context& c, std::string_view d, const client::ListOpts& o) override {
    return inner.DistrictThreads(c, d, o);
  }
  Result<std::vector<client::District>> Districts(const Context& c, std::string_view z) override {
    return inner.Districts(c, z);
  }
  Result<client::ThreadPage> Feed(const Context& c, const client::ListOpts& o) override { return inner.Feed(c, o); }
  Result<client::Thread> Thread(const Context& c, int64_t id) override { return inner.Thread(c, id); }
  Result<std::vector<client::Zone>> Zones(const Context& c) override { return inner.Zones(c); }
};

struct LayerTest : ::testing::Test {
  // The order of the members matters: the store needs the folder, and the layer needs both the
  // store and the fake.
  ScratchHome home;
  std::shared_ptr<Cache> c = Cache::Open((home.path / "root").string(), "https://b.example", "ann", 0).value();
  std::shared_ptr<FakeAPI> api = std::make_shared<FakeAPI>();
  Layer layer{c, api};
  SavedTime clock{milliseconds(1700000000123)};

  void SetUp() override {
    // Reads the member at each call, so a test moves the store's time simply by changing clock.
    c->SetClock([this] { return clock; });
  }
  void answer(std::string name) {
    // The name is copied into the script, which outlives this call. The same goes for the error
    // below.
    api->board = [name] { return sampleBoard(name); };
  }
  // Replaces the script set by answer, and answer replaces this one, so the latest of the two
  // decides what Board does.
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
  // A fresh entry also carries the store's time, which is the fixed clock of the fixture.
  EXPECT_EQ(got->SavedAt, clock);
  EXPECT_EQ(c->Board()->Value.Name, "fresh");
}

TEST_F(LayerTest, OutOfReachGivesTheKeptAnswerWithItsSavedTime) {
  answer("kept");
  ASSERT_TRUE(layer.RefreshBoard(Context::Background()));
  const SavedTime saved = clock;
  // Moves a minute on, so an entry stamped at the time of the failed refresh would not match the
  // saved time.
  clock += milliseconds(60000);
  // The wrapped error shows that the cause is looked for beneath added text, and the last one that
  // a server reported as unavailable counts as out of reach too.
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
  // Taken as bytes so that even storing the same board again at another time would be noticed.
  const std::string before = ReadFile(c->Dir() / "board.json");
  // A kept answer exists throughout, so an error here shows that the layer chose not to use it,
  // not that it had nothing to offer.
  for (int status : {404, 503, 429}) {
    fail(apiError(status));
    auto got = layer.RefreshBoard(Context::Background());
    ASSERT_FALSE(got);
    ASSERT_NE(client::AsAPIError(got.error()), nullptr);
    EXPECT_EQ(client::AsAPIError(got.error())->Status, status);
  }
  EXPECT_EQ(ReadFile(c->Dir() / "board.json"), before);

  auto ctx = Context::Background().WithCancel();
  ctx.Cancel();
  // The same error type as a real network failure, but caused by the cancellation. The type alone
  // must therefore not lead to the kept answer.
  const Error cancelled = errors::Make<client::NetError>("GET /v1/board", Canceled, false);
  fail(cancelled);
  auto got = layer.RefreshBoard(ctx);
  ASSERT_FALSE(got);
  // Comparing nodes rather than text shows that the very same error comes back, with nothing
  // wrapped around it.
  EXPECT_EQ(got.error().node(), cancelled.node());
}

TEST_F(LayerTest, OutOfReachWithNothingKeptReturnsTheErrorUnchanged) {
  const Error err = netError();
  fail(err);
  auto got = layer.RefreshBoard(Context::Background());
  ASSERT_FALSE(got);
  // With no kept answer the caller gets the original error, not one about the store.
  EXPECT_EQ(got.error().node(), err.node());
}

TEST_F(LayerTest, AFailedStoreIsNotReported) {
  answer("fresh");
  ASSERT_TRUE(c->Destroy());
  // A plain file now takes the folder's path, so the store cannot write its items there.
  WriteFile(c->Dir(), "a file where the folder was");
  auto got = layer.RefreshBoard(Context::Background());
  ASSERT_TRUE(got);
  // The answer reached the caller although it could not be stored.
  EXPECT_EQ(got->Value.Name, "fresh");
  fail(netError());
  // Confirms that the store above really failed: with the network down there is nothing to fall
  // back on.
  EXPECT_FALSE(layer.RefreshBoard(Context::Background()));
}

TEST_F(LayerTest, ThreadIsKeptUnderItsOwnID) {
  // Answers with thread 8 whatever id is asked for, so the requested and the received id differ.
  api->thread = [](int64_t) { return sampleThread(8); };
  ASSERT_TRUE(layer.RefreshThread(Context::Background(), 7));
  EXPECT_TRUE(c->Thread(8));
  api->thread = [](int64_t) -> Result<client::Thread> { return errors::Fail(netError()); };
  // Thread 8 was stored after asking for 7, but under 8, so asking for 7 again finds nothing.
  EXPECT_FALSE(layer.RefreshThread(Context::Background(), 7));
  auto got = layer.RefreshThread(Context::Background(), 8);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Value, sampleThread(8));
  EXPECT_TRUE(got->Offline);
}

TEST(Layer, MemoryStoreAndNoStoreBehave) {
  auto api = std::make_shared<FakeAPI>();
  // The same fallback must work without a folder.
  Layer mem{Cache::NewMemory(0), api};
  api->board = [] { return sampleBoard("m"); };
  ASSERT_TRUE(mem.RefreshBoard(Context::Background()));
  api->board = []() -> Result<client::BoardInfo> { return errors::Fail(netError()); };
  auto got = mem.RefreshBoard(Context::Background());
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->Offline);

  // Without a store the layer just passes on what the API gives. The script still fails at this
  // point, so the first call returns the error.
  Layer none{nullptr, api};
  EXPECT_FALSE(none.RefreshBoard(Context::Background()));
  api->board = [] { return sampleBoard("n"); };
  EXPECT_EQ(none.RefreshBoard(Context::Background())->Value.Name, "n");
}

}  // namespace
}  // namespace nuvrel::cache

namespace nuvrel::cache {
namespace {

// At namespace scope so that lambdas without captures can use it, which those turned into function
// pointers below require.
const Context bg = Context::Background();

TEST_F(LayerTest, ListsAskForTheFirstPageByTheirSortAndKeepItUnderIt) {
  api->page = samplePage("default");
  ASSERT_TRUE(layer.RefreshFeed(bg, ""));
  // An empty sort must leave the options at their defaults.
  EXPECT_EQ(api->lastList, client::ListOpts{});
  api->page = samplePage("new");
  ASSERT_TRUE(layer.RefreshFeed(bg, "new"));
  EXPECT_EQ(api->lastList.Sort, "new");
  // Both pages are still there, so the second sort did not overwrite the first.
  EXPECT_EQ(c->Feed("")->Value.NextCursor, "default");
  EXPECT_EQ(c->Feed("new")->Value.NextCursor, "new");

  ASSERT_TRUE(layer.RefreshDistrictThreads(bg, "general", "hot"));
  EXPECT_EQ(api->lastList.Sort, "hot");
  EXPECT_TRUE(c->DistrictThreads("general", "hot"));
  ASSERT_TRUE(layer.RefreshZoneThreads(bg, "arts", "recent"));
  EXPECT_TRUE(c->ZoneThreads("arts", "recent"));

  ASSERT_TRUE(layer.RefreshDiscover(bg, "top"));
  EXPECT_EQ(api->lastDiscover.Sort, "top");
  // Only the sort may be set: the layer asks for an unfiltered first page and leaves the limit at
  // 0.
  EXPECT_FALSE(api->lastDiscover.ExcludeSubscribed);
  EXPECT_EQ(api->lastDiscover.Cursor, "");
  EXPECT_EQ(api->lastDiscover.Limit, 0);

  ASSERT_TRUE(layer.RefreshDistricts(bg, ""));
  ASSERT_TRUE(layer.RefreshDistricts(bg, "arts"));
  // The list for no zone and the one for "arts" are separate items, told apart by the slug the
  // fake builds.
  EXPECT_EQ(c->Districts("")->Value.at(0).Slug, "in-");
  EXPECT_EQ(c->Districts("arts")->Value.at(0).Slug, "in-arts");
  ASSERT_TRUE(layer.RefreshDistrictDetail(bg, "general"));
  EXPECT_EQ(c->DistrictDetail("general")->Value.Slug, "general");

  // The plus sign turns each lambda into a plain function pointer. Without it the four would have
  // different types and could not share one list.
  for (auto* op : {+[](const Layer& l) { return bool(l.RefreshConversations(bg)); },
                   +[](const Layer& l) { return bool(l.RefreshActivity(bg)); },
                   +[](const Layer& l) { return bool(l.RefreshReplies(bg)); },
                   +[](const Layer& l) { return bool(l.RefreshModLog(bg)); }}) {
    EXPECT_TRUE(op(layer));
  }
  // The 0 is the limit, with an empty cursor before it, so each call asked for the first page.
  // Only a subset is checked because the list also holds the earlier calls.
  EXPECT_THAT(api->calls, ::testing::IsSupersetOf({"Conversations 0", "FollowActivity 0", "Replies 0", "ModLog 0"}));
}

TEST_F(LayerTest, ASecondAnswerReplacesTheFirst) {
  ASSERT_TRUE(layer.RefreshZones(bg));
  api->zones = {zone("a"), zone("b")};
  ASSERT_TRUE(layer.RefreshZones(bg));
  EXPECT_EQ(c->Zones()->Value.size(), 2u);
  api->zones.clear();
  ASSERT_TRUE(layer.RefreshZones(bg));  // an empty answer is kept too
  // The entry exists and holds an empty list, which is not the same as having nothing kept: the
  // two zones from before must not survive.
  EXPECT_TRUE(c->Zones()->Value.empty());
}

TEST_F(LayerTest, AProfileIsKeptUnderTheHandleAskedForInAnyCase) {
  // Differs from the handle asked for, so the test can tell which one names the kept item.
  api->profile.Handle = "someone-else";
  ASSERT_TRUE(layer.RefreshProfile(bg, "MIRA"));
  EXPECT_EQ(api->calls.back(), "Profile MIRA");  // the board is asked as the caller spelled it
  // From here each profile call fails at the network, and only a kept item can answer.
  api->failWith = netError();
  auto kept = layer.RefreshProfile(bg, "mira");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Value.Handle, "someone-else");
  EXPECT_TRUE(kept->Offline);
  // The handle inside the profile is not a key, so asking for it misses.
  EXPECT_FALSE(layer.RefreshProfile(bg, "someone-else"));
}

// The operations without keys, each with the one item it keeps.
struct Keyless {
  std::string item;
  // Tells only whether the refresh succeeded; the value is left to other tests.
  std::function<bool(const Layer&)> refresh;
  // The saved time of the kept item, or nothing when the store has none.
  std::function<std::optional<SavedTime>(Cache&)> kept;
};

// Each operation returns an entry of another type, so the member pointers are wrapped in functions
// with a common signature, and rows of different types fit one array.
template <class Refresh, class Get>
Keyless keyless(std::string item, Refresh refresh, Get get) {
  return {std::move(item), [refresh](const Layer& l) { return bool((l.*refresh)(bg)); },
          [get](Cache& c) -> std::optional<SavedTime> {
            auto e = (c.*get)();
            if (!e) return std::nullopt;
            return e->SavedAt;
          }};
}

TEST(LayerKeyless, EachKeepsExactlyOneAnswerAndTheSecondReplacesTheFirst) {
  ScratchHome home;
  const Keyless rows[] = {
      keyless("board.json", &Layer::RefreshBoard, &Cache::Board),
      keyless("zones.json", &Layer::RefreshZones, &Cache::Zones),
      keyless("agents.json", &Layer::RefreshAgents, &Cache::Agents),
      keyless("conversations.json", &Layer::RefreshConversations, &Cache::Conversations),
      keyless("following.json", &Layer::RefreshFollowing, &Cache::Following),
      keyless("activity.json", &Layer::RefreshActivity, &Cache::Activity),
      keyless("mod-log.json", &Layer::RefreshModLog, &Cache::ModLog),
      keyless("mutes.json", &Layer::RefreshMutes, &Cache::Mutes),
      keyless("notices.json", &Layer::RefreshNotices, &Cache::Notices),
      keyless("radio.json", &Layer::RefreshRadio, &Cache::Radio),
      keyless("replies.json", &Layer::RefreshReplies, &Cache::Replies),
      keyless("rules.json", &Layer::RefreshRules, &Cache::Rules),
      keyless("subscriptions.json", &Layer::RefreshSubscriptions, &Cache::Subscriptions),
  };
  for (const auto& row : rows) {
    // Each row gets a folder of its own, named after its item, so the listing below shows only
    // what this operation wrote.
    auto c = Cache::New(home.path / row.item, 0).value();
    SavedTime now{milliseconds(1700000000000)};
    c->SetClock([&now] { return now; });
    const Layer layer{c, std::make_shared<FakeAPI>()};
    ASSERT_TRUE(row.refresh(layer)) << row.item;
    // Five milliseconds later, so the saved time tells the second answer from the first.
    now += milliseconds(5);
    ASSERT_TRUE(row.refresh(layer)) << row.item;
    // Exactly one file after two refreshes: the second wrote no further item, and no index appears
    // beside it.
    EXPECT_EQ(entries(c->Dir()), std::vector<std::string>{row.item});
    EXPECT_EQ(row.kept(*c), now) << row.item;
  }
}

TEST_F(LayerTest, ConversationKeepsItsNewestHundredAndOfflineOffersNoNextPage) {
  // Ids rise from 1 to 150 with the newest at the end, so the order shows which messages were cut.
  for (int64_t i = 1; i <= 150; ++i) api->messages.Messages.push_back(message(i));
  api->messages.NextCursor = "older";
  auto fresh = layer.RefreshConvMessages(bg, 5);
  ASSERT_TRUE(fresh);
  // The limit of a hundred applies to what is stored; the fresh answer is returned whole.
  EXPECT_EQ(fresh->Value.Messages.size(), 150u);
  // Conversation 5, an empty cursor and a limit of 0: the layer does not ask the server for only a
  // hundred.
  EXPECT_EQ(api->calls.back(), "DMMessages 5 0");

  api->failWith = netError();
  auto kept = layer.RefreshConvMessages(bg, 5);
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->Value.Messages.size(), 100u);
  // The cut takes the fifty oldest from the front, which leaves 51 to 150 in their order.
  EXPECT_EQ(kept->Value.Messages.front().ID, 51);
  EXPECT_EQ(kept->Value.Messages.back().ID, 150);
  // The answer came with the cursor "older", which must not be offered here, since the next page
  // could not be fetched.
  EXPECT_EQ(kept->Value.NextCursor, "");
  EXPECT_TRUE(kept->FromCache);
  EXPECT_TRUE(kept->Offline);
}

TEST(LayerGroups, AMissingGroupFailsWithItsErrorAndAsksNothing) {
  ScratchHome home;
  auto c = Cache::NewMemory(0);
  auto api = std::make_shared<BaseOnlyAPI>();
  Layer layer{c, api};
  // This page and the radio station below lie ready in the store, so the errors expected for those
  // two operations show that a missing group does not fall back on kept data.
  ASSERT_TRUE(c->PutZoneThreads("arts", "", samplePage("kept")));
  client::RadioStation station;
  station.Name = "kept";
  ASSERT_TRUE(c->PutRadio({station}));
  struct Case {
    std::function<Error()> call;
    // Points at the shared error value, which the result is matched against by identity and not
    // just by its text.
    const Error* want;
  };
  // Reduces any result type to its error. A success gives an empty error, which then fails the
  // match below.
  auto err = [](auto r) { return r ? Error() : r.error(); };
  // Several operations share one error because they belong to the same group: mutes go with direct
  // messages, and profiles with agents.
  const Case cases[] = {
      {[&] { return err(layer.RefreshConversations(bg)); }, &ErrNoDirectMessages},
      {[&] { return err(layer.RefreshConvMessages(bg, 1)); }, &ErrNoDirectMessages},
      {[&] { return err(layer.RefreshMutes(bg)); }, &ErrNoDirectMessages},
      {[&] { return err(layer.RefreshAgents(bg)); }, &ErrNoAgents},
      {[&] { return err(layer.RefreshProfile(bg, "mira")); }, &ErrNoAgents},
      {[&] { return err(layer.RefreshRules(bg)); }, &ErrNoModeration},
      {[&] { return err(layer.RefreshModLog(bg)); }, &ErrNoModeration},
      {[&] { return err(layer.RefreshNotices(bg)); }, &ErrNoModeration},
      {[&] { return err(layer.RefreshRadio(bg)); }, &ErrNoRadio},
      {[&] { return err(layer.RefreshDiscover(bg, "")); }, &ErrNoSocialLists},
      {[&] { return err(layer.RefreshActivity(bg)); }, &ErrNoSocialLists},
      {[&] { return err(layer.RefreshFollowing(bg)); }, &ErrNoSocialLists},
      {[&] { return err(layer.RefreshSubscriptions(bg)); }, &ErrNoSocialLists},
      {[&] { return err(layer.RefreshDistrictDetail(bg, "g")); }, &ErrNoDistrictDetails},
      {[&] { return err(layer.RefreshZoneThreads(bg, "arts", "")); }, &ErrNoDistrictDetails},
      {[&] { return err(layer.RefreshReplies(bg)); }, &ErrNoReplies},
  };
  for (const auto& tc : cases) {
    Error got = tc.call();
    EXPECT_TRUE(errors::is(got, *tc.want)) << got.text();
    // Finding the text at position 0 means that the message starts with it; what follows may
    // differ by group.
    EXPECT_EQ(got.text().rfind("cache: this API does not support ", 0), 0u);
  }
  // No base call was made in place of the missing ones. This must come before the refresh below,
  // which does record a call.
  EXPECT_TRUE(api->inner.calls.empty());
  // The base group still works on the same layer, so a missing group costs only its own
  // operations.
  EXPECT_TRUE(layer.RefreshZones(bg));
}

}  // namespace
}  // namespace nuvrel::cache
