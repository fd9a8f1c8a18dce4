// The frame from the model: breadcrumb trails and the walk back, the header suffix, the footer's
// line and hints, the palette pointer, clicks around the body, the too-old screen inside the
// interface and the update commands.
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/errors.hpp"
#include "client/records_messages.hpp"
#include "tui/app/wiring.hpp"
#include "tui/core/crumbs.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/press.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/versions/self_update.hpp"
#include "tui/versions/update.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/crumbs.hpp"
#include "tui_mouse/fakes.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Splits the drawn frame at its newlines. Text after the last newline is a row too, so a frame
// without a trailing newline gives exactly its height, and an empty one gives a single empty row.
std::vector<std::string> rows(Model& m) {
  std::vector<std::string> out;
  std::string t = frameText(m);
  size_t from = 0;
  while (true) {
    size_t at = t.find('\n', from);
    out.push_back(t.substr(from, at == std::string::npos ? at : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return out;
}

// Draws the whole frame again on each call, so it shows the model as it is now. y is not checked
// and must be below the frame's height.
std::string plainRow(Model& m, int y) { return stripEscapes(rows(m)[static_cast<size_t>(y)]); }

// Deps with the mouse on, and hover when asked.
Deps mouseDeps(bool hover) {
  Deps d;
  d.Config.UI.Mouse = true;
  d.Config.UI.Hover = hover;
  return d;
}

// The district names its zone by slug; that link is what lets a trail start at "Arts" from a list
// that knows only "painting".
void seedAreas(Model& m) {
  m.zones.push_back({.Slug = "arts", .Title = "Arts"});
  m.districts.push_back({.Slug = "painting", .Zone = "arts", .Title = "Painting"});
}

// A screen that answers with given hints and prompt, and may refuse to be left.
class hinted : public fakeScreen, public prompter {
 public:
  hinted(std::string name, std::vector<std::string> hs, bool stays = false)
      : fakeScreen(std::move(name)), hs_(std::move(hs)), stays_(stays) {}
  std::vector<std::string> hints(const drawCtx&) const override { return hs_; }
  std::string prompt(const drawCtx&) const override { return ask; }
  // With stays_ set the key gives an empty command and leaves the stack alone, which is how a
  // screen that refuses to be left looks to the walk back.
  term::Cmd key(Model& m, keyID id, const term::Key& k) override {
    return stays_ ? term::Cmd{} : fakeScreen::key(m, id, k);
  }
  std::string ask;

 private:
  std::vector<std::string> hs_;
  bool stays_;
};

TEST(FrameCrumbs, TrailsByWhatHasTheInput) {
  rig r;
  Model& m = r.m();
  seedAreas(m);
  EXPECT_THAT(crumbTexts(crumbs(drawCtx(m))), ElementsAre("Home", "Subscribed"));
  // The option picked in the Home panes names the second crumb: 1 is Hot here, and 2 is the Social
  // feed in the header test.
  m.panes->opt = 1;
  EXPECT_THAT(crumbTexts(crumbs(drawCtx(m))), ElementsAre("Home", "Hot"));

  // The list stays on the stack for the reader checks below, where a crumb has to find it again as
  // its target.
  auto list = newThreadList(m, listDistrict, "painting", "Painting");
  list->nuvrel = "oils";
  list->subnuvrel = "impasto";
  m.stack.push_back(list);
  EXPECT_THAT(crumbTexts(crumbs(drawCtx(m))), ElementsAre("Arts", "Painting", "oils", "s/impasto"));

  auto& rd = m.reader.emplace();
  // The reader must exist and have the focus for the trail to be its own instead of the list's.
  m.focus = paneReader;
  rd.head.DistrictKey = "painting";
  rd.head.Nuvrel = "Oils";
  rd.head.NuvrelKey = "oils";
  rd.head.Subnuvrel = "s/impasto";
  rd.head.SubnuvrelKey = "impasto";
  std::vector<crumb> trail = crumbs(drawCtx(m));
  EXPECT_THAT(crumbTexts(trail), ElementsAre("Arts", "Painting", "Oils", "s/impasto"));
  EXPECT_EQ(trail[3].to, list.get()) << "the subnuvrel crumb goes back to its list";
  EXPECT_FALSE(trail[0].clickable()) << "no Browse screen of the zone on the stack";

  // With an empty head there is no place to name, so the trail is just "Thread". A conversation
  // set on the same reader then replaces that with Mail and the other person.
  rd.head = {};
  EXPECT_THAT(crumbTexts(crumbs(drawCtx(m))), ElementsAre("Thread"));
  rd.conv = convView{.with = "ana"};
  trail = crumbs(drawCtx(m));
  EXPECT_THAT(crumbTexts(trail), ElementsAre("Mail", "ana"));
  EXPECT_FALSE(trail[0].clickable()) << "Mail is clickable only while its screen is on the stack";

  // The overlay wins over the reader that is still open beneath it. Its title comes from outside
  // the frame, so the line break becomes a space and the colour escape is removed; either would
  // upset a one-row header.
  m.overlay = std::make_shared<fakeForm>("Line\nbreak\x1b[31m form");
  EXPECT_THAT(crumbTexts(crumbs(drawCtx(m))), ElementsAre("Line break form"));
}

TEST(FrameCrumbs, LocationPartsDropEmptyOnes) {
  rig r;
  Model& m = r.m();
  struct located : fakeScreen {
    using fakeScreen::fakeScreen;
    // The location is split at its dots. The middle part is blank and gives no crumb, so two
    // remain of three.
    std::string location(const Model&) const override { return "Who ·  · online"; }
  };
  m.stack.push_back(std::make_shared<located>("WHO"));
  EXPECT_THAT(crumbTexts(crumbs(drawCtx(m))), ElementsAre("Who", "online"));
  // A screen without a location of its own is named by its title.
  m.stack.back() = std::make_shared<fakeScreen>("MUTES");
  EXPECT_THAT(crumbTexts(crumbs(drawCtx(m))), ElementsAre("MUTES"));
}

TEST(FrameCrumbs, HomeCrumbWalksBackAndStopsAtARefusal) {
  rig r;
  Model& m = r.m();
  for (const char* n : {"A", "B", "C"}) m.stack.push_back(std::make_shared<hinted>(n, std::vector<std::string>{}));
  // Three screens lie over Home, so one click has to close them all, not just the top one.
  r.run->run(clickCrumb(m, {.text = "Home", .home = true}));
  EXPECT_TRUE(atHome(m));

  auto stays = std::make_shared<hinted>("KEEP", std::vector<std::string>{}, true);
  m.stack.push_back(stays);
  m.stack.push_back(std::make_shared<hinted>("TOP", std::vector<std::string>{}));
  // TOP closes and KEEP does not, so the walk must notice that the stack no longer changes;
  // otherwise it would go on sending esc for ever.
  r.run->run(backToHome(m));
  EXPECT_EQ(&top(m), stays.get()) << "the walk stops where esc changes nothing";

  auto target = m.stack[0].share();
  r.run->run(clickCrumb(m, {.text = "x"}));
  EXPECT_EQ(&top(m), stays.get()) << "a crumb without target does nothing";
}

TEST(FrameHeader, SuffixBySortTagAndFocus) {
  rig r;
  Model& m = r.m();
  EXPECT_EQ(headerSuffix(drawCtx(m)), " · hot");
  m.panes->opt = 2;
  EXPECT_EQ(headerSuffix(drawCtx(m)), "") << "the Social feed has no sort";
  // A directory node's list says what narrows it, as it does on the stack.
  m.panes->node = newThreadList(m, listDistrict, "painting", "Painting");
  m.panes->node->tag = "oil";
  m.panes->node->ls.status = "sold";
  m.panes->nodeOn = true;
  EXPECT_EQ(headerSuffix(drawCtx(m)), " · hot · #oil · listings sold");
  m.panes->nodeOn = false;
  auto list = newThreadList(m, listDistrict, "painting", "Painting");
  list->sort = "recent";
  list->tag = "oil\x1b[2J";
  m.stack.push_back(list);
  EXPECT_THAT(headerSuffix(drawCtx(m)), HasSubstr(" · recent · #oil"));
  // An overlay clears the suffix although the list below still has a sort and a tag.
  m.overlay = std::make_shared<fakeForm>();
  EXPECT_EQ(headerSuffix(drawCtx(m)), "");
}

TEST(FrameFooter, LineByPriorityAndPromptOnlyWithTheList) {
  rig r;
  Model& m = r.m();
  auto s = std::make_shared<hinted>("S", std::vector<std::string>{"? help"});
  s->ask = "Remove it? y/n";
  m.stack.push_back(s);
  // Stronger sources are added while the screen's prompt stays set, so each check shows which one
  // wins: the quit question, then the status, then the prompt. Notice and error share one slot, so
  // the second replaces the first.
  EXPECT_EQ(footerLine(m)->text, "Remove it? y/n");
  m.status = {statusNotice, "Saved."};
  EXPECT_EQ(footerLine(m)->text, "Saved.");
  m.status = {statusError, "Could not save."};
  EXPECT_EQ(footerLine(m)->text, "Could not save.");
  m.quitAsk = true;
  EXPECT_EQ(footerLine(m)->text, "Quit? y/n");
  m.quitAsk = false;
  m.status = {};
  m.overlay = std::make_shared<fakeForm>();
  EXPECT_FALSE(footerLine(m)) << "an overlay hides the screen's prompt";
  m.overlay.reset();
  // The prompt is still set here. A pending g hides it, because the footer must show the keys that
  // may follow.
  m.pendingG = true;
  EXPECT_FALSE(footerLine(m));
  std::vector<hintSpan> g = footerHints(m);
  ASSERT_GE(g.size(), 3u);
  EXPECT_EQ(g[2].text, "esc cancel");
}

// The model keeps the footer it drew: after each change the footer is what one drawn afresh is,
// and each change shows.
TEST(FrameFooter, KeptFooterFollowsEveryChange) {
  // Hover has to be on for the step that puts a hint under the pointer.
  rig r(mouseDeps(true));
  Model& m = r.m();
  m.stack.push_back(std::make_shared<hinted>("S", std::vector<std::string>{"? help", "n new", "r reply"}));
  struct Step {
    std::string name;
    std::function<void()> change;
  };
  // The steps run in order on one model and build on each other, so moving or removing one changes
  // what the next is compared with.
  std::vector<Step> steps{
      {"the hints", [] {}},
      {"a notice", [&] { m.status = {statusNotice, "Saved."}; }},
      {"an error", [&] { m.status = {statusError, "Could not save."}; }},
      {"the quit question", [&] { m.quitAsk = true; }},
      {"the hints again",
       [&] {
         m.quitAsk = false;
         m.status = {};
       }},
      {"a hint under the pointer", [&] { m.hv.cur = hoverT{.kind = hoverKind::hint, .i = 1}; }},
      {"a narrower terminal", [&] { r.run->send(term::WindowSizeMsg{60, 30}); }},
      {"another theme", [&] { m.d.Theme = std::make_shared<const Theme>(monoTheme()); }},
  };
  std::string before;
  for (const auto& step : steps) {
    step.change();
    // The first drawing may use the stored footer. Clearing what it was made from forces the
    // second to be drawn afresh, and a difference means that the stored one missed a change.
    std::string kept = rows(m).back();
    frameMemo(m).footer.from = {};
    EXPECT_EQ(kept, rows(m).back()) << step.name;
    // Without this check a step that alters nothing on screen would pass the comparison above and
    // prove nothing.
    EXPECT_NE(kept, before) << step.name << " changed nothing drawn";
    before = kept;
  }
}

TEST(FrameFooter, PalettePointerOnlyInOnePane) {
  rig r;
  Model& m = r.m();
  // Twelve hints are far more than 50 columns can hold, so the pointer to the palette has to win
  // its place at the end of the row.
  std::vector<std::string> many{"enter/→ open", "esc/← back", "n new", "r reply", "e edit", "b boost", "s sort",
                                "t tag", "f follow", "x extra", "y why", "z zoom"};
  m.stack.push_back(std::make_shared<hinted>("S", many));
  r.run->send(term::WindowSizeMsg{50, 20});
  auto spans = footerHints(m);
  ASSERT_FALSE(spans.empty());
  EXPECT_EQ(spans.back().text, ": menu");
  r.run->send(term::WindowSizeMsg{100, 20});
  EXPECT_FALSE(paletteHintShown(m)) << "two panes";
  for (const auto& s : footerHints(m)) EXPECT_NE(s.text, ": menu");
}

// The text of a key name, typed through the key path.
void typeKeys(rig& r, std::string_view text) {
  for (char c : text) r.run->send(term::KeyPressMsg{keyFor(std::string(1, c))});
}

// Cells count from zero: on a terminal of 24 rows the last one is y 23.
term::Msg leftClick(int x, int y) { return term::MouseClickMsg{{x, y, term::MouseButton::Left, 0}}; }

// A notice wider than the terminal wraps onto rows taken from the body's foot, whole; the mouse
// finds the body where it is drawn; the next key gives the rows back.
TEST(FrameNotice, ALongNoticeTakesRowsFromTheBodysFootUntilTheNextKey) {
  rig r(mouseDeps(false));
  Model& m = r.m();
  auto list = std::make_shared<fakeList>(40);
  m.stack.push_back(list);
  r.run->send(term::WindowSizeMsg{80, 24});
  // Measured before any notice; the later checks compare with this height and with the row worked
  // out from it.
  const int body = m.geo.bodyH;
  const int last = bodyTop(m) + body - 1;  // the body's last row while the footer is one row

  // The colon opens the palette, the words narrow it to the command, and enter runs it, so the
  // notice arrives the way a user would cause it.
  typeKeys(r, ":sound off");
  r.run->send(term::KeyPressMsg{keyFor("enter")});
  ASSERT_EQ(m.status.kind, statusNotice);
  std::vector<std::string> out = rows(m);
  ASSERT_EQ(out.size(), 24u);
  for (const auto& line : out) EXPECT_EQ(widthOf(line), 80);
  EXPECT_THAT(stripEscapes(out[22]),
              HasSubstr("Reply sound off for this session. The palette's sound on turns it back on;"));
  EXPECT_THAT(stripEscapes(out[23]), HasSubstr("ui.reply_sound = \"off\" turns it off for good."));
  EXPECT_EQ(m.geo.bodyH, body - 1);
  // Row 21 is now the last row of the body. The list starts at bodyTop, so the item drawn there
  // has the number 21 - bodyTop.
  EXPECT_THAT(stripEscapes(out[21]), ::testing::StartsWith("  row " + std::to_string(21 - bodyTop(m)) + " "));

  // The notice's first row is no list row: the click only clears the notice.
  r.run->send(leftClick(4, last));
  EXPECT_EQ(list->cursor, 0);
  EXPECT_EQ(m.status.kind, statusNone);
  EXPECT_EQ(m.geo.bodyH, body);
  r.run->send(leftClick(4, last));
  EXPECT_EQ(list->cursor, last - bodyTop(m)) << "the row is the list's again";

  // 96 characters need two rows at 80 columns, so this notice wraps as well.
  notice(m, "Mix follows the Hot order: press s on Hot to switch it. " + std::string(40, 'x'));
  r.run->send(term::KeyPressMsg{keyFor("j")});
  EXPECT_EQ(m.status.kind, statusNone);
  EXPECT_EQ(m.geo.bodyH, body);
}

// A notice never takes more than a third of the rows, and keeps its end where the advice is.
TEST(FrameNotice, OnASmallTerminalTheNoticeKeepsItsEnd) {
  rig r;
  Model& m = r.m();
  m.stack.push_back(std::make_shared<hinted>("S", std::vector<std::string>{"? help"}));
  r.run->send(term::WindowSizeMsg{40, 12});
  notice(m,
         "That is your only key. An account must keep at least one; link another device first (l on your "
         "profile). Then come back here and remove this one if you still want to, or keep both keys.");
  // The same size is sent again to have the body laid out with the notice in place.
  r.run->send(term::WindowSizeMsg{40, 12});
  std::vector<std::string> out = rows(m);
  ASSERT_EQ(out.size(), 12u);
  // A third of 12 rows is 4. With one row for the header the body gets 7, so the notice fills rows
  // 8 to 11.
  EXPECT_EQ(m.geo.bodyH + 1 + 4, 12) << "the header, the body and four rows of notice";
  EXPECT_EQ(stripEscapes(out[8]), Fit("That is your only key. An account must", 40));
  // The text is too long for four rows, so its middle goes: the first row keeps the start, and the
  // last opens with the ellipsis and holds the end.
  EXPECT_THAT(stripEscapes(out[11]), ::testing::StartsWith("…"));
  EXPECT_THAT(stripEscapes(out[11]), HasSubstr("or keep both keys."));
}

// The reader's question wraps at 40 columns; its answers stay at the end of its last row.
TEST(FrameNotice, AWrappedQuestionIsAnsweredOnItsLastRow) {
  rig r(mouseDeps(true));
  Model& m = r.m();
  auto& rd = m.reader.emplace();
  m.focus = paneReader;
  rd.confirm = true;
  rd.confirmID = 12345678;
  r.run->send(term::WindowSizeMsg{40, 20});
  std::vector<std::string> out = rows(m);
  EXPECT_EQ(stripEscapes(out[18]), Fit("Hide your post #12345678 (kept by", 40));
  EXPECT_EQ(stripEscapes(out[19]), Fit("NUVREL; may be licensed)? y/n", 40));
  // "NUVREL; may be licensed)? " is 26 characters long, so y is in column 26 and n in column 28 of
  // the last row. Index 0 stands for y.
  r.run->send(term::MouseMotionMsg{{26, 19, term::MouseButton::None, 0}});
  EXPECT_EQ(m.hv.cur, (hoverT{.kind = hoverKind::yesNo, .i = 0}));
  // Same column as y but one row up: the row has to match too, or a click on the question's text
  // would hide the post.
  r.run->send(leftClick(26, 18));
  EXPECT_TRUE(rd.confirm) << "the row above holds no answer";
  r.run->send(leftClick(28, 19));
  EXPECT_FALSE(rd.confirm) << "n answered";
}

// Short of room the footer keeps "? help", then the screen's own keys, then the keys of every
// screen; an overlay, where "?" opens no help, takes a second row rather than lose a key.
TEST(FrameFooter, ShortOfRoomHelpAndTheScreensOwnKeysStay) {
  rig r;
  Model& m = r.m();
  m.stack.push_back(
      std::make_shared<hinted>("RADIO", std::vector<std::string>{"esc/← back", "↑↓ move", "n new", "enter play/stop",
                                                                 "g go", "? help", "+/- volume", "c copy url"}));
  r.run->send(term::WindowSizeMsg{80, 24});
  std::vector<std::string> texts;
  for (const auto& s : footerHints(m)) texts.push_back(s.text);
  // Only "g go" is missing from the eight hints. The others keep the order the screen gave them,
  // even though "? help" has the first claim on the room.
  EXPECT_THAT(texts,
              ElementsAre("esc/← back", "↑↓ move", "n new", "enter play/stop", "? help", "+/- volume", "c copy url"));

  struct manyKeys : fakeForm {
    std::vector<std::string> hints() const override {
      return {"esc back",           "n offer",    "c counter", "a ask",    "A answer", "p photos",
              "y ready to proceed", "w withdraw", "o link",    "r reload", "↑↓ move"};
    }
  };
  // These eleven hints do not fit 80 columns, and as an overlay has no help to list the lost ones,
  // the footer grows to two rows.
  m.overlay = std::make_shared<manyKeys>();
  r.run->send(term::WindowSizeMsg{80, 24});
  EXPECT_EQ(footerRows(m), 2);
  EXPECT_EQ(footerHints(m).size(), 11u);
  std::vector<std::string> out = rows(m);
  EXPECT_THAT(stripEscapes(out[22]), HasSubstr("esc back  n offer"));
  EXPECT_THAT(stripEscapes(out[23]), HasSubstr("w withdraw  o link  r reload  ↑↓ move"));
  r.run->send(term::WindowSizeMsg{80, 15});
  EXPECT_EQ(footerRows(m), 1) << "a short terminal keeps its rows for the body";
}

// The screens the size tests go through: Home (0), a thread list (1), a form over Home (2), the
// reader (3).
void showVariant(Model& m, const std::shared_ptr<threadList>& list, int variant) {
  m.stack.clear();
  m.stack.push_back(homeScr(m));
  m.overlay.reset();
  m.reader.reset();
  if (variant == 1) m.stack.push_back(list);
  if (variant == 2) m.overlay = std::make_shared<fakeForm>();
  if (variant == 3) {
    m.reader.emplace();
    m.focus = paneReader;
  }
}

TEST(FrameView, EveryRowIsTheWidthAtEverySize) {
  rig r;
  Model& m = r.m();
  // Double-width characters and an emoji make bytes, characters and cells differ, so a row padded
  // by anything but cells comes out at the wrong width.
  m.boardName = "Loopback Board — 日本語 🎉";
  m.unread->DMUnread = 3;
  m.unread->RepliesUnread = 2;
  auto list = newThreadList(m, listDistrict, "painting", "絵画 Painting with a very long title indeed");
  // 40x12 is still drawn normally, while 39x24 and 3x2 are too small and show a notice, which must
  // fill the terminal just the same.
  for (auto [w, h] : {std::pair{40, 12}, {59, 20}, {60, 24}, {80, 24}, {112, 30}, {200, 60}, {39, 24}, {3, 2}}) {
    for (int variant = 0; variant < 4; ++variant) {
      showVariant(m, list, variant);
      r.run->send(term::WindowSizeMsg{w, h});
      std::vector<std::string> out = rows(m);
      // This stops the test on a wrong row count, since the width checks below would pass for
      // missing rows.
      ASSERT_EQ(static_cast<int>(out.size()), h) << w << "x" << h << " variant " << variant;
      for (const auto& line : out) EXPECT_EQ(widthOf(line), w) << w << "x" << h << " variant " << variant;
    }
  }
}

// The view says where its panes lie: side by side between separators, filling the width, below the
// header and above the footer.
TEST(FrameView, PanesLieBetweenTheSeparators) {
  rig r;
  Model& m = r.m();
  auto list = newThreadList(m, listDistrict, "painting", "Painting");
  for (auto [w, h] : {std::pair{80, 24}, {112, 30}, {200, 60}, {39, 24}}) {
    for (int variant = 0; variant < 4; ++variant) {
      showVariant(m, list, variant);
      r.run->send(term::WindowSizeMsg{w, h});
      const term::View v = m.View();
      const std::vector<std::string> out = rows(m);
      const std::string at = std::to_string(w) + "x" + std::to_string(h) + " variant " + std::to_string(variant);
      if (w < 40) {
        EXPECT_TRUE(v.panes.empty()) << at;  // the too-small notice
        continue;
      }
      ASSERT_FALSE(v.panes.empty()) << at;
      // x is where the next pane should start: the end of the last one plus a column for the
      // separator.
      int x = 0;
      for (const term::Pane& p : v.panes) {
        EXPECT_EQ(p.left, x) << at;
        EXPECT_EQ(p.top, v.panes[0].top) << at;
        EXPECT_EQ(p.height, v.panes[0].height) << at;
        EXPECT_GT(p.top, 0) << at;
        EXPECT_LT(p.top + p.height, h) << at;
        // The pane at column 0 has no separator on its left, so the condition on p.left skips it.
        for (int y = p.top; y < p.top + p.height && p.left > 0; ++y) {
          EXPECT_EQ(stripEscapes(Slice(out[static_cast<size_t>(y)], p.left - 1, p.left)), "│") << at << " row " << y;
        }
        x = p.left + p.width + 1;
      }
      // The loop adds a separator after the last pane too, one column past the edge. A single pane
      // 80 wide gives 0 + 80 + 1 = 81.
      EXPECT_EQ(x, w + 1) << at;
      EXPECT_EQ(v.panes.size(), variant == 2 ? 1U : v.panes.size()) << at;  // an overlay is one pane
    }
  }
}

TEST(FrameView, HeaderShowsNameCrumbAndHandleUnlessTheRailDoes) {
  Deps d;
  d.Handle = "mira";
  rig r(d);
  Model& m = r.m();
  m.boardName = "Loopback Board";
  r.run->send(term::WindowSizeMsg{80, 24});
  std::string head = plainRow(m, 0);
  EXPECT_THAT(head, HasSubstr("Loopback Board · Home › Subscribed · hot"));
  EXPECT_THAT(head, HasSubstr("mira"));
  // At 200x60 the name stands in block letters on the masthead (a blank row, three rows, a blank
  // row) and the header under it keeps the trail.
  r.run->send(term::WindowSizeMsg{200, 60});
  EXPECT_THAT(plainRow(m, 2), HasSubstr("█▄▄▄▀ █▀▀▀▄"));
  EXPECT_THAT(plainRow(m, 5), ::testing::StartsWith("Home › Subscribed"));
  EXPECT_THAT(plainRow(m, 5), ::testing::Not(HasSubstr("mira"))) << "the rail shows the handle";
  // The masthead takes rows 0 to 4 and the header row 5, so row 6 is the first of the body, where
  // the rail begins.
  EXPECT_THAT(plainRow(m, 6), HasSubstr("mira"));
}

TEST(FrameClick, HintsPromptHeaderAndBanner) {
  rig r;
  Model& m = r.m();
  m.boardName = "Loopback Board";  // too wide for a masthead at 80 columns: the header names it
  auto s = std::make_shared<hinted>("S", std::vector<std::string>{"? help", "↑↓ move"});
  m.stack.push_back(s);
  r.run->send(term::WindowSizeMsg{80, 24});

  auto spans = footerHints(m);
  ASSERT_EQ(spans.size(), 2u);
  // frameClick gives a command when the frame took the click, even if nothing comes of it, and
  // nothing when the caller has to handle it. The two checks here tell a dead hint from an
  // unclaimed cell.
  auto c = frameClick(m, spans[1].x, 23);
  ASSERT_TRUE(c);
  EXPECT_FALSE(m.overlay) << "↑↓ move is no target";
  // The overlay is already open when frameClick returns; the command it gives is not run here.
  c = frameClick(m, spans[0].x, 23);
  ASSERT_TRUE(c);
  EXPECT_EQ(m.overlay->title(), "Help");
  m.overlay.reset();

  EXPECT_FALSE(frameClick(m, 5, 10)) << "body rows are the caller's";

  headerLayoutT l = headerLayout(m);
  ASSERT_FALSE(l.parts.empty());
  EXPECT_EQ(l.parts[0].kind, hdrKind::home);
  // The cell is taken from the layout, not written as a number, so the test holds if the parts of
  // the header move. The command must be run for the walk home to happen.
  r.run->run(*frameClick(m, l.parts[0].x, 0));
  EXPECT_TRUE(atHome(m)) << "the board name goes home";

  // The notice alone brings up the banner, which takes row 1 just below the header. The size
  // message lays the frame out again with it.
  m.upd.emplace().notice = "2.0.0";
  r.run->send(term::WindowSizeMsg{80, 24});
  EXPECT_THAT(plainRow(m, 1), HasSubstr("A newer NUVREL is available"));
  frameClick(m, 3, 1);
  EXPECT_TRUE(m.upd->dismissed);

  // "Quit? " is six characters, so y is in column 6. While the question is open the frame also
  // claims clicks on body rows, which it leaves to the caller otherwise; the one in column 6 of
  // row 10 is taken and answers nothing.
  m.quitAsk = true;
  r.run->run(*frameClick(m, 2, 23));
  r.run->run(*frameClick(m, 6, 10));
  EXPECT_TRUE(m.quitAsk) << "only the answer's cell answers";
  r.run->run(*frameClick(m, 6, 23));
  EXPECT_TRUE(r.run->quit()) << "a click on y quits as typing y does";
}

TEST(FrameTooOld, ScreenAndKeysInsideTheInterface) {
  rig r;
  Model& m = r.m();
  r.run->send(term::WindowSizeMsg{80, 24});
  client::APIError e;
  e.Status = 426;
  e.Code = "client_too_old";
  e.Minimum = "9.9.9";
  // True means that the error was recognised and the model switched to the update screen; without
  // it the checks below would read the ordinary frame.
  ASSERT_TRUE(tooOldFromErr(m, errors::Make<client::APIError>(e)));
  std::string t = stripEscapes(frameText(m));
  EXPECT_THAT(t, HasSubstr("NUVREL NEEDS AN UPDATE"));
  EXPECT_THAT(t, HasSubstr("9.9.9"));
  EXPECT_EQ(m.View().mouseMode, term::MouseMode::None);
  // "?" is a telling key to try, because on other screens it opens the help overlay.
  r.run->send(term::KeyPressMsg{*term::ParseKeystroke("?")});
  EXPECT_FALSE(m.overlay) << "other keys do nothing";
  EXPECT_FALSE(r.run->quit());
  r.run->send(term::KeyPressMsg{*term::ParseKeystroke("enter")});
  EXPECT_TRUE(r.run->quit());
}

TEST(FrameUpdate, PaletteCommandsWhenTheyApply) {
  auto names = [](Model& m) {
    std::vector<std::string> out;
    for (const auto& c : updateCommands(m)) out.push_back(c.name);
    return out;
  };
  // Without a SelfUpdate function in the Deps there is nothing to run, so no update command is
  // offered.
  rig plain;
  EXPECT_TRUE(names(plain.m()).empty());
  Deps d;
  d.SelfUpdate = [](const Context&, std::string_view) -> Result<std::string> { return std::string("2.0.0"); };
  rig r(d);
  Model& m = r.m();
  EXPECT_THAT(names(m), ElementsAre("update"));
  // The dismiss command exists only while a notice is up that has not been dismissed; the end of
  // the test sees it go again.
  m.upd.emplace().notice = "2.0.0";
  EXPECT_THAT(names(m), ElementsAre("update", "dismiss update notice"));
  auto p = newPalette(m);
  bool listed = false;
  for (const auto& c : p->cmds) listed = listed || c.name == "dismiss update notice";
  EXPECT_TRUE(listed) << "the provider is registered with the palette";
  // Index 1 relies on the order checked above, with "update" first.
  r.run->run(doCmd(updateCommands(m)[1], m));
  EXPECT_TRUE(m.upd->dismissed);
  EXPECT_THAT(names(m), ElementsAre("update"));
}

TEST(FrameHints, ContextFreeHintsLeaveOutTheEmptyOnes) {
  EXPECT_THAT(hs({keyHelp, keyGo, keyQuit}), ElementsAre("? help", "g go")) << "q has a hint on Home only";
  EXPECT_THAT(hsc(ctxHome, {keyHelp, keyGo, keyQuit}), ElementsAre("? help", "g go", "q quit"));
}

// The frame's feature parts are filled by the features' registrations: one left unset would leave
// its piece of the screen blank without any error.
TEST(FrameParts, EveryFeaturePartIsRegistered) {
  // No rig is built in this test, so the registration has to be called here before the parts are
  // read.
  registerFeatures();
  const featureParts& f = featureFrame();
  const std::pair<std::string_view, bool> parts[] = {
      {"overAll", bool(f.overAll)},
      {"saver", bool(f.saver)},
      {"splash", bool(f.splash)},
      {"tempHeader", bool(f.tempHeader)},
      {"replies", bool(f.replies)},
      {"railShown", bool(f.railShown)},
      {"rail", bool(f.rail)},
      {"banner", bool(f.banner)},
      {"bannerClick", bool(f.bannerClick)},
  };
  // A plain EXPECT with the name lets one run list each part that is unset instead of stopping at
  // the first.
  for (const auto& [name, set] : parts) EXPECT_TRUE(set) << name;
}

}  // namespace
}  // namespace nuvrel::tui::testing
