// The frame the program draws after every message, the layout sync follows, and the clicks on the
// rows around the body (header, banner, footer).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "term/cmd.hpp"
#include "term/view.hpp"
#include "tui/core/clock_kept.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/draw/geometry.hpp"
#include "tui/draw/header.hpp"
#include "tui/draw/hints.hpp"
#include "tui/draw/hover.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

class Model;
struct viewMemo;

// The info rail's lines, one action code each (action codes below 0 are these).
enum : int {
  infoNone = -1,
  infoStopped = -2,  // the now-playing line of a station no longer listed
  infoInvites = -3,
  infoReplies = -4,
  infoProfile = -5,
  infoNewThread = -6,
  infoSponsor = -7,
  infoSponsorLink = -8,
};
struct infoRail {
  tui::lines lines;
  std::vector<int> codes;
};

// The frame's parts a feature draws, each set once at start-up by its owner's register function; a
// part left unset draws nothing. The drawn ones take the frame's context; the mouse's take the model.
struct featureParts {
  using linesFn = drawFn<lines(int w, int h)>;
  // A notice over the whole screen that wins even over a terminal too small and turns the mouse off
  // (a client too old for the board); nullopt while there is none.
  drawFn<std::optional<lines>(const Theme& th)> overAll;
  // The screensaver and the splash, drawn while the model holds them.
  linesFn saver, splash;
  // The header rows above the header line: how many the geometry grants, and their lines.
  drawFn<chromeRowsT(const geometry& g)> chromeRows;
  drawFn<styledLine()> band;
  drawFn<lines()> masthead;
  // The header's text on a temporary device; "" for none.
  drawFn<std::string()> tempHeader;
  // The header's unread replies ("replies 3") as drawn, marked for attention.
  drawFn<std::vector<seg>(std::string text, bool hovered)> replies;
  // The info rail of the wide layout: whether it shows, and its lines.
  drawFn<bool()> railShown;
  drawFn<infoRail(int w, int h)> rail;
  // The Home slide: the layout of a frame in the width left for tree, list and reader, and the body
  // columns that replace tree, list and reader while the geometry says it is sliding.
  drawFn<void(geometry& g, int avail)> slideGeometry;
  drawFn<std::vector<block>(const lines& list, const lines& reader)> slideBlocks;
  // A click on a rail line (y from the top of the body).
  std::function<term::Cmd(Model& m, int y)> railClick;
  // The header's notice mark: a loaded notice is unseen.
  drawFn<bool()> noticeUnseen;
  // The line under the header in the warning role (a ban or suspension; "" for none); it wins over
  // the accent one.
  drawFn<std::string()> warnBanner;
  // The line under the header in the accent role (the update notice; "" for none), and a click on it.
  drawFn<std::string()> banner;
  std::function<term::Cmd(Model& m)> bannerClick;
  // The welcome card while the model holds one: drawn over the body (hv: the hover to show), its
  // footer hints, a left click anywhere, a wheel notch on the body, the hover of every row but the last.
  drawFn<lines(lines body, const hoverT& hv)> card;
  drawFn<std::vector<std::string>()> cardHints;
  std::function<term::Cmd(Model& m, int x, int y)> cardClick;
  std::function<void(Model& m, int dir)> cardWheel;
  std::function<hoverT(Model& m, int x, int y)> cardHover;
};
featureParts& featureFrame();
// The action code of the rail line on a body row; infoNone where the rail shows nothing there.
int railCodeAt(const Model& m, int row);

// A form is docked under the reader's thread.
bool docked(const Model& m);

struct bodyLayout {
  bool tooSmall = false;
  int listW = 0;
  int readerW = 0;
  int bodyH = 0;
};

// The footer as a frame lays it out, once: the line that replaces the hints, else the hints and the
// rows they take. A form's or an overlay's hints count for the rows, so they are asked before the
// geometry; a screen's own (the Home panes ask the rail the frame draws) once the frame draws.
struct footerPlan {
  std::optional<footerLineT> line{};
  std::optional<std::vector<std::string>> hints{};
  int rows = 1;
};

// What a frame is laid out from before it draws: the banner (built once: its row counts for the
// geometry, and what it read of the clocks for its part), the footer and the geometry.
struct framePlan {
  std::pair<std::string, bool> banner{};  // its text, and whether it is a warning
  clockDues bannerRead{};
  footerPlan footer{};
  geometry geo{};
};
// The plan of a frame of the model as it is now; changes nothing.
framePlan planFrame(const Model& m);

// The geometry worked out from the model as it is now; changes nothing.
geometry computeGeometry(const Model& m);
// The body's part of the geometry.
bodyLayout layoutBody(const Model& m);
// The banner under the header; "" for none.
std::string bannerLine(const Model& m);
// 1 while a banner shows under the header.
int bannerRows(const Model& m);
// The interface's theme: the one start-up built, else the default build.
const Theme& modelTheme(const Model& m);

// The frame of a read-only model whose geometry is the plan's, drawn from and into the frame's memo.
term::View frame(const Model& m, viewMemo& memo, framePlan plan);
// The whole screen, lines joined with "\n"; "" while the size is unknown. Sets the geometry as a
// view does.
std::string frameText(Model& m);

headerLayoutT headerLayout(const Model& m);
// " · hot", " · most active", " · recent · #tag"; "" for none.
std::string headerSuffix(const drawCtx& dc);

// Outside a frame (a click, the hover, a test): the footer's rows, its line and its placed hints,
// each laid out afresh.
int footerRows(const Model& m);
// The one line that replaces the hints, when something needs an answer or attention.
std::optional<footerLineT> footerLine(const drawCtx& dc);
std::optional<footerLineT> footerLine(const Model& m);
// The placed hints; empty while a footer line shows.
std::vector<hintSpan> footerHints(const Model& m);
// Whether dropped hints may give way to ": menu".
bool paletteHintShown(const Model& m);
// The top screen's prompt; "" when it offers none.
std::string topPrompt(const drawCtx& dc);

// A click outside the body, after the welcome card had its turn: clears the header note and the
// status line, then takes the footer (its y/n prompt and hints), the header (name and crumbs) and
// the banner. nullopt for the strip and body rows, which the caller routes itself.
std::optional<term::Cmd> frameClick(Model& m, int x, int y);

}  // namespace nuvrel::tui
