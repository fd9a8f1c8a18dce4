// Records of subnuvrel proposals.
#pragma once

#include <cstdint>
#include <string>

#include "client/fields.hpp"

namespace nuvrel::client {

// An existing area whose name is like a proposed one.
struct SimilarName {
  std::string Kind;  // what level of area it is
  std::string Slug;
  std::string Title;
  std::string Path;  // where it lies, as the board writes it
  int64_t ThreadCount = 0;
  bool operator==(const SimilarName&) const = default;
};
template <>
inline constexpr auto json::Fields<SimilarName> = std::tuple{
    json::Field{&SimilarName::Kind, "kind"},
    json::Field{&SimilarName::Slug, "slug"},
    json::Field{&SimilarName::Title, "title"},
    json::Field{&SimilarName::Path, "path"},
    json::Field{&SimilarName::ThreadCount, "thread_count"},
};

}  // namespace nuvrel::client
