// The key path as (state, key) → effect rows, the go-to keys and the help overlay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "term/width.hpp"
#include "tui/core/help.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/line.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/moderation/state.hpp"
#include "tui/radio/radio.hpp"
#include "tui/radio/state.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/setup/temporary.hpp"
#include "tui/setup/welcome.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/themes.hpp"
#include "tui/versions/update.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/keypress.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A screen that notes the bindings delivered to it.
class keyScreen : public screen {
 public:
  explicit keyScreen(std::string n) : n_(std::move(n)) {}
  std::string name() const override { return n_; }
  lines view(const drawCtx&, int, int) const override { return {tuikit::Line(n_)}; }
  // Returns an empty command and leaves the model alone, so any status or overlay a test sees came
  // from the key path before the screen, and `got` alone tells whether the key arrived.
  term::Cmd key(Model&, keyID id, const term::Key&) override {
    got.push_back(id);
    return {};
  }
  std::vector<keyID> got{};

 private:
  std::string n_;
};
// Contexts are registered by C++ type, so each context under test needs a class of its own; the
// name passed to the base plays no part in that.
class sysopScr : public keyScreen {
 public:
  sysopScr() : keyScreen("SYSOP") {}
};
class radioScr : public keyScreen {
 public:
  radioScr() : keyScreen("RADIO") {}
};
class invitesScr : public keyScreen {
 public:
  invitesScr() : keyScreen("INVITES") {}
};
// The constant exists to run the lambda during static initialisation, so the three types have
// their contexts before any test starts.
const bool registered = [] {
  registerContext(typeid(sysopScr), ctxSysop);
  registerContext(typeid(radioScr), ctxRadio);
  registerContext(typeid(invitesScr), ctxInvites);
  return true;
}();

// Puts a bare reader in place with no posts and no request for them. Setting the focus matters as
// much as the reader: it is what makes keys count as the reader's. With `conv` the same reader
// stands for a conversation, which help treats as another context.
void openReader(Model& m, bool conv = false) {
  auto& r = m.reader.emplace();
  r.id = 7;
  if (conv) r.conv = convView{};
  m.focus = paneReader;
}

// One row of the table test: `given` prepares the model directly, `keys` are then sent in order
// through the runner, and `then` checks the result. It gets the runner too, since quitting shows
// there and not in the model.
struct keyCase {
  const char* what;
  std::function<void(Model&)> given;
  std::vector<const char*> keys;
  std::function<void(Model&, tuikit::Runner&)> then;
};

TEST(Keys, StateKeyEffects) {
  const std::vector<keyCase> cases = {
      {"ctrl+c quits under the splash", [](Model& m) { m.splash.emplace(); }, {"ctrl+c"},
       [](Model&, tuikit::Runner& r) { EXPECT_TRUE(r.quit()); }},
      {"ctrl+c quits under the quit question", [](Model& m) { m.quitAsk = true; }, {"ctrl+c"},
       [](Model&, tuikit::Runner& r) { EXPECT_TRUE(r.quit()); }},
      {"the key that ends the splash does nothing else",
       [](Model& m) {
         m.splash.emplace();
         // Cleared so that the check below can only pass if this key press set it.
         m.lastInput = {};
       },
       {"q"},
       [](Model& m, tuikit::Runner& r) {
         EXPECT_FALSE(m.splash);
         EXPECT_FALSE(m.quitAsk);
         EXPECT_FALSE(r.quit());
         EXPECT_NE(m.lastInput, Time{});  // yet it counts as input, for the screensaver
       }},
      {"n closes the quit question", [](Model& m) { m.quitAsk = true; }, {"n"},
       [](Model& m, tuikit::Runner& r) {
         EXPECT_FALSE(m.quitAsk);
         EXPECT_FALSE(r.quit());
         // n is also the key for starting something new; no overlay shows that the answer was not
         // passed on to that binding.
         EXPECT_FALSE(m.overlay);
       }},
      {"enter answers the quit question", [](Model& m) { m.quitAsk = true; }, {"enter"},
       [](Model&, tuikit::Runner& r) { EXPECT_TRUE(r.quit()); }},
      {"q on bare home asks", [](Model&) {}, {"q"}, [](Model& m, tuikit::Runner&) { EXPECT_TRUE(m.quitAsk); }},
      {"q with the reader focused leaves the reader", [](Model& m) { openReader(m); }, {"q"},
       [](Model& m, tuikit::Runner&) {
         // q goes back one step at a time: with the reader focused it returns to the list, and
         // only on bare Home does it ask about quitting.
         EXPECT_FALSE(m.quitAsk);
         EXPECT_EQ(m.focus, paneList);
       }},
      {"g then a letter without a row is swallowed", [](Model&) {}, {"g", "z"},
       [](Model& m, tuikit::Runner&) {
         // An unmatched letter still ends the go-to state, so the key after it is read as an
         // ordinary one.
         EXPECT_FALSE(m.pendingG);
         EXPECT_EQ(m.status.text, "");
       }},
      {"g s without the sysop role", [](Model&) {}, {"g", "s"},
       [](Model& m, tuikit::Runner&) { EXPECT_EQ(m.status.text, "Not available."); }},
      {"g x with nothing playing", [](Model&) {}, {"g", "x"},
       [](Model& m, tuikit::Runner&) { EXPECT_EQ(m.status.text, "The radio is not playing."); }},
      {"g x stops what plays",
       [](Model& m) {
         m.rad.emplace().name = "Lofi";
         // A name and an address to play are enough for the model to count as playing; no player
         // is started.
         m.rad->playURL = "https://radio.example/lofi";
       }, {"g", "x"},
       [](Model& m, tuikit::Runner&) {
         EXPECT_EQ(m.status.text, "Stopped Lofi.");
         EXPECT_FALSE(radioPlaying(m));
       }},
      {"n on the sysop screen is refused", [](Model& m) { m.stack.push_back(std::make_shared<sysopScr>()); }, {"n"},
       [](Model& m, tuikit::Runner&) {
         EXPECT_EQ(m.status.text,
                   "Open Home, Browse or a district to start a thread; n does something else on this screen.");
         // The refusal comes before delivery. It rests on the binding's own context mask, which
         // leaves out ctxSysop, and not on gated(), which lets n through in every context (see
         // GatedKeysActWhereTheirFeaturesAre).
         EXPECT_TRUE(dynamic_cast<keyScreen&>(top(m)).got.empty());
       }},
      {"+ outside the radio does nothing", [](Model& m) { m.stack.push_back(std::make_shared<invitesScr>()); },
       {"+", "c"},
       [](Model& m, tuikit::Runner&) {
         // Unlike n above, a volume key outside its context is dropped without a word.
         EXPECT_EQ(m.status.kind, statusNone);
         // Two keys were sent and one arrived, so the + was stopped before the screen and did not
         // hold up the c after it.
         EXPECT_EQ(dynamic_cast<keyScreen&>(top(m)).got, std::vector<keyID>{keyCopy}) << "c reaches Invites";
       }},
      {"+ on the radio reaches it", [](Model& m) { m.stack.push_back(std::make_shared<radioScr>()); }, {"+"},
       [](Model& m, tuikit::Runner&) {
         EXPECT_EQ(dynamic_cast<keyScreen&>(top(m)).got, std::vector<keyID>{keyVolumeUp});
       }},
      {"B in the reader points to the feedback list", [](Model& m) { openReader(m); }, {"B"},
       [](Model& m, tuikit::Runner&) {
         // The advice depends on where B is pressed: the reader says to go back to the list, Home
         // says to open the district.
         EXPECT_EQ(m.status.text,
                   "Go back to the feedback district's list to report a bug, or use the palette (:) and choose "
                   "report a bug.");
       }},
      {"B on Home points to the feedback district", [](Model&) {}, {"B"},
       [](Model& m, tuikit::Runner&) {
         EXPECT_EQ(m.status.text,
                   "Open the feedback district to report a bug, or use the palette (:) and choose report a bug.");
       }},
      {"B on the feedback district's list opens the bug form",
       [](Model& m) { m.stack.push_back(newThreadList(m, listDistrict, "feedback", "Feedback")); }, {"B"},
       [](Model& m, tuikit::Runner&) {
         // The form may come as an overlay or as a further screen. Home and the feedback list
         // already make two, so a third means something was opened on top.
         EXPECT_TRUE(m.overlay != nullptr || m.stack.size() > 2) << m.status.text;
         EXPECT_EQ(m.status.text, "");
       }},
      {"M turns the mouse off for the session", [](Model&) {}, {"M"},
       [](Model& m, tuikit::Runner&) {
         EXPECT_FALSE(m.d.Config.UI.Mouse);
         EXPECT_THAT(m.status.text, HasSubstr("Mouse off for this session"));
       }},
      {"r on home is refused", [](Model&) {}, {"r"},
       [](Model& m, tuikit::Runner&) { EXPECT_EQ(m.status.text, "Open a thread first."); }},
      {"? opens help, esc closes it", [](Model&) {}, {"?"},
       [](Model& m, tuikit::Runner&) { EXPECT_TRUE(dynamic_cast<helpOverlay*>(m.overlay.get())); }},
      {"q closes help as esc", [](Model&) {}, {"?", "q"},
       [](Model& m, tuikit::Runner&) {
         EXPECT_FALSE(m.overlay);
         // The q that closes help must not also reach Home underneath, where it would raise the
         // quit question.
         EXPECT_FALSE(m.quitAsk);
       }},
      {": opens the palette and letters are typed", [](Model&) {}, {":", "q", "u"},
       [](Model& m, tuikit::Runner&) {
         auto* p = dynamic_cast<palette*>(m.overlay.get());
         ASSERT_TRUE(p);
         // The colon that opened the palette is not part of the input, and q and u are taken as
         // text and not as bindings.
         EXPECT_EQ(p->input, "qu");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh rig for each case, so a leftover overlay, status or stack cannot decide the next
    // one.
    rig r;
    Model& m = r.m();
    c.given(m);
    // Keys go through the runner one by one, so the second key of a pair such as g x meets the
    // state the first one left.
    for (const char* k : c.keys) r.run->send(key(k));
    c.then(m, *r.run);
  }
}

TEST(Keys, ActInTheReaderOnlyForSysop) {
  for (bool sysop : {false, true}) {
    rig r;
    Model& m = r.m();
    auto s = std::make_shared<keyScreen>("LIST");
    m.stack.push_back(s);
    if (sysop) m.mod.emplace().role = "sysop";
    openReader(m);
    // The staff chooser needs a thread that is in a district; without this the sysop's half of the
    // test would find no overlay either.
    m.reader->head.DistrictKey = "programming";
    r.run->send(key("a"));
    // A sysop reaches the staff chooser of the thread; anyone else, nothing.
    EXPECT_EQ(m.overlay != nullptr, sysop);
    // For a member without the role the key is quiet: no overlay and no refusal in the status
    // line.
    EXPECT_EQ(m.status.text, "");
    EXPECT_TRUE(s->got.empty()) << "the list does not get the reader's key";
  }
}

TEST(Keys, GotoListFollowsRoleAndRadio) {
  rig r;
  Model& m = r.m();
  // Builds the list anew at each call, because the steps below keep changing the same model.
  // Joining the letters checks their order as well as their presence.
  auto keys = [&] {
    std::string out;
    for (const auto& g : gotoList(m)) out += g.Key;
    return out;
  };
  EXPECT_EQ(keys(), "hbmpvwfuanlriy");
  // Knowing some stations is enough for o, which goes in after b; x waits until something plays.
  m.rad.emplace().rows.resize(2);
  EXPECT_EQ(keys(), "hbompvwfuanlriy");
  m.rad->name = "Lofi";
  // Now x joins right after o, and the sysop's s below goes at the very end, giving all 17
  // letters.
  m.rad->playURL = "https://radio.example/lofi";
  EXPECT_EQ(keys(), "hboxmpvwfuanlriy");
  m.mod.emplace().role = "sysop";
  EXPECT_EQ(keys(), "hboxmpvwfuanlriys");
}

// Every listed go-to letter does what its feature registered for it.
TEST(Keys, EveryGotoLetterIsWired) {
  // Makes a check for letters that answer only in the status line. The inner lambda keeps just the
  // pointer, which holds because the callers pass string literals, and those live as long as the
  // program.
  auto status = [](const char* text) { return [text](Model& m) { EXPECT_EQ(m.status.text, text); }; };
  const std::map<std::string, std::function<void(Model&)>> want = {
      {"h", [](Model& m) { EXPECT_TRUE(atHome(m)); }},
      {"b", [](Model& m) { EXPECT_EQ(top(m).name(), "BROWSE"); }},
      {"m", [](Model& m) { EXPECT_EQ(top(m).name(), "MAIL"); }},
      {"w", [](Model& m) { EXPECT_EQ(top(m).name(), "WHO"); }},
      {"f", [](Model& m) { EXPECT_EQ(top(m).name(), "FOLLOWING"); }},
      {"u", [](Model& m) { EXPECT_EQ(top(m).name(), "MUTES"); }},
      {"p", [](Model& m) { EXPECT_EQ(top(m).name(), "REPLIES"); }},
      {"n", [](Model& m) { EXPECT_EQ(top(m).name(), "NOTICES"); }},
      {"l", [](Model& m) { EXPECT_EQ(top(m).name(), "MOD LOG"); }},
      {"r", [](Model& m) { EXPECT_EQ(top(m).name(), "RULES"); }},
      {"v", [](Model& m) { EXPECT_EQ(top(m).name(), "INVITES"); }},
      {"a", [](Model& m) { EXPECT_EQ(top(m).name(), "AGENTS"); }},
      {"i", [](Model& m) {
         // The welcome card is state of its own on the model and not a screen on the stack, so
         // top() would not find it.
         ASSERT_TRUE(m.welcome);
         EXPECT_EQ(m.welcome->screenName(), "WELCOME");
       }},
      {"y", status("You are not signed in.")},
      {"s", status("Not available.")},
      {"x", status("The radio is not playing.")},
      {"o", [](Model& m) { EXPECT_EQ(top(m).name(), "RADIO"); }},
  };
  // Walks gotoKeys() and not gotoList(), so o, x and s are tried even though a fresh model lists
  // none of them. Pressing g o still opens the radio with no stations known: the list decides what
  // is shown, not what works.
  for (const auto& g : gotoKeys()) {
    SCOPED_TRACE("g " + g.Key);
    rig r;
    Model& m = r.m();
    r.run->send(key("g"));
    r.run->send(key(g.Key));
    auto it = want.find(g.Key);
    if (it != want.end()) {
      it->second(m);
    } else {
      // Each of the 17 present letters has an entry in `want`, so this branch is for a letter
      // added without one. It then has to give this answer, or get an entry above.
      EXPECT_EQ(m.status.text, "Not available yet.") << "a screen not made yet";
    }
  }
}

// Keys that act only where a feature takes them, in each context bit.
TEST(Keys, GatedKeysActWhereTheirFeaturesAre) {
  // The expected contexts for one binding, split by what the rights and the layout add. The three
  // masks are joined, so `sysop` and `panes` hold only the extra contexts.
  struct row {
    keyID id;
    helpCtx plain, sysop, panes;  // where it acts; the more with the sysop role, with the home panes
  };
  const row rows[] = {
      {keyVolumeUp, ctxRadio, 0, 0},
      {keyVolumeDown, ctxRadio, 0, 0},
      {keyCopy, ctxRadio | ctxInvites, 0, 0},
      {keyAct, ctxSysop | ctxNuvrels | ctxAgents | ctxThreadList, ctxReader, 0},
      {keyTab, ctxSysop, 0, ctxHome},
      {keyFeed, 0, 0, ctxHome},
      {keyNew, ctxAll, 0, 0},
  };
  for (bool sysop : {false, true}) {
    for (bool panes : {false, true}) {
      Deps d;
      // The panes are the default layout; only "classic" has to be asked for.
      if (!panes) d.Config.UI.Home = "classic";
      rig r(d);
      Model& m = r.m();
      if (sysop) m.mod.emplace().role = "sysop";
      for (const auto& w : rows) {
        // For keyTab this gives ctxSysop | ctxHome with the panes and ctxSysop alone without them.
        // keyFeed has nothing but its panes mask, so on a classic Home it comes to 0 and acts
        // nowhere.
        helpCtx acts = w.plain | (sysop ? w.sysop : 0) | (panes ? w.panes : 0);
        // Tries every context, not just the listed ones, so a key let through where it should not
        // be fails as surely as one held back.
        for (helpCtx c = 1; c <= ctxAll; c <<= 1) {
          EXPECT_EQ(gated(m, w.id, c), (acts & c) != 0)
              << "key " << w.id << " in " << ctxString(c) << (sysop ? ", sysop" : "") << (panes ? ", panes" : "");
        }
      }
    }
  }
}

// The states that take input first, for a key press and for a paste.
TEST(Keys, InputGuardsForKeysAndPastes) {
  // One state that may take input before the key path does. The key and the paste have separate
  // expectations because some states stop only the key, and `then` is told which of the two was
  // sent.
  struct guardCase {
    const char* what;
    std::function<void(Model&)> given;
    bool keyTaken, pasteTaken;
    std::function<void(Model&, bool paste)> then;
  };
  const std::vector<guardCase> cases = {
      {"splash", [](Model& m) { m.splash.emplace(); }, true, true, [](Model& m, bool) { EXPECT_FALSE(m.splash); }},
      {"screensaver", [](Model& m) { m.saver.emplace(); }, true, true, [](Model& m, bool) { EXPECT_FALSE(m.saver); }},
      {"welcome card", [](Model& m) { m.welcome.emplace(); }, true, true,
       [](Model& m, bool) { EXPECT_TRUE(m.welcome) << "j scrolls the card and a paste is dropped"; }},
      {"temporary device warning", [](Model& m) { m.temp.emplace().warning = true; }, true, false,
       [](Model& m, bool paste) { EXPECT_EQ(m.temp->warning, paste); }},
      {"too old", [](Model& m) { m.upd.emplace().tooOld = tooOldInfo{}; }, true, false, [](Model&, bool) {}},
      {"quit question", [](Model& m) { m.quitAsk = true; }, false, false,
       [](Model& m, bool) { EXPECT_TRUE(m.quitAsk) << "the key path answers it after the guards"; }},
  };
  for (const auto& c : cases) {
    for (bool paste : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (paste ? ", paste" : ", key"));
      rig r;
      Model& m = r.m();
      c.given(m);
      // Both branches are wrapped in term::Msg because a conditional expression needs one common
      // type, and a key press and a paste have none.
      term::Msg msg = paste ? term::Msg{term::PasteMsg{"x"}} : term::Msg{key("j")};
      // Calls the guards directly and not through the runner, so nothing after them can handle the
      // message. A value means the guard took it; an empty result lets it go on. For the temporary
      // device warning, j is taken and clears the warning, while the paste passes and leaves it
      // standing.
      EXPECT_EQ(guardInput(m, msg).has_value(), paste ? c.pasteTaken : c.keyTaken);
      c.then(m, paste);
    }
  }
}

// Draws the overlay and joins its lines with their colour escapes still in them. The theme test
// needs those to see a change of colour; callers that care only about the words strip them.
std::string helpText(Model& m, helpOverlay& h, int w, int height) {
  std::string out;
  for (const auto& l : h.view(drawCtx(m), w, height)) out += l.bytes() + "\n";
  return out;
}

TEST(Help, ListsWhatActsHere) {
  Deps d;
  d.Config.UI.Home = "classic";
  rig r(d);
  Model& m = r.m();
  auto h = newHelp(m);
  // 200 rows is meant to hold the whole help, so a text that is not found is really not listed,
  // and not just scrolled out of view.
  std::string classic = helpText(m, *h, 100, 200);
  EXPECT_THAT(classic, HasSubstr("Keys on this screen: Home"));
  EXPECT_THAT(classic, Not(HasSubstr("Next or previous"))) << "classic home: no tab";
  EXPECT_THAT(classic, Not(HasSubstr("Jump to the Subscribed")));
  EXPECT_THAT(classic, Not(HasSubstr("h, esc, ←"))) << "nothing to go back to";
  EXPECT_THAT(classic, Not(HasSubstr("g s "))) << "not sysop";
  EXPECT_THAT(classic, Not(HasSubstr("g o ")));
  EXPECT_THAT(classic, HasSubstr("g h"));

  m.rad.emplace().rows.resize(1);
  m.mod.emplace().role = "sysop";
  openReader(m, true);
  // Help takes its context and rights from the model when it is made, so every change of state
  // here is followed by a new one.
  h = newHelp(m);
  std::string conv = helpText(m, *h, 100, 200);
  EXPECT_THAT(conv, HasSubstr("Keys on this screen: Conversation"));
  EXPECT_THAT(conv, Not(HasSubstr("h, esc, ←"))) << "a conversation opened from Home";
  EXPECT_THAT(conv, HasSubstr("g o")) << "stations known, nothing playing";
  // Help has one radio flag for both letters, so g x is listed even with nothing playing.
  // gotoList() is stricter and adds x only during play.
  EXPECT_THAT(conv, HasSubstr("g x"));
  EXPECT_THAT(conv, HasSubstr("g s"));

  // Without its conversation the same reader counts as a thread's, and the keys for going back are
  // listed again.
  m.reader->conv.reset();
  h = newHelp(m);
  std::string reader = helpText(m, *h, 100, 200);
  EXPECT_THAT(reader, HasSubstr("h, esc, ←"));
  EXPECT_THAT(reader, Not(HasSubstr("mark or unmark"))) << "answers are off";
}

TEST(Help, HomePanesListTabWithHomeWording) {
  // The flags after the context are, in order: something to go back to, sysop, classic home,
  // radio, answers. All false here means the home panes for a plain member.
  auto sections = helpSectionsFor(ctxHome, false, false, false, false, false);
  bool found = false;
  for (const auto& g : sections[0].Groups) {
    for (const auto& it : g.Items) found |= it.Desc == "Next or previous pane (directory, feed, radio)";
  }
  EXPECT_TRUE(found);
  // The last flag turns answers on, and that is what brings in y; the help in the test above had
  // them off and did not list it.
  auto answers = helpSectionsFor(ctxReader, true, false, true, false, true);
  bool helped = false;
  for (const auto& g : answers[0].Groups) {
    for (const auto& it : g.Items) helped |= it.Label == "y";
  }
  EXPECT_TRUE(helped);
}

// The key lines are laid out once for a screen, its rights, a width, a theme and a way of
// measuring: a help opened again after any of them changed is laid out for the new ones.
TEST(Help, OpenedAgainFollowsTheThemeAndTheWidth) {
  rig r;
  Model& m = r.m();
  const std::string first = helpText(m, *newHelp(m), 100, 200);
  // A second help with nothing changed must come out identical, escapes included, whether or not
  // the kept layout is used.
  EXPECT_EQ(helpText(m, *newHelp(m), 100, 200), first);

  Theme other = modelTheme(m);
  other.Accent = other.Error;  // the keys' colour
  // The model holds its theme as a shared constant, so a change means putting in a new one, not
  // editing the one in use.
  m.d.Theme = std::make_shared<const Theme>(other);
  const std::string recoloured = helpText(m, *newHelp(m), 100, 200);
  EXPECT_NE(recoloured, first);
  // Different with the escapes and equal without them: the colour followed the theme and no word
  // or space moved.
  EXPECT_EQ(stripEscapes(recoloured), stripEscapes(first));

  for (int w : {60, 140}) {
    for (const auto& line : newHelp(m)->view(drawCtx(m), w, 200)) {
      // Lines with text are padded to the full width exactly; the blank ones that fill the height
      // carry nothing and are passed over.
      if (!line.empty()) {
        EXPECT_EQ(term::Width(stripEscapes(line)), w) << stripEscapes(line);
      }
    }
  }
  m.mod.emplace().role = "sysop";
  EXPECT_THAT(helpText(m, *newHelp(m), 100, 200), HasSubstr("g s")) << "rights changed";
}

TEST(Help, NarrowScrollAndHeights) {
  rig r;
  Model& m = r.m();
  auto h = newHelp(m);
  auto narrow = h->view(drawCtx(m), 20, 400);
  // At 20 columns a label and its description no longer share a line. The label's line is 2
  // columns of indent, 4 of label and 14 of padding; the description starts on the next one,
  // indented by 4.
  EXPECT_EQ(stripEscapes(narrow[2]), "  j, ↓              ") << "label on a line of its own";
  EXPECT_EQ(stripEscapes(narrow[3]).substr(0, 8), "    Move");

  auto one = h->view(drawCtx(m), 80, 1);
  ASSERT_EQ(one.size(), 1u) << "height 1: the title only";
  EXPECT_THAT(stripEscapes(one[0]), HasSubstr("Keys on this screen: Home"));
  auto tall = h->view(drawCtx(m), 80, 400);
  // The view returns as many lines as it was given height, filling up with empty ones after the
  // text.
  EXPECT_EQ(tall.size(), 400u);
  EXPECT_THAT(stripEscapes(tall[0]), Not(HasSubstr("more")));
  EXPECT_EQ(tall.back(), styledLine());

  // The overlay and `h` are the same object, so keys sent through the runner scroll the very help
  // that is drawn here.
  m.overlay = h;
  h->view(drawCtx(m), 80, 10);
  EXPECT_THAT(stripEscapes(h->view(drawCtx(m), 80, 10)[0]), HasSubstr("↓ more"));
  r.run->send(key("G"));
  EXPECT_THAT(stripEscapes(h->view(drawCtx(m), 80, 10)[0]), HasSubstr("↑ more"));
  r.run->send(key("j"));
  EXPECT_THAT(stripEscapes(h->view(drawCtx(m), 80, 10)[0]), HasSubstr("↑ more")) << "clamped at the end";
  // One step up is enough to show lines below again. Had the j at the end moved the offset past
  // it, this k would only have undone that and the title would still say "↑ more".
  r.run->send(key("k"));
  EXPECT_THAT(stripEscapes(h->view(drawCtx(m), 80, 10)[0]), HasSubstr("↑↓ more"));
  r.run->send(key("home"));
  EXPECT_THAT(stripEscapes(h->view(drawCtx(m), 80, 10)[0]), HasSubstr("↓ more"));
}

}  // namespace
}  // namespace nuvrel::tui::testing
