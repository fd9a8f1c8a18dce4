/*
 * Reads and orders build stamps, and words the update advice for a version that is too old. Only
 * the date and sequence after the last "+" of a stamp take part in comparisons; the text before it
 * is ignored. The system and processor names are fixed when the program is compiled.
 */
#include "version/version.hpp"

#include "version/stamp.hpp"

namespace nuvrel::version {

namespace {

// True for an empty text, so callers check the length themselves.
bool allDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Expects digits only and does not check for overflow; ParseStamp passes at most nine.
long long decimal(std::string_view s) {
  long long v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

int sign(long long v) { return (v > 0) - (v < 0); }

}  // namespace

const std::string_view Stamp = build::kStamp;

std::string String() { return Stamp.empty() ? std::string("dev") : std::string(Stamp); }

// "1.2+20240315.7" gives date 20240315 and sequence 7: the month is 202403 % 100 = 3 and the day
// 20240315 % 100 = 15.
Parsed ParseStamp(std::string_view s) {
  auto plus = s.rfind('+');
  if (plus == std::string_view::npos) return {};
  std::string_view rest = s.substr(plus + 1);
  auto dot = rest.find('.');
  std::string_view datePart = rest.substr(0, dot);
  if (datePart.size() != 8 || !allDigits(datePart)) return {};
  long long d = decimal(datePart);
  long long month = (d / 100) % 100;
  long long day = d % 100;
  if (d / 10000 < 2000 || month < 1 || month > 12 || day < 1 || day > 31) return {};
  // Without a dot the sequence is 0, so such a stamp compares equal to the same date with ".0".
  if (dot == std::string_view::npos) return {d, 0, true};
  std::string_view seq = rest.substr(dot + 1);
  if (seq.empty() || seq.size() > 9 || !allDigits(seq)) return {};
  return {d, decimal(seq), true};
}

bool Comparable(std::string_view s) { return ParseStamp(s).ok; }

Order Compare(std::string_view a, std::string_view b) {
  Parsed pa = ParseStamp(a);
  Parsed pb = ParseStamp(b);
  // If either stamp cannot be read there is no order, so Older does not call one older than the
  // other.
  if (!pa.ok || !pb.ok) return {};
  if (pa.date != pb.date) return {sign(pa.date - pb.date), true};
  return {sign(pa.sequence - pb.sequence), true};
}

bool Older(std::string_view a, std::string_view b) {
  Order o = Compare(a, b);
  return o.ok && o.order == -1;
}

std::string_view DownloadSite() {
  std::string_view site = build::kDownloadSite;
  while (!site.empty() && site.back() == '/') site.remove_suffix(1);
  return site;
}

std::string_view SystemName() {
#if defined(_WIN32)
  return "windows";
#elif defined(__APPLE__)
  return "darwin";
#elif defined(__FreeBSD__)
  return "freebsd";
#else
  return "linux";
#endif
}

std::string_view ProcessorName() {
#if defined(__x86_64__) || defined(_M_X64)
  return "amd64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  return "arm64";
#elif defined(__i386__) || defined(_M_IX86)
  return "386";
#elif defined(__arm__)
  return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#else
  return "unknown";
#endif
}

// Trailing slashes go first, so a site made only of slashes also falls back to DownloadSite.
// Windows gets a PowerShell command, every other name a shell pipe.
std::string InstallCommand(std::string_view site, std::string_view system) {
  while (!site.empty() && site.back() == '/') site.remove_suffix(1);
  if (site.empty()) site = DownloadSite();
  if (system == "windows") return "irm " + std::string(site) + "/install.ps1 | iex";
  return "curl -fsSL " + std::string(site) + "/install | sh";
}

std::string TooOldHead(std::string_view current, std::string_view needed) {
  std::string cur = current.empty() ? std::string("dev") : std::string(current);
  std::string need = needed.empty() ? std::string("needs a newer version") : "needs " + std::string(needed) + " or newer";
  return "This version of NUVREL (" + cur + ") is too old for this board (" + need + ").";
}

std::string TooOldText(std::string_view current, std::string_view needed, std::string_view site,
                       std::string_view system) {
  return TooOldHead(current, needed) + " Run: nuvrel update  (or: " + InstallCommand(site, system) + ")";
}

}  // namespace nuvrel::version
