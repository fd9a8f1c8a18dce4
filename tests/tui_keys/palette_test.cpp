// The command palette, its area commands and the tag picker.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/areas/area_cmds.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/palette_cmds.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/moderation/state.hpp"
#include "tui/reading/tag_picker.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/setup/privacy.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/keypress.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::HasSubstr;

// Opens the palette by its key, as a member does. The overlay pointer owns it, so the reference
// must not be used once the palette has closed. The cast throws if some other overlay is open.
palette& open(rig& r) {
  r.run->send(key(":"));
  return dynamic_cast<palette&>(*r.m().overlay);
}
// Sends one key press per character, so the text passes through the palette's key handling. The
// space bar goes by its name, not by its character.
void type(rig& r, std::string_view text) {
  for (char c : text) r.run->send(key(c == ' ' ? "space" : std::string(1, c)));
}
// The names of the commands that match the current input, in the order the palette ranks them.
std::vector<std::string> names(palette& p, Model& m) {
  std::vector<std::string> out;
  for (const auto& c : p.matches(m)) out.push_back(c.name);
  return out;
}

TEST(Palette, Matching) {
  rig r;
  Model& m = r.m();
  palette& p = open(r);
  auto all = names(p, m);
  ASSERT_GE(all.size(), 15u);
  EXPECT_EQ(all[0], "go home");
  EXPECT_EQ(all[15], "go to district") << "the area providers follow the base commands";

  // Case and runs of spaces do not matter, and a full name comes before a longer one that starts
  // with it. "s/abc" names no listed command: the palette makes one from the typed text.
  const std::pair<const char*, const char*> firsts[] = {
      {"quit", "quit"}, {"GO   HOME", "go home"}, {"invite", "invite"}, {"s/abc", "go to s/abc"}};
  for (const auto& [typed, first] : firsts) {
    // Setting the input directly is enough, because matches works from it at each call.
    p.input = typed;
    ASSERT_FALSE(names(p, m).empty()) << typed;
    EXPECT_EQ(names(p, m)[0], first) << typed;
  }
  p.input = "invite";
  EXPECT_EQ(names(p, m)[1], "invites");
  // Letters may be left out but must keep their order: q, i, t occur in that order in "quit",
  // while t, i, q do not. Other names may match as loosely, so the test asks only that "quit" is
  // among them.
  p.input = "qit";
  EXPECT_THAT(names(p, m), ::testing::Contains("quit"));
  EXPECT_TRUE(scattered("quit", "qit"));
  EXPECT_FALSE(scattered("quit", "tiq"));
  EXPECT_EQ(normalise("  GO \t  HOME "), "go home");
}

TEST(Palette, Editing) {
  rig r;
  Model& m = r.m();
  palette& p = open(r);
  // Backspace on an empty input changes nothing and leaves the palette open.
  r.run->send(key("backspace"));
  EXPECT_EQ(p.input, "");
  type(r, "sub");
  r.run->send(key("tab"));
  EXPECT_EQ(p.input, "subscribe");
  // A second tab on a completed name neither adds to it nor moves on to another command.
  r.run->send(key("tab"));
  EXPECT_EQ(p.input, "subscribe");
  r.run->send(key("backspace"));
  EXPECT_EQ(p.input, "subscrib");

  p.input = std::string(50, 'a');
  // 50 and 11 make 61, one over the limit. None of the paste is kept, not even the ten characters
  // that would fit.
  r.run->send(term::PasteMsg{std::string(11, 'b')});
  EXPECT_EQ(p.input, std::string(50, 'a')) << "a paste over 60 characters is refused whole";
  // The colour sequence is removed whole, with its "[31m", and the two characters left over are
  // added.
  r.run->send(term::PasteMsg{" x\x1b[31m"});
  EXPECT_EQ(p.input, std::string(50, 'a') + " x") << "escapes never reach the input";

  // The trailing space is there to show that the message quotes the input trimmed.
  p.input = "zzzz ";
  auto v = p.view(drawCtx(m), 40, 6);
  EXPECT_EQ(v.size(), 6u);
  EXPECT_THAT(stripEscapes(v[1]), HasSubstr("No command matches \"zzzz\"."));
  EXPECT_EQ(v[5], blankLine(40)) << "no note line without a match";
  r.run->send(key("enter"));
  // Comparing pointers proves that this is the same palette, not a new one opened in its place.
  EXPECT_EQ(m.overlay.get(), &p) << "enter without a match keeps the palette";

  // A single row is too little for the palette and stays blank. With two rows the input and the
  // note are kept and the list gives way.
  EXPECT_EQ(p.view(drawCtx(m), 40, 1), lines{blankLine(40)});
  p.input = "";
  auto two = p.view(drawCtx(m), 40, 2);
  EXPECT_THAT(stripEscapes(two[0]), HasSubstr(":_"));
  EXPECT_THAT(stripEscapes(two[1]), HasSubstr("Open your home feed."));

  r.run->send(key("esc"));
  EXPECT_FALSE(m.overlay);
}

TEST(Palette, Running) {
  rig r;
  Model& m = r.m();
  // Starting away from Home matters: otherwise the check below would pass even if the command did
  // nothing.
  r.run->run(goBrowse(m));
  open(r);
  r.run->send(key("enter"));
  EXPECT_TRUE(atHome(m)) << "enter at once runs go home";

  open(r);
  type(r, "new message");
  r.run->send(key("enter"));
  // A command that is refused still closes the palette; the reason goes to the status line.
  EXPECT_FALSE(m.overlay);
  EXPECT_EQ(m.status.text, "Open Mail to write a message.");

  open(r);
  type(r, "help");
  r.run->send(key("enter"));
  EXPECT_EQ(m.overlay->title(), "Help") << "a key command presses its binding";

  // Help is now the open overlay, so it is dropped by hand before the colon opens a new palette.
  m.overlay.reset();
  open(r);
  type(r, "go to district");
  r.run->send(key("enter"));
  // The rig starts without districts, so the command can only explain itself.
  EXPECT_EQ(m.status.text, "The district list has not loaded yet.");
}

// Nothing is checked after each command: the test passes when none of them throws or crashes, from
// Home, for a member and for a sysop.
TEST(Palette, EveryOfferedCommandRuns) {
  for (bool sysop : {false, true}) {
    rig r;
    Model& m = r.m();
    // The role adds three commands, 111 against 108.
    if (sysop) m.mod.emplace().role = "sysop";
    m.districts = {{.Slug = "tea", .Zone = "drinks", .Title = "Tea"}};
    auto count = newPalette(m)->cmds.size();
    // 33 of them choose a theme: "theme", then "theme" and "theme preview" of each of the sixteen built-in ones;
    // 15 the header animation; two are the radio's; two switch a debate place; one switches messages
    // from agents; two pin and unpin a thread.
    EXPECT_EQ(count, sysop ? 111u : 108u);
    for (size_t i = 0; i < count; ++i) {
      // Each command starts from Home, whatever screen the one before it left open.
      r.run->run(goHome(m));
      // A new palette is built for each command, since running one closes the palette it came
      // from.
      auto p = newPalette(m);
      std::string name = p->cmds[i].name;
      SCOPED_TRACE(name);
      m.overlay = p;
      p->input = name;
      r.run->send(key("enter"));
    }
  }
}

// The providers' commands follow the base list section by section, whatever order the features
// registered them in.
TEST(Palette, ProvidersInSectionOrder) {
  rig r;
  Model& m = r.m();
  // Some of the names below, such as "sysop", are offered only with this role.
  m.mod.emplace().role = "sysop";
  auto p = newPalette(m);
  // The position of a command in the list. A missing name is reported and counts as the end of the
  // list, so the test goes on to the other names.
  auto at = [&](const char* n) {
    auto it = std::ranges::find(p->cmds, n, &paletteCmd::name);
    EXPECT_NE(it, p->cmds.end()) << n;
    return it - p->cmds.begin();
  };
  // The base list, then the areas, people, moderation and account sections.
  const char* order[] = {"quit",   "go to district", "manage nuvrels", "move thread to subnuvrel",
                         "mail",   "new message",    "replies",        "limits",
                         "report", "sysop",          "sign out"};
  // Only neighbours in the table are compared, so other commands may stand between them without
  // breaking the test.
  for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i];
}

TEST(Palette, SysopOnlyCommands) {
  rig r;
  Model& m = r.m();
  auto has = [&](const char* n) {
    // Built again at each call, so that a role given between two calls is seen.
    auto p = newPalette(m);
    return std::ranges::any_of(p->cmds, [&](const paletteCmd& c) { return c.name == n; });
  };
  EXPECT_FALSE(has("sysop"));
  EXPECT_FALSE(has("move thread"));
  m.mod.emplace().role = "sysop";
  EXPECT_TRUE(has("sysop"));
  EXPECT_TRUE(has("move thread to subnuvrel"));
}

TEST(AreaCommands, Districts) {
  rig r;
  Model& m = r.m();
  m.zones = {{"drinks", "Drinks", false}};
  // Three kinds of row: a slug with a capital, one that is nothing but an escape character, and
  // one whose zone is missing from m.zones.
  m.districts = {{.Slug = "Tea", .Zone = "drinks", .Title = "Tea house"},
                 {.Slug = "\x1b", .Zone = "drinks", .Title = "Nothing"},
                 {.Slug = "ice", .Zone = "cold", .Title = "Ice"}};
  auto cmds = districtCommands(m);
  ASSERT_EQ(cmds.size(), 2u) << "a slug that cleans to nothing gets no command";
  // The command's name is in lower case, though the slug is "Tea"; the note uses the title.
  EXPECT_EQ(cmds[0].name, "go to district tea");
  EXPECT_EQ(cmds[0].note, "Open the thread list of Tea house.");

  // Running the command builds the whole path to the district, so that going back passes through
  // its zone.
  r.run->run(cmds[0].run(m));
  ASSERT_EQ(m.stack.size(), 4u) << "home, Browse, the zone's Browse, the district";
  EXPECT_EQ(dynamic_cast<browse&>(*m.stack[2]).zone, "drinks");
  EXPECT_EQ(dynamic_cast<threadList&>(*m.stack[3]).slug, "Tea") << "the raw slug";

  // The path is built afresh, not added to the one already open: there are four screens again, and
  // the last is narrowed to "cubes".
  r.run->run(goNuvrel(m, "ice", "cubes"));
  ASSERT_EQ(m.stack.size(), 4u) << "no zone Browse for an unknown zone";
  EXPECT_EQ(dynamic_cast<threadList&>(*m.stack[3]).nuvrel, "cubes");
  EXPECT_EQ(nuvrelRefusal(m), "");

  // The commands outlive the list they were made from. Each looks its district up when it runs, so
  // one that has gone since is refused and the stack stays as it was.
  m.districts.clear();
  const std::vector<const screen*> before = tuikit::Screens(m);
  r.run->run(cmds[0].run(m));
  EXPECT_EQ(m.status.text, "That district is not in the list.");
  // The screens are compared by address: even an equal screen put in place of an old one would
  // fail.
  EXPECT_EQ(tuikit::Screens(m), before);
}

// Help and the mouse notices send the member to the palette's privacy, mouse on and mouse off.
TEST(PrivacyCommands, PrivacyOverlayAndTheMouseSwitch) {
  // Blank lines part the paragraphs, whether they end in CRLF or hold only spaces, and several in
  // a row count as one. Inside a paragraph, line breaks and double spaces become one space.
  EXPECT_EQ(privacyParas("One.\r\n\r\nTwo  words\nwrapped.\n\n\n\n  \n\nThree."),
            (std::vector<std::string>{"One.", "Two words wrapped.", "Three."}));
  EXPECT_TRUE(privacyParas(" \n\n ").empty());

  rig r;
  Model& m = r.m();
  // Pasting the name puts it into the input in one message, where typing would take one for each
  // character.
  auto run = [&](std::string_view name) {
    open(r);
    r.run->send(term::PasteMsg{std::string(name)});
    r.run->send(key("enter"));
  };
  m.privacyNotice = "We keep little.\n\nWe forget the rest.";
  run("privacy");
  ASSERT_TRUE(m.overlay);
  EXPECT_EQ(m.overlay->title(), "Privacy");
  std::string shown = r.run->text();
  EXPECT_THAT(shown, HasSubstr("We keep little."));
  EXPECT_THAT(shown, HasSubstr("We forget the rest."));
  EXPECT_THAT(shown, HasSubstr("This is the board's own text."));
  r.run->send(key("q"));
  EXPECT_FALSE(m.overlay);
  // An empty notice is not an error: the overlay still opens and says that the board has published
  // nothing more.
  m.privacyNotice.clear();
  run("privacy");
  EXPECT_THAT(r.run->text(), HasSubstr("This board has not published anything more about its privacy."));
  r.run->send(key("esc"));

  // The mouse starts on, so the first "mouse off" has something to change and the second meets the
  // refusal.
  m.d.Config.UI.Mouse = true;
  run("mouse off");
  EXPECT_FALSE(m.d.Config.UI.Mouse);
  run("mouse off");
  EXPECT_EQ(m.status.text, "The mouse is already off: select text freely.");
  run("mouse on");
  EXPECT_TRUE(m.d.Config.UI.Mouse);
  EXPECT_THAT(m.status.text, HasSubstr("Mouse on for this session."));
}

// The nuvrel command runs on a district's list that has nuvrels, however the list knows it.
TEST(AreaCommands, NuvrelRefusal) {
  const std::string none = "This district has no nuvrels.";
  struct Case {
    const char* what;
    // Runs after the list is on the stack, so a case can change the model, the list or both.
    std::function<void(Model&, threadList&)> given;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"nothing known", [](Model&, threadList&) {}, none},
      {"counted by the district row", [](Model& m, threadList&) { m.districts[0].NuvrelCount = 2; }, ""},
      {"loaded rows",
       [](Model& m, threadList&) {
         // The loaded rows are kept in the model under the district's slug, apart from the
         // NuvrelCount of the district row; either one is enough to allow the command.
         nuvrelState& st = zst(m, "tea");
         st.loaded = true;
         st.rows.push_back({.Slug = "green"});
       },
       ""},
      {"loaded, none", [](Model& m, threadList&) { zst(m, "tea").loaded = true; }, none},
      {"narrowed to one already", [](Model&, threadList& l) { l.nuvrel = "green"; }, ""},
  };
  for (const auto& c : cases) {
    // A new rig for each case, so that no rows or counts carry over from the one before.
    rig r;
    Model& m = r.m();
    m.districts = {{.Slug = "tea", .Zone = "drinks", .Title = "Tea"}};
    auto l = newThreadList(m, listDistrict, "tea", "Tea");
    // The refusal depends on the screen on top of the stack, so the list is pushed without being
    // loaded.
    m.stack.push_back(l);
    c.given(m, *l);
    EXPECT_EQ(nuvrelRefusal(m), c.want) << c.what;
  }
  rig r;
  EXPECT_EQ(nuvrelRefusal(r.m()), "Open a district's thread list to switch nuvrels.") << "on Home";
}

// A Browse screen whose selection the test sets by hand, with no districts to load or cursor to
// move. It takes up subscribeTarget as well, which is where the refusals find what is selected.
class browseSel : public browse, public subscribeTarget {
 public:
  subTarget selectedTarget(const Model&) const override { return t; }
  subTarget t{};
};

TEST(AreaCommands, SubscribeRefusals) {
  rig r;
  Model& m = r.m();
  auto b = std::make_shared<browseSel>();
  m.stack.push_back(b);
  b->t = {"Tea", true, ""};
  // The argument is the state wanted: true asks to subscribe, false to unsubscribe. Each is
  // refused when the target is already in that state.
  EXPECT_EQ(subscribeRefusal(true)(m), "You are already subscribed to Tea.");
  EXPECT_EQ(subscribeRefusal(false)(m), "");
  b->t = {"Tea", false, ""};
  EXPECT_EQ(subscribeRefusal(false)(m), "You are not subscribed to Tea.");
  // A target with a reason of its own passes it on unchanged, whatever was asked.
  b->t = {"", false, "Nothing is selected."};
  EXPECT_EQ(subscribeRefusal(true)(m), "Nothing is selected.");
  m.stack.pop_back();
  // Being a browse is not enough: without a subscribeTarget the member is told to open Browse.
  m.stack.push_back(std::make_shared<browse>());
  EXPECT_EQ(subscribeRefusal(true)(m), "Open Browse to subscribe to a district.");
}

TEST(TagPicker, PicksAndScrolls) {
  auto api = std::make_shared<tuikit::FakeAPI>();
  rig r({}, api);
  Model& m = r.m();
  auto list = newThreadList(m, listDistrict, "tea", "Tea");
  // A new picker each time, because the cursor is placed from the list's tag when the picker
  // opens.
  auto open = [&] {
    auto p = std::make_shared<tagPicker>(list);
    m.overlay = p;
    return p;
  };

  auto p = open();
  auto v = p->view(drawCtx(m), 30, 5);
  EXPECT_THAT(stripEscapes(v[2]), HasSubstr("Loading…"));
  EXPECT_THAT(stripEscapes(v[3]), HasSubstr("> (all threads)"));
  r.run->send(key("j"));
  EXPECT_EQ(p->cursor, 0) << "one entry before the vocabulary";

  // An empty vocabulary means "no tags" only once this flag is set; until then it means that the
  // tags are still loading.
  list->vocabLoaded = true;
  EXPECT_THAT(stripEscapes(p->view(drawCtx(m), 30, 5)[3]), HasSubstr("This district has no tags."));

  list->vocab = {"a", "b", "c", "d", "e"};
  // Entry 0 is "(all threads)", so the tags start at 1: "c", third of five, is entry 3, and the
  // last, "e", is entry 5.
  list->tag = "c";
  p = open();
  r.run->send(key("g"));
  EXPECT_EQ(p->cursor, 3) << "opened on the list's tag; g does nothing";
  r.run->send(key("G"));
  EXPECT_EQ(p->cursor, 5);
  // Three rows leave room for a single entry below the heading, so the list has to scroll to show
  // the cursor's.
  auto small = p->view(drawCtx(m), 30, 3);
  EXPECT_EQ(small.size(), 3u);
  EXPECT_THAT(stripEscapes(small[2]), HasSubstr("> #e")) << "the cursor's entry stays visible";

  // The number goes up with each reload of the list, which lets the test tell a reload from a mere
  // close.
  int64_t gen = list->gen;
  p = open();
  r.run->send(key("enter"));
  EXPECT_FALSE(m.overlay);
  EXPECT_EQ(list->gen, gen) << "the tag in force: no reload";

  p = open();
  // Entry 0 stands for no filter, so choosing it empties the list's tag.
  r.run->send(key("home"));
  r.run->send(key("enter"));
  EXPECT_EQ(list->tag, "");
  EXPECT_EQ(list->gen, gen + 1) << "all threads again: reloaded";

  p = open();
  r.run->send(key("q"));
  EXPECT_FALSE(m.overlay);
}

}  // namespace
}  // namespace nuvrel::tui::testing
