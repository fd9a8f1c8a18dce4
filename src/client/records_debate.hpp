// Records of moving threads and branches to an area's debate place.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/fields.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::client {

// What a move to the debate place says.
struct MoveInput {
  int64_t PostID = 0;  // first post of the branch; 0 moves the whole thread
  std::string Title;
  int64_t RuleID = 0;  // a staff move's rule; 0 for none
  std::string Note;
  bool operator==(const MoveInput&) const = default;
};

struct MoveResult {
  MovePointer Move;
  int64_t ActionID = 0;  // the log entry of a staff move
  bool operator==(const MoveResult&) const = default;
};
template <>
inline constexpr auto json::Fields<MoveResult> = json::Table{
    json::Field{&MoveResult::Move, "move"},
    json::Field{&MoveResult::ActionID, "action_id", json::OmitEmpty},
};

// Which area's debate place to switch.
struct DebatePlaceInput {
  std::string District;
  std::string Nuvrel;
  std::string Subnuvrel;  // when set, district and nuvrel are not sent
  bool Enabled = false;
  std::string Note;
  bool operator==(const DebatePlaceInput&) const = default;
};

struct DebatePlace {
  std::string Place;
  std::string Debate;
  bool Enabled = false;
  std::string Premise;
  int64_t ActionID = 0;
  bool operator==(const DebatePlace&) const = default;
};
template <>
inline constexpr auto json::Fields<DebatePlace> = json::Table{
    json::Field{&DebatePlace::Place, "place"},
    json::Field{&DebatePlace::Debate, "debate"},
    json::Field{&DebatePlace::Enabled, "enabled"},
    json::Field{&DebatePlace::Premise, "premise"},
    json::Field{&DebatePlace::ActionID, "action_id", json::OmitEmpty},
};

}  // namespace nuvrel::client
