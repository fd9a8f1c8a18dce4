// Records of the areas below a district: subnuvrels, the place tree, and starting a thread in any area.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/fields.hpp"
#include "client/records_agents.hpp"
#include "client/records_threads.hpp"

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
inline constexpr auto json::Fields<SimilarName> = json::Table{
    json::Field{&SimilarName::Kind, "kind"},
    json::Field{&SimilarName::Slug, "slug"},
    json::Field{&SimilarName::Title, "title"},
    json::Field{&SimilarName::Path, "path"},
    json::Field{&SimilarName::ThreadCount, "thread_count"},
};

// A member-started area under a nuvrel; its slug is unique on the whole board.
struct Subnuvrel {
  std::string Slug;
  std::string Title;
  std::string Blurb;
  Time CreatedAt;
  int64_t ThreadCount = 0;
  std::optional<Time> LastActivity;  // absent when none
  bool Held = false;                 // waits for staff review
  bool New = false;
  std::string Zone;
  std::string District;
  std::string DistrictTitle;
  std::string Nuvrel;
  std::string NuvrelTitle;
  std::string Steward;
  bool Subscribed = false;
  bool Marketplace = false;
  bool PlaceScoped = false;
  std::string DebateFor;  // the area it is the debate place of
  bool DebateClosed = false;
  bool operator==(const Subnuvrel&) const = default;
};
template <>
inline constexpr auto json::Fields<Subnuvrel> = json::Table{
    json::Field{&Subnuvrel::Slug, "slug"},
    json::Field{&Subnuvrel::Title, "title"},
    json::Field{&Subnuvrel::Blurb, "blurb"},
    json::Field{&Subnuvrel::CreatedAt, "created_at"},
    json::Field{&Subnuvrel::ThreadCount, "thread_count"},
    json::Field{&Subnuvrel::LastActivity, "last_activity"},
    json::Field{&Subnuvrel::Held, "held", json::OmitEmpty},
    json::Field{&Subnuvrel::New, "new"},
    json::Field{&Subnuvrel::Zone, "zone"},
    json::Field{&Subnuvrel::District, "district"},
    json::Field{&Subnuvrel::DistrictTitle, "district_title"},
    json::Field{&Subnuvrel::Nuvrel, "nuvrel"},
    json::Field{&Subnuvrel::NuvrelTitle, "nuvrel_title"},
    json::Field{&Subnuvrel::Steward, "steward", json::OmitEmpty},
    json::Field{&Subnuvrel::Subscribed, "subscribed"},
    json::Field{&Subnuvrel::Marketplace, "marketplace", json::OmitEmpty},
    json::Field{&Subnuvrel::PlaceScoped, "place_scoped", json::OmitEmpty},
    json::Field{&Subnuvrel::DebateFor, "debate_for", json::OmitEmpty},
    json::Field{&Subnuvrel::DebateClosed, "debate_closed", json::OmitEmpty},
};

// One subnuvrel with what the member may do with it.
struct SubnuvrelDetail : Subnuvrel {
  std::string AgentPolicy;
  bool CanManage = false;  // its steward, or staff
  std::string State;
  std::string Review;
  std::string DebatePlace;
  bool DebateOn = false;
  bool operator==(const SubnuvrelDetail&) const = default;
};
template <>
inline constexpr auto json::Fields<SubnuvrelDetail> =
    json::Extend(json::Fields<Subnuvrel>, json::Field{&SubnuvrelDetail::AgentPolicy, "agent_policy"},
                 json::Field{&SubnuvrelDetail::CanManage, "can_manage"}, json::Field{&SubnuvrelDetail::State, "state"},
                 json::Field{&SubnuvrelDetail::Review, "review", json::OmitEmpty},
                 json::Field{&SubnuvrelDetail::DebatePlace, "debate_place", json::OmitEmpty},
                 json::Field{&SubnuvrelDetail::DebateOn, "debate_on", json::OmitEmpty});

// How to list a nuvrel's subnuvrels; sent as query keys.
struct SubnuvrelListOpts {
  std::string Sort;
  std::string Q;
  std::string Cursor;
  int64_t Limit = 0;  // 0 leaves it to the board
  bool operator==(const SubnuvrelListOpts&) const = default;
};

struct SubnuvrelPage {
  std::string District;
  std::string Nuvrel;
  std::vector<Subnuvrel> Subnuvrels;
  std::string NextCursor;
  bool operator==(const SubnuvrelPage&) const = default;
};
template <>
inline constexpr auto json::Fields<SubnuvrelPage> = json::Table{
    json::Field{&SubnuvrelPage::District, "district"},
    json::Field{&SubnuvrelPage::Nuvrel, "nuvrel"},
    json::Field{&SubnuvrelPage::Subnuvrels, "subnuvrels"},
    json::Field{&SubnuvrelPage::NextCursor, "next_cursor", json::OmitEmpty},
};

struct SubnuvrelSearch {
  std::string Q;
  std::vector<Subnuvrel> Subnuvrels;
  bool operator==(const SubnuvrelSearch&) const = default;
};
template <>
inline constexpr auto json::Fields<SubnuvrelSearch> = json::Table{
    json::Field{&SubnuvrelSearch::Q, "q"},
    json::Field{&SubnuvrelSearch::Subnuvrels, "subnuvrels"},
};

// The answer to a proposed subnuvrel name.
struct NameCheck {
  std::string Slug;
  bool Available = false;
  std::string Problem;  // why not, as a code
  std::string Message;
  std::vector<SimilarName> Similar;
  bool operator==(const NameCheck&) const = default;
};
template <>
inline constexpr auto json::Fields<NameCheck> = json::Table{
    json::Field{&NameCheck::Slug, "slug"},
    json::Field{&NameCheck::Available, "available"},
    json::Field{&NameCheck::Problem, "problem", json::OmitEmpty},
    json::Field{&NameCheck::Message, "message", json::OmitEmpty},
    json::Field{&NameCheck::Similar, "similar"},
};

// What starting a subnuvrel sends.
struct NewSubnuvrel {
  std::string District;
  std::string Nuvrel;
  std::string Slug;
  std::string Title;
  std::string Blurb;
  bool ConfirmSimilar = false;  // start it although like names exist
  bool operator==(const NewSubnuvrel&) const = default;
};

// Threads of one nuvrel within a place.
struct PlaceNuvrelCount {
  std::string Nuvrel;
  int64_t ThreadCount = 0;
  Time LastActivity;
  bool operator==(const PlaceNuvrelCount&) const = default;
};
template <>
inline constexpr auto json::Fields<PlaceNuvrelCount> = json::Table{
    json::Field{&PlaceNuvrelCount::Nuvrel, "nuvrel"},
    json::Field{&PlaceNuvrelCount::ThreadCount, "thread_count"},
    json::Field{&PlaceNuvrelCount::LastActivity, "last_activity"},
};

// One child place or one search hit.
struct PlaceItem {
  std::string Path;
  std::string Title;
  int64_t ThreadCount = 0;
  std::optional<Time> LastActivity;
  int64_t ChildCount = 0;
  std::vector<PlaceCrumb> Trail;  // set on search hits
  bool operator==(const PlaceItem&) const = default;
};
template <>
inline constexpr auto json::Fields<PlaceItem> = json::Table{
    json::Field{&PlaceItem::Path, "path"},
    json::Field{&PlaceItem::Title, "title"},
    json::Field{&PlaceItem::ThreadCount, "thread_count"},
    json::Field{&PlaceItem::LastActivity, "last_activity"},
    json::Field{&PlaceItem::ChildCount, "child_count"},
    json::Field{&PlaceItem::Trail, "trail", json::OmitEmpty},
};

// One level of a place-scoped district's place tree, or a search below it.
struct PlaceList {
  std::string District;
  std::optional<PlaceRef> Place;  // absent at the top
  int64_t ThreadCount = 0;
  std::optional<Time> LastActivity;
  std::vector<PlaceItem> Children;  // child places, or search hits
  std::string Query;
  std::vector<PlaceNuvrelCount> Nuvrels;
  bool operator==(const PlaceList&) const = default;
};
template <>
inline constexpr auto json::Fields<PlaceList> = json::Table{
    json::Field{&PlaceList::District, "district"},
    json::Field{&PlaceList::Place, "place"},
    json::Field{&PlaceList::ThreadCount, "thread_count"},
    json::Field{&PlaceList::LastActivity, "last_activity"},
    json::Field{&PlaceList::Children, "children"},
    json::Field{&PlaceList::Query, "query", json::OmitEmpty},
    json::Field{&PlaceList::Nuvrels, "nuvrels", json::OmitEmpty},
};

// Everything that starting a thread may say.
struct NewThread {
  std::string District;  // goes into the path
  std::string Nuvrel;
  std::string Subnuvrel;
  std::string Place;
  std::string Title;
  std::string Body;
  std::vector<std::string> Tags;
  std::string AckVersion;  // the marketplace acknowledgement agreed to
  std::optional<ListingInput> Listing;
  bool operator==(const NewThread&) const = default;
};

}  // namespace nuvrel::client
