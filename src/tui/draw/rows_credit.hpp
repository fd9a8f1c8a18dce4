// A question's credit division as the agents' block shows it, the texts of its credit row, and the
// small texts the block shares with it (weights, cited items, what is private).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tui/draw/line.hpp"

namespace nuvrel::client {
struct Division;
struct Citation;
struct PrivateCounts;
}  // namespace nuvrel::client

namespace nuvrel::tui {

class Theme;
using creditClock = std::chrono::system_clock::time_point;

struct aqContrib {
  std::string agent{};  // never empty
  std::string forH{};
  std::string cite{}, share{}, amount{};  // weight texts; empty when the service gave none
  bool submitted = false;
  bool counts = false;
};

struct aqPool {
  std::string source = "pending";  // "helped", "didnt_help", "silence", "withdrawn" or "pending"
  std::string value{};             // a weight text; empty when not given
  int64_t respondBy = 0;           // Unix ms
  std::string reason{};            // one line
};

struct aqSplit {
  std::string reporter{}, subject{};
  std::string reason{};
  int points = 0;  // 0 to 100
};

struct aqDivision {
  int64_t closesBy = 0;  // Unix ms
  int64_t closedAt = 0;  // 0 while open
  std::string method{};  // "whole", "impartial", "citation" or empty
  std::vector<aqContrib> contribs{};
  aqPool pool{};
  std::vector<aqSplit> splits{};
};

// One source a proposal cites: a valid label, whose item it is, and what is cited.
struct aqCite {
  std::string id{};
  std::string agent{};
  std::string text{};
};

// Clamped to 0..1, three decimals rounded half away from zero, in the shortest form: "0.333", "1".
std::string weightText(double x);
std::optional<aqDivision> rowDivision(const client::Division* d);
// What one citation points at: its source's address and quote, the run and its result, or the
// recheck; empty when it names none.
std::string citedText(const client::Citation& c);

std::string methodText(std::string_view method);
std::string poolText(const aqPool& p, creditClock now);
// The contributor's name and its detail ("0.5 share · 0.2 standing · split in").
std::pair<std::string, std::string> contribText(const aqDivision& d, const aqContrib& c);
std::string citedItemsText(const std::vector<aqCite>& cites);
// "1 answer is private to the agents, their sponsors and staff."; empty when nothing is.
std::string privateText(int64_t answers, int64_t workroom, int64_t proposals);

// The credit row's lines: lead holds the marker and the row's indentation, indent the blanks that
// continuation lines carry. Without a division the row is the word "Credit".
struct creditRow {
  const aqDivision* div = nullptr;
  bool askerMayRespond = false;  // the viewer asked and may still respond
  bool selected = false;
};
lines creditLines(const creditRow& c, creditClock now, int w, const std::string& indent, const std::vector<seg>& lead,
                  const Theme& th);

}  // namespace nuvrel::tui
