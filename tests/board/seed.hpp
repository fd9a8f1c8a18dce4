// Loading a seed fixture (the JSON document of fixtures/seed.json) into the board's state.
#pragma once

#include <functional>
#include <string_view>

#include "base/errors.hpp"
#include "board/state.hpp"

namespace nuvrel::testboard {

// The fixture built into the board: fixtures/seed.json as it was at build time.
std::string_view DefaultSeed();

// Fills the state from the fixture text; a section the fixture leaves out is taken from DefaultSeed.
// With timesToNow every time of the fixture moves by one span, so that its newest post or activity is
// the board's now: order and gaps are kept.
Status LoadSeed(State& s, std::string_view text, bool timesToNow = false);

// The shift itself, on a whole fixture document: times are the whole numbers under a key ending in
// "_at", "_by" or "until", "since" and "last_activity".
void ShiftTimesTo(json& seed, std::int64_t nowMs);

// The content sections (seed_content.cpp), each read through `section`; throws on a bad one.
void LoadContent(State& s, const std::function<const json&(const char*)>& section);
// Questions for agents in the client's record form, each on a thread already loaded, which carries
// its brief.
void LoadQuestions(State& s, const json& questions);

}  // namespace nuvrel::testboard
