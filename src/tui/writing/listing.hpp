// The listing part of a new thread in a marketplace: its price, condition and photo fields (when
// a thread is a listing, listingNuvrel, is in writing.hpp).
#pragma once

#include <string>
#include <vector>

namespace nuvrel::tui {

class Model;
class composer;

// The fields' rows: label and editor for price and photos, one row for the condition.
std::vector<std::string> priceLines(composer& c, Model& m, int width, int fieldWidth, bool compact);
std::vector<std::string> photoLines(composer& c, Model& m, int width, int fieldWidth, bool compact);
std::string condLine(const composer& c, Model& m, int width);
// A key while the condition field has the focus.
void condKey(composer& c, const std::string& key);

}  // namespace nuvrel::tui
