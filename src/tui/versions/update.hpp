// The interface's side of versions: what a board document says about this build (a newer one to
// announce, the download site, a refusal as too old), the update banner, the in-interface update's
// result, and the too-old screen, also as a small full-screen model of its own.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "term/program.hpp"
#include "term/style.hpp"
#include "tui/draw/styled_line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::client {
struct BoardInfo;
}
namespace nuvrel::cache {
class Cache;
}

namespace nuvrel::tui {

struct tooOldInfo {
  std::string current;  // the client version the interface was given; "" in a development build
  std::string needed;   // cleaned; "" when the board named none
  bool saved = false;   // said by a board document not fresh from the service: the fresh one decides
};

struct updateState {
  std::string notice;  // the newer version to announce, cleaned
  bool dismissed = false;
  std::string site;  // the download site of the last fresh board document, as sent
  std::optional<tooOldInfo> tooOld;
  bool freshBoard = false;  // a fresh board document was checked: a saved copy no longer decides
  bool running = false;
};

// The in-interface self-update's one answer.
struct updateDoneMsg {
  std::string ver;
  Error err;
};

// A version text from outside made fit for one short line.
std::string cleanVersion(std::string_view text);

// The longest banner that fits w cells, else the shortest.
std::string updateBannerFor(int w);

// What a board document changes in the state. clientVersion is the interface's ("" for a
// development build); store, when present, keeps the day a version was announced. A fresh document
// that accepts this build lifts a refusal only a saved copy gave.
void checkClientVersion(updateState& upd, std::string_view clientVersion, bool fresh, const client::BoardInfo& board,
                        std::chrono::system_clock::time_point now, cache::Cache* store);
// Records a refusal of this build as too old; false for any other error.
bool tooOldFromErr(updateState& upd, std::string_view clientVersion, const Error& err);
// The line printed after the interface when the board refused this build; "" otherwise.
std::string tooOldText(const updateState& upd);

// The status line after a self-update: the text and whether it is an error.
struct updateOutcome {
  std::string text;
  bool error = false;
};
// Applies the result of a self-update to the state.
updateOutcome applyUpdateDone(updateState& upd, const updateDoneMsg& msg);

// Whether the site, as the board names it, is the official one (trailing "/" ignored); an empty
// site is the official one too.
bool isOfficialSite(std::string_view site);

lines tooOldLines(std::string_view current, std::string_view needed, int w, int h, const Theme& theme);

struct TooOldDeps {
  tui::Theme Theme;  // the configured one
  std::string Current;
  std::string Needed;
};

// The too-old screen on its own, for a sign-in the board refused as too old.
class TooOldModel final : public term::Model {
 public:
  explicit TooOldModel(TooOldDeps d);
  term::Cmd Init() override { return nullptr; }
  term::Cmd Update(const term::Msg& msg) override;
  term::View View() override;
  std::string Frame() const;
  std::string Line() const;

 private:
  TooOldDeps d_;
  tooOldInfo info_;
  int w_ = 0, h_ = 0;
};

// Whether a key press is one of the too-old screen's ways out.
bool isTooOldQuitKey(const term::Msg& msg);

}  // namespace nuvrel::tui
