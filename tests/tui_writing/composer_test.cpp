// The docked composer: its keys, its strip, its clicks and what a finished send does.
#include "tui/writing/composer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/errors.hpp"
#include "tui/core/live.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/writes.hpp"
#include "tui/draw/line.hpp"
#include "tui/moderation/state.hpp"
#include "tui/reading/reader.hpp"
#include "tui/writing/compose_results.hpp"
#include "tui/writing/dm_composer.hpp"
#include "tui/writing/send.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/keypress.hpp"
#include "tui_kit/probe_cases.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::HasSubstr;

// The body is shaped for the quote a reply shows: a blank line to drop, an indented line to trim,
// and a fourth line past the quote's limit of three. ID 11 comes back as the parent of a reply and
// as the post the dock is opened on.
postRow alice() { return {.ID = 11, .Author = "alice", .Body = "first line\n\n  second  \nthird\nfourth"}; }

// A reader on thread 5 with one post, and a composer docked under it.
struct docked : rig {
  // Given no composer, the fixture builds a reply to alice. One passed in was made from another
  // rig's model, since this rig's model does not exist until the base class is constructed.
  explicit docked(std::shared_ptr<composer> c = nullptr, std::shared_ptr<client::API> api = nullptr, Deps d = {})
      : rig(std::move(d), std::move(api)) {
    // The reader comes first: the default composer is built from its post, and the dock is opened
    // on it.
    auto& rd = m().reader.emplace();
    rd.id = 5;
    rd.loaded = true;
    rd.posts = {alice()};
    // Runs parallel to posts, one depth for each post; whoever changes one has to change the
    // other.
    rd.depth = {0};
    m().focus = paneReader;
    form = c ? c : newReplyComposer(m(), 5, &rd.posts[0]);
    rd.openDock(form, 11, "replying");
  }
  // Sends one key per byte, so the text has to be ASCII; a multi-byte character would arrive in
  // pieces.
  void type(std::string_view text) {
    for (char ch : text) run->send(key(std::string(1, ch)));
  }
  // Compares identity, so a reader with some other composer docked counts as closed. The fixture's
  // own pointer keeps the form readable after the dock lets it go.
  bool open() const { return model->reader && model->reader->dock == form; }
  std::shared_ptr<composer> form;
};

TEST(Composer, DockedFormsSayWhatTheyAnswer) {
  rig r;
  postRow p = alice();
  // The agent mark has to follow the name both in the title and in the quoted context.
  p.Bot = true;
  auto reply = newReplyComposer(r.m(), 5, &p);
  EXPECT_EQ(reply->who, "Reply to alice [AGENT]");
  EXPECT_THAT(reply->context,
              ::testing::ElementsAre("Replying to alice [AGENT]", "  first line", "  second", "  third"));
  EXPECT_EQ(reply->parentID, 11);
  auto thread = newReplyComposer(r.m(), 5, nullptr);
  EXPECT_EQ(thread->who, "Reply to the thread");
  // With no post given there is no parent, which is how a reply to the thread differs from a reply
  // to a post.
  EXPECT_FALSE(thread->parentID);
  auto appeal = newAppealComposer(r.m(), 3, "hidden under rule 2", "rule 2");
  EXPECT_EQ(appeal->who, "Appeal: rule 2");
  EXPECT_THAT(appeal->context, ::testing::ElementsAre("Appealing: hidden under rule 2", "A statement is optional."));
  EXPECT_EQ(appeal->bodyEd.max, 1000);
  auto dm = newDMReplyComposer(r.m(), 8, "bob");
  EXPECT_EQ(dm->who, "Message to bob");
  EXPECT_EQ(dm->bodyEd.max, r.m().dmBodyMax);
  EXPECT_EQ(reply->bodyEd.max, 20000);
}

TEST(Composer, EscAsksOnlyWhenSomethingWouldBeLost) {
  {
    docked d;
    d.run->send(key("esc"));
    EXPECT_FALSE(d.open()) << "an empty reply closes at once";
  }
  // Both keys answer the question with no, so a second esc does not discard. The same composer is
  // then asked again and answered y, which shows that declining leaves it fully usable.
  for (const char* keep : {"n", "esc"}) {
    docked d;
    d.type("hi");
    d.run->send(key("esc"));
    EXPECT_EQ(d.form->ask, askDiscard);
    EXPECT_THAT(d.run->text(), HasSubstr("Discard? y/n"));
    d.run->send(key(keep));
    EXPECT_TRUE(d.open()) << keep;
    EXPECT_EQ(d.form->ask, askNone);
    EXPECT_EQ(d.form->bodyEd.text(), "hi");
    d.run->send(key("esc"));
    d.run->send(key("y"));
    EXPECT_FALSE(d.open());
    EXPECT_EQ(d.m().reader->mark, 0);
  }
  rig r;
  // An edit starts with the post's text in its body, so "not empty" cannot be the test for loss;
  // what counts is whether the text differs from what it started with.
  postRow mine = alice();
  {
    docked d(newEditComposer(r.m(), 5, mine));
    d.run->send(key("esc"));
    EXPECT_FALSE(d.open()) << "an unchanged edit closes at once";
  }
  docked d(newEditComposer(r.m(), 5, mine));
  // One more letter makes the body differ from the post, and esc has to ask.
  d.type("x");
  d.run->send(key("esc"));
  EXPECT_EQ(d.form->ask, askDiscard);
}

TEST(Composer, KeysByMode) {
  rig r;
  struct row {
    std::shared_ptr<composer> c;
    // Whether ctrl+o ticks the connection box. Of these three modes the reply alone has it.
    bool ticks;
  };
  for (auto& [c, ticks] : std::vector<row>{{newReplyComposer(r.m(), 5, nullptr), true},
                                           {newEditComposer(r.m(), 5, alice()), false},
                                           {newAppealComposer(r.m(), 3, "x", "y"), false}}) {
    docked d(c);
    const std::string before = c->bodyEd.text();
    d.run->send(key("ctrl+o"));
    EXPECT_EQ(c->connected, ticks) << c->title();
    EXPECT_EQ(c->bodyEd.text(), before) << "ctrl+o types nothing";
    EXPECT_EQ(c->cur(), fieldBody);
    // There are two stops, the body and the post control, so two tabs come back to the body and
    // one shift+tab from there goes backwards round to the control.
    d.run->send(key("tab"));
    EXPECT_EQ(c->cur(), fieldPost);
    d.run->send(key("tab"));
    EXPECT_EQ(c->cur(), fieldBody) << "tab wraps";
    d.run->send(key("shift+tab"));
    EXPECT_EQ(c->cur(), fieldPost);
  }
}

TEST(Composer, NothingChangesWhileBusy) {
  docked d;
  d.type("hi");
  // Set by hand instead of by a send, so no answer is on its way that could clear it in the middle
  // of the keys.
  d.form->busy = true;
  d.form->errText = "kept";
  // Each of these keys does something on an idle composer: it edits the body, asks about
  // discarding, moves the focus or ticks the box. An ordinary key would also clear the error text,
  // hence "kept".
  for (const char* k : {"x", "esc", "tab", "ctrl+o", "enter", "backspace"}) d.run->send(key(k));
  d.run->send(term::PasteMsg{"pasted"});
  EXPECT_EQ(d.form->bodyEd.text(), "hi");
  EXPECT_EQ(d.form->cur(), fieldBody);
  EXPECT_FALSE(d.form->connected);
  EXPECT_EQ(d.form->errText, "kept");
  EXPECT_TRUE(d.open());
  EXPECT_TRUE(d.form->hints().empty());
}

TEST(Composer, SubmitChecksAndAppealAsks) {
  docked d;
  // Enter sends from the post control; in the body it would add a line.
  d.run->send(key("tab"));
  d.run->send(key("enter"));
  EXPECT_EQ(d.form->errText, "Write something first.");
  // The failed check puts the focus back on the body, which is why the letter typed next lands
  // there without another tab.
  EXPECT_EQ(d.form->cur(), fieldBody);
  EXPECT_FALSE(d.form->busy);
  d.type("x");
  EXPECT_EQ(d.form->errText, "") << "the next key clears the error";

  rig r;
  docked a(newAppealComposer(r.m(), 3, "x", "y"));
  // The body is left empty on purpose: the check that stopped the reply above must not stop an
  // appeal.
  a.form->focusField(fieldPost);
  a.run->send(key("enter"));
  EXPECT_EQ(a.form->ask, askAppeal) << "an empty statement may be sent, after the question";
  EXPECT_FALSE(a.form->busy);
  a.run->send(key("y"));
  EXPECT_TRUE(a.form->busy);
  EXPECT_EQ(a.form->ask, askNone);
}

TEST(Composer, DockedPageKeysScrollTheThread) {
  docked d;
  Model& m = d.m();
  readerState& rd = *m.reader;
  // Draws once before the layout is replaced by 200 made-up lines. The keys below then go straight
  // to the form and not through the runner, so the made-up layout stays in place.
  d.run->text();
  rd.last.edit().lines_.head.assign(200, textLine(4, "line", {}));
  rd.last.edit().lines_.total = 200;
  rd.lh = 10;
  rd.scroll = 0;
  d.form->errText = "stays";
  for (const char* k : {"pgdown", "ctrl+d"}) {
    const int64_t was = rd.scroll;
    d.form->applyLimits(m);
    d.form->key(m, *term::ParseKeystroke(k));
    // A page key moves half the visible height: with 10 rows the scroll goes 0, 5, 10, and the
    // later pgup brings it back to 5.
    EXPECT_EQ(rd.scroll, was + 5) << k;
  }
  EXPECT_TRUE(rd.userScrolled);
  // Ordinary keys clear the error; keys that scroll the thread leave it, as the member is still
  // reading around the same failure.
  EXPECT_EQ(d.form->errText, "stays");
  EXPECT_TRUE(d.form->bodyEd.empty()) << "ctrl+d never reaches the body";
  d.form->key(m, *term::ParseKeystroke("pgup"));
  EXPECT_EQ(rd.scroll, 5);

  d.form->full = true;
  d.form->key(m, *term::ParseKeystroke("pgdown"));
  EXPECT_EQ(rd.scroll, 5) << "over the whole pane the page keys go to the field";
}

TEST(Composer, DockHeight) {
  composer c;
  struct row {
    int h, bodyLines;
    std::pair<int, bool> want;
  };
  // The wanted pair is the strip's height and whether it can dock. The height is the body's lines
  // plus two, held between 5 and 12 in these cases: 5 lines give 7, 10 give 12, 40 stay at 12, and
  // 1 is raised to 5. A pane of 8 rows is too low to share, so the form takes all 8 and the flag
  // is false.
  for (const auto& t : std::vector<row>{{14, 1, {5, true}},
                                        {8, 1, {8, false}},
                                        {60, 1, {5, true}},
                                        {60, 40, {12, true}},
                                        {36, 10, {12, true}},
                                        {36, 3, {5, true}},
                                        {36, 5, {7, true}}}) {
    std::string body;
    // Starts at 1 because n lines hold n - 1 newlines; one line is the empty body.
    for (int i = 1; i < t.bodyLines; ++i) body += "\n";
    c.bodyEd.setText(body);
    EXPECT_EQ(c.dockHeight(40, t.h), t.want) << t.h << " rows, " << t.bodyLines << " lines";
  }
}

TEST(Composer, DockedStrip) {
  docked d;
  Model& m = d.m();
  // Draws a strip and holds every row to the exact width twice, once measured from its bytes and
  // once from the cell count the line carries, so the two cannot drift apart.
  auto rows = [&](int w, int h) {
    lines drawn = d.form->dockView(drawCtx(m), w, h);
    EXPECT_EQ(static_cast<int>(drawn.size()), h);
    for (const auto& l : drawn) {
      EXPECT_EQ(widthOf(l.bytes()), w);
      EXPECT_EQ(l.cells(), w);
    }
    return tuikit::StrippedLines(drawn);
  };
  std::vector<std::string> out = rows(60, 5);
  EXPECT_THAT(out[0], HasSubstr("─ Reply to alice"));
  EXPECT_THAT(out[0], HasSubstr("20000 left"));
  EXPECT_THAT(out[4], HasSubstr("[ Post ]  [ ] I have a connection (ctrl+o)"));

  // 150 letters without a blank need three lines at 60 columns: the rule row and two more.
  d.form->errText = std::string(150, 'e');
  out = rows(60, 8);
  EXPECT_EQ(out[0].substr(0, 3), " ee") << "the error's first line takes the rule row";
  EXPECT_EQ(out[1].substr(0, 3), " ee");
  EXPECT_EQ(out[2].substr(0, 3), " ee");
  EXPECT_THAT(out[3], ::testing::Not(HasSubstr("e"))) << "at most two more lines, then the body";
  // The end is exclusive: 1 + 2 + 4 = 7, and row 7, the last of the 8, is the post row.
  EXPECT_EQ(d.form->last->hit[0].to, 7) << "rule row, two error lines and four body rows";
  // A longer failure reads whole: the body gives up its rows to it.
  std::string reason;
  while (reason.size() < 280) reason += "the board is read-only for a while ";
  // The loop stops at eight copies of 35 characters, 280 in all. That cannot fit three rows of 60,
  // so the error has to take more rows than in the case above.
  d.form->errText = reason;
  EXPECT_THAT(tuikit::Words(d.form->dockView(drawCtx(m), 60, 12)), HasSubstr(tuikit::Words({reason})));
  // Taller than the strip, it keeps its start and says it goes on; the post control stays.
  out = rows(60, 5);
  EXPECT_THAT(out[2], HasSubstr("\u2026"));
  EXPECT_THAT(out[4], HasSubstr("[ Post ]"));
  d.form->errText.clear();

  // "(ctrl+o)" needs the label, the box and 13 more cells.
  const int need = widthOf("[ Post ]") + widthOf("[ ] I have a connection") + 13;
  // The label is 8 cells and the box with its text 23, so need is 8 + 23 + 13 = 44: the hint shows
  // at 44 columns and is dropped at 43.
  EXPECT_THAT(d.form->connectedBox(need), HasSubstr("(ctrl+o)"));
  EXPECT_THAT(d.form->connectedBox(need - 1), ::testing::Not(HasSubstr("(ctrl+o)")));
}

// The selected post stays in sight while the docked strip grows, until the member scrolls by hand.
TEST(Composer, AGrowingStripReFollowsTheSelectedPost) {
  docked d;
  readerState& rd = *d.m().reader;
  rd.posts.clear();
  rd.depth.clear();
  // Thirty posts of two lines each make the thread taller than the 30-row window, so the last post
  // can really go out of sight.
  for (int64_t i = 0; i < 30; ++i) {
    rd.posts.push_back({.ID = 100 + i, .Author = "alice", .Body = "line one\nline two"});
    rd.depth.push_back(0);
  }
  rd.sel = 29;
  rd.follow = true;
  // Judged on the pane as the runner last drew it.
  auto inSight = [&] {
    const auto at = static_cast<size_t>(rd.sel);
    // ends holds the line just past each post, so ends - 1 is the post's last line, and that line
    // has to lie within the lh rows from scroll. The size check comes first because the drawn
    // layout may cover fewer posts than the list.
    return at < rd.last->ends.size() && rd.last->ends[at] - 1 >= rd.scroll && rd.last->ends[at] - 1 < rd.scroll + rd.lh;
  };
  d.run->send(term::WindowSizeMsg{100, 30});
  ASSERT_TRUE(inSight());
  const int64_t before = rd.lh;
  // Checked after each new line and not just at the end, since the strip grows at some lines and
  // not at others.
  for (int i = 0; i < 8; ++i) {
    d.type("x");
    d.run->send(key("enter"));
    ASSERT_TRUE(inSight()) << "after line " << i;
  }
  ASSERT_LT(rd.lh, before) << "the strip grew";
  rd.scrollThread(-40);  // the docked page keys
  // Forty lines up is more than the pane shows, so the last post must be gone.
  ASSERT_FALSE(inSight());
  d.type("y");
  d.run->send(key("enter"));
  EXPECT_FALSE(inSight()) << "scrolled by hand: the strip does not pull the thread back";
}

TEST(Composer, ClicksOnThePostRow) {
  docked d;
  Model& m = d.m();
  d.form->bodyEd.setText("hello");
  // A click is judged against the areas of the last drawing, so the strip has to be drawn before
  // hit can be read.
  d.form->dockView(drawCtx(m), 60, 5);
  const int post = d.form->last->hit[1].from;
  for (int x : {0, 1}) {
    d.form->click(m, x, post, 60, 5);
    EXPECT_FALSE(d.form->busy) << "column " << x;
  }
  // The 8-cell label starts at column 2 and two blanks follow it, which puts the box at column 12.
  d.form->click(m, 12, post, 60, 5);
  EXPECT_TRUE(d.form->connected) << "the box toggles";
  EXPECT_FALSE(d.form->busy) << "and does not send";
  d.form->click(m, 2, post, 60, 5);
  EXPECT_TRUE(d.form->busy) << "the label sends";
  // Nothing here carries the send to its end, so busy is cleared by hand; a busy composer would
  // ignore the next click.
  d.form->busy = false;
  d.form->click(m, 3, 1, 60, 5);
  EXPECT_EQ(d.form->cur(), fieldBody);
}

// The message is empty, so a form that has to show this refusal falls back on the general "The
// server refused the request."
Error ackNeeded() { return tuikit::Refusal(400, "marketplace_ack_required", ""); }
// An appeal has its own wording for this code and ignores the message; a reply shows the server's
// message, made into a sentence: "nope" becomes "Nope."
Error refused() { return tuikit::Refusal(403, "already_appealed", "nope"); }

TEST(Results, DroppedForAClosedComposer) {
  docked d;
  Model& m = d.m();
  m.offline = false;
  // Taken before the dock closes. A result names its composer by id, so a late one can be matched
  // without keeping the form alive.
  const formID gone = d.form->id();
  m.reader->closeDock();
  auto cmd = onComposeDone(m, {.c = gone, .mode = modeReply, .post = std::make_shared<client::Post>(),
                               .err = Error(std::make_shared<client::NetError>("POST", errors::New("x"), true))});
  EXPECT_FALSE(cmd);
  EXPECT_FALSE(m.offline) << "not even the offline flag changes";
}

TEST(Results, AcknowledgementAskedOnceExceptForEdits) {
  docked d;
  Model& m = d.m();
  d.form->busy = true;
  // The first such refusal is not shown as an error: the form is released from busy, stays open
  // and remembers in ackRetried that it has asked. The identical result below then takes the
  // failure path because of that flag.
  onComposeDone(m, {.c = d.form->id(), .mode = modeReply, .post = std::make_shared<client::Post>(), .err = ackNeeded()});
  EXPECT_TRUE(d.form->ackRetried);
  EXPECT_FALSE(d.form->busy);
  EXPECT_TRUE(d.open());
  onComposeDone(m, {.c = d.form->id(), .mode = modeReply, .post = std::make_shared<client::Post>(), .err = ackNeeded()});
  EXPECT_EQ(d.form->errText, "The server refused the request.") << "the second one is a failure";

  rig r;
  docked e(newEditComposer(r.m(), 5, alice()));
  onComposeDone(e.m(), {.c = e.form->id(), .mode = modeEdit, .post = std::make_shared<client::Post>(), .err = ackNeeded()});
  EXPECT_FALSE(e.form->ackRetried) << "an edit fails at once";
  EXPECT_FALSE(e.form->errText.empty());
}

TEST(Results, FailuresStayOnTheForm) {
  rig r;
  struct row {
    std::shared_ptr<composer> c;
    Error err;
    std::string want;
    bool offline;
  };
  // A network error is what turns the offline flag on; a refusal proves the board was reached and
  // leaves it off.
  Error net(std::make_shared<client::NetError>("POST", errors::New("x"), true));
  for (auto& t : std::vector<row>{
           {newReplyComposer(r.m(), 5, nullptr), net, "You are offline; posting is not available.", true},
           {newAppealComposer(r.m(), 3, "x", "y"), net, "You are offline; sending the appeal is not available.", true},
           {newAppealComposer(r.m(), 3, "x", "y"), refused(), "You have already appealed this.", false},
           {newReplyComposer(r.m(), 5, nullptr), refused(), "Nope.", false}}) {
    docked d(t.c);
    // Set after docking, so that the check at the end proves the failure left the member's text
    // alone.
    t.c->bodyEd.setText("kept");
    onComposeDone(d.m(), {.c = t.c->id(), .mode = t.c->mode, .err = t.err});
    EXPECT_EQ(t.c->errText, t.want);
    EXPECT_EQ(d.m().offline, t.offline) << t.want;
    EXPECT_TRUE(d.open());
    EXPECT_EQ(t.c->bodyEd.text(), "kept");
  }
}

TEST(Results, SuccessClosesAndOnlyAnAppealKeepsTheSuspension) {
  rig r;
  for (auto& c : {newReplyComposer(r.m(), 5, nullptr), newAppealComposer(r.m(), 3, "x", "y")}) {
    docked d(c);
    Model& m = d.m();
    // A suspension already known to the client. A posted reply resets it, so until becomes 0,
    // while a sent appeal leaves it at 9.
    m.mod.emplace().susp = {.until = 9, .ruleID = 2, .top = 4};
    // Starts offline, so that the check below shows a successful answer clearing the flag.
    m.offline = true;
    composeDoneMsg done{.c = c->id(), .mode = c->mode};
    if (c->mode == modeAppeal) {
      done.appeal = std::make_shared<client::Appeal>();
    } else {
      done.post = std::make_shared<client::Post>(client::Post{.ID = 40});
    }
    // Goes through the runner and not straight to onComposeDone, so the closing, the model and the
    // drawn status line are all checked together.
    d.run->send(done);
    EXPECT_FALSE(d.open());
    EXPECT_FALSE(m.offline);
    EXPECT_EQ(m.mod->susp.until, c->mode == modeAppeal ? 9 : 0);
    EXPECT_THAT(d.run->text(), HasSubstr(c->mode == modeAppeal ? "Appeal sent." : "Your reply was posted."));
    if (c->mode == modeReply) { EXPECT_EQ(m.reader->selectID, 40) << "the new post is selected once it loads"; }
  }
}

TEST(Results, AMessageSentInTheConversationShown) {
  for (const bool shown : {true, false}) {
    rig r;
    Model& m = r.m();
    // The message goes to conversation 8. The reader shows 8 or 9, and an id may be selected only
    // where the message will appear; in conversation 9, selectID has to stay 0.
    readerState& rd = newConvReader(m, shown ? 8 : 9, "bob", "bob", false, "");
    rd.loaded = true;
    auto c = newDMReplyComposer(m, 8, "bob");
    rd.openDock(c, 0, "");
    r.run->send(composeDoneMsg{.c = c->id(), .mode = modeDMReply,
                               .dm = std::make_shared<client::Message>(client::Message{.ID = 77, .ConversationID = 8})});
    EXPECT_FALSE(m.reader->dock);
    EXPECT_THAT(r.run->text(), HasSubstr("Your message was sent."));
    EXPECT_EQ(m.reader->selectID, shown ? 77 : 0);
  }
}

TEST(Results, ANewMessageOpensItsConversationBesideMail) {
  for (const int64_t conv : {8, 0}) {
    rig r;
    Model& m = r.m();
    auto c = newDMComposer(m, "Bob");
    // A new message is written in an overlay, not in a reader's dock, so there is no reader to
    // return to when it is done.
    m.overlay = c;
    r.run->send(composeDoneMsg{.c = c->id(), .mode = modeDM,
                               .dm = std::make_shared<client::Message>(client::Message{.ID = 77, .ConversationID = conv}),
                               .to = "Bob"});
    EXPECT_FALSE(m.overlay);
    EXPECT_THAT(r.run->text(), HasSubstr("Your message was sent."));
    if (conv == 0) {
      EXPECT_NE(top(m).name(), "MAIL") << "an answer naming no conversation only refreshes Mail";
      EXPECT_FALSE(m.reader);
      continue;
    }
    EXPECT_EQ(top(m).name(), "MAIL");
    // Mail is pushed on top of the page that was there and does not replace it.
    EXPECT_EQ(m.stack.size(), 2u);
    ASSERT_TRUE(m.reader && m.reader->conv);
    EXPECT_EQ(m.reader->id, 8);
    EXPECT_EQ(m.reader->conv->withKey, "Bob");
    EXPECT_EQ(m.reader->selectID, 77) << "the sent message is selected once it loads";
    EXPECT_EQ(m.focus, paneReader);
  }
}

// A reply, an edit or a hidden post reaches the client twice: as the answer to the write and as
// its live event. Whichever comes second, also while the first one's fetch is still out, finds the
// thread already being fetched after the change; another member's post still reloads it.
TEST(Results, AWriteAndItsOwnLiveEventLoadTheThreadOnce) {
  struct threadBoard : tuikit::FakeAPI {
    Result<client::Thread> Thread(const Context&, int64_t id) override {
      // Each fetch is noted, and the number of notes is what the checks below count.
      note("Thread");
      client::Thread t;
      t.ID = id;
      t.Posts.resize(1);
      t.Posts[0].ID = 11;
      return t;
    }
  };
  enum order { answerFirst, eventFirst, bothInFlight };
  enum write { reply, edit, hide };
  for (write w : {reply, edit, hide}) {
    for (order o : {answerFirst, eventFirst, bothInFlight}) {
      SCOPED_TRACE(::testing::Message() << "write " << w << ", order " << o);
      auto api = std::make_shared<threadBoard>();
      Deps d;
      d.Layer = std::make_shared<cache::Layer>(nullptr, std::make_shared<layerOver>(api));
      // Supplies a model for the edit composer, which must exist before the docked rig that
      // receives it.
      rig maker;
      docked k(w == edit ? newEditComposer(maker.m(), 5, alice()) : nullptr, api, d);
      // A reply brings a new post, 40; an edit and a hide touch post 11, which the thread already
      // has. Answer and event must name the same post to be taken for the same change.
      const int64_t post = w == reply ? 40 : 11;
      term::Msg answer = w == hide ? term::Msg(deleteMsg{.id = post, .thread = 5})
                                   : term::Msg(composeDoneMsg{.c = k.form->id(), .mode = k.form->mode,
                                                              .post = std::make_shared<client::Post>()});
      if (const auto* done = answer.as<composeDoneMsg>()) done->post->ID = post;
      client::postEvent e{.EventID = 1, .ThreadID = 5, .PostID = post};
      client::Event ev = w == reply  ? client::Event(client::PostCreated{e})
                         : w == edit ? client::Event(client::PostEdited{e})
                                     : client::Event(client::PostDeleted{e});
      term::Msg event = liveEventMsg{ev, true};
      if (o == bothInFlight) {
        // feed hands over the message without waiting for the work it starts, so the event arrives
        // while the answer's fetch is still out; settle then finishes both.
        k.run->feed(answer);
        k.run->feed(event);
        k.run->settle();
      } else {
        k.run->send(o == answerFirst ? answer : event);
        k.run->send(o == answerFirst ? event : answer);
      }
      EXPECT_EQ(std::ranges::count(api->calls(), "Thread"), 1);

      k.run->advance(liveGap);
      // A new event about a post the client did not write. Without it, a client that dropped every
      // live event would also pass the count of one.
      k.run->send(liveEventMsg{client::PostCreated{{.EventID = 2, .ThreadID = 5, .PostID = 41}}, true});
      EXPECT_EQ(std::ranges::count(api->calls(), "Thread"), 2) << "another post reloads the thread";
    }
  }
}

TEST(Results, ALongPostIsEditedWhole) {
  rig r;
  // The default limit of 20000 would not hold the 30000-byte post and the letter added to it.
  r.m().limits.BodyMax = 40000;
  client::Post p;
  p.ID = 11;
  p.Author = "alice";
  p.Body = std::string(30000, 'a');
  postRow row = rowPost(p);
  ASSERT_LT(row.Body.size(), p.Body.size()) << "the display copy is cut";
  auto c = newEditComposer(r.m(), 5, row);
  c->bodyEd.insert("b");
  // Compared with the full post, not the row: the composer was given the cut copy, and sending
  // that back would lose the end of the post. The insertion lands last because an edit starts with
  // the cursor at the end.
  EXPECT_EQ(sendOf(r.m(), *c).body, p.Body + "b");
}

// A board that answers its probe and takes replies, or cannot be reached.
struct replyBoard : tuikit::FakeAPI {
  bool up = true;
  Result<client::BoardInfo> Board(const Context&) override {
    // The failed probe: the board is asked and cannot be reached.
    if (!up) return std::unexpected(tuikit::Unreachable("GET /v1/board"));
    return client::BoardInfo{};
  }
  Result<client::Post> Reply(const Context&, int64_t, std::string_view, std::optional<int64_t>) override {
    note("Reply");
    return client::Post{.ID = 40};
  }
};

// Offline, a send waits for the board's probe, and the request is built then for the composer of
// that id while it still shows: one closed or replaced meanwhile sends nothing, and a refusal is said
// in the status line alone.
TEST(Results, TheProbeFindsTheComposerOnlyWhileItShows) {
  const std::string off = "You are offline; posting is not available.";
  for (const probeCase& c : probeCases()) {
    auto api = std::make_shared<replyBoard>();
    api->up = c.up;
    docked d(nullptr, api);
    Model& m = d.m();
    auto other = newReplyComposer(m, 5, nullptr);
    // Text in the body and the focus on the post control get enter past the empty check, so that
    // being offline is what decides.
    d.type("hi");
    d.run->send(key("tab"));
    ASSERT_EQ(d.form->cur(), fieldPost) << c.what;
    m.offline = true;
    // feed and not send: the probe has to stay pending while the composer is closed or replaced
    // below.
    d.run->feed(key("enter"));
    ASSERT_FALSE(d.run->pending().empty()) << c.what << ": the probe is on its way";
    if (c.then == leftAs::closed) m.reader->closeDock();
    if (c.then == leftAs::replaced) m.reader->openDock(other, 11, "replying");
    if (c.then != leftAs::shows) {
      // With the dock emptied or refilled, the fixture's pointer must be the sole owner. The
      // pending work may carry the id, but not the composer itself.
      EXPECT_EQ(d.form.use_count(), 1) << c.what << ": the probe on its way holds no composer";
    }
    // Cleared here so that whatever the status line says after settle comes from the probe's
    // outcome.
    m.status = {};
    d.run->settle();
    EXPECT_EQ(std::ranges::count(api->calls(), std::string("Reply")), c.sends() ? 1 : 0) << c.what;
    // An unreachable board is reported whatever became of the composer. With the board up, a sent
    // reply is announced, and a composer that is gone leaves the line empty.
    EXPECT_EQ(m.status.text, !c.up ? off : c.sends() ? "Your reply was posted." : "") << c.what;
    EXPECT_EQ(d.form->errText, c.formRefused() ? off : "") << c.what;
    EXPECT_EQ(other->errText, "") << c.what << ": the composer in its place is not touched";
    // The dock holds the replacement if there was one, and the same form if it was refused while
    // showing. It is empty if the member closed it or the reply went out, since success closes the
    // form.
    EXPECT_EQ(m.reader->dock, c.then == leftAs::replaced ? other : c.formRefused() ? d.form : nullptr) << c.what;
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
