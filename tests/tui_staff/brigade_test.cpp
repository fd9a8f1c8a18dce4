// The staff thread chooser's tools against a pile-on: which of slow mode and the one-nuvrel
// suspension it offers, their questions and what they send.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/reading/reading.hpp"
#include "tui/staff/brigade.hpp"
#include "tui/staff/staff.hpp"
#include "tui_staff/staff_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// Rig for the tests of the tools against a pile-on. Its constructor files the district "kitchen"
// with one nuvrel on the fake board and sends the matching nuvrelsMsg, so that labels and
// questions can say "Kitchen / Pantry" instead of bare keys. A test then puts a thread in the
// reader with open(), and either lists the offered keys or opens one tool's form with choose().
struct slowRig : staffRig {
  slowRig() {
    board->districts["kitchen"] = districtRecord("kitchen", {nuv("pantry", "Pantry")});
    send(nuvrelsMsg{.district = "kitchen", .nuv = board->districts["kitchen"]});
  }
  // Thread #104 in kitchen/pantry (or the given nuvrel), posts 10 by teo, 11 by mira (the member),
  // 12 by a bot, 13 without a handle; the selection on the index.
  readerState& open(const std::string& nuvrel, int64_t sel) {
    auto& rd = m().reader.emplace();
    rd.head.ID = 104;
    rd.head.Title = "Jam";
    rd.head.DistrictKey = "kitchen";
    rd.head.NuvrelKey = nuvrel;
    rd.posts = {postRow{.ID = 10, .Author = "teo"}, postRow{.ID = 11, .Author = "mira"},
                postRow{.ID = 12, .Author = "helper", .Bot = true}, postRow{.ID = 13, .Author = "someone"}};
    // Author keys are set for the first three posts only. The fourth has an Author but no key,
    // which is what makes it the post without a handle.
    rd.posts[0].setAuthorKey("teo");
    rd.posts[1].setAuthorKey("mira");
    rd.posts[2].setAuthorKey("helper");
    rd.sel = sel;
    rd.loaded = true;
    m().focus = paneReader;
    return rd;
  }
  // Asks brigadeStaffOpts directly rather than opening the chooser, so the list holds the tools
  // alone, without the moves that the full chooser puts before them.
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const sysopOpt& o : brigadeStaffOpts(m(), *m().reader, "#104")) out.push_back(o.key);
    return out;
  }
  // Builds the options anew and lays the form of the matching one over the screen. A key that is
  // not offered leaves the overlay as it was, which is why callers check form() before they use
  // it.
  void choose(const std::string& k) {
    for (const sysopOpt& o : brigadeStaffOpts(m(), *m().reader, "#104")) {
      if (o.key == k) m().overlay = o.form(m());
    }
  }
  // Null when there is no overlay or when the overlay is something other than a sysopForm.
  std::shared_ptr<sysopForm> form() { return std::dynamic_pointer_cast<sysopForm>(m().overlay.share()); }
};

TEST(StaffThreadTools, WhatIsOfferedWhere) {
  struct row {
    const char* what;
    std::string nuvrel;
    int64_t sel;
    std::vector<std::string> keys;
  };
  // The thread's slow mode is in every row. The nuvrel's slow mode needs a real nuvrel, so both
  // "none" and an empty key drop it. The suspension needs, on top of that, a selected post by
  // somebody else who is not a bot and has a handle.
  const row rows[] = {
      {"a general area", "none", 0, {"w"}},
      {"no nuvrel", "", 0, {"w"}},
      {"the first post, another's", "pantry", 0, {"w", "W", "x"}},
      {"the member's own post", "pantry", 1, {"w", "W"}},
      {"a bot's post", "pantry", 2, {"w", "W"}},
      {"a post without a handle", "pantry", 3, {"w", "W"}},
      {"nothing selected", "pantry", -1, {"w", "W"}},
  };
  for (const row& c : rows) {
    // A fresh rig for each row, so that no reader or selection carries over from the row before.
    slowRig r;
    r.open(c.nuvrel, c.sel);
    EXPECT_THAT(r.keys(), ElementsAreArray(c.keys)) << c.what;
  }
  slowRig r;
  r.open("pantry", 0);
  const auto opts = brigadeStaffOpts(r.m(), *r.m().reader, "#104");
  EXPECT_EQ(opts[0].label, "slow mode: space out posting in this thread");
  EXPECT_EQ(opts[1].label, "slow mode for the whole nuvrel Kitchen / Pantry");
  EXPECT_EQ(opts[2].label, "suspend teo from posting in Kitchen / Pantry only");
  // Both slow modes' labels begin alike; their hints are their own.
  EXPECT_EQ(opts[0].hint, "slow thread");
  EXPECT_EQ(opts[1].hint, "slow nuvrel");
  EXPECT_EQ(opts[2].hint, "suspend here");
}

TEST(SlowMode, PresetsAskAndSend) {
  slowRig r;
  // A list of the same nuvrel's threads lies on the stack, so that the slow mode has a list to
  // load again once it is set.
  r.m().stack.push_back(newNuvrelThreadList(r.m(), "kitchen", "Kitchen", "pantry"));
  r.open("pantry", 0);
  r.choose("w");
  ASSERT_NE(r.form(), nullptr);
  EXPECT_EQ(r.form()->head, "Slow mode in thread #104");
  EXPECT_THAT(r.view(200), HasSubstr("How slow, and for how long? (1 to 5, or move and press enter)"));
  r.key("6");
  EXPECT_EQ(r.form()->at, 0) << "there is no sixth preset";
  // A preset's digit both picks it and moves on to the note, with no enter between. The third is
  // one post an hour for 24 hours, sent in seconds as 3600 and 86400.
  r.key("3");
  EXPECT_THAT(r.view(), HasSubstr("Note for the public log"));
  // The note may stay empty; the call then ends in "note=".
  r.key("enter");
  EXPECT_THAT(r.view(200), HasSubstr("Slow mode in thread #104: one post every hour, for 24 hours? It is shown there "
                                     "and logged. y/n"));
  r.key("y");
  // For a single thread only its number is sent. District, nuvrel and subnuvrel stay blank
  // although the thread has a district and a nuvrel.
  EXPECT_THAT(r.board->calls(), Contains("SysopSetSlowMode thread=104 district= nuvrel= subnuvrel= interval=3600 "
                                         "duration=86400 note="));
  EXPECT_EQ(r.status(), "Slow mode set.");
  EXPECT_THAT(r.board->calls(), Contains(HasSubstr("DistrictThreads kitchen nuvrel=pantry"))) << "the list on top";
}

// The write is handed what was chosen when the member confirmed: it goes out as chosen even when the
// form has gone by the time it runs (esc after the network limit).
TEST(SlowMode, AFormClosedWhileItsWriteIsInFlightSendsWhatWasChosen) {
  slowRig r;
  r.open("pantry", 0);
  r.choose("w");
  r.key("2");
  r.type("calm");
  r.key("enter");
  // feed hands over the key and leaves the write pending, as the next check shows; settle further
  // down lets it finish.
  r.r->run->feed(term::KeyPressMsg{keyFor("y")});
  ASSERT_FALSE(r.r->run->pending().empty()) << "the write is under way";
  // Eleven seconds take the clock past the network limit, after which esc lets go of a form whose
  // write has no answer yet.
  r.r->clock->set(r.r->clock->now() + std::chrono::seconds(11));
  r.r->run->feed(term::KeyPressMsg{keyFor("esc")});
  ASSERT_EQ(r.m().overlay, nullptr) << "esc let the form go";
  r.r->run->settle();
  // The second preset is 600 seconds for 21600, that is one post every ten minutes for six hours.
  // Both numbers and the typed note arrive although the form is gone.
  EXPECT_THAT(r.board->calls(), Contains("SysopSetSlowMode thread=104 district= nuvrel= subnuvrel= interval=600 "
                                         "duration=21600 note=calm"));
}

TEST(SlowMode, EndingItInTheWholeNuvrelFromASubnuvrelThread) {
  slowRig r;
  readerState& rd = r.open("pantry", 0);
  // The thread lies in a subnuvrel, so the blank "subnuvrel=" in the call proves that the wider
  // slow mode covers the whole nuvrel and not the thread's own corner of it.
  rd.head.SubnuvrelKey = "jam";
  r.choose("W");
  EXPECT_EQ(r.form()->head, "Slow mode in Kitchen / Pantry");
  // The fifth preset ends slow mode. It is sent as interval 0 and duration 0, and the question
  // leaves out how slow and how long.
  r.key("5");
  r.type("over");
  r.key("enter");
  EXPECT_THAT(r.view(200), HasSubstr("End slow mode in Kitchen / Pantry? y/n"));
  r.key("y");
  EXPECT_THAT(r.board->calls(), Contains("SysopSetSlowMode thread=0 district=kitchen nuvrel=pantry subnuvrel= "
                                         "interval=0 duration=0 note=over"));
}

TEST(NuvrelSuspension, SpansQuestionAndWrite) {
  struct row {
    std::string pick;
    std::string span;  // as the question words it
    int64_t sec;
  };
  // Spans are sent in seconds: 7 times 86400 is 604800 and 30 times 86400 is 2592000. Zero stands
  // for no end.
  const row rows[] = {{"1", "for 7 days", 604800}, {"2", "for 30 days", 2592000}, {"3", "indefinitely", 0}};
  for (const row& c : rows) {
    slowRig r;
    r.open("pantry", 0);
    r.choose("x");
    ASSERT_NE(r.form(), nullptr);
    EXPECT_EQ(r.form()->head, "Suspend teo in Kitchen / Pantry");
    r.key("j");
    r.key("enter");  // rule 2
    EXPECT_THAT(r.view(), HasSubstr("For how long? (1 to 3, or move and press enter)"));
    // A digit past the last span is ignored and the form stays on this step, so the pick that
    // follows still answers the same question.
    r.key("4");
    EXPECT_EQ(r.form()->cur(), sysopStep::stepSpan) << "three spans only";
    r.key(c.pick);
    r.key("enter");
    // Each span brings its own "for", so "indefinitely" must be worded without one; the check for
    // "for indefinitely" guards that.
    const std::string q = "Suspend teo from posting in Kitchen / Pantry " + c.span +
                          " under rule 2: Be civil? They can still read it and post everywhere else. y/n";
    EXPECT_THAT(r.view(200), HasSubstr(q));
    EXPECT_THAT(r.view(200), Not(HasSubstr("for indefinitely")));
    r.key("y");
    EXPECT_THAT(r.board->calls(), Contains("SysopSuspendScoped suspend teo kitchen/pantry rule=2 sec=" +
                                           std::to_string(c.sec) + " note= repeat=no"));
    EXPECT_EQ(r.status(), "teo is suspended in Kitchen / Pantry.");
  }
}

TEST(ThreadChooser, OffersTheMovesThenTheTools) {
  slowRig r;
  readerState& rd = r.open("pantry", 0);
  // openThreadSysop returns work to be run; the chooser is looked for only after that has
  // happened.
  r.run(openThreadSysop(r.m(), rd));
  auto c = std::dynamic_pointer_cast<sysopChooser>(r.m().overlay.share());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->head, "Thread #104: Jam");
  std::vector<std::string> keys;
  for (const auto& o : c->opts) keys.push_back(o.key);
  EXPECT_THAT(keys, ElementsAreArray({"z", "c", "w", "W", "x"}));
  // Both slow modes start "slow mode": each has a hint of its own.
  EXPECT_THAT(c->hints(), ElementsAreArray({"z move nuvrel", "c move subnuvrel", "w slow thread", "W slow nuvrel",
                                            "x suspend here", "esc cancel"}));
  // The first chooser is cleared away, so that a null overlay afterwards proves the second call
  // opened nothing.
  r.m().overlay.reset();
  r.m().mod->role = "";
  r.run(openThreadSysop(r.m(), rd));
  EXPECT_EQ(r.m().overlay, nullptr) << "staff only";
}

}  // namespace
}  // namespace nuvrel::tui::testing
