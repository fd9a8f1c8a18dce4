// The subnuvrel form: its name check and questions, what it sends, and the answers it folds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/areas/subnuvrel_form.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/press.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/form.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_areas/areas_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// Drives the subnuvrel form with key, paste and answer messages against a test board, then reads
// the results from the form, the status line, the screen stack and the board's record of calls.
// One rig opens the form for a new subnuvrel under kitchen/pantry, another the manage form for
// s/jam. Board answers and errors are set before the key that triggers the request. A create goes
// through a name check, then one or two questions, then the send. The rigs' form() looks in the
// overlay at each call, so it follows what is open at that moment.
struct formRig : areaRig {
  formRig() { m().overlay = newSubnuvrelForm(m(), "kitchen", "pantry"); }
  std::shared_ptr<subnuvrelForm> form() { return std::dynamic_pointer_cast<subnuvrelForm>(m().overlay.share()); }
  void key(const std::string& k) { send(term::KeyPressMsg{keyFor(k)}); }
  void type(const std::string& text) {
    // One key press per char, so each character passes through the form's own key handling; the
    // text has to be plain ASCII.
    for (char c : text) key(std::string(1, c));
  }
  // Name and title typed, then enter on [ Create ].
  void fill(const std::string& name) {
    type(name);
    key("tab");
    type("A title");
    key("tab");
    // This second tab passes over the description, which stays empty. The walk counts on the name
    // having focus at the start, and the enter below sends the name check at once, so a test sets
    // its board answers first.
    key("tab");
    key("enter");
  }
};

// The form words this record as "s/jams in kitchen / pantry, 3 threads": slug, path with spaced
// slash and thread count, without the title.
client::SimilarName like(std::string slug) {
  return {.Kind = "subnuvrel", .Slug = std::move(slug), .Title = "Jams", .Path = "kitchen/pantry", .ThreadCount = 3};
}

// Each counter stands beside its label, within the form's width, however wide the window.
TEST(SubnuvrelForm, TheCountersStandBesideTheirLabels) {
  formRig r;
  for (int w : {80, 100, 120, 200}) {
    const auto ls = tuikit::PlainLines(r.form()->view(drawCtx(r.m()), w, 30));
    // Both editors are empty, so the counters show the full limits, 32 and 200. The ">" marks the
    // name as the field with focus.
    EXPECT_THAT(ls, Contains(HasSubstr("> Name (s/<name>)  32 left"))) << w;
    EXPECT_THAT(ls, Contains(HasSubstr("  Title  200 left"))) << w;
    for (const auto& l : ls) EXPECT_LE(widthOf(l), formWidth(w)) << w << " " << l;
  }
}

// A question wraps on a narrow form and keeps its y/n whole at its end.
TEST(SubnuvrelForm, AQuestionKeepsItsYesNoOnANarrowForm) {
  // This slug has 27 characters, which makes the question about like names 48 long: it has to wrap
  // at 30 and 40 cells.
  const std::string slug = "a-long-name-for-a-subnuvrel";
  const std::pair<subAsk, std::string> questions[] = {
      {subAskSimilar, "Create s/" + slug + " anyway? y/n"},
      {subAskStart, "Start s/" + slug + "? y/n"},
      {subAskDelete, "Delete s/" + slug + "? y/n"},
  };
  for (const auto& [ask, question] : questions) {
    for (auto [w, h] : std::initializer_list<std::pair<int, int>>{{30, 20}, {40, 20}, {50, 20}, {60, 20}, {40, 7}}) {
      // A new rig for each size, so that no scroll position or question carries over from the size
      // before.
      formRig r;
      auto f = r.form();
      f->slugEd.setText(slug);
      // The slug is set in the editor and in the detail, so one loop serves the questions of the
      // new form and the delete question of the manage form.
      f->d.Slug = slug;
      f->similar = {"s/jams in kitchen / pantry, 3 threads"};
      f->ask = ask;
      const lines page = f->view(drawCtx(r.m()), w, h);
      // Words joins the wrapped lines again, so the match does not depend on where the breaks
      // fall.
      EXPECT_THAT(tuikit::Words(page), HasSubstr(question)) << w << "x" << h;
      auto ls = tuikit::PlainLines(page);
      // Blank lines go first, so that back() is the last line with text; the assertion keeps
      // back() off an empty vector.
      std::erase(ls, "");
      ASSERT_FALSE(ls.empty()) << w;
      EXPECT_THAT(ls.back(), EndsWith("y/n")) << w << "x" << h << " " << question;
    }
  }
}

// On a short window what the question asks about scrolls above it, and the question stays.
TEST(SubnuvrelForm, AQuestionStaysInViewWhatItAsksAboutScrolls) {
  formRig r;
  auto f = r.form();
  f->slugEd.setText("jam");
  f->ask = subAskStart;
  // The first line is copied before the key press, since a changed first line is the sign that the
  // text above the question moved.
  const std::string top = tuikit::PlainLines(f->view(drawCtx(r.m()), 40, 8)).front();
  EXPECT_THAT(f->hints(), Contains("↑↓ scroll"));
  r.key("down");
  const auto ls = tuikit::PlainLines(f->view(drawCtx(r.m()), 40, 8));
  EXPECT_NE(ls.front(), top);
  EXPECT_EQ(ls.back(), "Start s/jam? y/n");
  // Scrolling is not an answer: the down key leaves the question open, and n then closes it.
  EXPECT_EQ(f->ask, subAskStart);
  r.key("n");
  EXPECT_EQ(f->ask, subAskNone);
}

TEST(SubnuvrelForm, TheNameCheckLeadsToTheRightQuestion) {
  struct Case {
    std::string name;
    client::NameCheck check;
    subAsk ask;
    std::string err;
  };
  // Like names put their own question ahead of the start question. For a refused name the board's
  // message wins, with its line break turned into a blank; without one, a known code gets its own
  // sentence and an unknown code a general one.
  const std::vector<Case> cases = {
      {"free", {.Available = true}, subAskStart, ""},
      {"free with like names", {.Available = true, .Similar = {like("jams")}}, subAskSimilar, ""},
      {"taken, no message", {.Available = false, .Problem = "subnuvrel_taken"}, subAskNone, "That name is taken."},
      {"refused with words", {.Available = false, .Problem = "bad_slug", .Message = "No\nway"}, subAskNone, "No way"},
      {"unknown problem", {.Available = false, .Problem = "odd"}, subAskNone, "That name cannot be used."},
  };
  for (const Case& c : cases) {
    formRig r;
    // The answer is stored under "jam" while "Jam" is typed, so the case also shows that the name
    // is lower-cased before it is sent.
    r.board->checks["jam"] = c.check;
    r.fill("Jam");
    EXPECT_THAT(r.board->calls(), Contains("CheckSubnuvrelName jam")) << c.name;
    auto f = r.form();
    ASSERT_TRUE(f) << c.name;
    EXPECT_FALSE(f->busy) << c.name;
    EXPECT_EQ(f->ask, c.ask) << c.name;
    EXPECT_EQ(f->errText, c.err) << c.name;
    // A refused name takes the focus from the button back to the name, where it has to be changed.
    if (!c.err.empty()) { EXPECT_EQ(f->cur(), subName) << c.name; }
  }
}

TEST(SubnuvrelForm, AYesToLikeNamesHoldsForLaterChecksAndARefusedCreateAsksAgain) {
  formRig r;
  r.board->checks["jam"] = {.Available = true, .Similar = {like("jams")}};
  r.fill("jam");
  ASSERT_EQ(r.form()->ask, subAskSimilar);
  // The first yes accepts the like names and sends no create; it leads on to the start question,
  // which needs a yes of its own.
  r.key("y");
  EXPECT_EQ(r.form()->ask, subAskStart);
  // The no drops the start question but keeps the earlier yes. Focus is still on the button, so
  // enter runs the check again, and the same like names no longer raise their question.
  r.key("n");
  r.key("enter");  // checked again: straight to the start question
  EXPECT_EQ(r.form()->ask, subAskStart);

  // The create itself can be refused over like names, even after a yes to those of the check. The
  // refusal takes back that yes and asks again with the names it carries.
  auto e = std::make_shared<client::APIError>();
  e->Status = 409;
  e->Code = "similar_subnuvrels";
  e->Similar = {like("jams")};
  r.board->createErr = Error(e);
  r.key("y");
  ASSERT_EQ(r.board->creates.size(), 1u);
  EXPECT_EQ(r.form()->ask, subAskSimilar);
  EXPECT_FALSE(r.form()->confirmSimilar);
  EXPECT_THAT(r.form()->similar, Contains("s/jams in kitchen / pantry, 3 threads"));
  // With the error cleared, two yeses are needed again: one for the like names, one for the start.
  // The second create then carries the confirmation.
  r.board->createErr = {};
  r.key("y");
  r.key("y");
  ASSERT_EQ(r.board->creates.size(), 2u);
  EXPECT_TRUE(r.board->creates.back().ConfirmSimilar);
  EXPECT_EQ(r.board->creates.back().Title, "A title");
}

TEST(SubnuvrelForm, ACreateOpensTheNewListAndReloadsWhatShowsIt) {
  formRig r;
  r.board->districts["kitchen"] = districtRecord("kitchen", {nuv("pantry", "Pantry")});
  r.board->created.Slug = "jam";
  r.board->created.District = "kitchen";
  r.board->created.Nuvrel = "pantry";
  // Copied after the fields of created are filled in, because the list that opens loads its detail
  // from here and must find the same slug and place.
  r.board->details["jam"] = r.board->created;
  r.fill("jam");
  r.key("y");
  EXPECT_FALSE(r.m().overlay);
  EXPECT_EQ(r.m().status.text, "Started s/jam. You are its steward.");
  auto* l = dynamic_cast<threadList*>(&top(r.m()));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->subnuvrel, "jam");
  // The limit of 50 tells this call from the SUBNUVRELS screen's own, which asks for 100. Together
  // with the District call it shows that both records around the new subnuvrel are fetched again.
  EXPECT_THAT(r.board->calls(), Contains("ListSubnuvrels kitchen/pantry sort=active limit=50"));
  EXPECT_THAT(r.board->calls(), Contains("District kitchen"));
  EXPECT_TRUE(subOf(r.m(), "jam").loaded);
}

TEST(SubnuvrelForm, AHeldSubnuvrelSaysSoAndOneWithoutADistrictOpensUnderTheFormsNuvrel) {
  formRig r;
  r.board->districts["kitchen"] = districtRecord("kitchen", {nuv("pantry", "Pantry")});
  r.board->created.Slug = "jam";
  // District and Nuvrel stay empty in this answer, so the list that opens has to take kitchen and
  // pantry from the form.
  r.board->created.Held = true;
  r.fill("jam");
  r.key("y");
  EXPECT_EQ(r.m().status.text, "Started s/jam. It is held for staff review: only you and staff can see it until then.");
  auto* l = dynamic_cast<threadList*>(&top(r.m()));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->slug, "kitchen");
  EXPECT_EQ(l->nuvrel, "pantry");
  EXPECT_EQ(l->subnuvrel, "jam");
}

TEST(SubnuvrelForm, RefusalsBeforeSendingSendNothing) {
  formRig r;
  // Three tabs lead from the name to the button with every field still empty. The refusal moves
  // the focus back to the name, which is why the typing below lands there.
  r.key("tab");
  r.key("tab");
  r.key("tab");
  r.key("enter");
  EXPECT_THAT(r.form()->errText, HasSubstr("Give it a name first"));
  EXPECT_EQ(r.form()->cur(), subName);
  r.type("jam");
  r.key("tab");
  // Blanks alone do not count as a title.
  r.type("   ");
  r.key("tab");
  r.key("tab");
  r.key("enter");
  EXPECT_EQ(r.form()->errText, "Give it a title first.");
  EXPECT_EQ(r.form()->cur(), subTitle);
  // A default eligibility record is a refusal. The title is still three blanks, yet the message is
  // about eligibility, so that check comes before the one for the title.
  areasOf(r.m()).subElig = client::SubnuvrelEligibility{};
  r.form()->focus(subGo);
  r.key("enter");
  EXPECT_EQ(r.form()->errText, "You cannot start a subnuvrel yet: the reasons are above. Nothing was sent.");
  EXPECT_THAT(r.board->calls(), Not(Contains(HasSubstr("CheckSubnuvrelName"))));
}

TEST(SubnuvrelForm, NotEligibleReplacesTheReasonsAndReloadsTheAccount) {
  formRig r;
  auto e = std::make_shared<client::APIError>();
  e->Status = 403;
  e->Code = "not_eligible";
  e->Reasons = {{.Code = "trust", .Message = "Trust too low"}, {.Code = "too_new"}};
  // In milliseconds this is a moment in January 2027, which gives the year in the line about
  // waiting.
  e->NextAt = 1'800'000'000'000;
  r.board->createErr = Error(e);
  // The old reason has to go: the three lines expected below are the two reasons of the answer and
  // the line about waiting, with nothing left from before.
  r.form()->reasons = {"an old reason"};
  r.fill("jam");
  r.key("y");
  auto f = r.form();
  ASSERT_TRUE(f);
  ASSERT_EQ(f->reasons.size(), 3u);
  EXPECT_EQ(f->reasons[0], "Trust too low");
  // A reason without a message is shown by its code.
  EXPECT_EQ(f->reasons[1], "too_new");
  EXPECT_THAT(f->reasons[2], HasSubstr("Waiting is enough: you can start one from 2027"));
  EXPECT_EQ(f->errText, "The server says you cannot start a subnuvrel yet. Nothing was made.");
}

// A manage form on s/jam: title "Jam", description "Sweet".
struct jamManageRig : areaRig {
  explicit jamManageRig(int64_t threads = 0) {
    client::SubnuvrelDetail d;
    d.Slug = "jam";
    d.Title = "Jam";
    d.Blurb = "Sweet";
    d.District = "kitchen";
    d.Nuvrel = "pantry";
    d.ThreadCount = threads;
    d.CanManage = true;
    board->details["jam"] = d;
    // The detail has to be in the model before the form is opened: without it the opener only says
    // that it is loading, and without CanManage it refuses.
    run(cmdSubDetail(m(), "jam"));
    run(openManageSubnuvrel(m(), "jam"));
  }
  std::shared_ptr<subnuvrelForm> form() { return std::dynamic_pointer_cast<subnuvrelForm>(m().overlay.share()); }
  void key(const std::string& k) { send(term::KeyPressMsg{keyFor(k)}); }
};

TEST(ManageSubnuvrel, BlanksAloneCountAsAChangeButSendNeitherFieldAndNoChangeCloses) {
  {
    jamManageRig r;
    ASSERT_TRUE(r.form());
    EXPECT_EQ(r.form()->screenName(), "MANAGE SUBNUVREL");
    r.form()->focus(subGo);
    r.key("enter");
    EXPECT_FALSE(r.m().overlay);
    EXPECT_EQ(r.m().status.text, "Nothing changed.");
  }
  {
    jamManageRig r;
    // The title has focus when the form opens, so the paste makes it "Jam ". That differs from
    // "Jam" and counts as a change, but trimmed it is the same, so the patch goes out with neither
    // field.
    r.send(term::PasteMsg{" "});  // "Jam "
    r.form()->focus(subGo);
    r.key("enter");
    EXPECT_THAT(r.board->calls(), Contains("PatchSubnuvrel jam title=(none) blurb=(none)"));
    EXPECT_EQ(r.m().status.text, "Saved s/jam.");
  }
  {
    jamManageRig r;
    // A save that cannot reach the board marks the whole model offline, while the form stays open
    // with the typed title, ready for another try.
    r.board->writeErr = client::testkit::Unreachable("PatchSubnuvrel");
    r.send(term::PasteMsg{"s"});
    r.form()->focus(subGo);
    r.key("enter");
    ASSERT_TRUE(r.form());
    EXPECT_EQ(r.form()->errText, "You are offline; saving the subnuvrel is not available.");
    EXPECT_EQ(r.form()->titleEd.text(), "Jams");
    EXPECT_TRUE(r.m().offline);
  }
}

TEST(ManageSubnuvrel, DeleteAsksOnlyWhenEmptyAndLeavesTheDeletedList) {
  {
    // With one thread known, delete is refused on the spot with no question asked; the text uses
    // the singular.
    jamManageRig r(1);
    r.form()->focus(subDel);
    r.key("enter");
    EXPECT_EQ(r.form()->ask, subAskNone);
    EXPECT_EQ(r.form()->errText, "s/jam has 1 thread. A steward can delete it only while it is empty.");
  }
  jamManageRig r;
  // Two lists that differ in their nuvrel: the delete has to reload the one for pantry and leave
  // the one for cellar alone.
  auto same = newSubnuvrelList("kitchen", "Kitchen", "pantry", "active");
  auto other = newSubnuvrelList("kitchen", "Kitchen", "cellar", "active");
  r.m().stack.push_back(same);
  r.m().stack.push_back(other);
  r.m().stack.push_back(newSubnuvrelThreadList(r.m(), "kitchen", "Kitchen", "pantry", "jam"));
  const size_t depth = r.m().stack.size();
  // A changed gen means that the list has started another load, so the values are kept from before
  // the delete.
  const int64_t gens[] = {same->gen, other->gen};
  r.form()->focus(subDel);
  r.key("enter");
  ASSERT_EQ(r.form()->ask, subAskDelete);
  // The model still counts no threads, so the question is asked; the board then refuses, as it
  // would if a thread had been posted meanwhile.
  r.board->writeErr = areaBoard::refusal(409, "subnuvrel_not_empty");
  r.key("y");
  EXPECT_EQ(r.form()->errText, "s/jam has threads now. A steward can delete it only while it is empty.");
  r.board->writeErr = {};
  r.key("enter");
  r.key("y");
  EXPECT_THAT(r.board->calls(), Contains("DeleteSubnuvrel jam rule=0 note="));
  EXPECT_EQ(r.m().status.text, "Deleted s/jam. Its name is free again.");
  // One screen leaves the stack, the thread list of s/jam on top; the two lists under it stay.
  EXPECT_EQ(r.m().stack.size(), depth - 1);
  EXPECT_FALSE(areasOf(r.m()).subDetails.contains("jam"));
  EXPECT_NE(same->gen, gens[0]) << "the SUBNUVRELS screen of that nuvrel loads again";
  EXPECT_EQ(other->gen, gens[1]);
}

TEST(SubnuvrelDone, AnswersForAFormThatNoLongerShows) {
  formRig r;
  auto f = r.form();
  f->slugEd.setText("jam");
  f->titleEd.setText("Jam");
  // A name check for a closed form changes nothing.
  r.m().overlay.reset();
  // The test still holds the form after the overlay lets go of it. Setting busy by hand makes a
  // wrongly applied answer visible, since a handled check would clear it.
  f->busy = true;
  r.send(subnuvrelDoneMsg{.from = f->id(), .op = opCheck, .check = {.Available = true}});
  EXPECT_EQ(f->ask, subAskNone);
  EXPECT_TRUE(f->busy);
  // A create that went through after the watchdog let the member leave is still reported.
  const size_t depth = r.m().stack.size();
  client::SubnuvrelDetail d;
  d.Slug = "jam";
  d.District = "kitchen";
  d.Nuvrel = "pantry";
  // The message carries district and nuvrel itself, so the reload does not depend on an open form.
  // The unchanged stack depth shows that no list is pushed over the screen the member has moved
  // to.
  r.send(subnuvrelDoneMsg{.from = f->id(), .op = opCreate, .district = "kitchen", .nuvrel = "pantry", .d = d});
  EXPECT_EQ(r.m().status.text, "Started s/jam. You are its steward.");
  EXPECT_EQ(r.m().stack.size(), depth);
  EXPECT_THAT(r.board->calls(), Contains("ListSubnuvrels kitchen/pantry sort=active limit=50"));
}

TEST(SubnuvrelForm, KeysMoveThroughTheFieldsAndEscAsksOnlyWhenSomethingIsTyped) {
  {
    formRig r;
    r.key("esc");
    EXPECT_FALSE(r.m().overlay) << "nothing typed: closes at once";
  }
  formRig r;
  auto f = r.form();
  r.type("a");
  r.key("enter");
  EXPECT_EQ(f->cur(), subTitle) << "enter on the name moves on";
  r.key("esc");
  EXPECT_EQ(f->ask, subAskDiscard);
  EXPECT_EQ(f->hints(), (std::vector<std::string>{"y yes", "n no"}));
  for (const std::string back : {"n", "esc"}) {
    r.key(back);
    EXPECT_EQ(f->ask, subAskNone) << back;
    EXPECT_EQ(f->slugEd.text(), "a") << back;
    // Puts the discard question back for the next round, and after the last round for the x below.
    r.key("esc");
  }
  r.key("x");  // any other key leaves the question as it is
  EXPECT_EQ(f->ask, subAskDiscard);
  r.key("y");
  EXPECT_FALSE(r.m().overlay);

  jamManageRig mr;
  auto g = mr.form();
  // The name is fixed in a manage form, so the focus starts on the title.
  EXPECT_EQ(g->cur(), subTitle);
  struct Step {
    std::string key;
    int from, to;
  };
  // The title comes first and delete last: shift+tab on the title wraps back to delete, and down
  // on delete wraps forward to the title.
  for (const Step& s : std::vector<Step>{{"shift+tab", subTitle, subDel},
                                         {"left", subDel, subGo},
                                         {"right", subGo, subDel},
                                         {"up", subDel, subGo},
                                         {"down", subGo, subDel},
                                         {"down", subDel, subTitle},
                                         {"tab", subTitle, subBlurb}}) {
    g->focus(s.from);
    mr.key(s.key);
    EXPECT_EQ(g->cur(), s.to) << s.key << " from " << s.from;
  }
  g->focus(subDel);
  EXPECT_EQ(g->hints(), (std::vector<std::string>{"enter delete", "tab next", "esc cancel"}));
  g->focus(subGo);
  EXPECT_EQ(g->hints(), (std::vector<std::string>{"enter save", "tab next", "esc cancel"}));
  // Nothing has been changed here, so enter on the save button would close the form if it were
  // handled. The overlay still being there shows that the key was dropped.
  g->busy = true;
  mr.key("enter");
  EXPECT_TRUE(g->hints().empty());
  EXPECT_TRUE(mr.m().overlay) << "a busy form takes no key";
}

TEST(SubnuvrelForm, TheBoardsLimitsReachAnOpenFormAndShortBodiesDropTheNotes) {
  jamManageRig r;
  auto f = r.form();
  r.m().limits.TitleMax = 5;
  // Emptied first, or "Jam" would take up three of the five characters. Unlike the list's filter,
  // the title keeps as much of a long paste as fits: "abcde".
  f->titleEd.setText("");
  r.send(term::PasteMsg{"abcdefgh"});
  EXPECT_EQ(f->titleEd.text(), "abcde");

  // Returns the drawn page as one string and checks on the way that the view fills exactly the
  // height it was given.
  auto text = [&](int h) {
    auto ls = tuikit::PlainLines(f->view(drawCtx(r.m()), 40, h));
    EXPECT_EQ(static_cast<int>(ls.size()), h);
    std::string all;
    for (const auto& l : ls) all += l + "\n";
    return all;
  };
  EXPECT_THAT(text(16), HasSubstr("Pin threads inside it"));
  EXPECT_THAT(text(15), Not(HasSubstr("Pin threads inside it")));
  // 200 characters without a blank need at least five lines at 40 cells, so the three counted
  // below show that the error text is capped.
  f->errText = std::string(200, 'e');
  int errs = 0;
  for (const auto& l : tuikit::PlainLines(f->view(drawCtx(r.m()), 40, 30))) errs += l.find("eeee") != std::string::npos;
  EXPECT_EQ(errs, 3);

  formRig n;
  auto nf = n.form();
  auto hint = [&](int h) {
    for (const auto& l : tuikit::PlainLines(nf->view(drawCtx(n.m()), 60, h))) {
      if (l.find("a-z, 0-9 and hyphens") != std::string::npos) return true;
    }
    return false;
  };
  // The notes go at the same height as in the manage form: 16 rows keep them, 15 do not.
  EXPECT_TRUE(hint(16));
  EXPECT_FALSE(hint(15));
}

// The name's note is a sentence: on a narrow form it wraps, whole.
TEST(SubnuvrelForm, TheNameNoteReadsWholeOnANarrowForm) {
  formRig n;
  EXPECT_THAT(tuikit::Words(n.form()->view(drawCtx(n.m()), 40, 30)),
              HasSubstr("a-z, 0-9 and hyphens, 3 to 32; unique on the board"));
}

TEST(SubnuvrelForm, OpenersRefuseWhatTheyCannotOpen) {
  areaRig r;
  Model& m = r.m();
  // An empty key and the nuvrel key "none" both count as having no nuvrel to start under.
  for (const auto& [d, n] : std::vector<std::pair<std::string, std::string>>{{"", "pantry"}, {"kitchen", ""},
                                                                             {"kitchen", "none"}}) {
    r.run(openNewSubnuvrel(m, d, n));
    EXPECT_FALSE(m.overlay);
    EXPECT_EQ(m.status.text, "Open a nuvrel first: a subnuvrel is started under one.");
  }
  client::Nuvrel closed = nuv("pantry", "Pantry");
  closed.SubnuvrelsOpen = false;
  noteNuvrels(m, districtRecord("kitchen", {closed}));
  r.run(openNewSubnuvrel(m, "kitchen", "pantry"));
  EXPECT_FALSE(m.overlay);
  EXPECT_THAT(m.status.text, HasSubstr("Members cannot start subnuvrels in "));
  r.run(openNewSubnuvrel(m, "kitchen", "cellar"));  // not in the list: the service decides
  EXPECT_TRUE(std::dynamic_pointer_cast<subnuvrelForm>(m.overlay.share()));

  m.overlay.reset();
  // This creates a detail with just a slug, so CanManage keeps its default. The first call starts
  // the load and says so; run finishes it, and the second call finds the detail and refuses.
  r.board->details["jam"].Slug = "jam";
  r.run(openManageSubnuvrel(m, "jam"));
  EXPECT_EQ(m.status.text, "Loading s/jam… try again in a moment.");
  EXPECT_FALSE(m.overlay);
  r.run(openManageSubnuvrel(m, "jam"));
  EXPECT_EQ(m.status.text, "Only the steward of s/jam and staff can manage it.");
}

}  // namespace
}  // namespace nuvrel::tui::testing
