// Pinning a thread: who may, the level sent, the confirmation and its words, the palette commands,
// and the result marking the thread everywhere it shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/errors.hpp"
#include "tui/core/palette.hpp"
#include "tui/home/home.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/reading.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/staff/pins.hpp"
#include "tui/staff/staff.hpp"
#include "tui_staff/staff_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Thread 104 in kitchen. With an empty sub both subnuvrel fields stay unset, which makes it a
// plain district thread; jam(false, "jam") gives Subnuvrel "s/jam" and SubnuvrelKey "jam".
threadRow jam(bool pinned = false, std::string sub = {}) {
  threadRow t{.ID = 104, .Title = "Jam", .Pinned = pinned, .DistrictKey = "kitchen"};
  if (!sub.empty()) {
    // The label is built before sub is moved into the key; the other way round it would read a
    // moved-from string.
    t.Subnuvrel = "s/" + sub;
    t.SubnuvrelKey = std::move(sub);
  }
  return t;
}

// The rig starts as staffRig leaves it, with the role "sysop", so a test for anyone else has to
// call member() first and then give back just the right it is about.
struct pinRig : staffRig {
  // A member who is not staff.
  void member() { m().mod->role = ""; }
  // Replaces the whole eligibility record, so a second call forgets the first slug. It leaves the
  // role alone: without member() the staff role would still grant the pin.
  void stewardOfSub(const std::string& slug) {
    client::SubnuvrelEligibility e;
    e.Stewarding = {slug};
    areasOf(m()).subElig = e;
  }
  // The thread in the focused reader.
  readerState& reader(threadRow t) {
    // The returned reference is into the model's own reader slot, so a second call replaces the
    // state behind a reference taken earlier.
    auto& rd = m().reader.emplace();
    rd.head = std::move(t);
    rd.loaded = true;
    m().focus = paneReader;
    return rd;
  }
  // A district list (or a subnuvrel's list) on top holding the row, its cursor on it.
  std::shared_ptr<threadList> list(threadRow t, const std::string& sub = {}) {
    auto l = sub.empty() ? newDistrictList(m(), "kitchen", "Kitchen")
                         : newSubnuvrelThreadList(m(), "kitchen", "Kitchen", "pantry", sub);
    // Thread 7 goes first so that a test can see a mark land on 104 alone; with the cursor left on
    // the first row the pin key would ask about the wrong thread.
    l->setRows({threadRow{.ID = 7, .Title = "Other"}, std::move(t)}, "");
    l->cursor = 1;
    m().stack.push_back(asScreen(l));
    m().focus = paneList;
    return l;
  }
  // The pin requests and the write gate's probes, without the reloads that follow a result.
  std::vector<std::string> pinCalls() {
    // Order and repeats are kept, since the tests compare the whole sequence. The prefix "Pin"
    // takes in both PinThread and PinThreadAt, while "Board" must match in full to count as a
    // probe.
    std::vector<std::string> out;
    for (const auto& c : board->calls()) {
      if (c.starts_with("Pin") || c.starts_with("Unpin") || c == "Board") out.push_back(c);
    }
    return out;
  }
  // Null when no overlay shows or when it is of another type. The pointer shares ownership with
  // the overlay slot, which matters to the test that counts the form's owners.
  std::shared_ptr<pinConfirm> confirm() { return std::dynamic_pointer_cast<pinConfirm>(m().overlay.share()); }
  // Looks the command up by its exact name in a palette built afresh from the model as it now is.
  // An allowed command gives "", so an absent one needs the distinct answer "(missing)" or it
  // would pass for allowed.
  std::string refusal(const std::string& name) {
    auto p = newPalette(m());
    auto it = std::ranges::find(p->cmds, name, &paletteCmd::name);
    return it == p->cmds.end() ? "(missing)" : cmdRefusal(*it, m());
  }
};

// Each case is checked three times, through canPinRow, the list's hints and the reader's hints, so
// that the key is never advertised to someone it would refuse nor hidden from someone who may use
// it.
TEST(PinRights, InTheirOrder) {
  struct row {
    const char* what;
    std::function<void(pinRig&)> set;
    threadRow t;
    bool may;
  };
  // Sets the two sources of the right against each other. Stewarding s/jam alone grants the pin,
  // as a later row shows, so the refusal with CanManage false can come only from the detail
  // overruling it.
  auto detail = [](bool manage) {
    return [manage](pinRig& r) {
      r.member();
      r.stewardOfSub("jam");  // the loaded detail has the last word
      subInfo& i = areasOf(r.m()).subDetails["jam"];
      i.loaded = true;
      i.d.CanManage = manage;
    };
  };
  const std::vector<row> rows = {
      {"staff", [](pinRig&) {}, jam(), true},
      {"the district's steward",
       [](pinRig& r) {
         r.member();
         // "mira" is the handle staffRig signs in with, so this makes the user the steward of
         // kitchen without any staff role.
         r.m().districts[0].Steward = "mira";
       },
       jam(), true},
      {"a member, no subnuvrel", [](pinRig& r) { r.member(); }, jam(), false},
      {"a member, subnuvrel none", [](pinRig& r) { r.member(); }, jam(false, "none"), false},
      {"the detail says yes", detail(true), jam(false, "jam"), true},
      {"the detail says no", detail(false), jam(false, "jam"), false},
      {"no eligibility record", [](pinRig& r) { r.member(); }, jam(false, "jam"), false},
      {"stewarding it",
       [](pinRig& r) {
         r.member();
         r.stewardOfSub("jam");
       },
       jam(false, "jam"), true},
      {"stewarding another",
       [](pinRig& r) {
         r.member();
         r.stewardOfSub("pickles");
       },
       jam(false, "jam"), false},
  };
  for (const row& c : rows) {
    pinRig r;
    c.set(r);
    EXPECT_EQ(canPinRow(r.m(), c.t), c.may) << c.what;
    // The hints follow it, in the reader and in the list.
    auto l = r.list(c.t);
    // Comparing the search result with c.may tests both directions: the hint has to be there when
    // the right is, and gone when it is not. The rows are unpinned, so the hint to look for is "P
    // pin".
    EXPECT_EQ(joinNonEmpty(l->hints(drawCtx(r.m())), "|").find("P pin") != std::string::npos, c.may) << c.what;
    readerState& rd = r.reader(c.t);
    EXPECT_EQ(joinNonEmpty(rd.hints(drawCtx(r.m())), "|").find("P pin") != std::string::npos, c.may) << c.what;
  }
  pinRig r;
  readerState& rd = r.reader(jam(true));
  EXPECT_THAT(rd.hints(drawCtx(r.m())), ::testing::Contains("P unpin"));
}

// The thread is always in s/jam; what varies is who asks and from which list. A manager pins for
// the district unless the list on top is the thread's own subnuvrel, so from s/pickles the plain
// PinThread goes out. The subnuvrel's steward gets level=subnuvrel even from the district list. An
// unpin carries no level, whoever asks.
TEST(PinAsk, WhatIsSentFromWhere) {
  struct row {
    const char* what;
    bool manager;
    std::string listSub;  // the subnuvrel list on top; "" for the district list
    bool pinned;
    std::string sent, question;
  };
  const std::vector<row> rows = {
      {"a manager from the district list", true, "", false, "PinThread 104", "Pin \"Jam\"?"},
      {"a manager from the subnuvrel's list", true, "jam", false, "PinThreadAt 104 level=subnuvrel",
       "Pin \"Jam\" in s/jam?"},
      {"a manager from another subnuvrel's list", true, "pickles", false, "PinThread 104", "Pin \"Jam\"?"},
      {"the subnuvrel's steward from the district list", false, "", false, "PinThreadAt 104 level=subnuvrel",
       "Pin \"Jam\" in s/jam?"},
      {"an unpin at the subnuvrel's level", false, "jam", true, "UnpinThread 104", "Unpin \"Jam\"?"},
      {"an unpin by a manager", true, "", true, "UnpinThread 104", "Unpin \"Jam\"?"},
  };
  for (const row& c : rows) {
    pinRig r;
    // Stewarding s/jam is what lets a non-manager reach the confirmation at all; without it the
    // key would end in a refusal.
    if (!c.manager) {
      r.member();
      r.stewardOfSub("jam");
    }
    r.list(jam(c.pinned, "jam"), c.listSub);
    r.key("P");
    auto f = r.confirm();
    ASSERT_NE(f, nullptr) << c.what;
    EXPECT_EQ(f->title(), c.pinned ? "Unpin thread" : "Pin thread");
    EXPECT_EQ(f->screenName(), "CONFIRM");
    EXPECT_THAT(f->hints(), ElementsAre("y yes", "n no"));
    EXPECT_THAT(r.view(200), HasSubstr(c.question)) << c.what;
    EXPECT_THAT(r.view(200), HasSubstr(c.pinned ? "Unpin this thread? y/n" : "Pin this thread? y/n"));
    r.key("y");
    // The whole list is compared, so this also shows that P alone sent nothing, that y sent one
    // request, and that no probe of the board goes out while online.
    EXPECT_THAT(r.pinCalls(), ElementsAre(c.sent)) << c.what;
  }
}

// The form is made by hand and its fields are changed in place, so one object passes through every
// wording. The wording for a pin appears before f->pin is touched, so a new form asks for a pin.
TEST(PinAsk, TheConfirmationsWords) {
  pinRig r;
  auto f = std::make_shared<pinConfirm>();
  f->name = "Jam";
  f->where = "s/jam";
  r.m().overlay = f;
  // At a width of 400 no paragraph wraps, which lets the full text be compared with its line
  // breaks.
  EXPECT_EQ(r.view(400, 4),
            "Pin \"Jam\" in s/jam?\n"
            "It stays at the top of s/jam's list, marked *, below the threads pinned there before it. Elsewhere it is "
            "listed by its activity. The public moderation log records it.\n\nPin this thread? y/n\n");
  // An empty where selects the district's wording, which names the order of the pins instead of a
  // subnuvrel.
  f->where.clear();
  EXPECT_THAT(r.view(400), HasSubstr("Pinned threads stay at the top of the district's list, marked *, in the order "
                                     "they were pinned: this one goes below the threads pinned before it, and "
                                     "replies do not move it. The public moderation log records it."));
  f->pin = false;
  EXPECT_THAT(r.view(400), HasSubstr("It goes back among the other threads, by its activity. Pinning it again puts "
                                     "it below the threads pinned now. The public moderation log records it."));
  f->busy = true;
  EXPECT_THAT(r.view(400), HasSubstr("Working\u2026"));
  EXPECT_THAT(r.view(400), Not(HasSubstr("y/n")));
  EXPECT_THAT(f->hints(), IsEmpty());
  r.key("n");
  EXPECT_EQ(r.confirm(), f) << "keys wait while busy";
  f->busy = false;
  for (const char* k : {"n", "q", "esc"}) {
    // The same form is put back on every pass, because the key before it has just emptied the
    // overlay slot.
    r.m().overlay = f;
    r.key(k);
    EXPECT_EQ(r.m().overlay, nullptr) << k;
  }
}

// A case ends in one of two ways: a status text with no confirmation, marked by an empty name, or
// a confirmation with that name and an empty status.
TEST(PinAsk, RefusalsAndNames) {
  struct row {
    const char* what;
    std::function<void(pinRig&)> set;
    std::string status, name;
  };
  // The limit counts characters, not bytes. The first title has 40 and stays whole. The second has
  // 41 characters, its first taking two bytes in UTF-8, and is cut to that letter, 38 of b and the
  // ellipsis, which is 40 again.
  const std::string forty(40, 'a'), fortyOne = "\u00e9" + std::string(40, 'b');
  const std::vector<row> rows = {
      {"nothing selected", [](pinRig&) {}, "Open a thread, or select one in a district's list, to pin it.",
       ""},
      {"a conversation in the reader",
       [](pinRig& r) {
         // The head still holds thread 104, which staff could pin, so the refusal comes from the
         // conversation alone.
         r.reader(jam()).conv.emplace();
       },
       "Open a thread, or select one in a district's list, to pin it.", ""},
      {"a member on a subnuvrel thread",
       [](pinRig& r) {
         r.member();
         r.list(jam(false, "jam"));
       },
       "Only staff, and the steward of s/jam inside it, can pin threads here.", ""},
      {"a member on a district thread",
       [](pinRig& r) {
         r.member();
         r.list(jam());
       },
       "Only staff can pin threads.", ""},
      {"forty characters",
       [&](pinRig& r) {
         threadRow t = jam();
         t.Title = forty;
         r.list(t);
       },
       "", forty},
      {"forty-one characters",
       [&](pinRig& r) {
         threadRow t = jam();
         t.Title = fortyOne;
         r.reader(t);
       },
       "", "\u00e9" + std::string(38, 'b') + "\u2026"},
  };
  for (const row& c : rows) {
    pinRig r;
    c.set(r);
    askPin(r.m());
    EXPECT_EQ(r.status(), c.status) << c.what;
    if (c.name.empty()) {
      EXPECT_EQ(r.confirm(), nullptr) << c.what;
    } else {
      ASSERT_NE(r.confirm(), nullptr) << c.what;
      EXPECT_EQ(r.confirm()->name, c.name) << c.what;
    }
  }
}

// Walks through the refusals in turn: no thread to act on, a thread already in the wanted state,
// and no right to pin. An empty string means the command may run.
TEST(PinCommands, RefuseAsThePartSays) {
  pinRig r;
  EXPECT_EQ(r.refusal("pin thread"), "Open a thread, or select one in a district's list, first.");
  EXPECT_EQ(r.refusal("unpin thread"), "Open a thread, or select one in a district's list, first.");
  r.list(jam(true));
  EXPECT_EQ(r.refusal("pin thread"), "This thread is already pinned.");
  EXPECT_EQ(r.refusal("unpin thread"), "");
  r.m().stack.pop_back();
  r.list(jam(false));
  EXPECT_EQ(r.refusal("pin thread"), "");
  EXPECT_EQ(r.refusal("unpin thread"), "This thread is not pinned.");
  // The thread is unpinned here, so "unpin thread" could be refused on two grounds. The answer
  // names the right, which shows that it is weighed before the pin state.
  r.member();
  EXPECT_EQ(r.refusal("pin thread"), "Only staff can pin threads.");
  EXPECT_EQ(r.refusal("unpin thread"), "Only staff can pin threads.");
  // The command presses the pin key.
  r.m().mod->role = "sysop";
  auto p = newPalette(r.m());
  auto it = std::ranges::find(p->cmds, "pin thread", &paletteCmd::name);
  ASSERT_NE(it, p->cmds.end());
  // Running the command leads to the same confirmation as the key, about the thread under the
  // list's cursor.
  r.run(doCmd(*it, r.m()));
  ASSERT_NE(r.confirm(), nullptr);
  EXPECT_EQ(r.confirm()->id, 104);
}

// A failed request leaves the form open, no longer busy, with the reason in errText, and y then
// means trying again. The calls listed for a row cover both tries.
TEST(PinResult, FailuresStayInTheConfirmation) {
  struct row {
    const char* what;
    Error err;
    std::string prefix, suffix;
    std::vector<std::string> calls;  // after trying again
  };
  auto forbidden = std::make_shared<client::APIError>();
  forbidden->Status = 403;
  forbidden->Code = "forbidden";
  // The row checks only how the error text starts and ends, so the words the server adds in
  // between may change.
  forbidden->Message = "only staff and the steward pin threads";
  const std::vector<row> rows = {
      {"refused", Error(forbidden), "The server says: ", " Only staff can pin threads.",
       {"PinThread 104", "PinThread 104"}},
      {"offline", errors::Make<client::NetError>("POST /v1/threads/104/pin", errors::New("dial tcp: refused"), true),
       "You are offline; pinning is not available.", "", {"PinThread 104", "Board", "PinThread 104"}},
  };
  for (const row& c : rows) {
    pinRig r;
    r.board->pinErr = c.err;
    r.list(jam());
    r.key("P");
    r.key("y");
    auto f = r.confirm();
    ASSERT_NE(f, nullptr) << c.what;
    EXPECT_FALSE(f->busy);
    EXPECT_TRUE(f->errText.starts_with(c.prefix)) << f->errText;
    EXPECT_TRUE(f->errText.ends_with(c.suffix)) << f->errText;
    EXPECT_THAT(f->hints(), ElementsAre("y try again", "esc close"));
    EXPECT_THAT(r.view(200), HasSubstr(c.prefix));
    // With the board answering again, the second y succeeds and must close the form.
    r.board->pinErr = {};
    r.key("y");
    EXPECT_THAT(r.pinCalls(), ::testing::ElementsAreArray(c.calls)) << c.what;
    EXPECT_EQ(r.m().overlay, nullptr) << c.what;
  }
  // Offline: the write gate probes the board first, then sends.
  pinRig r;
  r.m().offline = true;
  // Both flags are needed: offline makes the gate probe first, and down makes the probe fail. So
  // the first y notes "Board" alone, and the second, with the board up, notes "Board" and then the
  // unpin.
  r.board->down = true;
  r.list(jam(true));
  r.key("P");
  r.key("y");
  EXPECT_EQ(r.confirm()->errText, "You are offline; unpinning is not available.");
  r.board->down = false;
  r.key("y");
  EXPECT_THAT(r.pinCalls(), ElementsAre("Board", "Board", "UnpinThread 104"));
  EXPECT_EQ(r.m().overlay, nullptr);
}

// The form is closed before any answer arrives, and the test's own pointer keeps it alive. Its
// errText must stay empty, because nobody would see an error written there.
TEST(PinResult, ALateResultGoesToTheStatusLine) {
  pinRig r;
  r.list(jam());
  r.key("P");
  auto f = r.confirm();
  r.m().overlay.reset();
  auto forbidden = std::make_shared<client::APIError>();
  forbidden->Status = 403;
  // The result is made by hand; y was not pressed, so no request is behind it.
  r.send(pinMsg{.from = f, .err = Error(forbidden)});
  EXPECT_TRUE(r.status().starts_with("The server says: ")) << r.status();
  EXPECT_TRUE(f->errText.empty());
}

// The answer reaches the confirmation that asked while it still shows; once it has closed, or another
// confirmation has taken its place, the thread is still marked and the status line says how it went.
TEST(PinResult, TheAnswerFindsTheConfirmationOnlyWhileItShows) {
  // What becomes of the asking confirmation between sending the request and its answer.
  enum class after { shows, closed, replaced };
  struct row {
    const char* what;
    after then;
    bool refused;
    bool asking;  // the asking confirmation still shows
    std::string status;
    std::string errText;  // on the asking confirmation
    bool pinned;
  };
  // The message "only staff pin threads" is shown with a capital and a full stop, followed by the
  // client's own sentence about who may pin.
  const std::string refusedText = "The server says: Only staff pin threads. Only staff can pin threads.";
  const std::vector<row> rows = {
      {"shows, pinned", after::shows, false, false, "Pinned \"Jam\".", "", true},
      {"shows, refused", after::shows, true, true, "", refusedText, false},
      {"closed, pinned", after::closed, false, false, "Pinned \"Jam\".", "", true},
      {"closed, refused", after::closed, true, false, refusedText, "", false},
      {"replaced, pinned", after::replaced, false, false, "Pinned \"Jam\".", "", true},
      {"replaced, refused", after::replaced, true, false, refusedText, "", false},
  };
  for (const row& c : rows) {
    pinRig r;
    if (c.refused) {
      auto forbidden = std::make_shared<client::APIError>();
      forbidden->Status = 403;
      forbidden->Message = "only staff pin threads";
      r.board->pinErr = Error(forbidden);
    }
    auto list = r.list(jam());
    r.key("P");
    auto asking = r.confirm();
    ASSERT_NE(asking, nullptr);
    // feed takes the key but leaves the resulting command pending, where send would run it at
    // once. That gap is where the overlay can be closed or replaced before the answer comes.
    r.r->run->feed(term::KeyPressMsg{keyFor("y")});
    ASSERT_EQ(r.r->run->pending().size(), 1u) << c.what;
    auto other = std::make_shared<pinConfirm>();
    other->id = 7;
    other->name = "Other";
    if (c.then == after::closed) r.m().overlay.reset();
    if (c.then == after::replaced) r.m().overlay = other;
    if (c.then != after::shows) {
      // With the overlay slot emptied or refilled, the test's pointer must be the last owner. A
      // pending request that kept the form alive would make the count 2.
      EXPECT_EQ(asking.use_count(), 1) << c.what << ": the request on its way holds no form";
    }
    // The answer alone, the reloads of a success left unrun: they bring the rows again.
    r.m().Update(r.r->run->pending().front()());
    EXPECT_EQ(r.status(), c.status) << c.what;
    // A success closes the form even while it shows, so the form is expected to remain only after
    // a refusal that found it open.
    EXPECT_EQ(r.m().overlay == asking, c.asking) << c.what;
    EXPECT_EQ(asking->errText, c.errText) << c.what;
    // Busy is checked only on a form that still shows; one that is gone may keep whatever value it
    // had.
    EXPECT_FALSE(c.asking && asking->busy) << c.what;
    if (c.then == after::replaced) {
      EXPECT_EQ(r.m().overlay, other) << c.what << ": the new confirmation stays";
      EXPECT_EQ(other->errText, "") << c.what;
    }
    // Row 1 is Jam and row 0 the unrelated thread 7, in the order the rig's list() puts them.
    EXPECT_EQ(list->rows[1].Pinned, c.pinned) << c.what;
    EXPECT_FALSE(list->rows[0].Pinned) << c.what;
  }
}

// The same thread sits in the home lists, a district list, a subnuvrel list and the reader at
// once, and the result has to reach them all.
TEST(PinResult, SuccessMarksTheThreadEverywhereBeforeTheReload) {
  pinRig r;
  ASSERT_THAT(homeLists(r.m()), Not(IsEmpty()));
  // Here Jam is the first row, while in the other lists it is the second, so marking by position
  // instead of by ID would fail.
  for (const auto& l : homeLists(r.m())) l->setRows({jam(), threadRow{.ID = 7}}, "");
  auto district = r.list(jam());
  auto sub = r.list(jam(false, "jam"), "jam");
  readerState& rd = r.reader(jam());
  r.key("P");
  auto f = r.confirm();
  ASSERT_NE(f, nullptr);
  // Puts the form in the state it has while a request is under way, since the result is handed to
  // onPin directly.
  f->busy = true;
  // The result alone, its reload not yet run.
  term::Cmd reload = onPin(r.m(), pinMsg{.from = f});
  EXPECT_TRUE(reload);
  EXPECT_EQ(r.m().overlay, nullptr);
  EXPECT_EQ(r.status(), "Pinned \"Jam\".");
  EXPECT_TRUE(readerHead(rd).Pinned);
  for (const auto& l : {district, sub}) {
    ASSERT_EQ(l->rows.size(), 2u);
    EXPECT_TRUE(l->rows[1].Pinned);
    EXPECT_FALSE(l->rows[0].Pinned) << "only that thread";
  }
  for (const auto& l : homeLists(r.m())) EXPECT_TRUE(l->rows[0].Pinned);
  // And back.
  r.key("P");
  // The key now offers the unpin because the reader's head already carries the mark, with no
  // reload run.
  EXPECT_EQ(r.confirm()->title(), "Unpin thread");
  r.key("y");
  // Only the unpin reached the board; the pin before it was a result made by hand.
  EXPECT_THAT(r.pinCalls(), ElementsAre("UnpinThread 104"));
  EXPECT_EQ(r.status(), "Unpinned \"Jam\".");
  EXPECT_FALSE(readerHead(rd).Pinned);
}

}  // namespace
}  // namespace nuvrel::tui::testing
