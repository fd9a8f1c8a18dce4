/*
 * Turns a record's optional sponsor and on-behalf-of references into the label or handle a row
 * shows, empty when there is none.
 */
#include "tui/agents/agent_rows.hpp"

#include "client/records.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

std::string adLabel(const std::optional<client::SponsorRef>& sponsor) {
  if (!sponsor) return {};
  return std::string(sponsor->OwnerConnection ? kAdOwnerLabel : kAdLabel);
}

std::string threadAdLabel(bool sponsored, const std::optional<client::SponsorRef>& sponsor) {
  if (!sponsored) return {};
  // A sponsored thread without a sponsor reference still gets the plain ad label.
  return sponsor ? adLabel(sponsor) : std::string(kAdLabel);
}

forHandle onBehalfOf(const std::optional<client::OnBehalf>& ref) {
  if (!ref || ref->Handle.empty()) return {};
  std::string show = cleanHandle(ref->Handle);
  if (show.empty()) return {};
  return {.show = std::move(show), .key = ref->Handle};
}

}  // namespace nuvrel::tui
