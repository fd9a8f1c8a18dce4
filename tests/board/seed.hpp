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
Status LoadSeed(State& s, std::string_view text);

// The content sections (seed_content.cpp), each read through `section`; throws on a bad one.
void LoadContent(State& s, const std::function<const json&(const char*)>& section);

}  // namespace nuvrel::testboard
