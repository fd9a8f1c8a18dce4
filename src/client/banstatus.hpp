// The ban on the account as the board reports it to the token-free ban proof.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace nuvrel::client {

// The state of one appeal.
struct AppealStatus {
  int64_t ID = 0;
  std::string Decision;  // empty while the appeal waits
  int64_t CreatedAt = 0;
  int64_t DecidedAt = 0;
};

struct BanStatus {
  bool Banned = false;
  int64_t BannedAt = 0;
  int64_t RuleID = 0;
  std::string RuleKey;
  std::string RuleTitle;
  bool NoAppeal = false;
  bool AppealAvailable = false;
  std::optional<AppealStatus> Appeal;
  int64_t StatementMax = 0;  // 0 when the board does not say
};

}  // namespace nuvrel::client
