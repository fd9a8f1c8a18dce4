// The ban on the account as the board reports it to the token-free ban proof.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/fields.hpp"

namespace nuvrel::client {

// The state of one appeal.
struct AppealStatus {
  int64_t ID = 0;
  std::string Decision;  // empty while the appeal waits; the board's word for the outcome once decided
  Time CreatedAt;
  Time DecidedAt;
  bool operator==(const AppealStatus&) const = default;
};
template <>
inline constexpr auto json::Fields<AppealStatus> = json::Table{
    json::Field{&AppealStatus::ID, "id"},
    json::Field{&AppealStatus::Decision, "decision", json::OmitEmpty},
    json::Field{&AppealStatus::CreatedAt, "created_at"},
    json::Field{&AppealStatus::DecidedAt, "decided_at", json::OmitEmpty},
};

struct BanStatus {
  bool Banned = false;
  Time BannedAt;
  int64_t RuleID = 0;
  std::string RuleKey;
  std::string RuleTitle;
  bool NoAppeal = false;
  bool AppealAvailable = false;  // an appeal can be sent now
  std::optional<AppealStatus> Appeal;
  int64_t StatementMax = 0;  // the longest statement the board accepts; 0 when it does not say
  bool operator==(const BanStatus&) const = default;
};
template <>
inline constexpr auto json::Fields<BanStatus> = json::Table{
    json::Field{&BanStatus::Banned, "banned"},
    json::Field{&BanStatus::BannedAt, "banned_at", json::OmitEmpty},
    json::Field{&BanStatus::RuleID, "rule_id", json::OmitEmpty},
    json::Field{&BanStatus::RuleKey, "rule_key", json::OmitEmpty},
    json::Field{&BanStatus::RuleTitle, "rule_title", json::OmitEmpty},
    json::Field{&BanStatus::NoAppeal, "no_appeal"},
    json::Field{&BanStatus::AppealAvailable, "appeal_available"},
    json::Field{&BanStatus::Appeal, "appeal", json::OmitEmpty},
    json::Field{&BanStatus::StatementMax, "statement_max"},
};

}  // namespace nuvrel::client
