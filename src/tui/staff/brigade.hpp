// The forms of the staff action engine against pile-ons: moves to a debate place and back,
// suggestions, the debate-place switch and its palette commands, slow mode and suspension from one
// nuvrel.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/records_debate.hpp"
#include "term/cmd.hpp"
#include "tui/staff/sysop_form.hpp"

namespace nuvrel::tui {

struct paletteCmd;
struct postRow;

// The signed-in member wrote the open thread.
bool iAmAuthor(const Model& m, const readerState& r);
// The member may turn the open thread's debate place on or off: staff, or the steward of its
// subnuvrel (loaded detail), never from inside a debate place, a listing or a general area.
bool canSwitchDebate(const Model& m, const readerState& r);
// The place a debate-place switch names, and its label: a subnuvrel alone ("s/<slug>"), else the
// district and nuvrel (their place text); none without a nuvrel.
struct debateTarget {
  client::DebatePlaceInput in{};
  std::string label{};
};
std::optional<debateTarget> debatePlaceOf(const Model& m, const std::string& district, const std::string& nuvrel,
                                          const std::string& subnuvrel);
// The place of the focused reader's thread, else of the district thread list on top.
std::optional<debateTarget> debatePlaceTarget(const Model& m);

// The debate chooser's options for the open thread, in the chooser's order.
std::vector<sysopOpt> debateChoices(const Model& m, const readerState& r);
// A form named "DEBATE": staff note and confirm, everybody else only confirms.
std::shared_ptr<sysopForm> memberForm(Model& m, std::string head);
// post 0 moves or suggests the whole thread.
std::shared_ptr<sysopForm> moveForm(Model& m, int64_t thread, int64_t post, std::string question, std::string done);
std::shared_ptr<sysopForm> suggestForm(int64_t thread, int64_t post, std::string question);
std::shared_ptr<sysopForm> undoForm(Model& m, std::string question, client::MovePointer p);
// The question of turning the labelled place's debate place on, or off.
std::string debateSwitchQuestion(const std::string& label, bool on);
// The note of in is the form's own when it sends.
std::shared_ptr<sysopForm> debatePlaceForm(std::string question, client::DebatePlaceInput in);
// After a move: the list on top, the mod log when open, and the reader when it shows one of the threads.
term::Cmd afterMove(Model& m, const std::vector<int64_t>& ids);
// "debate place on" and "debate place off", and what they run: the switch form for the place
// found from where the member is, through the write gate.
std::vector<paletteCmd> brigadeCommands(Model& m);
term::Cmd switchDebatePlace(Model& m, bool on);

// The staff thread chooser's slow-mode and one-nuvrel suspension options; label is "#<id>".
std::vector<sysopOpt> brigadeStaffOpts(Model& m, const readerState& r, const std::string& label);
const std::vector<spanPreset>& slowPresets();
const std::vector<spanPreset>& nuvrelSuspendSpans();
// thread above 0: slow mode in that thread; else in the district's nuvrel (or subnuvrel).
std::shared_ptr<sysopForm> slowForm(std::string head, std::string where, int64_t thread, std::string district,
                                    std::string nuvrel, std::string subnuvrel);

}  // namespace nuvrel::tui
