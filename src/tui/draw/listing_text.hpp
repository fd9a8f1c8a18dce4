// The known values of a marketplace listing and the small texts of its money, shared by the row
// builder and the screens that show or read a price.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::tui {

// In the order the screens list them (the status picker numbers the statuses 1 to 4).
const std::vector<std::string>& listingStatuses();
const std::vector<std::string>& listingConditions();
const std::vector<std::string>& priceKinds();
// Minor units as "12.50" (never negative on a listing).
std::string minorText(int64_t minor);
// n with a leading "0" when it is 9 or less.
std::string pad2(int64_t n);
// The code when it is exactly three capitals A-Z, else empty; the case is left as it is.
std::string safeCurrency(std::string_view code);
bool inList(std::string_view text, const std::vector<std::string>& list);
// A price typed in major units ("12", ".5", "1.05") as minor units; none when it is not one (at most
// 12 bytes and 2 fraction digits, only digits and one point, never negative).
std::optional<int64_t> parseMajor(std::string_view text);

}  // namespace nuvrel::tui
