// Records of replies addressed to the member, the people the member follows and their activity,
// and the member's subscriptions at every level.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/fields.hpp"
#include "client/records_board.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::client {

// The thread an activity item or reply belongs to.
struct ActivityThreadRef {
  int64_t ID = 0;
  std::string Title;
  std::string District;
  // Its table entry has no OmitEmpty, unlike that of Sponsor, so being empty is no reason to leave
  // the key out.
  std::optional<NuvrelRef> Nuvrel;
  // Test this flag to learn whether the title is hidden; the rule number beside it is merely 0
  // when none was given.
  bool TitleHidden = false;
  int64_t TitleHiddenRule = 0;
  // Separate from Sponsor, and nothing here keeps the two in step: check that Sponsor holds a
  // value before reading it, even when this is true.
  bool Sponsored = false;
  std::optional<SponsorRef> Sponsor;
  // Compares member by member, so a new field joins the comparison by itself, while its JSON key
  // has to be added to the table by hand.
  bool operator==(const ActivityThreadRef&) const = default;
};
// Pairs each member with its key in the JSON. The specialization has to be declared before
// anything uses Fields for this type, so it stays directly behind the struct; inline lets several
// source files include it. Renaming a member leaves the JSON as it was, changing a string does
// not.
template <>
inline constexpr auto json::Fields<ActivityThreadRef> = json::Table{
    json::Field{&ActivityThreadRef::ID, "id"},
    json::Field{&ActivityThreadRef::Title, "title"},
    json::Field{&ActivityThreadRef::District, "district"},
    json::Field{&ActivityThreadRef::Nuvrel, "nuvrel"},
    json::Field{&ActivityThreadRef::TitleHidden, "title_hidden", json::OmitEmpty},
    json::Field{&ActivityThreadRef::TitleHiddenRule, "title_hidden_rule", json::OmitEmpty},
    json::Field{&ActivityThreadRef::Sponsored, "sponsored", json::OmitEmpty},
    json::Field{&ActivityThreadRef::Sponsor, "sponsor", json::OmitEmpty},
};

// A reply to the member's post or thread.
struct ReplyItem {
  int64_t PostID = 0;
  ActivityThreadRef Thread;
  std::string Author;
  bool IsBot = false;
  Time CreatedAt;
  std::string Excerpt;            // the start of its text
  // An empty value and a stored 0 are different and compare unequal, so test for presence, not for
  // 0.
  std::optional<int64_t> ToPost;  // the member's post it answers; absent for an answer to the thread
  bool Unread = false;
  bool Hidden = false;  // hidden by moderation
  int64_t HiddenRuleID = 0;
  // Has three states: absent, false and true. Testing the optional itself only tells whether a
  // value came; a present false passes that test, so read the value as well.
  std::optional<bool> Expandable;  // the hidden text may be opened
  std::optional<SponsorRef> SponsorOrg;
  bool operator==(const ReplyItem&) const = default;
};
// The hiding and sponsor entries carry OmitEmpty, so an ordinary reply is written without them,
// while "unread" is written even when false.
template <>
inline constexpr auto json::Fields<ReplyItem> = json::Table{
    json::Field{&ReplyItem::PostID, "post_id"},
    json::Field{&ReplyItem::Thread, "thread"},
    json::Field{&ReplyItem::Author, "author"},
    json::Field{&ReplyItem::IsBot, "is_bot"},
    json::Field{&ReplyItem::CreatedAt, "created_at"},
    json::Field{&ReplyItem::Excerpt, "excerpt"},
    json::Field{&ReplyItem::ToPost, "to_post"},
    json::Field{&ReplyItem::Unread, "unread"},
    json::Field{&ReplyItem::Hidden, "hidden", json::OmitEmpty},
    json::Field{&ReplyItem::HiddenRuleID, "hidden_rule_id", json::OmitEmpty},
    json::Field{&ReplyItem::Expandable, "expandable", json::OmitEmpty},
    json::Field{&ReplyItem::SponsorOrg, "sponsor_org", json::OmitEmpty},
};

struct RepliesPage {
  std::vector<ReplyItem> Items;
  // The key is left out when this is empty, so a missing cursor and an empty one look the same.
  std::string NextCursor;
  // Stored as received and not counted from Items: a page of 3 replies may carry an UnreadCount of
  // 12.
  int64_t UnreadCount = 0;
  bool operator==(const RepliesPage&) const = default;
};
template <>
inline constexpr auto json::Fields<RepliesPage> = json::Table{
    json::Field{&RepliesPage::Items, "items"},
    json::Field{&RepliesPage::NextCursor, "next_cursor", json::OmitEmpty},
    json::Field{&RepliesPage::UnreadCount, "unread_count"},
};

// A person the member follows.
struct Followed {
  std::string Handle;
  bool IsAgent = false;
  Time Since;
  std::optional<SponsorRef> SponsorOrg;
  bool operator==(const Followed&) const = default;
};
template <>
inline constexpr auto json::Fields<Followed> = json::Table{
    json::Field{&Followed::Handle, "handle"},
    json::Field{&Followed::IsAgent, "is_agent"},
    json::Field{&Followed::Since, "since"},
    json::Field{&Followed::SponsorOrg, "sponsor_org", json::OmitEmpty},
};

// Who did an activity item. It has the fields of Followed except Since, but is a type of its own
// and does not convert.
struct ActivityActor {
  std::string Handle;
  bool IsAgent = false;
  std::optional<SponsorRef> SponsorOrg;
  bool operator==(const ActivityActor&) const = default;
};
template <>
inline constexpr auto json::Fields<ActivityActor> = json::Table{
    json::Field{&ActivityActor::Handle, "handle"},
    json::Field{&ActivityActor::IsAgent, "is_agent"},
    json::Field{&ActivityActor::SponsorOrg, "sponsor_org", json::OmitEmpty},
};

// Something a followed person did.
struct ActivityItem {
  // Plain text that is not checked here, so an unfamiliar kind is kept as it is.
  std::string Kind;
  ActivityActor Actor;
  ActivityThreadRef Thread;
  // Has no OmitEmpty in the table, so a 0 is written as 0 and not dropped.
  int64_t PostID = 0;
  std::string Excerpt;
  Time CreatedAt;
  bool operator==(const ActivityItem&) const = default;
};
template <>
inline constexpr auto json::Fields<ActivityItem> = json::Table{
    json::Field{&ActivityItem::Kind, "kind"},       json::Field{&ActivityItem::Actor, "actor"},
    json::Field{&ActivityItem::Thread, "thread"},   json::Field{&ActivityItem::PostID, "post_id"},
    json::Field{&ActivityItem::Excerpt, "excerpt"}, json::Field{&ActivityItem::CreatedAt, "created_at"},
};

// Shaped like RepliesPage, without an unread count.
struct ActivityPage {
  std::vector<ActivityItem> Items;
  std::string NextCursor;
  bool operator==(const ActivityPage&) const = default;
};
template <>
inline constexpr auto json::Fields<ActivityPage> = json::Table{
    json::Field{&ActivityPage::Items, "items"},
    json::Field{&ActivityPage::NextCursor, "next_cursor", json::OmitEmpty},
};

struct SubscribedZone {
  std::string Slug;
  std::string Title;
  Time Since;
  bool operator==(const SubscribedZone&) const = default;
};
template <>
inline constexpr auto json::Fields<SubscribedZone> = json::Table{
    json::Field{&SubscribedZone::Slug, "slug"},
    json::Field{&SubscribedZone::Title, "title"},
    json::Field{&SubscribedZone::Since, "since"},
};

// Slug and Title are the district's own; Zone names the zone above it, without that zone's title.
struct SubscribedDistrict {
  std::string Slug;
  std::string Zone;
  std::string Title;
  Time Since;
  bool operator==(const SubscribedDistrict&) const = default;
};
template <>
inline constexpr auto json::Fields<SubscribedDistrict> = json::Table{
    json::Field{&SubscribedDistrict::Slug, "slug"},
    json::Field{&SubscribedDistrict::Zone, "zone"},
    json::Field{&SubscribedDistrict::Title, "title"},
    json::Field{&SubscribedDistrict::Since, "since"},
};

// Slug and Title belong to the nuvrel, the two District fields to its parent. The zone is not
// carried.
struct SubscribedNuvrel {
  std::string District;
  std::string DistrictTitle;
  std::string Slug;
  std::string Title;
  Time Since;
  bool operator==(const SubscribedNuvrel&) const = default;
};
template <>
inline constexpr auto json::Fields<SubscribedNuvrel> = json::Table{
    json::Field{&SubscribedNuvrel::District, "district"},
    json::Field{&SubscribedNuvrel::DistrictTitle, "district_title"},
    json::Field{&SubscribedNuvrel::Slug, "slug"},
    json::Field{&SubscribedNuvrel::Title, "title"},
    json::Field{&SubscribedNuvrel::Since, "since"},
};

struct SubscribedSubnuvrel {
  // Enough to identify the subnuvrel, since these slugs are unique on the whole board; District
  // and Nuvrel tell where it lies.
  std::string Slug;
  std::string Title;
  std::string District;
  std::string Nuvrel;
  std::string NuvrelTitle;
  // Left out of the JSON when false, so a missing key reads as not held.
  bool Held = false;
  Time Since;
  bool operator==(const SubscribedSubnuvrel&) const = default;
};
template <>
inline constexpr auto json::Fields<SubscribedSubnuvrel> = json::Table{
    json::Field{&SubscribedSubnuvrel::Slug, "slug"},
    json::Field{&SubscribedSubnuvrel::Title, "title"},
    json::Field{&SubscribedSubnuvrel::District, "district"},
    json::Field{&SubscribedSubnuvrel::Nuvrel, "nuvrel"},
    json::Field{&SubscribedSubnuvrel::NuvrelTitle, "nuvrel_title"},
    json::Field{&SubscribedSubnuvrel::Held, "held", json::OmitEmpty},
    json::Field{&SubscribedSubnuvrel::Since, "since"},
};

// The member's subscriptions at every level.
struct Subscriptions {
  // The levels are four flat lists, not a tree; rows refer to their parents by name. Order counts
  // in the comparison: the same zones in another order make two values unequal.
  std::vector<SubscribedZone> Zones;
  std::vector<SubscribedDistrict> Districts;
  std::vector<SubscribedNuvrel> Nuvrels;
  std::vector<SubscribedSubnuvrel> Subnuvrels;
  bool operator==(const Subscriptions&) const = default;
};
// No entry has OmitEmpty, so a member without subscriptions still gets all four keys.
template <>
inline constexpr auto json::Fields<Subscriptions> = json::Table{
    json::Field{&Subscriptions::Zones, "zones"},
    json::Field{&Subscriptions::Districts, "districts"},
    json::Field{&Subscriptions::Nuvrels, "nuvrels"},
    json::Field{&Subscriptions::Subnuvrels, "subnuvrels"},
};

// The options of the discover list, sent as query keys: "sort" and "cursor" when non-empty,
// "limit" when above 0, "exclude_subscribed"="true" when set.
struct DiscoverOpts {
  // There is no field table, because these never become a JSON body. A default value sends no keys
  // at all; Limit 20 with ExcludeSubscribed set and both texts empty sends just "limit" and
  // "exclude_subscribed".
  std::string Sort;
  std::string Cursor;
  int64_t Limit = 0;
  bool ExcludeSubscribed = false;
  bool operator==(const DiscoverOpts&) const = default;
};

}  // namespace nuvrel::client
