// The listing part of a new thread in a marketplace: when a thread is a listing, and its price,
// condition and photo fields.
#pragma once

#include <string>
#include <vector>

namespace nuvrel::tui {

class Model;
class composer;

// The thread being written is a listing: the chosen nuvrel is a marketplace, else the chosen
// subnuvrel is, as far as the model knows without loading anything.
bool listingNuvrel(const composer& c, Model& m);

// The fields' rows: label and editor for price and photos, one row for the condition.
std::vector<std::string> priceLines(composer& c, Model& m, int width, int fieldWidth, bool compact);
std::vector<std::string> photoLines(composer& c, Model& m, int width, int fieldWidth, bool compact);
std::string condLine(const composer& c, Model& m, int width);
// A key while the condition field has the focus.
void condKey(composer& c, const std::string& key);

}  // namespace nuvrel::tui
