// The attention a reply to the member draws: the count in the header and the Home info pane, drawn
// with a burst when one arrives and a slow pulse while some stay unread, one bell at most every
// 10 seconds, and the palette's switch for that bell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "tui/core/palette.hpp"
#include "tui/draw/line.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

class Model;
class drawCtx;

// A live reply to the member in the thread: the count, the burst and the bell, or only the replies
// list's refresh while that list is on top; nothing for a reply already held (reply_held.hpp).
term::Cmd onReplyToMe(Model& m, int64_t thread, int64_t post);
// One bell, unless the sound is off or one rang less than 10 seconds ago.
term::Cmd ringBell(Model& m);
// The item's pieces: hovered, steady, bursting or pulsing.
std::vector<seg> replyAttnSegs(const drawCtx& dc, std::string text, bool hovered);
// "replies N".
std::string repliesHeaderText(Model& m);
// The replies list is the top of the stack.
bool onRepliesTop(Model& m);
// "on", "static" or "off": the band mode, with motion reduced to "static".
std::string replyMotion(const Model& m);
bool replyBursting(const Model& m);
// The attention moves: the animation clock keeps running for it.
bool replyAnimOn(const Model& m);
void startReplyBurst(Model& m);
bool replySoundOn(const Model& m);
// For the running program only; the configuration file is left as it is.
void setReplySound(Model& m, std::string value);
// "sound off" and "sound on".
std::vector<paletteCmd> soundCommands(Model& m);

}  // namespace nuvrel::tui
