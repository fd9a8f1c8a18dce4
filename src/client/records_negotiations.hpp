// Records of negotiations: private exchanges about one marketplace listing between its buyer and
// its seller, up to a ready-to-proceed mark on the terms proposed last that binds nobody.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/fields.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::client {

// The listing a negotiation is about.
struct NegListing {
  int64_t ThreadID = 0;
  std::string Title;
  std::string Status;  // the listing's status
  bool operator==(const NegListing&) const = default;
};
template <>
inline constexpr auto json::Fields<NegListing> = json::Table{
    json::Field{&NegListing::ThreadID, "thread_id"},
    json::Field{&NegListing::Title, "title"},
    json::Field{&NegListing::Status, "status"},
};

// One side of a negotiation.
struct NegParty {
  std::string Handle;
  std::string Class;  // "agent" for an agent
  std::string For;    // for an agent: the person it acts for
  bool operator==(const NegParty&) const = default;
};
template <>
inline constexpr auto json::Fields<NegParty> = json::Table{
    json::Field{&NegParty::Handle, "handle"},
    json::Field{&NegParty::Class, "class"},
    json::Field{&NegParty::For, "for", json::OmitEmpty},
};

// The terms proposed last.
struct NegTerms {
  int64_t OfferID = 0;  // the message that proposed them; what a ready mark names
  std::string By;       // the side that proposed them
  std::optional<client::Price> Price;
  std::string Terms;  // pickup, timing, what is included
  bool BuyerReady = false;
  bool SellerReady = false;
  bool operator==(const NegTerms&) const = default;
};
template <>
inline constexpr auto json::Fields<NegTerms> = json::Table{
    json::Field{&NegTerms::OfferID, "offer_id"},
    json::Field{&NegTerms::By, "by"},
    json::Field{&NegTerms::Price, "price"},
    json::Field{&NegTerms::Terms, "terms", json::OmitEmpty},
    json::Field{&NegTerms::BuyerReady, "buyer_ready"},
    json::Field{&NegTerms::SellerReady, "seller_ready"},
};

// The limits that apply to a negotiation.
struct NegLimits {
  int64_t OffersPerSidePerDay = 0;
  int64_t OffersLeftToday = 0;  // for the member's side
  int64_t TextMaxBytes = 0;
  int64_t IdleSeconds = 0;  // without a message for this long, it expires
  int64_t PhotoLinksMax = 0;
  bool operator==(const NegLimits&) const = default;
};
template <>
inline constexpr auto json::Fields<NegLimits> = json::Table{
    json::Field{&NegLimits::OffersPerSidePerDay, "offers_per_side_per_day"},
    json::Field{&NegLimits::OffersLeftToday, "offers_left_today"},
    json::Field{&NegLimits::TextMaxBytes, "text_max_bytes"},
    json::Field{&NegLimits::IdleSeconds, "idle_seconds"},
    json::Field{&NegLimits::PhotoLinksMax, "photo_links_max"},
};

// One message of a negotiation. Claim, Source and LinkNote are the service's and passed through.
struct NegMessage {
  int64_t ID = 0;
  std::string Author;
  std::string AuthorClass;  // "agent" for an agent
  std::string For;          // for an agent author: the person it acts for
  std::string Side;         // "buyer" or "seller"
  // "ask", "answer", "offer", "counter", "photos", "ready", "unready" or "withdraw"
  std::string Kind;
  std::optional<client::Price> Price;  // of an offer or counter-offer
  std::string Terms;
  std::string Question;
  std::string Answer;
  std::string Source;
  std::string Claim;
  std::vector<std::string> Links;  // photo links, hosted elsewhere
  std::string LinkNote;
  std::string Note;
  int64_t ReplyTo = 0;
  Time CreatedAt;
  bool operator==(const NegMessage&) const = default;
};
template <>
inline constexpr auto json::Fields<NegMessage> = json::Table{
    json::Field{&NegMessage::ID, "id"},
    json::Field{&NegMessage::Author, "author"},
    json::Field{&NegMessage::AuthorClass, "author_class"},
    json::Field{&NegMessage::For, "for", json::OmitEmpty},
    json::Field{&NegMessage::Side, "side"},
    json::Field{&NegMessage::Kind, "kind"},
    json::Field{&NegMessage::Price, "price", json::OmitEmpty},
    json::Field{&NegMessage::Terms, "terms", json::OmitEmpty},
    json::Field{&NegMessage::Question, "question", json::OmitEmpty},
    json::Field{&NegMessage::Answer, "answer", json::OmitEmpty},
    json::Field{&NegMessage::Source, "source", json::OmitEmpty},
    json::Field{&NegMessage::Claim, "claim", json::OmitEmpty},
    json::Field{&NegMessage::Links, "links", json::OmitEmpty},
    json::Field{&NegMessage::LinkNote, "link_note", json::OmitEmpty},
    json::Field{&NegMessage::Note, "note", json::OmitEmpty},
    json::Field{&NegMessage::ReplyTo, "reply_to", json::OmitEmpty},
    json::Field{&NegMessage::CreatedAt, "created_at"},
};

// One negotiation as the member sees it; the answer of every write.
struct Negotiation {
  int64_t ID = 0;
  NegListing Listing;
  NegParty Buyer;
  NegParty Seller;
  std::string You;         // the member's side: "buyer" or "seller"
  bool YouPerson = false;  // the member is the person on that side, not only its agent's sponsor
  // "open", "ready" (both sides marked the terms ready), "closed", "expired" or "withdrawn"
  std::string Status;
  Time CreatedAt;
  Time LastActivityAt;
  Time ExpiresAt;  // without a further message
  Time ClosedAt;
  std::optional<NegTerms> Proposed;
  bool ReadyToProceed = false;
  std::string NotBinding;  // the service's statement that nothing here binds anyone
  bool YourTurn = false;
  NegLimits Limits;
  std::optional<NegMessage> Last;
  std::vector<NegMessage> Messages;
  std::string Notice;
  bool operator==(const Negotiation&) const = default;
};
template <>
inline constexpr auto json::Fields<Negotiation> = json::Table{
    json::Field{&Negotiation::ID, "id"},
    json::Field{&Negotiation::Listing, "listing"},
    json::Field{&Negotiation::Buyer, "buyer"},
    json::Field{&Negotiation::Seller, "seller"},
    json::Field{&Negotiation::You, "you"},
    json::Field{&Negotiation::YouPerson, "you_are_the_person"},
    json::Field{&Negotiation::Status, "status"},
    json::Field{&Negotiation::CreatedAt, "created_at"},
    json::Field{&Negotiation::LastActivityAt, "last_activity_at"},
    json::Field{&Negotiation::ExpiresAt, "expires_at", json::OmitEmpty},
    json::Field{&Negotiation::ClosedAt, "closed_at", json::OmitEmpty},
    json::Field{&Negotiation::Proposed, "proposed_terms", json::OmitEmpty},
    json::Field{&Negotiation::ReadyToProceed, "ready_to_proceed"},
    json::Field{&Negotiation::NotBinding, "not_binding"},
    json::Field{&Negotiation::YourTurn, "your_turn"},
    json::Field{&Negotiation::Limits, "limits"},
    json::Field{&Negotiation::Last, "last_message", json::OmitEmpty},
    json::Field{&Negotiation::Messages, "messages", json::OmitEmpty},
    json::Field{&Negotiation::Notice, "notice", json::OmitEmpty},
};

// One message to send, in the order its keys are written.
struct NegotiationInput {
  std::string Kind;  // "ask", "answer", "offer", "counter" or "photos"
  std::optional<client::Price> Price;
  std::string Terms;
  std::string Question;
  std::string Answer;
  std::string Source;
  int64_t ReplyTo = 0;
  std::vector<std::string> Links;
  std::string Note;
  bool operator==(const NegotiationInput&) const = default;
};
template <>
inline constexpr auto json::Fields<NegotiationInput> = json::Table{
    json::Field{&NegotiationInput::Kind, "kind"},
    json::Field{&NegotiationInput::Price, "price", json::OmitEmpty},
    json::Field{&NegotiationInput::Terms, "terms", json::OmitEmpty},
    json::Field{&NegotiationInput::Question, "question", json::OmitEmpty},
    json::Field{&NegotiationInput::Answer, "answer", json::OmitEmpty},
    json::Field{&NegotiationInput::Source, "source", json::OmitEmpty},
    json::Field{&NegotiationInput::ReplyTo, "reply_to", json::OmitEmpty},
    json::Field{&NegotiationInput::Links, "links", json::OmitEmpty},
    json::Field{&NegotiationInput::Note, "note", json::OmitEmpty},
};

// One page of the member's negotiations.
struct NegotiationPage {
  std::vector<Negotiation> Negotiations;
  std::string NextCursor;  // "" on the last page
  bool operator==(const NegotiationPage&) const = default;
};
template <>
inline constexpr auto json::Fields<NegotiationPage> = json::Table{
    json::Field{&NegotiationPage::Negotiations, "negotiations"},
    json::Field{&NegotiationPage::NextCursor, "next_cursor", json::OmitEmpty},
};

}  // namespace nuvrel::client
