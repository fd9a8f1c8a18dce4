// Building request paths and queries. Ids go in decimal; slugs, handles and names go in as one
// escaped segment, so no outside text can add a segment or climb out of the API path.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/url.hpp"

namespace nuvrel::client {

using Query = url::Query;
using url::EncodeQuery;

// One path segment: letters, digits and "-_.~$&+:=@" stay; every other byte becomes %XX. A segment
// that is "." or ".." has its full stops escaped too, so it never reads as a dot segment.
std::string PathSegment(std::string_view s);

// "/v1/threads/<id>".
std::string threadPath(int64_t id);
// A fixed prefix followed by an id in decimal.
std::string idPath(std::string_view prefix, int64_t id);

}  // namespace nuvrel::client
