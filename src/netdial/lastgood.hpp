// The last-good address record: for each host and port dialled by name, the addresses that last
// worked (the winner first, at most 4) and when. The dialer reads it only after a lookup failed, so
// the board stays reachable while DNS is down. Kept in memory and, once a path is set, in
// netaddrs.json (at most 64 KiB and 32 hosts; entries live 7 days).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "netdial/addr.hpp"

namespace nuvrel::netdial {

class LastGood {
 public:
  using Clock = std::chrono::system_clock;

  static constexpr size_t maxFileBytes = 65536;
  static constexpr size_t maxHosts = 32;
  static constexpr size_t maxAddrs = 4;

  Clock::duration MaxAge{};                // zero or less: 7 days
  std::function<Clock::time_point()> Now;  // absent: the system clock

  // Sets the file ("" for memory only); it is read again on next use. Entries in memory stay.
  void SetPath(std::string path);
  // The usable addresses recorded for a key (see recordKey), or none when absent, older than MaxAge
  // or more than an hour in the future.
  std::vector<IPAddr> Get(const std::string& key);
  // Records that `winner` worked, with the other addresses the lookup gave.
  void Put(const std::string& key, const IPAddr& winner, const std::vector<IPAddr>& looked);

  // The file form, for the fuzz target and tests: the entries a file's text yields (none when the
  // text is not a version-1 record).
  struct Entry {
    std::vector<std::string> addrs;
    Clock::time_point at;
  };
  static std::map<std::string, Entry> parseFile(std::string_view text);

 private:
  void load();
  Status save();
  Clock::time_point now() const;
  Clock::duration maxAge() const;

  std::mutex mu_;
  std::string path_;
  bool loaded_ = false;
  std::map<std::string, Entry> entries_;
  std::map<std::string, Clock::time_point> written_;
};

// Usable addresses of a list of texts: parsed, unmapped, valid, not unspecified or multicast, at
// most 4, in order.
std::vector<IPAddr> clean(const std::vector<std::string>& texts);

// The JSON time form: RFC 3339 with fractional seconds and the zone offset.
std::string formatTime(LastGood::Clock::time_point t);
std::optional<LastGood::Clock::time_point> parseTime(std::string_view text);

}  // namespace nuvrel::netdial
