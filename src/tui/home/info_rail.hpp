// The info rail at the right of the wide tier: the member's handle with its badges, who is on, the
// active districts, replies, mail, invites, the new-thread line, subscriptions, the radio and the
// sponsor card, shrunk section by section to the body height. Each line carries its action code.
#pragma once

#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "tui/core/view.hpp"  // infoRail and the action codes
#include "tui/draw/hover.hpp"
#include "tui/home/home.hpp"

namespace nuvrel::tui {

class Model;
class drawCtx;

// The sections; a limit below 0 leaves a section whole.
std::vector<infoRow> infoHandleRows(const drawCtx& dc, int w);
std::vector<infoRow> infoWho(const drawCtx& dc, int w, int limit);
std::vector<infoRow> infoActs(const drawCtx& dc, int w, int limit);
std::vector<infoRow> infoMail(const drawCtx& dc, int w);
std::vector<infoRow> infoInviteRow(const drawCtx& dc, int w);
std::vector<infoRow> infoNewThreadRow(const drawCtx& dc, int w);
std::vector<infoRow> infoSubs(const drawCtx& dc, int w, int limit);
// cursor: the station drawn selected, -1 for none.
std::vector<infoRow> infoRadio(const drawCtx& dc, int w, bool compact, int cursor);

// Exactly h lines (a height below 1 gives none), one code each.
infoRail infoPane(const drawCtx& dc, int w, int h);
// The rail is on the screen: no overlay, a rail width, the wide tier, no splash or screensaver.
bool infoVisible(const Model& m);
// The wide Home layout shows a rail line that names a station: the rail can take the focus.
bool infoFocusable(const drawCtx& dc);
// A click on line y of the rail.
term::Cmd clickInfo(Model& m, int y);

}  // namespace nuvrel::tui
