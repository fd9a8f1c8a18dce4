// The set-up form: joining the board with an invite, linking this device to an existing account
// with a link code, or finishing a set-up an earlier run began. It is the overlay while the device
// has no usable key and configuration, and it cannot be closed, only quit.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/form.hpp"
#include "tui/setup/setup.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

enum obStep : int { obJoin = 0, obLink = 1, obFinish = 2 };

// How far the set-up job got.
enum obStage : int { obStart = 0, obKeyPlaced = 1, obConfigSaved = 2 };

// One clickable area of the last drawing, in the form's own lines and columns.
struct obHit {
  int y0 = 0, y1 = 0;  // first line, line after the last
  int x0 = 0, x1 = 0;  // first column, column after the last; a field takes whole lines
  int stop = 0;
  bool button = false;  // a button or the tick: clickable only within its columns
  bool tick = false;
  std::string key{};  // an answer spot's key ("y" or "n")
};

class onboard : public overlay, public named, public overlayClicker, public areaHoverer, public setupForm {
 public:
  std::string title() const override { return "Set up"; }
  std::string screenName() const override { return "ONBOARD"; }
  std::vector<std::string> hints() const override;
  lines view(const drawCtx& dc, int width, int height) const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  std::optional<tui::hoverArea> hoverArea(Model& m, int x, int y, int width, int height) override;

  term::Cmd key(Model& m, const term::Key& k);
  // Fills the form from a link string, or puts the reason it is refused in errText.
  void applyLink(Model& m, std::string_view s);
  // A link string just typed into a field is taken out of it and applied.
  void typedLink(Model& m, editor& e);
  // The server question and its prompt.
  std::pair<std::string, std::string> serverQuestion() const;
  term::Cmd answerServer(Model& m, std::string_view key);
  // The server field as a canonical base address; else the message is set and the focus moved.
  std::optional<std::string> serverBase();
  bool isLinkPaste(std::string_view text) const;
  // The handle, code or label field holds any text.
  bool dirty() const;
  void setStep(obStep s);
  // Join and link into each other; the finish step has no switch.
  void toggle();

  // The stops of the step: its fields, the submit button, the switch button, the server field.
  std::vector<editor*> fields();
  int fieldStops() const;
  int submitStop() const { return fieldStops(); }
  int switchStop() const { return fieldStops() + 1; }
  int serverStop() const { return fieldStops() + 2; }
  bool showsSwitch() const { return step != obFinish; }
  bool showsServer() const { return step != obFinish; }
  int stops() const;
  bool onSwitch() const { return showsSwitch() && at == switchStop(); }
  bool onServer() const { return showsServer() && at == serverStop(); }
  bool onToggle() const { return step == obLink && at == 3; }
  bool onControl() const { return at == submitStop() || onSwitch(); }
  // The focused editor, if any.
  editor* cur();

  // Drawing (fills what the last drawing left).
  lines draw(const drawCtx& dc, int w, bool compact) const;
  styledLine caption(const Model& m, int w, bool focused, std::string_view label, std::string_view hint) const;
  lines confirmView(const drawCtx& dc, int w, bool compact, int top) const;
  const obHit* hitAt(int x, int y) const;
  bool live(const obHit& h) const;

  // What the last drawing left: where its foot (its question, error or note) began, where a drawing
  // taller than the window put its lines, and where it put each stop.
  struct lastDrawn {
    int footFrom = 0;
    overflowView scrolled{};
    std::vector<obHit> hit;  // where the last drawing put each stop
  };
  drawn<lastDrawn> last;

  OnboardDeps deps;
  obStep step = obJoin;
  int at = 0;
  bool probeThen = false;
  editor server, handle, code, label;
  int labelMax = 40;
  std::string base;  // canonical address of the last good probe, or the resumed server
  std::string errText;
  bool busy = false;
  bool ask = false;      // "Quit without setting up? y/n"
  bool confirm = false;  // the confirmation before an account is created
  bool attested = false;
  obStage stage = obStart;
  bool maybe = false;  // an earlier attempt may have created the account or linked the key
  bool resuming = false;
  bool askHandle = false;
  bool autoStart = false;  // the core submits once at start
  bool fell = false;
  bool legacy = false;
  bool temporary = false;
  bool filled = false;
  std::string flagServer;  // a link string's server to confirm before anything is sent to it
  std::string flagPrev;    // the address the form held before that link string
  bool askServer = false;
  bool serverOK = false;
  std::string note;
};

std::shared_ptr<onboard> newOnboard(Model& m);

// Checks the form and returns the probe, the set-up job or nothing (a question opened).
term::Cmd submit(onboard& f, Model& m);
// Asks the server the form names for the board's document as the form opens, so that the handle's hint
// and check give the board's own limits from the start; none for a resumed set-up or a server still to
// be confirmed.
term::Cmd lookAhead(onboard& f, Model& m);
// The results of this form's probe and set-up job; every other message is ignored.
term::Cmd onJobMsg(onboard& f, Model& m, const term::Msg& msg);

// The address the server field names, canonical; "" when it names none.
std::string heldServer(const editor& server);
// A server address as typed, given http for a loopback host and https for any other when it has
// no scheme.
std::string normalizeServer(std::string_view s);
// Host and path of a valid base address, else the text itself; cleaned for display.
std::string hostOf(std::string_view s);

}  // namespace nuvrel::tui
