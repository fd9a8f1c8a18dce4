/*
 * Keeps the addresses that last worked for each key in a map, mirrored to a JSON file once a path
 * is set. Put stores a fresh list and may save it; Get returns a stored list if its age allows.
 * Both lock mu_ and call load first, which merges the file into memory once per path. load and
 * save take no lock themselves, so mu_ must be held around them. Addresses stay as text in the map
 * and go through clean on the way out.
 */
#include "netdial/lastgood.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/atomicfile.hpp"

namespace nuvrel::netdial {

namespace {

using namespace std::chrono;

constexpr auto defaultMaxAge = hours(24 * 7);
constexpr auto futureSlack = hours(1);
constexpr auto rewriteInterval = hours(1);

// Reads exactly n decimal digits at pos. On a short text or another character it returns false and
// leaves *out untouched.
bool digits(std::string_view s, size_t pos, size_t n, int* out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  *out = v;
  return true;
}

// The oldest entries go first when there are more than maxHosts.
std::vector<std::string> newestKeys(const std::map<std::string, LastGood::Entry>& m, size_t n) {
  std::vector<std::string> keys;
  for (const auto& [k, e] : m) keys.push_back(k);
  std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) { return m.at(a).at > m.at(b).at; });
  if (keys.size() > n) keys.resize(n);
  return keys;
}

// Makes the folder and every missing parent, each for the owner only.
Status makeOwnerOnlyDirs(const std::filesystem::path& dir) {
  if (dir.empty()) return {};
  std::error_code ec;
  if (std::filesystem::exists(dir, ec)) return {};
  if (auto st = makeOwnerOnlyDirs(dir.parent_path()); !st) return st;
  // EEXIST counts as success, since another process may create the folder after the check above.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return errors::Fail(fmt::format("mkdir {}: {}", dir.string(), std::strerror(errno)));
  }
  return {};
}

}  // namespace

std::string formatTime(LastGood::Clock::time_point t) {
  auto ns = duration_cast<nanoseconds>(t.time_since_epoch()).count();
  auto secs = ns / 1'000'000'000;
  auto frac = ns % 1'000'000'000;
  // Integer division rounds towards zero, so times before 1970 need a borrow: -1 ns becomes second
  // -1 with 999,999,999 ns.
  if (frac < 0) {
    frac += 1'000'000'000;
    --secs;
  }
  // Rounds down for negative seconds: -1 gives day -1, and the second of the day is then 86399, or
  // 23:59:59.
  sys_days day{days{secs >= 0 ? secs / 86400 : (secs - 86399) / 86400}};
  auto sod = secs - duration_cast<seconds>(day.time_since_epoch()).count();
  year_month_day ymd{day};
  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), sod / 3600,
                                sod / 60 % 60, sod % 60);
  if (frac != 0) {
    // The padding to nine digits keeps leading zeros: 5,000,000 ns is 005000000, trimmed to .005.
    std::string f = fmt::format("{:09}", frac);
    while (f.back() == '0') f.pop_back();
    out += "." + f;
  }
  return out + "Z";
}

std::optional<LastGood::Clock::time_point> parseTime(std::string_view s) {
  int y, mo, d, h, mi, sec;
  // The length check stands before the first index into s; 20 characters are the shortest valid
  // form, ending in Z.
  if (!digits(s, 0, 4, &y) || s.size() < 20 || s[4] != '-' || !digits(s, 5, 2, &mo) || s[7] != '-' ||
      !digits(s, 8, 2, &d) || (s[10] != 'T' && s[10] != 't') || !digits(s, 11, 2, &h) || s[13] != ':' ||
      !digits(s, 14, 2, &mi) || s[16] != ':' || !digits(s, 17, 2, &sec)) {
    return std::nullopt;
  }
  size_t pos = 19;
  int64_t nanos = 0;
  if (pos < s.size() && s[pos] == '.') {
    size_t start = ++pos;
    // The first digit is worth 100,000,000 ns, so .25 gives 200,000,000 + 50,000,000. After nine
    // digits the scale is 0, and longer fractions are refused below.
    int64_t scale = 100'000'000;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      nanos += (s[pos] - '0') * scale;
      scale /= 10;
      ++pos;
    }
    if (pos == start || pos - start > 9) return std::nullopt;
  }
  int offset = 0;
  if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
    ++pos;
  } else {
    int oh, om;
    if (pos + 6 != s.size() || (s[pos] != '+' && s[pos] != '-') || !digits(s, pos + 1, 2, &oh) || s[pos + 3] != ':' ||
        !digits(s, pos + 4, 2, &om) || oh > 23 || om > 59) {
      return std::nullopt;
    }
    // Minutes east of UTC, subtracted at the end: 12:00+02:00 has offset 120 and becomes 10:00
    // UTC.
    offset = (oh * 60 + om) * (s[pos] == '-' ? -1 : 1);
    pos += 6;
  }
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // The clock counts nanoseconds in 64 bits (years 1678 to 2262); no real record lies outside this.
  if (pos != s.size() || !ymd.ok() || y < 1900 || y > 2200 || h > 23 || mi > 59 || sec > 59) return std::nullopt;
  auto t = sys_days(ymd) + hours(h) + minutes(mi) + seconds(sec) - minutes(offset);
  return time_point_cast<LastGood::Clock::duration>(t + nanoseconds(nanos));
}

std::vector<IPAddr> clean(const std::vector<std::string>& texts) {
  std::vector<IPAddr> out;
  for (const auto& t : texts) {
    // The cap counts accepted addresses, so texts that fail to parse take no place.
    if (out.size() == LastGood::maxAddrs) break;
    auto a = ParseIP(t);
    if (!a) continue;
    IPAddr u = a->Unmap();
    if (Usable(u)) out.push_back(std::move(u));
  }
  return out;
}

std::map<std::string, LastGood::Entry> LastGood::parseFile(std::string_view text) {
  std::map<std::string, Entry> out;
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return out;
  auto v = doc.find("version");
  if (v == doc.end() || !v->is_number_integer() || *v != 1) return out;
  auto hosts = doc.find("hosts");
  if (hosts == doc.end() || !hosts->is_object()) return out;
  for (const auto& [key, h] : hosts->items()) {
    if (!h.is_object()) continue;
    auto addrs = h.find("addrs");
    auto at = h.find("at");
    if (addrs == h.end() || !addrs->is_array() || at == h.end() || !at->is_string()) continue;
    auto when = parseTime(at->get_ref<const std::string&>());
    if (!when) continue;
    Entry e{{}, *when};
    for (const auto& a : *addrs) {
      if (a.is_string()) e.addrs.push_back(a.get<std::string>());
    }
    out.emplace(key, std::move(e));
  }
  return out;
}

LastGood::Clock::time_point LastGood::now() const { return Now ? Now() : Clock::now(); }

LastGood::Clock::duration LastGood::maxAge() const { return MaxAge > Clock::duration::zero() ? MaxAge : defaultMaxAge; }

void LastGood::SetPath(std::string path) {
  std::lock_guard lock(mu_);
  path_ = std::move(path);
  // The next Get or Put merges the new file, which fills just the keys memory lacks.
  loaded_ = false;
}

void LastGood::load() {
  if (loaded_ || path_.empty()) return;
  // Set before reading, so a missing or oversized file is tried once per path, not on each call.
  loaded_ = true;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  // One byte over the limit tells a file of exactly 65,536 bytes, which is accepted, from a longer
  // one.
  std::string text(maxFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return;
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > maxFileBytes) return;

  auto fromFile = parseFile(text);
  for (const auto& key : newestKeys(fromFile, fromFile.size())) {
    if (entries_.size() >= maxHosts) break;
    const Entry& e = fromFile.at(key);
    // Memory wins over the file, and an entry without a usable address takes none of the 32
    // places.
    if (entries_.contains(key) || clean(e.addrs).empty()) continue;
    entries_[key] = e;
    // The file's time counts as the last write, so the hourly limit in Put holds across restarts.
    written_[key] = e.at;
  }
}

std::vector<IPAddr> LastGood::Get(const std::string& key) {
  std::lock_guard lock(mu_);
  load();
  auto it = entries_.find(key);
  if (it == entries_.end()) return {};
  auto age = now() - it->second.at;
  if (age > maxAge() || age < -futureSlack) return {};
  return clean(it->second.addrs);
}

void LastGood::Put(const std::string& key, const IPAddr& winner, const std::vector<IPAddr>& looked) {
  std::vector<std::string> list{winner.String()};
  for (const auto& a : looked) {
    if (list.size() == maxAddrs) break;
    if (a != winner) list.push_back(a.String());
  }
  auto t = now();
  std::lock_guard lock(mu_);
  load();
  auto old = entries_.find(key);
  // Compared before the assignment below overwrites the list that old points to.
  bool same = old != entries_.end() && old->second.addrs == list;
  entries_[key] = Entry{list, t};
  if (path_.empty()) return;
  auto w = written_.find(key);
  // With the same list, a Put 40 minutes after the last write changes memory alone; a changed list
  // is written at once.
  if (same && w != written_.end() && t - w->second < rewriteInterval) return;
  if (save()) written_[key] = t;
}

Status LastGood::save() {
  auto t = now();
  std::erase_if(entries_, [&](const auto& kv) { return t - kv.second.at > maxAge(); });
  nlohmann::ordered_json hosts = nlohmann::ordered_json::object();
  // Newest first, and ordered_json keeps that order in the file; older hosts past 32 stay in
  // memory only.
  for (const auto& key : newestKeys(entries_, maxHosts)) {
    const Entry& e = entries_.at(key);
    hosts[key] = {{"addrs", e.addrs}, {"at", formatTime(e.at)}};
  }
  nlohmann::ordered_json doc = {{"version", 1}, {"hosts", std::move(hosts)}};
  std::string text = doc.dump(2) + "\n";

  std::filesystem::path p(path_);
  if (auto st = makeOwnerOnlyDirs(p.parent_path()); !st) return st;
  // Not synced: losing the newest addresses in a crash costs nothing but a fallback.
  return fsutil::WriteFileAtomic(p, text, {.tempPrefix = ".netaddrs-", .sync = false, .ownerOnly = true});
}

}  // namespace nuvrel::netdial
