// The screen stack, broadcast, paste routing and the start-up commands, driven through the runner.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "fixture.hpp"
#include "radio/radio.hpp"
#include "tui/core/live.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/switch.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/setup/onboard.hpp"
#include "tui/setup/welcome.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/themes.hpp"
#include "tui/writing/composer.hpp"
#include "tui_kit/keypress.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Opens a reader with just an id and the focus, and starts no load, so the tests below see no
// calls or messages from it.
void openReader(Model& m, int64_t id) {
  auto& r = m.reader.emplace();
  r.id = id;
  m.focus = paneReader;
}

TEST(Stack, PushPopAndGoTo) {
  rig r;
  Model& m = r.m();
  auto a = std::make_shared<fakeScreen>("A");
  auto form = std::make_shared<fakeForm>();
  m.overlay = form;
  openReader(m, 5);

  r.run->run(push(m, a));
  EXPECT_EQ(m.stack.size(), 2u);
  EXPECT_EQ(m.overlay, form) << "push keeps the overlay";
  EXPECT_FALSE(m.reader);
  EXPECT_EQ(m.focus, paneList);
  // A pushed screen is started by the command that push returns; the message names its screen, so
  // the last one shows that A was started.
  EXPECT_EQ(r.run->producedOf<initMsg>().back().screen, "A");

  // The empty command also shows that leaving a fake screen for home asks for no reload.
  EXPECT_FALSE(pop(m));
  EXPECT_EQ(m.stack.size(), 1u);
  openReader(m, 6);
  EXPECT_FALSE(pop(m)) << "nothing below home";
  ASSERT_TRUE(m.reader) << "pop at the bottom keeps the reader";

  auto b = std::make_shared<fakeScreen>("B");
  r.run->run(goTo(m, b));
  EXPECT_THAT(tuikit::Screens(m), ElementsAre(homeScr(m).get(), b.get()));
  EXPECT_FALSE(m.overlay) << "goTo closes the overlay";
  EXPECT_FALSE(m.reader);

  r.run->run(goTo(m, b));
  EXPECT_EQ(m.stack.size(), 2u) << "the same screen is reused, never stacked twice";

  m.overlay = form;
  r.run->run(goHome(m));
  EXPECT_TRUE(atHome(m));
}

TEST(Stack, PopReloadsAStaleListOnce) {
  auto api = std::make_shared<tuikit::FakeAPI>();
  Deps d;
  d.Config.UI.Home = "classic";
  rig r(d, api);
  Model& m = r.m();
  auto list = newThreadList(m, listDistrict, "tea", "Tea");
  r.run->run(push(m, list));
  r.run->run(push(m, std::make_shared<fakeScreen>("A")));
  // Taken after both pushes have run, so the list's own first load is not mistaken for a reload.
  int before = static_cast<int>(api->calls().size());

  EXPECT_FALSE(pop(m)) << "a list that is not stale issues nothing";
  r.run->run(push(m, std::make_shared<fakeScreen>("A")));
  list->stale = true;
  list->loaded = true;  // a list that never loaded stays stale until it does
  list->loading = false;
  r.run->run(pop(m));
  EXPECT_FALSE(list->stale);
  auto calls = api->calls();
  // The reload uses the list's own source: a district list asks for DistrictThreads, and only
  // once.
  EXPECT_THAT(std::vector(calls.begin() + before, calls.end()), ElementsAre("DistrictThreads"));
}

TEST(Stack, ClassicHomeIsTheBareList) {
  Deps d;
  d.Config.UI.Home = "classic";
  rig r(d);
  EXPECT_FALSE(r.m().panes);
  // Whichever object homeScr gives is the bottom of the stack: the list itself in the classic
  // setting, otherwise the panes.
  EXPECT_EQ(homeScr(r.m()).get(), r.m().home.get());
  rig panes;
  EXPECT_EQ(homeScr(panes.m()).get(), panes.m().panes.get());
}

TEST(Stack, ScreenNameAndTextFocus) {
  rig r;
  Model& m = r.m();
  // Each step adds a layer and leaves the earlier ones in place, so the names show which layer
  // wins: home, then the reader, its docked composer, an overlay, and the agent offer on top.
  EXPECT_EQ(ScreenName(m), "HOME");
  openReader(m, 3);
  EXPECT_EQ(ScreenName(m), "READER");
  EXPECT_FALSE(textFocus(m));
  m.reader->dock = std::make_shared<composer>();
  EXPECT_EQ(ScreenName(m), "COMPOSER");
  EXPECT_TRUE(textFocus(m));
  m.reader->dock->busy = true;
  EXPECT_FALSE(textFocus(m)) << "a sending composer takes no letters";
  m.overlay = std::make_shared<fakeForm>("Command palette");
  EXPECT_EQ(ScreenName(m), "COMMAND PALETTE") << "an overlay without its own name: the title upper-cased";
  EXPECT_FALSE(textFocus(m));
  m.overlay = std::make_shared<onboard>();
  EXPECT_EQ(ScreenName(m), "ONBOARD");
  m.welcome.emplace().offer = true;
  EXPECT_EQ(ScreenName(m), "AGENT OFFER");
}

TEST(Stack, QuitOrBack) {
  rig r;
  Model& m = r.m();
  // On the home list q only asks; the runner quits after the answer, and n takes the question
  // back.
  r.run->send(key("q"));
  EXPECT_TRUE(m.quitAsk);
  EXPECT_THAT(r.run->text(), ::testing::HasSubstr("Quit? y/n"));
  r.run->send(key("n"));
  EXPECT_FALSE(m.quitAsk);
  EXPECT_FALSE(r.run->quit());

  openReader(m, 4);
  r.run->send(key("q"));
  EXPECT_FALSE(m.quitAsk) << "with the reader focused, q acts as esc";
  EXPECT_EQ(m.focus, paneList) << "back gives the list the keys; the reader stays beside it";

  // The list has the focus again, so the same key that just acted as back now asks the question.
  r.run->send(key("q"));
  r.run->send(key("y"));
  EXPECT_TRUE(r.run->quit());
}

TEST(Switch, BroadcastReachesStackAndOverlayButNotTheReader) {
  rig r;
  Model& m = r.m();
  auto a = std::make_shared<fakeScreen>("A");
  auto b = std::make_shared<fakeScreen>("B");
  // Two screens are pushed so that one of them is covered: a broadcast has to reach A below as
  // well as B on top.
  r.run->run(push(m, a));
  r.run->run(push(m, b));
  auto form = std::make_shared<fakeForm>();
  m.overlay = form;
  openReader(m, 9);
  auto dock = std::make_shared<composer>();
  m.reader->dock = dock;

  r.run->send(pingMsg{7});
  EXPECT_EQ(countOf<pingMsg>(a->seen), 1);
  EXPECT_EQ(countOf<pingMsg>(b->seen), 1);
  EXPECT_EQ(countOf<pingMsg>(form->seen), 1);
  EXPECT_TRUE(dock->bodyEd.empty()) << "the docked composer takes no broadcast";

  r.run->send(boardMsg{});
  EXPECT_EQ(countOf<boardMsg>(a->seen), 0) << "a message the switch handles is not broadcast";
}

TEST(Switch, PasteRouting) {
  struct step {
    std::string name;
    std::function<void(Model&, fakeScreen&)> setup;
    std::string typed;  // what reached the capturing screen
  };
  // The same capturing screen is on top in each case. It gets the text only when nothing else
  // holds the keys; a focused reader, an overlay or the splash keeps the paste from it.
  std::vector<step> steps = {
      {"list focused, capturing", [](Model&, fakeScreen&) {}, "hi"},
      {"reader focused", [](Model& m, fakeScreen&) { openReader(m, 1); }, ""},
      {"overlay up", [](Model& m, fakeScreen&) { m.overlay = std::make_shared<fakeForm>(); }, ""},
      {"splash", [](Model& m, fakeScreen&) { m.splash.emplace(); }, ""},
  };
  for (const auto& s : steps) {
    rig r;
    Model& m = r.m();
    auto filter = std::make_shared<fakeScreen>("FILTER", true);
    r.run->run(push(m, filter));
    s.setup(m, *filter);
    r.run->send(term::PasteMsg{"hi"});
    EXPECT_EQ(filter->typedText, s.typed) << s.name;
    if (auto f = std::dynamic_pointer_cast<fakeForm>(m.overlay.share())) {
      EXPECT_EQ(countOf<term::PasteMsg>(f->seen), 1);
    }
    EXPECT_FALSE(m.splash) << s.name << ": a paste ends the splash";
  }
}

// Messages only this test's claimers and handlers know; each notes who heard it.
struct firstMsg {};
struct handledMsg {};
struct lastMsg {};
// Kept outside the test because claimers and handlers are registered as plain functions, which
// cannot capture a local list.
std::vector<std::string> heard;

// The second value says whether the message was claimed. False passes it on to the next in turn;
// true ends its way here, even with an empty command.
std::pair<term::Cmd, bool> firstClaimer(Model&, const term::Msg& msg) {
  if (!msg.is<firstMsg>()) return {{}, false};
  heard.emplace_back("first claimer");
  return {{}, true};
}

std::pair<term::Cmd, bool> lastClaimer(Model&, const term::Msg& msg) {
  // Claims all three of the test's own messages, so whatever it does not hear was taken earlier. A
  // ping is not among them and goes on to the broadcast.
  if (!msg.is<firstMsg>() && !msg.is<handledMsg>() && !msg.is<lastMsg>()) return {{}, false};
  heard.emplace_back("last claimer");
  return {{}, true};
}

template <class T>
void noteHandler(Model&, const T&) {
  heard.emplace_back("handler");
}

TEST(Switch, ClaimersHandlersAndTheBaseTakeTurns) {
  rig r;
  Model& m = r.m();
  auto a = std::make_shared<fakeScreen>("A");
  r.run->run(push(m, a));
  // Registrations outlast the rig. The flag keeps a repeated run in the same process from
  // registering everything twice, which would double the notes.
  static bool registered = false;
  if (!std::exchange(registered, true)) {
    registerClaimer(&firstClaimer, claimStage::first);
    registerClaimer(&lastClaimer);
    handle<firstMsg, noteHandler<firstMsg>>();
    handle<handledMsg, noteHandler<handledMsg>>();
    handle<term::WindowSizeMsg, noteHandler<term::WindowSizeMsg>>();
  }
  struct step {
    term::Msg msg;
    std::vector<std::string> heard;
    bool broadcast;
  };
  // The table shows the order: first claimers, then handlers, then the other claimers, then the
  // broadcast. firstMsg is known to all three but is heard only by the first claimer, and
  // handledMsg stops at its handler before the last claimer sees it.
  const step steps[] = {
      {firstMsg{}, {"first claimer"}, false},
      {handledMsg{}, {"handler"}, false},
      {lastMsg{}, {"last claimer"}, false},
      {pingMsg{}, {}, true},
      {term::WindowSizeMsg{90, 25}, {"handler"}, false},
  };
  for (const auto& s : steps) {
    heard.clear();
    // The screen has already seen messages from its push and from the step before, so both records
    // start empty for each step.
    a->seen.clear();
    r.run->send(s.msg);
    const auto& type = *s.msg.type();
    EXPECT_EQ(heard, s.heard) << type.name();
    auto seen = std::ranges::count_if(a->seen, [&](const term::Msg& x) { return *x.type() == type; });
    EXPECT_EQ(seen, s.broadcast ? 1 : 0) << type.name();
  }
  // The size message has a part in the base as well as the test's handler; the width shows that
  // the handler did not replace it.
  EXPECT_EQ(m.w, 90) << "the base's own part runs before the feature's";
}

TEST(Init, StartUpCommandsInOrder) {
  auto api = std::make_shared<tuikit::FakeAPI>();
  rig r({}, api);
  r.run->init();
  // The order is checked as well as the set, so a start-up load that is added or moved has to be
  // entered here at its place.
  EXPECT_THAT(api->calls(), ElementsAre("Board", "Zones", "Districts", "Feed", "Discover", "FollowActivity", "Presence",
                                        "DistrictActivity", "Unread", "Rules", "Me", "Notices", "Following",
                                        "MySubscriptions", "Invites"));
}

TEST(Init, SetUpModeIssuesNoBoardLoads) {
  Deps d;
  // The presence of these deps, even with nothing filled in, is what puts the model in set-up
  // mode.
  d.Onboard = std::make_shared<OnboardDeps>();
  rig r(d);
  r.run->init();
  EXPECT_TRUE(onboarding(r.m()));
  EXPECT_THAT(r.run->produced(), ::testing::Each(::testing::Truly([](const term::Msg& msg) {
                return !msg.is<boardMsg>() && !msg.is<zonesMsg>() && !msg.is<districtsMsg>();
              })));
}

// Every key that ends the interface stops the radio and the stream on the way out, before Shutdown.
TEST(Quit, EveryQuittingKeyStopsTheRadioAndTheStream) {
  // Counts the stops; the other calls give fixed answers, so no real player is started.
  struct radio : nuvrel::radio::Controller {
    Status Play(const std::string&, int) override { return {}; }
    Result<std::string> Player() override { return "mpv"; }
    nuvrel::radio::State State() override { return {}; }
    void Stop() override { ++stops; }
    int stops = 0;
  };
  for (const std::vector<const char*>& keys : std::vector<std::vector<const char*>>{
           {"ctrl+c"}, {"q", "y"}, {"q", "enter"}, {"q", "ctrl+c"}}) {
    auto player = std::make_shared<radio>();
    Deps d;
    d.Radio = player;
    rig r(d);
    int cancels = 0;
    // Stands in for the stream: the count rises when the interface cancels it, so no connection is
    // needed.
    r.m().liveCancel = [&] { ++cancels; };
    for (const char* k : keys) r.run->send(key(k));
    const std::string what = fmt::format("{}", fmt::join(keys, " "));
    EXPECT_TRUE(r.run->quit()) << what;
    // Exactly one stop and one cancel: a key path that skips them fails, and so does one that does
    // them twice. The test makes no call to Shutdown.
    EXPECT_EQ(player->stops, 1) << what;
    EXPECT_EQ(cancels, 1) << what;
  }
}

TEST(Shutdown, StopsTheRadioAndWaitsForTheStreamOnce) {
  struct radio : nuvrel::radio::Controller {
    Status Play(const std::string&, int) override { return {}; }
    Result<std::string> Player() override { return "mpv"; }
    nuvrel::radio::State State() override { return {}; }
    void Stop() override { ++stops; }
    int stops = 0;
  };
  auto player = std::make_shared<radio>();
  Deps d;
  d.Radio = player;
  rig r(d);
  Model& m = r.m();
  // Shared between the model, the stream's thread and the test, so the signal stays alive for
  // whichever of them uses it last.
  auto done = std::make_shared<oneShot>();
  std::jthread stream;
  int cancels = 0;
  m.liveDone = done;
  m.liveStarted->store(true);
  // The stream ends on its own thread once cancelled.
  m.liveCancel = [&] {
    ++cancels;
    // Closing from another thread makes Shutdown really wait. The thread holds its own copy of the
    // signal, and the jthread joins by itself when the test ends.
    stream = std::jthread([done] { done->close(); });
  };
  m.Shutdown();
  EXPECT_EQ(player->stops, 1);
  EXPECT_EQ(cancels, 1);
  // A wait of zero seconds only looks at the signal, so it must have been closed before Shutdown
  // returned.
  EXPECT_TRUE(done->waitFor(std::chrono::seconds(0))) << "Shutdown returns after the stream has stopped";
  m.Shutdown();
  EXPECT_EQ(cancels, 1) << "once only";
}

}  // namespace
}  // namespace nuvrel::tui::testing
