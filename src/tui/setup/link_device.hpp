// Linking another device: the confirmation that asks the board for a one-time link code, and the
// card that shows the code, its link string, a web address and, where colours allow, its QR
// picture. The card forgets all three when it closes; they are written nowhere.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "client/records_board.hpp"
#include "term/cmd.hpp"
#include "tui/core/confirm.hpp"
#include "tui/core/deps.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/form.hpp"
#include "tui/setup/setup.hpp"

namespace nuvrel::tui {

class Model;

class linkConfirm : public yesNoConfirm {
 public:
  std::string title() const override { return "Link another device"; }
  std::string screenName() const override { return "LINK"; }

 protected:
  lines page(const drawCtx& dc, int w) const override;
  std::string question() const override { return "Create a link code? y/n"; }
  term::Cmd send(Model& m) override;
};

struct linkMsg {
  formID from = 0;  // the confirmation that asked
  client::LinkCode code{};
  Error err{};
};

// The card's lines with their mouse areas (rows count from the card's first line).
struct cardText {
  lines text;
  std::vector<hoverArea> areas;
  bool qrShown = false;
  size_t footFrom = 0;  // the first of its closing lines, which stay in view when the rest scrolls
};

class linkCard : public overlay,
                 public named,
                 public areaHoverer,
                 public overlayClicker,
                 public textFocuser,
                 public overlayWheeler {
 public:
  ~linkCard() override { wipe(); }
  // In the QR view q closes the card while esc only goes back, so q must reach the card as itself.
  bool textFocus() const override { return qrFull; }
  std::string title() const override { return "Link code"; }
  std::string screenName() const override { return "LINK CODE"; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  std::optional<tui::hoverArea> hoverArea(Model& m, int x, int y, int width, int height) override;
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  int wheelStep() const override { return 3; }

  term::Cmd copy(Model& m);
  cardText text(const Model& m, int width) const;
  cardText layout(const drawCtx& dc, int width, int height) const;
  cardText qrAlone(const drawCtx& dc, int width, int height) const;
  // The QR lines of the web address, made once: the card lays itself out on every view and hover.
  const lines& qr(const drawCtx& dc) const;
  void close(Model& m);
  void wipe();

  std::shared_ptr<overlay> back{};
  std::string code, link, webURL;
  int64_t expires = 0;
  std::string handle, server;
  Time shownAt{};
  std::string copied;
  bool qrFull = false;
  bool qrOK = false;

 private:
  // What the last drawing left: its scroll, and the QR code's lines, made at the first drawing.
  struct lastDrawn {
    overflowView scrolled{};  // the text where the window is too short for it
    lines qrCache_;
    bool qrMade_ = false;
  };
  drawn<lastDrawn> last;
};

// 1 to 64 bytes of A-Z, a-z, 0-9 and "-": the only codes shown, copied or made into a link.
bool safeLinkCode(std::string_view code);
std::vector<std::string> chunk(std::string_view text, size_t n);

term::Cmd cmdLinkCode(Model& m, formID from);
// The code shows, over what the confirmation was opened over, only while the confirmation f that
// asked still shows; a failure after it has gone goes to the status line.
void onLinkCode(Model& m, const std::shared_ptr<linkConfirm>& f, const client::LinkCode& code, const Error& err);
// Message handler; registerSetup calls it.
void registerLinkDevice();

}  // namespace nuvrel::tui
