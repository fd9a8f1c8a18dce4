/*
 * Turns the client's review, after-review and appeal records into the rows the staff console
 * draws, cleaning texts and converting times on the way. File-local helpers build the nested
 * bodies and the single rows, and the list functions run one converter over a whole vector. The
 * detail view starts from the same conversion as a queue row, then adds the rule, the post or
 * message, and the thread context. Nothing is shared between calls, so they can come in any order.
 */
#include "tui/draw/rows_staff.hpp"

#include "client/records_staff.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

namespace {

constexpr size_t kMaxEvidence = 10;

// The caller chooses whether earlier texts come along: the detail view passes true, after-review
// rows pass false and keep Revs empty.
reviewBody postBody(const client::ReviewPost& p, bool withRevisions) {
  reviewBody b{.ID = p.ID,
               .Author = cleanHandle(p.Author),
               .Bot = botFlag(p.IsBot, p.AuthorClass),
               .Body = cleanBody(p.Body),
               .Created = unixMs(p.CreatedAt),
               .EditSeq = p.EditSeq,
               .Hidden = p.Hidden,
               .HiddenBy = ruleKey(p.HiddenRule),
               .Removed = p.Removed,
               .Deleted = p.Deleted};
  if (withRevisions) {
    b.Revs = mapRows(p.Revisions, [](const client::PostRevision& r) {
      return reviewRev{.Seq = r.EditSeq, .Body = cleanBody(r.Body), .Replaced = unixMs(r.ReplacedAt), .Reported = r.Reported};
    });
  }
  return b;
}

reviewBody dmBody(const client::ReviewDM& m) {
  return {.ID = m.ID,
          .Author = cleanHandle(m.Author),
          .Bot = botFlag(m.IsBot, m.AuthorClass),
          .Body = cleanBody(m.Body),
          .Created = unixMs(m.CreatedAt)};
}

// A missing post stays nullopt rather than an empty body, so a drawer can tell the two apart.
afterRow after(const client::AfterReview& a) {
  return {.ID = a.ID,
          .Source = cleanTag(a.Source),
          .Action = rowModLogEntry(a.Action),
          .Reason = cleanBody(a.Reason),
          .ScreenReason = cleanBody(a.ScreenReason),
          .Post = a.Post ? std::optional(postBody(*a.Post, false)) : std::nullopt,
          .InForce = a.InForce,
          .Until = unixMs(a.SuspendedUntil),
          .Created = unixMs(a.CreatedAt)};
}

// AgentNote comes from the private note of the action appealed against; the other texts are the
// appeal's own.
sysopAppealRow appeal(const client::SysopAppeal& a) {
  return {.ID = a.ID,
          .ModAction = a.ModActionID,
          .Appellant = cleanHandle(a.Appellant),
          .Statement = cleanBody(a.Statement),
          .Created = unixMs(a.CreatedAt),
          .Decision = cleanTag(a.Decision),
          .Action = rowModLogEntry(a.Action),
          .AgentNote = cleanBody(a.Action.PrivateNote)};
}

}  // namespace

std::vector<std::string> cleanEvidence(const std::vector<std::string>& links) {
  std::vector<std::string> out;
  for (const std::string& l : links) {
    // Counts kept links, not links read: with 12 links of which the first two clean to nothing,
    // the other ten all get in.
    if (out.size() == kMaxEvidence) break;
    if (std::string c = oneLine(cleanTitle(l)); !c.empty()) out.push_back(std::move(c));
  }
  return out;
}

reviewRow rowReview(const client::ReviewSummary& s) {
  // Either sign makes it a message: the kind or a positive message id. AuthorDeleted below depends
  // on this and stays false for a message whatever the record says.
  const bool dm = s.Kind == "dm_message" || s.DMMessageID > 0;
  return {.ID = s.ID,
          .DM = dm,
          .Post = s.PostID,
          .MS = s.DMMessageID,
          .RuleID = s.RuleID,
          .RuleKey = cleanTag(s.RuleKey),
          .Source = cleanTag(s.Source),
          .State = cleanTag(s.State),
          .Outcome = cleanTag(s.Outcome),
          .Opened = unixMs(s.OpenedAt),
          .Note = oneLine(cleanBody(s.Note)),
          .Claimed = cleanHandle(s.ClaimedBy),
          .AgentNote = cleanBody(s.AgentNote),
          .AuthorDeleted = s.PostDeletedByAuthor && !dm,
          .Evidence = cleanEvidence(s.EvidenceLinks)};
}

std::vector<reviewRow> rowReviews(const std::vector<client::ReviewSummary>& ss) {
  return mapRows(ss, rowReview);
}

}  // namespace nuvrel::tui

namespace nuvrel::tui {

reviewView rowReviewDetail(const client::ReviewDetail& d) {
  reviewView v{.Sum = rowReview(d),
               .RuleTitle = oneLine(cleanTitle(d.Rule.Title)),
               .RuleText = cleanBody(d.Rule.Text),
               .Post = d.Post ? std::optional(postBody(*d.Post, true)) : std::nullopt,
               .DM = d.DMMessage ? std::optional(dmBody(*d.DMMessage)) : std::nullopt};
  // Without a context the thread fields keep their defaults. District and ThreadKey come from one
  // field, but only the first is cleaned, since cleaning could alter the key used to load the
  // thread.
  if (d.Context) {
    v.District = cleanTag(d.Context->District);
    v.ThreadID = d.Context->ThreadID;
    v.PostIDs = d.Context->PostIDs;
    v.ThreadKey = d.Context->District;
  }
  return v;
}

std::vector<afterRow> rowAfterReviews(const std::vector<client::AfterReview>& as) { return mapRows(as, after); }

std::vector<sysopAppealRow> rowSysopAppeals(const std::vector<client::SysopAppeal>& as) { return mapRows(as, appeal); }

}  // namespace nuvrel::tui
