// Row records of board rules, notices to the member, and the text of a post hidden under a rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tui/draw/rows_feedback.hpp"

namespace nuvrel::client {
struct RuleSet;
struct Notice;
struct HiddenPost;
}  // namespace nuvrel::client

namespace nuvrel::tui {

struct ruleItem {
  int64_t ID = 0;
  std::string Title{};  // "Rule <id>" when the board gave none
  std::string Text{};
  bool Expandable = false;
  std::string Key{};
  friend bool operator==(const ruleItem&, const ruleItem&) = default;
};
struct ruleList {
  std::vector<ruleItem> items{};
  bool draft = false;  // not yet in force
};

struct noticeRow {
  int64_t ID = 0;
  int64_t ModAction = 0;
  int64_t Post = 0;
  int64_t Thread = 0;
  std::string Kind{};
  int64_t RuleID = 0;
  std::string RuleTitle{};
  int64_t Until = 0;
  int64_t Created = 0;
  bool Appealable = false;
  std::string Appeal{};  // "", "pending", "upheld", "restored" or "decided"
  std::string Actor{};   // follow notices only
  std::string ActorKey{};
  std::optional<feedbackRow> Feedback{};  // feedback-status notices only
  std::string Note{};
  std::string Place{};
  bool Indefinite = false;
  bool LowerBar = false;
};

struct hiddenBody {
  std::string Author{};
  std::string Key{};
  bool Bot = false;
  std::string Body{};
  int64_t Created = 0;
  bool Edited = false;
};

ruleList rowRules(const client::RuleSet& rs);
std::vector<noticeRow> rowNotices(const std::vector<client::Notice>& ns);
hiddenBody rowHidden(const client::HiddenPost& p);

}  // namespace nuvrel::tui
