// Playing, stopping and the volume: the timers and the title fetch of a playing station, each tied
// to the radio generation it was made for so that late ones drop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/errors.hpp"
#include "radio/radio.hpp"
#include "term/cmd.hpp"
#include "tui/radio/radio.hpp"

namespace nuvrel::tui {

struct radioWatchMsg {
  int64_t gen = 0;
};
struct radioPollMsg {
  int64_t gen = 0;
};
struct radioVolMsg {
  int64_t gen = 0;
  int64_t volGen = 0;
};
struct radioTitleMsg {
  int64_t gen = 0;
  std::string title{};
  Error err{};
};

// The controller used when the interface was given none: no player, nothing plays.
class noRadio final : public radio::Controller {
 public:
  Status Play(const std::string& url, int volume) override;
  Result<std::string> Player() override;
  radio::State State() override;
  void Stop() override;
};
radio::Controller& radioCtl(const Model& m);

term::Cmd radioStart(Model& m, const radioRow& row);
term::Cmd radioToggle(Model& m, const radioRow& row);
// The keys pass +5 and -5.
term::Cmd radioVolume(Model& m, int step);
term::Cmd onRadioVol(Model& m, const radioVolMsg& msg);
term::Cmd onRadioWatch(Model& m, int64_t gen);
term::Cmd onRadioPoll(Model& m, int64_t gen);
term::Cmd radioFetch(Model& m, const std::string& statusURL, const std::string& streamURL, int64_t gen);

// The status line for a player that could not be found.
std::string radioNoPlayerLine(const Error& err);

// The listed station that plays; nullptr when none listed does.
const radioRow* playingRow(Model& m);

}  // namespace nuvrel::tui
