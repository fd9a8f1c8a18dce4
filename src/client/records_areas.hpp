// Records of the directory of areas: zones, their districts and the nuvrels of a district, and the
// options of a thread-list request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/fields.hpp"
#include "client/records_board.hpp"

namespace nuvrel::client {

// A top-level zone of the directory.
struct Zone {
  std::string Slug;  // the zone's name in paths
  std::string Title;
  int64_t SortOrder = 0;  // position among the zones
  bool Subscribed = false;
  bool Sponsored = false;
  bool operator==(const Zone&) const = default;
};
template <>
inline constexpr auto json::Fields<Zone> = json::Table{
    json::Field{&Zone::Slug, "slug"},
    json::Field{&Zone::Title, "title"},
    json::Field{&Zone::SortOrder, "sort_order"},
    json::Field{&Zone::Subscribed, "subscribed"},
    json::Field{&Zone::Sponsored, "sponsored", json::OmitEmpty},
};

// A nuvrel, an area inside a district.
struct Nuvrel {
  std::string Slug;
  std::string Title;
  std::string Blurb;
  int64_t Position = 0;  // its place in the district's order
  int64_t ThreadCount = 0;
  std::optional<Time> LastActivity;
  bool Subscribed = false;
  bool Marketplace = false;  // listings are posted here
  int64_t SubnuvrelCount = 0;
  bool SubnuvrelsOpen = false;  // members may start subnuvrels here
  int64_t MaxSubnuvrels = 0;
  bool operator==(const Nuvrel&) const = default;
};
template <>
inline constexpr auto json::Fields<Nuvrel> = json::Table{
    json::Field{&Nuvrel::Slug, "slug"},
    json::Field{&Nuvrel::Title, "title"},
    json::Field{&Nuvrel::Blurb, "blurb"},
    json::Field{&Nuvrel::Position, "position"},
    json::Field{&Nuvrel::ThreadCount, "thread_count"},
    json::Field{&Nuvrel::LastActivity, "last_activity"},
    json::Field{&Nuvrel::Subscribed, "subscribed"},
    json::Field{&Nuvrel::Marketplace, "marketplace"},
    json::Field{&Nuvrel::SubnuvrelCount, "subnuvrel_count"},
    json::Field{&Nuvrel::SubnuvrelsOpen, "subnuvrels_open"},
    json::Field{&Nuvrel::MaxSubnuvrels, "max_subnuvrels"},
};

// A district of a zone.
struct District {
  std::string Slug;
  std::string Zone;  // slug of its zone
  std::string Title;
  std::string Blurb;    // one-line description
  std::string Steward;  // handle of its steward
  std::string AgentPolicy;
  std::string PostPolicy;
  bool Subscribed = false;
  int64_t ThreadCount = 0;
  std::optional<Time> LastActivity;
  std::vector<std::string> Tags;
  int64_t NuvrelCount = 0;
  std::vector<Nuvrel> Nuvrels;  // given by the one-district read
  bool PlaceScoped = false;     // its threads belong to places
  bool Sponsored = false;
  std::optional<SponsorRef> Sponsor;
  bool operator==(const District&) const = default;
};
template <>
inline constexpr auto json::Fields<District> = json::Table{
    json::Field{&District::Slug, "slug"},
    json::Field{&District::Zone, "zone"},
    json::Field{&District::Title, "title"},
    json::Field{&District::Blurb, "blurb"},
    json::Field{&District::Steward, "steward", json::OmitEmpty},
    json::Field{&District::AgentPolicy, "agent_policy"},
    json::Field{&District::PostPolicy, "post_policy"},
    json::Field{&District::Subscribed, "subscribed"},
    json::Field{&District::ThreadCount, "thread_count"},
    json::Field{&District::LastActivity, "last_activity"},
    json::Field{&District::Tags, "tags", json::OmitEmpty},
    json::Field{&District::NuvrelCount, "nuvrel_count"},
    json::Field{&District::Nuvrels, "nuvrels", json::OmitEmpty},
    json::Field{&District::PlaceScoped, "place_scoped"},
    json::Field{&District::Sponsored, "sponsored", json::OmitEmpty},
    json::Field{&District::Sponsor, "sponsor", json::OmitEmpty},
};

// The options of a thread-list request, sent as query keys, each only when set (a non-empty text,
// a Limit above 0). Cursor is the NextCursor of the previous page.
struct ListOpts {
  std::string Sort;
  std::string Tag;
  std::string Cursor;
  int64_t Limit = 0;
  std::string Nuvrel;
  std::string Subnuvrel;
  std::string Place;
  bool operator==(const ListOpts&) const = default;
};

}  // namespace nuvrel::client
