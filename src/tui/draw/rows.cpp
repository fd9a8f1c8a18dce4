/*
 * Copies service records into display rows, passing shown text through the sanitizer with a field
 * kind that fits its use. The clean functions share one helper and its default limits, and the row
 * builders call them field by field. Slugs and zone names are copied as they came, so they must be
 * cleaned before they are drawn.
 */
#include "tui/draw/rows.hpp"

#include <algorithm>
#include "client/records_areas.hpp"
#include "client/records_board.hpp"
#include "sanitize/sanitize.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows_agents.hpp"

namespace nuvrel::tui {

namespace {

std::string render(std::string_view text, sanitize::Field kind) {
  return sanitize::Render(text, kind, sanitize::DefaultLimits());
}

// A display title, or the slug cleaned as a tag when the title is blank.
std::string titleOrSlug(std::string_view title, std::string_view slug) {
  // The blank test runs on the cleaned title, so a title that cleaning reduces to nothing also
  // falls back to the slug.
  std::string t = cleanTitle(title);
  return blankText(t) ? cleanTag(slug) : t;
}

}  // namespace

std::string cleanHandle(std::string_view text) { return render(text, sanitize::Field::handle); }
std::string cleanTitle(std::string_view text) { return render(text, sanitize::Field::title); }
std::string cleanTag(std::string_view text) { return render(text, sanitize::Field::tag); }
std::string cleanBlurb(std::string_view text) { return render(text, sanitize::Field::blurb); }
std::string cleanBody(std::string_view text) { return render(text, sanitize::Field::body); }

std::vector<std::string> cleanTags(const std::vector<std::string>& tags) {
  std::vector<std::string> out;
  for (const tagPair& p : cleanTagPairs(tags)) out.push_back(p.Show);
  return out;
}

std::vector<tagPair> cleanTagPairs(const std::vector<std::string>& tags) {
  std::vector<tagPair> out;
  for (const std::string& t : tags) {
    // A tag that cleans to nothing is dropped, so the result can be shorter than the input and
    // must not be matched to it by index. Key keeps the tag as sent beside the text to show.
    if (std::string show = cleanTag(t); !show.empty()) out.push_back({.Show = std::move(show), .Key = t});
  }
  return out;
}

bool blankText(std::string_view text) { return oneLine(text).empty(); }

bool botFlag(bool isBot, std::string_view authorClass) { return isBot || authorClass == "AGENT"; }

std::string ruleKey(std::string_view hiddenRule) {
  std::string key = cleanTag(hiddenRule);
  // One prefix is removed, after cleaning: "rule-3" gives "3", and a key without the prefix stays
  // whole.
  if (key.starts_with("rule-")) key.erase(0, 5);
  return key;
}

std::vector<zoneRow> rowZones(const std::vector<client::Zone>& zones) {
  std::vector<zoneRow> out;
  out.reserve(zones.size());
  for (const auto& z : zones) {
    out.push_back({.Slug = z.Slug,
                   .Title = titleOrSlug(z.Title, z.Slug),
                   .Subscribed = z.Subscribed,
                   .Sponsored = z.Sponsored});
  }
  return out;
}

districtRow rowDistrict(const client::District& d) {
  // A missing last activity becomes 0 and a negative NuvrelCount is raised to 0, while the thread
  // count is taken as it is.
  return {.Slug = d.Slug,
          .Zone = d.Zone,
          .Title = titleOrSlug(d.Title, d.Slug),
          .Blurb = cleanBlurb(d.Blurb),
          .Steward = cleanHandle(d.Steward),
          .AgentPolicy = cleanTag(d.AgentPolicy),
          .PostPolicy = cleanTag(d.PostPolicy),
          .Subscribed = d.Subscribed,
          .Threads = d.ThreadCount,
          .Last = d.LastActivity ? unixMs(*d.LastActivity) : 0,
          .Tags = cleanTags(d.Tags),
          .NuvrelCount = std::max<int64_t>(0, d.NuvrelCount),
          .PlaceScoped = d.PlaceScoped};
}

std::vector<districtRow> rowDistricts(const std::vector<client::District>& districts) {
  return mapRows(districts, rowDistrict);
}

// Every byte printable and none that would need quoting, so the path pastes into a snippet unchanged.
bool pasteSafe(std::string_view text) {
  // The range leaves out the space, and bytes from 0x80 up fail it whether char is signed or not.
  // Empty text passes, which is why rowAgentRules tests for that itself.
  return std::ranges::all_of(text, [](char c) { return c >= 0x21 && c <= 0x7e && c != '"' && c != '\\'; });
}

agentRules rowAgentRules(const client::BoardInfo& b) {
  const std::string& path = b.Agents.MCPPath;
  // A path that fails one of these tests is dropped whole instead of being cleaned, since a path
  // with characters removed would name another place.
  const bool pathOK = !path.empty() && path.size() <= 200 && path.starts_with('/') && pasteSafe(path);
  // The known flag tells this record from a default one, whose numbers are 0 as well.
  return agentRules{.handleSuffix = cleanHandle(b.Agents.HandleSuffix),
                    .mcpPath = pathOK ? path : std::string(),
                    .maxPerSponsor = b.Agents.MaxPerSponsor,
                    .sponsorPosts = b.Agents.SponsorPostsPerDay,
                    .holdSeconds = b.Agents.RevokedSlotHoldSeconds,
                    .known = true};
}

}  // namespace nuvrel::tui
