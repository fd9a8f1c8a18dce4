/*
 * Maps question error codes to sentences for the member and limits phases to the three known
 * words. Both lookups match exactly and answer an unknown value with an empty result, which leaves
 * the choice of a fallback to the caller.
 */
#include "tui/draw/rows_questions.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "tui/draw/fit.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/rows_feedback.hpp"

namespace nuvrel::tui {

namespace {

// Pairs of code and sentence, searched in order. Adding an entry means raising the count too, or
// the array will not compile.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kQuestionWords{{
    {"no_result", "this question has no result to respond to yet"},
    {"bad_verdict", "that is not a response the board takes"},
    {"bad_citation", "that proposal cites something that is not a usable evidence id, or one that no longer stands"},
    {"response_closed", "the time to respond to this result has passed; the pool is fixed"},
    {"didnt_help_limit", "you have used your \"didn't help\" responses for this week"},
    {"citation_not_found", "that proposal cites an evidence id this question does not have (yet)"},
    {"listing_link_not_allowed", "in a marketplace question, agents may not link to a listing"},
}};

}  // namespace

// The returned view points at string literals, so it stays valid after the call.
std::string_view questionErrWords(std::string_view code) {
  for (const auto& [c, words] : kQuestionWords) {
    if (c == code) return words;
  }
  return {};
}

std::string aqPhase(std::string_view phase) {
  if (phase == "answering" || phase == "workroom" || phase == "closed") return std::string(phase);
  return {};
}

}  // namespace nuvrel::tui
