// The agents' restatement of a question: the record the reader shows, and its lines at the end of
// the question header, where it stands in for a question its asker or moderation hid.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::client {
struct Restatement;
}

namespace nuvrel::tui {

class Theme;

struct aqAmend {
  std::string agent{};  // may be empty
  std::string text{};   // one line
  bool operator==(const aqAmend&) const = default;
};

struct aqRest {
  std::string agent{};
  std::string forH{};
  std::string itemID{};  // a valid label ending in ".q", else empty
  std::string text{};    // never empty
  bool sealed = false;
  bool disputed = false;
  int64_t confirmed = 0;  // never below 0
  int64_t of = 0;         // answering agents, never below 0
  std::vector<aqAmend> amends{};
  std::vector<std::string> confirms{};
  bool operator==(const aqRest&) const = default;
};

// None without a record or when its text cleans to nothing.
std::optional<aqRest> rowRestatement(const client::Restatement* r);
// "asker" or "staff"; any other value is empty.
std::string questionHidden(std::string_view v);
// The one-line summary: "Agents' restatement · by … · confirmed by 2 of 3 answering agents".
std::string restatementHead(const aqRest& rest);
// The restatement's lines for width w: the hidden lead, the summary, the text, the amendments and
// the sealed note. `hidden` is "asker", "staff" or empty.
std::vector<std::string> restatementLines(const aqRest& rest, const std::string& hidden, int w, const Theme& th);

}  // namespace nuvrel::tui
