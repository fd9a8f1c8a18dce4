/*
 * Turns the client's rule, notice and hidden-post records into display rows, cleaning text by its
 * role and passing times through unixMs. Rules and notices go through mapRows with the file-local
 * rule and noticeRowOf as builders, while a hidden post is built directly. Notice kinds and appeal
 * decisions are matched against fixed words, and a value outside them is cleaned or replaced by a
 * general word. No state is kept between calls.
 */
#include "tui/draw/rows_moderation.hpp"

#include <array>
#include <string_view>

#include "base/boxed.hpp"
#include "client/banstatus.hpp"
#include "client/records_moderation.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

namespace {

// Kinds that noticeKind passes on unchanged; a kind missing here still reaches the row, but only
// through cleanTag.
constexpr std::array<std::string_view, 16> kNoticeKinds{
    "hide",         "unban",           "follow",           "remove",           "suspend",       "unsuspend",
    "debate_move",  "debate_moved",    "debate_move_back", "debate_moved_back", "debate_suggested",
    "appeal_upheld", "appeal_restored", "nuvrel_suspend",  "nuvrel_unsuspend", "feedback_status"};

std::string noticeKind(std::string_view kind) {
  for (std::string_view k : kNoticeKinds) {
    if (k == kind) return std::string(kind);
  }
  return cleanTag(kind);
}

// An unlisted decision such as "withdrawn" becomes "decided", so raw board text does not reach the
// row.
std::string appealWord(const std::optional<client::AppealStatus>& a) {
  if (!a) return {};
  if (a->Decision.empty()) return "pending";
  if (a->Decision == "upheld" || a->Decision == "restored") return a->Decision;
  return "decided";
}

ruleItem rule(const client::Rule& r) {
  std::string title = oneLine(cleanTitle(r.Title));
  // Tested after cleaning, so a title that cleans to nothing also falls back: ID 7 gives "Rule 7".
  if (title.empty()) title = "Rule " + std::to_string(r.ID);
  return {.ID = r.ID, .Title = std::move(title), .Text = cleanBody(r.Text), .Expandable = r.Expandable, .Key = cleanTag(r.Key)};
}

noticeRow noticeRowOf(const client::Notice& n) {
  noticeRow r{.ID = n.ID,
              .ModAction = n.ModActionID,
              .Post = n.PostID,
              .Thread = n.ThreadID,
              .Kind = noticeKind(n.Kind),
              .RuleID = n.RuleID,
              .RuleTitle = oneLine(cleanTitle(n.RuleTitle)),
              .Until = unixMs(n.SuspendedUntil),
              .Created = unixMs(n.CreatedAt),
              .Appealable = n.Appealable,
              .Appeal = appealWord(n.Appeal),
              .Note = oneLine(cleanTitle(n.Note)),
              .Place = oneLine(cleanTitle(n.Place)),
              .Indefinite = n.Indefinite,
              .LowerBar = n.LowerBar};
  // Compares the kind as sent, not the cleaned r.Kind. Actor is the handle for display, ActorKey
  // the handle unchanged.
  if (n.Kind == "follow") {
    r.Actor = cleanHandle(n.Actor);
    r.ActorKey = n.Actor;
  }
  if (n.Kind == "feedback_status") r.Feedback = rowFeedback(valueOf(n.FeedbackStatus));
  return r;
}

}  // namespace

ruleList rowRules(const client::RuleSet& rs) { return {.items = mapRows(rs.Rules, rule), .draft = rs.Draft()}; }

std::vector<noticeRow> rowNotices(const std::vector<client::Notice>& ns) { return mapRows(ns, noticeRowOf); }

// Only the presence of an edit time is kept, not the time itself.
hiddenBody rowHidden(const client::HiddenPost& p) {
  return {.Author = cleanHandle(p.Author),
          .Key = p.Author,
          .Bot = botFlag(p.IsBot, p.AuthorClass),
          .Body = cleanBody(p.Body),
          .Created = unixMs(p.CreatedAt),
          .Edited = p.EditedAt.has_value()};
}

}  // namespace nuvrel::tui
