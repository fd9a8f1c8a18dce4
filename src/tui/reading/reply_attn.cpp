/*
 * Decides how loudly a live reply is announced and draws the result. onReplyToMe takes the event
 * and, depending on what the member is looking at, refreshes the list, raises the count, or also
 * starts the burst and rings the bell. The drawing functions then work from that state: the count
 * in m.unread, the burst's frames in m.rattn and the sound setting in the configuration held in
 * memory.
 */
#include "tui/reading/reply_attn.hpp"

#include <array>
#include <chrono>
#include <cmath>
#include <numbers>
#include <utility>

#include "art/color.hpp"
#include "client/records_messages.hpp"
#include "tui/core/anim.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/hover.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/home.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/replies.hpp"
#include "tui/reading/reply_held.hpp"

namespace nuvrel::tui {

namespace {

// Must stay even, as the burst is drawn in steps of two frames; 24 frames make 12 steps.
constexpr int64_t burstFrames = 24;
constexpr auto bellGap = std::chrono::seconds(10);
constexpr std::array<std::string_view, 3> burstGlyphs{"\u2726", "\u2727", "\u00b7"};

term::Style boldOf(term::Style st) { return st.Bold(); }

term::Style colourOf(const Theme& th, art::RGB c) {
  return term::Style().Foreground(th.Fg(art::Quantize(c, 16))).Bold();
}

std::vector<seg> framed(std::string_view left, std::string text, std::string_view right, const term::Style& st) {
  return {styled(std::string(left), st), styled(std::move(text), st), styled(std::string(right), st)};
}

}  // namespace

bool onRepliesTop(Model& m) {
  repliesScreen* s = heldReplies(m);
  // The null and empty checks come first, since back() on an empty stack is undefined. The screens
  // are compared by address, so nothing is created by asking.
  return s != nullptr && !m.stack.empty() && m.stack.back().get() == s;
}

std::string replyMotion(const Model& m) { return bandMode(m); }

// An end of 0 means that no burst was started. The end frame itself is outside: a burst begun at
// frame 100 has its end at 124 and is last drawn at 123.
bool replyBursting(const Model& m) { return m.rattn.end > 0 && m.animFrame < m.rattn.end; }

bool replyAnimOn(const Model& m) {
  int64_t n = m.unread ? m.unread->RepliesUnread : 0;
  return replyMotion(m) == "on" && (replyBursting(m) || n > 0);
}

void startReplyBurst(Model& m) {
  // A reply that arrives during a burst starts it over at full length instead of queuing a second
  // one.
  m.rattn.start = m.animFrame;
  m.rattn.end = m.animFrame + burstFrames;
}

bool replySoundOn(const Model& m) { return m.d.Config.UI.ReplySound != "off"; }

void setReplySound(Model& m, std::string value) { m.d.Config.UI.ReplySound = std::move(value); }

term::Cmd ringBell(Model& m) {
  if (!replySoundOn(m)) return {};
  Time t = now(m.d);
  // Time{} stands for "not rung yet". A refused bell leaves lastBell alone, so the gap runs from
  // the last one rung: after a bell at 0 s, a reply at 6 s is silent and one at 11 s rings.
  if (m.rattn.lastBell != Time{} && t - m.rattn.lastBell < bellGap) return {};
  m.rattn.lastBell = t;
  // A bell supplied by the program takes the place of the terminal's own.
  if (m.d.Bell) {
    m.d.Bell();
    return {};
  }
  return term::Bell();
}

term::Cmd onReplyToMe(Model& m, int64_t thread, int64_t post) {
  // Handed over again (the first event after a restart is the last one before it): told once.
  if (replyHeld(m, post)) return {};
  // Must follow the check above, which would otherwise find every valid id held, and precede the
  // branches, so that the reply is held whichever one is taken.
  takeReply(m, post);
  // The count is not raised here: the seen mark sent for the refreshed page brings back the
  // service's own.
  if (onRepliesTop(m)) return refreshReplies(m);
  // Asked for before the thread check, because the reply has to reach the saved list even when it
  // draws no attention.
  term::Cmd kept = keepReplies(m);
  if (m.unread) ++m.unread->RepliesUnread;
  // The member is reading that very thread: the count is enough.
  if (m.reader && !m.reader->isConversation() && m.reader->paneID() == thread) return kept;
  if (replyMotion(m) == "on") startReplyBurst(m);
  return join({std::move(kept), ringBell(m)});
}

std::vector<seg> replyAttnSegs(const drawCtx& dc, std::string text, bool hovered) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  // The cases go by precedence: hover first, then reduced motion, then a running burst, and the
  // pulse when none of these holds.
  if (hovered) return {styled(std::move(text), hoverStyle(th))};
  if (replyMotion(m) != "on") return {styled(std::move(text), boldOf(th.Accent))};
  if (replyBursting(m)) {
    // Steps of two frames from the burst's start, the last ending where the burst does.
    static_assert(burstFrames % 2 == 0);
    // For a burst begun at frame 100, frames 100 to 123 give k from 0 to 11. The glyph on the
    // right is one ahead of the left, so the two differ at each step.
    int64_t k = dc.clockSteps(2, m.rattn.start);
    term::Style st = th.Colored() ? colourOf(th, art::At(th.Gradient(), art::Cycle(static_cast<double>(k) / 6)))
                                  : boldOf(th.Accent);
    return framed(burstGlyphs[static_cast<size_t>(k % 3)], std::move(text), burstGlyphs[static_cast<size_t>((k + 1) % 3)],
                  st);
  }
  // Sixteen steps of two frames make a pulse of 32 frames; without colours it is bold for the
  // first half and plain for the second.
  int64_t f = dc.clockSteps(2) % 16;
  term::Style st = f < 8 ? boldOf(th.Accent) : th.Text;
  if (th.Colored()) {
    // 0.0625 is 1/16, so the wave closes without a jump: t is 0 at f = 0, 0.275 at f = 4, 0.55 at
    // f = 8, and falls back from there.
    double t = 0.55 * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(f) * 0.0625));
    st = colourOf(th, art::Mix(th.Breath(), art::White, t));
  }
  return framed(" ", std::move(text), " ", st);
}

std::string repliesHeaderText(Model& m) {
  return "replies " + std::to_string(m.unread ? m.unread->RepliesUnread : 0);
}

std::vector<infoRow> infoRepliesRows(const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  int64_t n = m.unread ? m.unread->RepliesUnread : 0;
  if (n > 0) {
    std::string text = "Replies \u00b7 " + std::to_string(n) + " new";
    return {{row(w, false, replyAttnSegs(dc, std::move(text), false), {}, th.Selected), infoReplies}};
  }
  // Both lines carry infoReplies, so they lead to the same place as the single line above.
  return {{textLine(w, "Replies", th.Dim), infoReplies}, {textLine(w, "No new replies.", th.Dim), infoReplies}};
}

std::vector<paletteCmd> soundCommands(Model&) {
  return {{"sound off", "No bell when someone replies to you, for this session.", 0, {},
           [](Model& m) -> term::Cmd {
             if (!replySoundOn(m)) {
               notice(m, "The reply sound is already off.");
               return {};
             }
             setReplySound(m, "off");
             notice(m,
                    "Reply sound off for this session. The palette's sound on turns it back on; ui.reply_sound = "
                    "\"off\" turns it off for good.");
             return {};
           }},
          {"sound on", "Ring the bell when someone replies to you (ui.reply_sound).", 0, {},
           [](Model& m) -> term::Cmd {
             if (replySoundOn(m)) {
               notice(m, "The reply sound is already on.");
               return {};
             }
             setReplySound(m, "bell");
             notice(m,
                    "Reply sound on for this session: one bell when someone replies to you (many terminals mute "
                    "it or flash instead).");
             return {};
           }}};
}

}  // namespace nuvrel::tui
