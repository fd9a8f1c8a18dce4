// The welcome card: a modal card over the body with three faces (the welcome, the changed terms and
// the add-an-agent offer) sharing one layout, one drawing and one set of mouse handlers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "term/cmd.hpp"
#include "term/key.hpp"
#include "tui/core/kept_lines.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/hover.hpp"
#include "tui/setup/setup.hpp"

namespace nuvrel::tui {

class Model;
class drawCtx;

// What the welcome face's text depends on.
struct welcomeInfo {
  std::string name{};
  bool mouse = false;
  bool wide = false;
  bool radio = false;
  int64_t invites = 0;
  std::string privacy{};
  std::string note{};
  friend bool operator==(const welcomeInfo&, const welcomeInfo&) = default;
};

// The card's place on the body.
struct cardPlace {
  int cardX = 0, boxW = 0, cardY = 0, rows = 0;
  friend bool operator==(const cardPlace&, const cardPlace&) = default;
};

// The body behind the card as last dimmed, row by row, for the frame and the card's place in `key`:
// a row whose text, its styles dropped, is what it was keeps its dimmed pieces (the band's ticks and
// the rail's breathing mark change only styles there).
struct dimmedBody {
  struct row {
    std::string text;        // the body row's words without their styles
    styledLine left, right;  // dimmed: beside the card, or the whole row in left
  };
  std::vector<row> rows{};
  std::optional<std::pair<frameKey, cardPlace>> key{};
};

// What the frame keeps of the card drawn (drawCtx::kept): its content's lines, kept by the blocks
// they are made of (every input of a face's text is in them: the board's name, the agent offer's
// handle suffix, the terms' text) besides what the frame knows (kept_lines.hpp).
struct cardKept {
  keptLines<std::vector<welcomeBlock>> content;
  dimmedBody dimmed;
};

// The open card (Model::welcome). offer and terms are never both set; neither is the welcome face.
class welcome : public named {
 public:
  std::string screenName() const override { return offer ? "AGENT OFFER" : "WELCOME"; }

  bool offer = false;
  bool terms = false;
  int btn = 0;
  int scroll = 0;
};

// The card's geometry for the current window; rows count from the first body row.
struct wLayout {
  int cardX = 0, cardY = 0, boxW = 0, boxH = 0, innerW = 0, viewRows = 0, maxScroll = 0;
  bool gap = false;
  int btnRow = 0;
  std::pair<int, int> firstBtn{};
  std::vector<std::string> labels{};
  std::vector<std::pair<int, int>> spans{};
  // The button under column x on body row y, or -1.
  int buttonAt(int x, int y) const;
};

void openWelcome(Model& m);
void closeWelcome(Model& m);
welcomeInfo currentWelcomeInfo(const Model& m);
std::string welcomeTitle(const std::string& name, const welcome& card);
std::vector<welcomeBlock> welcomeBlocks(const welcomeInfo& info);
// The content lines of the card's face for an inner width, kept by the frame.
const lines& welcomeContent(const drawCtx& dc, const welcome& card, int innerW);
// Laid out from the inner width, the content, the window width and the body height.
wLayout layoutCard(const welcome& card, int lineCount, int w, int bodyH);
// The content and the geometry for the open card; an all-zero layout when none is open.
std::pair<lines, wLayout> welcomeLayout(const drawCtx& dc);
// The open card's scroll brought within its layout, which it returns: the keys and the wheel move
// from there, the drawing only reads it so.
wLayout clampWelcome(Model& m);
std::vector<std::string> welcomeButtons(const welcome& card);
lines welcomeBody(const drawCtx& dc, lines body, const hoverT& hv);
std::vector<std::string> welcomeHints(const drawCtx& dc);
term::Cmd welcomeKeyPress(Model& m, const term::KeyPressMsg& k);
void welcomeWheel(Model& m, int step);
term::Cmd clickWelcome(Model& m, int x, int y);
hoverT hoverWelcome(Model& m, int x, int y);

}  // namespace nuvrel::tui
