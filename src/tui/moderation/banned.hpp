// The screen a banned account sees instead of the interface: the ban as the board states it, a
// fresh look at it, and the one appeal. Runs on its own before any sign-in; the device key proves
// the account.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "client/banstatus.hpp"
#include "term/program.hpp"
#include "tui/draw/styled_line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::client {
class BanAPI;
}

namespace nuvrel::tui {

struct BannedDeps {
  std::shared_ptr<client::BanAPI> API;
  tui::Theme Theme;  // the configured one
  std::string Handle;
  std::function<std::chrono::system_clock::time_point()> Now;  // empty: the system clock
  Context Ctx;                                                 // bounds the service calls
};

enum banStage : int {
  banAsking = 0,
  banShowing = 1,
  banWriting = 2,
  banSending = 3,
};

// A status answer: a look-up's or, with `sent`, an appeal's.
struct banStatusMsg {
  client::BanStatus st;
  bool sent = false;
  std::optional<Error> err;
};

class BannedModel final : public term::Model {
 public:
  BannedModel(BannedDeps d, editor ed);
  term::Cmd Init() override;
  term::Cmd Update(const term::Msg& msg) override;
  term::View View() override;
  // The whole screen; empty before the first window size.
  std::string Frame();
  std::string String() const;
  // The ban was found lifted while the screen ran.
  bool Lifted() const { return lifted_; }
  banStage Stage() const { return stage_; }
  const editor& Editor() const { return ed_; }
  // One sentence for a failed ban look-up (or, with `appeal`, a failed appeal).
  static std::string explain(const Error& err, bool appeal);

 private:
  term::Cmd load() const;
  term::Cmd send() const;
  term::Cmd key(const term::KeyPressMsg& k);
  term::Cmd writingKey(const term::KeyPressMsg& k, const std::string& name);
  void onStatus(const banStatusMsg& m);
  void paste(const std::string& text);
  std::chrono::system_clock::time_point now() const;
  std::string ago(const client::Time& t) const;
  std::string rule() const;
  tui::lines bodyLines();
  tui::lines editorLines(int m);
  std::string hint() const;

  BannedDeps d_;
  int w_ = 0, h_ = 0;
  banStage stage_ = banAsking;
  client::BanStatus st_;
  bool have_ = false;
  std::string errTxt_, note_;
  bool lifted_ = false;
  editor ed_;
  bool onButton_ = false, ask_ = false;
};

// The screen with an appeal editor of at most 1000 bytes.
std::shared_ptr<BannedModel> NewBannedModel(BannedDeps d);

}  // namespace nuvrel::tui
