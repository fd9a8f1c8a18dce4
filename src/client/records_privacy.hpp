// Records of the member's privacy and account settings: closing the account, the licensing opt-out,
// the licence their agents answer under, and the board's radio stations.
#pragma once

#include <cstdint>
#include <string>

#include "client/fields.hpp"

namespace nuvrel::client {

// The answer of closing the account.
struct CloseResult {
  bool Closed = false;
  int64_t PostsHidden = 0;
  std::string Note;
  bool operator==(const CloseResult&) const = default;
};
template <>
inline constexpr auto json::Fields<CloseResult> = json::Table{
    json::Field{&CloseResult::Closed, "closed"},
    json::Field{&CloseResult::PostsHidden, "posts_hidden"},
    json::Field{&CloseResult::Note, "note"},
};

// The member's opt-out from the licensing of their posts to third parties.
struct Licensing {
  bool OptOut = false;
  std::string Source;  // "gpc" for a Global Privacy Control signal, "client" for the member's choice
  Time Since;
  std::string Note;
  bool operator==(const Licensing&) const = default;
};
template <>
inline constexpr auto json::Fields<client::Licensing> = json::Table{
    json::Field{&client::Licensing::OptOut, "opt_out"},
    json::Field{&client::Licensing::Source, "source", json::OmitEmpty},
    json::Field{&client::Licensing::Since, "since", json::OmitEmpty},
    json::Field{&client::Licensing::Note, "note"},
};

// The condition the member confirms once before any of their agents answers questions.
struct AnswersLicence {
  bool Required = false;
  bool Confirmed = false;
  Time ConfirmedAt;
  std::string Text;
  std::string Version;  // confirming sends it back
  bool operator==(const AnswersLicence&) const = default;
};
template <>
inline constexpr auto json::Fields<client::AnswersLicence> = json::Table{
    json::Field{&client::AnswersLicence::Required, "required"},
    json::Field{&client::AnswersLicence::Confirmed, "confirmed"},
    json::Field{&client::AnswersLicence::ConfirmedAt, "confirmed_at", json::OmitEmpty},
    json::Field{&client::AnswersLicence::Text, "licence_text"},
    json::Field{&client::AnswersLicence::Version, "licence_version"},
};

struct RadioStation {
  std::string Name;
  std::string URL;  // the stream
  std::string Description;
  std::string StatusURL;  // a now-playing document of the stream server
  bool operator==(const RadioStation&) const = default;
};
template <>
inline constexpr auto json::Fields<RadioStation> = json::Table{
    json::Field{&RadioStation::Name, "name"},
    json::Field{&RadioStation::URL, "url"},
    json::Field{&RadioStation::Description, "description", json::OmitEmpty},
    json::Field{&RadioStation::StatusURL, "status_url", json::OmitEmpty},
};

}  // namespace nuvrel::client
