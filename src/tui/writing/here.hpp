// What the member is looking at, as a destination for a new thread: the subnuvrel, district and
// zone in context, who may post where, and the district last in context.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace nuvrel::tui {

class Model;
class threadList;
struct districtRow;

struct hereSub {
  std::string district{}, nuvrel{}, subnuvrel{};
};
// The subnuvrel in context; all empty for none.
hereSub hereSubnuvrel(Model& m);

// The district in context, with its open district list (or none), place path and nuvrel.
struct hereResult {
  std::string district{};
  std::shared_ptr<threadList> list{};
  std::string place{};
  std::string nuvrel{};
};
hereResult hereDistrict(Model& m);

// The zone in context on the Home screen; empty elsewhere.
std::string hereZone(Model& m);

// After every update: a district in context becomes lastNuv.
void noteLastDistrict(Model& m);

// Whether the member may start a thread in the district, by its post policy.
bool postable(const Model& m, const districtRow& d);

// The title of a loaded zone; empty when none has the slug.
std::string zoneTitle(const Model& m, const std::string& zone);

// The keys of a map with text keys, in ascending byte order.
template <class Map>
std::vector<std::string> sortedKeys(const Map& m) {
  std::vector<std::string> out;
  out.reserve(m.size());
  for (const auto& [k, v] : m) out.push_back(k);
  std::ranges::sort(out);
  return out;
}

}  // namespace nuvrel::tui
