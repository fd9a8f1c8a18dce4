// How a drawn row cuts the texts it is made of, for the rows' tests: a figure (a word that holds a
// digit) is whole or gone, and a word cut inside itself keeps four letters of its own.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::tuikit {

inline std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) out.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// The first word of a drawn line that none of the texts holds whole and that is no readable cut of
// one of their words: a bare "…", a figure cut inside itself, a word cut to fewer than four letters of
// its own. Empty when every word is one of theirs.
inline std::string BadCut(std::string_view drawn, const std::vector<std::string>& texts) {
  constexpr std::string_view ellipsis = "\u2026";
  std::vector<std::string> words;
  for (const auto& t : texts) {
    for (auto& w : wordsOf(t)) words.push_back(std::move(w));
  }
  const auto has = [&](std::string_view w) { return std::ranges::find(words, w) != words.end(); };
  const auto figure = [](std::string_view w) { return std::ranges::any_of(w, [](char c) { return c >= '0' && c <= '9'; }); };
  for (const std::string& w : wordsOf(drawn)) {
    if (has(w)) continue;
    if (!w.ends_with(ellipsis)) return w;
    const std::string_view own = std::string_view(w).substr(0, w.size() - ellipsis.size());
    if (!own.empty() && has(own)) continue;  // cut between words
    const auto letters = std::ranges::count_if(own, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    const bool readable = letters >= 4 && std::ranges::any_of(words, [&](const std::string& whole) {
                            return whole.starts_with(own) && !figure(whole);
                          });
    if (!readable) return w;
  }
  return {};
}

}  // namespace nuvrel::tuikit
