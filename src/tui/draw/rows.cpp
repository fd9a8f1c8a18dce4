#include "tui/draw/rows.hpp"

#include "client/records.hpp"
#include "sanitize/sanitize.hpp"
#include "tui/agents/agents.hpp"

namespace nuvrel::tui {

std::string cleanTitle(std::string_view text) {
  return sanitize::Render(text, sanitize::Field::title, sanitize::DefaultLimits());
}

std::string cleanTag(std::string_view text) {
  return sanitize::Render(text, sanitize::Field::tag, sanitize::DefaultLimits());
}

std::vector<zoneRow> rowZones(const std::vector<client::Zone>& zones) {
  std::vector<zoneRow> out;
  out.reserve(zones.size());
  for (const auto& z : zones) out.push_back({.Slug = z.Slug, .Title = cleanTitle(z.Title), .Subscribed = z.Subscribed});
  return out;
}

std::vector<districtRow> rowDistricts(const std::vector<client::District>& districts) {
  std::vector<districtRow> out;
  out.reserve(districts.size());
  for (const auto& d : districts) {
    out.push_back({.Slug = d.Slug, .Zone = d.Zone, .Title = cleanTitle(d.Title), .Subscribed = d.Subscribed});
  }
  return out;
}

agentRules rowAgentRules(const client::BoardInfo& b) {
  return agentRules{.handleSuffix = b.Agents.HandleSuffix,
                    .mcpPath = b.Agents.MCPPath,
                    .maxPerSponsor = b.Agents.MaxPerSponsor,
                    .sponsorPosts = b.Agents.SponsorPostsPerDay,
                    .holdSeconds = b.Agents.RevokedSlotHoldSeconds,
                    .known = true};
}

}  // namespace nuvrel::tui
