// Mutes and blocks: the member's two lists as the interface holds them, their loads and writes, the
// mute chooser every screen opens with x, and the MUTES screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "client/records_messages.hpp"
#include "client/records_moderation.hpp"
#include "term/cmd.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

class Model;
class mutesScreen;

struct blockRow {
  int64_t ID = 0;
  std::string Key{};    // the handle as the board sent it
  std::string Shown{};  // cleaned as a handle; "(blank)" when nothing is left
};

struct muteState {
  std::vector<muteRow> mutes{};
  std::vector<client::Mute> mutesRaw{};  // as received: a removal carries the mute's own kind and value
  bool mutesOK = false;
  bool mutesFresh = false;  // from then on saved copies are dropped
  std::vector<blockRow> blocks{};
  std::shared_ptr<mutesScreen> mutesScr{};
};

struct mutesMsg {
  std::vector<client::Mute> list{};
  bool offline = false;
  Error err{};
  bool fresh = false;
  bool quiet = false;
};
struct blocksMsg {
  std::vector<client::Block> list{};
  Error err{};
};
struct muteDoneMsg {
  std::string kind{}, value{}, shown{};
  bool removed = false;
  Error err{};
  int64_t form = 0;  // the MUTES screen's keyword prompt that sent it; 0 for none
};
struct blockDoneMsg {
  std::string key{}, shown{};
  bool removed = false;
  bool gone = false;  // no block was there: nothing was sent
  Error err{};
};

// The kinds in the order every combined list keeps, with the MUTES screen's headings.
struct muteKind {
  const char* kind;
  const char* heading;
};
const std::vector<muteKind>& muteKinds();

muteState& mutesOf(Model& m);
// Nothing muted before the first load.
const muteState& mutesOf(const Model& m);
blockRow rowBlock(const client::Block& b);

term::Cmd cmdMutes(Model& m);
term::Cmd refreshMutes(Model& m);
term::Cmd refreshMutesQuiet(Model& m, bool quiet);
term::Cmd refreshBlocks(Model& m);
void onMutes(Model& m, const mutesMsg& msg);
void onBlocks(Model& m, const blocksMsg& msg);
// Blocks first (kind "block"), then the mutes.
std::vector<muteRow> blockMuteRows(const Model& m);
// blockMuteRows in the order of the kind table: the MUTES screen's cursor indexes it.
std::vector<muteRow> mutesFlat(const Model& m);

term::Cmd cmdAddMuteFrom(Model& m, std::string kind, std::string value, std::string shown, int64_t form);
term::Cmd cmdAddMute(Model& m, std::string kind, std::string value, std::string shown);
term::Cmd cmdRemoveMute(Model& m, const muteRow& row, const client::Mute& raw);
term::Cmd cmdBlock(Model& m, std::string handle, std::string shown);
term::Cmd cmdUnblockID(Model& m, std::string key, std::string shown, int64_t id);
// From the profile, where only the handle is known: the first block of that handle, ignoring case.
term::Cmd cmdUnblockHandle(Model& m, std::string handle, std::string shown);
term::Cmd onMuteDone(Model& m, const muteDoneMsg& msg);
term::Cmd onBlockDone(Model& m, const blockDoneMsg& msg);

// One thing the chooser offers.
struct muteOpt {
  std::string key{};    // "u", "b", "d", "s", "c", "1" .. "9"
  std::string short_{};  // the footer hint's word
  std::string label{};
  std::string what{};  // in the question and in "Muted <what>."
  std::string kind{};  // a mute kind, or "block"
  std::string value{};
  bool unblock = false;  // with kind "block": removes the block
  std::string question() const;
};

muteOpt personOpt(const std::string& name, const std::string& key);
muteOpt blockOpt(const std::string& name, const std::string& key);
muteOpt unblockOpt(const std::string& name, const std::string& key);
// What can be muted where the member is; may be empty.
std::vector<muteOpt> muteOptions(Model& m);
// The mute key: the chooser, or a notice when nothing here can be muted.
term::Cmd openMuteChooser(Model& m);

class muteChooser : public overlay, public overlayClicker, public areaHoverer {
 public:
  explicit muteChooser(std::vector<muteOpt> o, int pick = -1) : opts(std::move(o)), picked(pick) {}
  std::string title() const override { return "Mute"; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  std::optional<tui::hoverArea> hoverArea(Model& m, int x, int y, int width, int height) override;

  std::vector<muteOpt> opts;
  int picked = -1;
};

// One drawn line of MUTES.
struct muteEntry {
  bool head = false;
  std::string text{};
  int idx = 0;
};

class mutesScreen : public screen, public textFocuser, public prompter, public itemLister, public liveReloader {
 public:
  std::string name() const override { return "MUTES"; }
  std::string location(const Model&) const override { return "Mutes"; }
  term::Cmd init(Model& m) override { return cmdMutes(m); }
  bool capturing() const override { return confirm || adding.has_value(); }
  bool textFocus() const override { return adding.has_value(); }
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  term::Cmd typed(Model& m, const term::Msg& msg) override;
  std::string prompt(const drawCtx& dc) const override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  void sync(Model& m, int width, int height) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;
  term::Cmd liveVisible(Model& m, bool replace) override;

  std::vector<muteEntry> entries(const Model& m) const;
  std::optional<muteRow> selected(const Model& m) const;
  int cursorEntry(const Model& m) const;

  int cursor = 0;
  int offset = 0;
  int fit = 1;
  bool confirm = false;
  muteRow target{};
  std::optional<editor> adding{};
  int64_t addingID = 0;  // names the open prompt in the results it sends
  bool sending = false;
  bool removing = false;
  int listW = 0;
};

// "Remove the mute on tag x/y? y/n", "Unblock person ann? y/n"; long values cut to 39 and "…".
std::string muteQuestion(const muteRow& target);

// The chooser and its results, the screen's go-to letter; registerModeration calls it.
void registerMutes();

}  // namespace nuvrel::tui
