// The root interface model: all interface state in one record, driven by the program through
// Init, Update and View. Subsystems reach it through free functions taking the model; state that
// a feature subsystem owns is declared in that subsystem's header and held here in a Box.
//
// The interface has three layers. The base (core/ and draw/: this model, the screen and overlay
// abilities, the stack, the message switch, keys, palette, status and the drawing kit) includes no
// feature folder and casts to no feature's type; it asks features through abilities (screen.hpp,
// Box<T, Ability>) and through what they registered. Each feature folder (reading/, writing/, home/,
// ...) includes the base, and another feature only where it calls it, and registers its message
// handlers, keys, go-to letters, palette providers and mouse adapters in its register.cpp. app/ is
// the one place that knows every feature: it runs the registrations once and builds this model.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/model.hpp"
#include "sanitize/sanitize.hpp"
#include "term/program.hpp"
#include "tui/core/box.hpp"
#include "tui/core/deps.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/screen.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view_memo.hpp"
#include "tui/draw/geometry.hpp"
#include "tui/draw/hints.hpp"
#include "tui/draw/hover.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::client {
class Live;
enum class LiveStatus : int;
struct UnreadCounts;
}  // namespace nuvrel::client

namespace nuvrel::tui {

// Owned by the feature subsystems.
class threadList;    // reading
class readerState;   // reading
class homePanes;     // home
struct splashState;  // themes
struct saverState;   // themes
struct themeState;   // themes: the theme in use and the terminal's colours
class welcome;       // setup: the welcome, agent-offer or changed-terms card
struct termsState;   // setup
struct tempState;    // setup
struct deviceState;  // setup: the account's device keys
struct radioState;   // radio
struct modState;     // moderation
struct muteState;    // moderation: mutes and blocks
struct aqSettings;   // problems
struct opSettings;   // problems
struct agentRules;   // agents
struct sponsorState; // agents
struct mandState;    // agents: mandates waiting for the member
struct updateState;  // the update notices
struct zoneRow;      // draw: row text
struct districtRow;  // draw: row text
class oneShot;       // core: a signal closed once
struct refreshers;   // core: the keyed refreshes
struct readState;    // core: read marks
struct areaState;    // areas: nuvrels and subnuvrel trees
struct subState;     // home: the member's subscriptions
struct placeState;   // home: the place levels loaded and the place titles seen
struct presenceState;  // core: who is on
struct actState;       // core: district activity
struct followState;  // people: whom the member follows
struct inviteState;  // people: the member's invites
struct animState;    // themes: the animation picked for this run

// A subscription change to a zone or a district, numbered in the order made.
struct subChange {
  bool zone = false;
  std::string slug{};
  bool want = false;
  int64_t at = 0;
};

// The attention a reply to the member draws: the burst's frames and the last bell.
struct replyAttn {
  int64_t start = 0;
  int64_t end = 0;  // exclusive; 0 before the first burst
  Time lastBell{};  // the zero time before the first bell
  // The replies the member's replies list holds, saved or fresh, and those taken live: the stream
  // hands the last event of a run over again at the next start, and such a reply was told once.
  std::set<int64_t> held{};
  // Replies taken live that no saved first page is known to hold yet.
  std::set<int64_t> unkept{};
};

// The Home slide running: the frame shown (1..3) and its generation.
struct slideState {
  int frame = 1;
  int64_t gen = 0;
};

class Model final : public term::Model, public platform::Shutdowner, public platform::SignOutReporter {
 public:
  explicit Model(Deps deps);
  ~Model() override;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  term::Cmd Init() override;
  term::Cmd Update(const term::Msg& msg) override;
  term::View View() override;
  bool Awaited() override;
  void Shutdown() override;
  std::pair<bool, bool> SignedOut() override;
  std::string SignOutError() override;

  // Read-only but for the in-memory settings a screen may switch for the rest of the run.
  Deps d;

  int w = 0, h = 0;
  geometry geo;  // the frame's layout, worked out by sync
  bool onlyClock = false;  // every message since the last view was a tick of the animation clock
  bool awaiting = false;   // the top screen showed a placeholder after the last update
  std::string lastNuv;

  // The board's settings.
  std::string boardName;
  std::vector<std::string> boardSorts{"hot", "recent"};
  std::string defaultSort = "hot";
  sanitize::Limits limits;
  int64_t maxTags = 5;
  int64_t dmBodyMax = 4000;
  std::chrono::seconds editWindow{0};
  std::string boardVersion;
  std::string privacyNotice, welcomeNote;
  bool boardWeb = false;
  Box<aqSettings> aq;  // none: agents do not answer on this board
  Box<opSettings> op;  // none: open problems are off
  Box<agentRules> agentInfo;
  Box<sponsorState> spons;
  Box<mandState> mand;
  Box<termsState> terms;
  Box<updateState> upd;

  bool offline = false;
  statusLine status;
  std::set<std::string> probing;  // writes whose offline probe is out, by wording and target
  std::string headerNote;

  bool pendingG = false;
  uint16_t clickMod = 0;  // the key modifiers held with the last mouse click
  bool quitAsk = false;

  std::vector<zoneRow> zones;
  std::vector<districtRow> districts;
  Box<areaState> areas;
  Box<subState> subs;  // none until the subscriptions load
  Box<placeState> places;  // made on first use; kept for the run
  bool zonesFresh = false, districtsFresh = false;
  // Subscription changes to zones and districts made here, numbered from 1; a directory answer asked
  // before one would undo it, so it is kept until a fresh answer asked after it arrives.
  std::vector<subChange> subMarks;
  int64_t subChanges = 0;
  // Grows at every change of what tells which threads the subscriptions cover: the store, the zone
  // and district rows, their marks. Home's Mix tags its rows again when it moves on.
  int64_t coverGen = 0;

  // Screens, the reader pane and the overlay slot.
  Box<threadList> home;
  Box<homePanes> panes;  // the home panes; none in the classic layout
  std::optional<slideState> slide{};
  int64_t slideGen = 0;  // the last slide generation handed out
  Box<screen> homeScreen;  // panes when there, else home: the bottom of the stack
  std::vector<Box<screen>> stack;
  Box<readerState, readerPane> reader;
  pane focus = paneList;
  Box<tui::overlay> overlay;
  std::map<formID, Time> busySince;
  std::map<std::string, Box<screen>> gotoScr;  // the go-to screens, by letter, made once

  Box<splashState> splash;
  Box<saverState> saver;
  Box<tui::welcome, named> welcome;
  bool welcomeWait = false;
  bool termsShown = false;
  bool agentOfferPending = false;

  bool animRunning = false;
  int64_t animFrame = 0;
  Box<animState> anim;
  Box<themeState> thm;

  int64_t nextUID = 0;
  bool blurred = false;
  Time lastInput{};
  bool idleArmed = false;  // the screensaver's idle timer is pending; one at a time

  // The mouse: the modifiers of the click being routed (term::Mod bits) and the hover target.
  hoverState hv;

  // The live stream.
  std::shared_ptr<client::Live> live;
  Context liveCtx;
  std::function<void()> liveCancel;
  std::shared_ptr<oneShot> liveDone;
  // Shared with the live tasks, which may end after the model.
  std::shared_ptr<std::atomic<bool>> liveStarted = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<int32_t>> liveBlocked = std::make_shared<std::atomic<int32_t>>(0);
  bool liveRunning = false, livePumping = false;
  client::LiveStatus liveStatus{};
  bool liveFailed = false;
  int64_t liveSeen = 0;
  std::vector<int64_t> liveLog;  // delivered content events, the first 4096

  Box<refreshers> refreshes;  // the keyed refreshers (refresh.hpp)
  Box<readState> rs;   // the read marks (readstate.hpp)

  Box<client::UnreadCounts> unread;
  Box<presenceState> presence;
  Box<actState> acts;
  Box<followState> fol;  // none until first asked
  Box<inviteState> inv;  // none until first asked
  replyAttn rattn;

  Box<radioState> rad;
  Box<modState> mod;
  Box<muteState> muting;  // the mutes and blocks; none until first asked
  Box<tempState> temp;  // present on a temporary device
  Box<deviceState> dev;  // the device list, kept between visits to its screen
  Box<screen> devicesScr;  // made on first use

  bool signedOut = false, signedOutLocal = false, serverSignedOut = false;
  std::string signOutErr;

  std::string pendingSub;  // a go-to of a subnuvrel whose detail is awaited

 private:
  friend viewMemo& frameMemo(Model& m);
  viewMemo memo_;  // what the view keeps between frames: the frame's alone (view_memo.hpp)
  bool shutDown_ = false;
};

// The frame's memo; the frame (view.cpp) and the tests of its kept rows alone use it.
viewMemo& frameMemo(Model& m);

// The constructor the start-up code calls; the wiring (app/model.cpp) defines it, as it defines
// Init, Update and Shutdown, which put the features together.
std::shared_ptr<Model> New(Deps deps);

// A new list identifier.
int64_t uid(Model& m);
// The member did something: every key press, paste and mouse button or wheel, whatever then takes it.
void touch(Model& m);
// The board loads and the member's own data, in their fixed order: at start and after set-up. The
// wiring defines it.
term::Cmd startCmds(Model& m);
// Every timer of the interface: Deps' Tick when set, else the program's timer.
term::Cmd tick(Model& m, std::chrono::steady_clock::duration d, term::TickFunc fn);
// The network time limit: net.timeout when above 0, else 10 seconds.
std::chrono::nanoseconds requestTimeout(const Model& m);

}  // namespace nuvrel::tui
