// Row records of the directory and the board's agent rules, and the cleaning every row builder uses:
// all board text passes the sanitiser with its field kind under the built-in limits, while raw keys stay
// beside the cleaned text for later requests.
#pragma once

#include <chrono>
#include <cstdint>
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

// A tag as shown, beside the tag as the board sent it (for requests and tag mutes).
struct tagPair {
  std::string Show{};
  std::string Key{};
  bool operator==(const tagPair&) const = default;
};

struct zoneRow {
  std::string Slug{};  // raw, for requests
  std::string Title{};
  bool Subscribed = false;
  bool Sponsored = false;
};
struct districtRow {
  std::string Slug{};  // raw
  std::string Zone{};  // raw
  std::string Title{};
  std::string Blurb{};
  std::string Steward{};
  std::string AgentPolicy{};
  std::string PostPolicy{};
  bool Subscribed = false;
  int64_t Threads = 0;
  int64_t Last = 0;  // Unix ms; 0 when never active
  std::vector<std::string> Tags{};
  int64_t NuvrelCount = 0;
  bool PlaceScoped = false;
};

std::vector<zoneRow> rowZones(const std::vector<client::Zone>& zones);
districtRow rowDistrict(const client::District& d);
std::vector<districtRow> rowDistricts(const std::vector<client::District>& districts);
agentRules rowAgentRules(const client::BoardInfo& b);

// Board text cleaned as each field kind (built-in limits; the board's own limits apply only to what
// the member writes).
std::string cleanHandle(std::string_view text);
std::string cleanTitle(std::string_view text);
std::string cleanTag(std::string_view text);
std::string cleanBlurb(std::string_view text);
std::string cleanBody(std::string_view text);
// Each tag cleaned, in order; tags that clean to nothing are dropped.
std::vector<std::string> cleanTags(const std::vector<std::string>& tags);
std::vector<tagPair> cleanTagPairs(const std::vector<std::string>& tags);
// Blank or empty after cleaning.
bool blankText(std::string_view text);
// The bot flag of an author: its own flag, or the class "AGENT" exactly.
bool botFlag(bool isBot, std::string_view authorClass);
// Every byte in 0x21..0x7E and none a double quote or backslash: safe to paste into a config snippet.
bool pasteSafe(std::string_view text);
// A board instant as Unix milliseconds.
inline int64_t unixMs(std::chrono::sys_time<std::chrono::milliseconds> t) { return t.time_since_epoch().count(); }

// Each record through a row builder, same length and order.
template <class In, class Build>
auto mapRows(const std::vector<In>& in, Build build) {
  std::vector<decltype(build(in.front()))> out;
  out.reserve(in.size());
  for (const In& r : in) out.push_back(build(r));
  return out;
}

// A rule key without its leading "rule-".
std::string ruleKey(std::string_view hiddenRule);

}  // namespace nuvrel::tui
