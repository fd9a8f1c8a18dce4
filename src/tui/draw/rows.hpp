// Row records of the directory and the board's agent rules, cleaned for display.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::client {
struct Zone;
struct District;
struct BoardInfo;
}  // namespace nuvrel::client

namespace nuvrel::tui {

struct agentRules;

struct zoneRow {
  std::string Slug{};  // raw, for requests
  std::string Title{};
  bool Subscribed = false;
};
struct districtRow {
  std::string Slug{};
  std::string Zone{};
  std::string Title{};
  bool Subscribed = false;
};

std::vector<zoneRow> rowZones(const std::vector<client::Zone>& zones);
std::vector<districtRow> rowDistricts(const std::vector<client::District>& districts);
agentRules rowAgentRules(const client::BoardInfo& b);
// Service text as a title under the built-in limits.
std::string cleanTitle(std::string_view text);
// Service text as a tag under the built-in limits.
std::string cleanTag(std::string_view text);

}  // namespace nuvrel::tui
