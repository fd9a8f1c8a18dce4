// Commands: work that runs off the interface thread and answers with one message (or none).
// A command captures what it needs by value; it never touches the model.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "term/msg.hpp"

namespace nuvrel::term {

// An empty Cmd is "no command".
using Cmd = std::function<Msg()>;

// Runs the commands side by side; none entries are dropped. No command left gives none and a
// single one is returned alone.
Cmd Batch(std::vector<Cmd> cmds);
// Runs the commands one after another, each message delivered before the next command starts.
Cmd Sequence(std::vector<Cmd> cmds);

// Reads only what this machine keeps (the disk cache), never waiting on the network: the program
// runs the start's reads before its first frame, which then shows what was saved.
Cmd Saved(Cmd read);

using TickFunc = std::function<Msg(std::chrono::system_clock::time_point)>;
// Fires once after d: fn gets the firing time and gives the message. Ticks are kept by the
// program's timer, not by a sleeping worker.
Cmd Tick(std::chrono::steady_clock::duration d, TickFunc fn);

// Ends the program normally.
Cmd Quit();
// Restores the terminal, stops the process (as ctrl+z would) and resumes it when continued.
Cmd Suspend();

// Raw output, written between frames.
Cmd Raw(std::string bytes);
Cmd Bell();
// The OSC 52 copy: ESC "]52;c;", the text in standard base64, BEL.
Cmd SetClipboard(std::string_view text);
// OSC 10 and OSC 11 queries; the answers arrive as ForegroundColorMsg / BackgroundColorMsg.
Cmd RequestForegroundColor();
Cmd RequestBackgroundColor();
// DECRQM for a private mode; the answer arrives as ModeReportMsg.
Cmd RequestMode(int mode);

// Standard base64 (RFC 4648 section 4).
std::string Base64(std::string_view bytes);

// The messages above, as the program recognises them.
struct QuitMsg {};
struct SuspendMsg {};
// Sent to the model after the program resumed from a suspend.
struct ResumeMsg {};
struct BatchMsg {
  std::vector<Cmd> cmds;
};
struct SequenceMsg {
  std::vector<Cmd> cmds;
};
struct RawMsg {
  std::string bytes;
};
struct TickRequestMsg {
  std::chrono::steady_clock::time_point when;
  TickFunc fn;
};

}  // namespace nuvrel::term
