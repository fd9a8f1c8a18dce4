// The listing part of a new thread in a marketplace: its price, condition and photo fields (when
// a thread is a listing, listingNuvrel, is in writing.hpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/writing/writing.hpp"

namespace nuvrel::client {
struct ListingInput;
}  // namespace nuvrel::client

namespace nuvrel::tui {

class Model;
class drawCtx;
class composer;

// The photo links, at most five, each a valid photo link once.
fieldRead<std::vector<std::string>> photoList(const composer& c);
// The listing part of the thread; none when nothing is set. A price problem comes first.
fieldRead<std::optional<client::ListingInput>> listingInput(const composer& c);

// The fields' rows: label and editor for price and photos, one row for the condition.
lines priceLines(const composer& c, const drawCtx& dc, int width, int fieldWidth, bool compact);
lines photoLines(const composer& c, const drawCtx& dc, int width, int fieldWidth, bool compact);
styledLine condLine(const composer& c, const Model& m, int width);
// A key while the condition field has the focus.
void condKey(composer& c, const std::string& key);

}  // namespace nuvrel::tui
