// Hidden posts in the reader: their texts fetched on request or, for the member's own, once by
// themselves; folded again by hand; the appeal started from the post; and whether a post may be
// reported at all.
#include <algorithm>
#include <utility>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "client/errors.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/links.hpp"
#include "tui/reading/post_layout.hpp"
#include "tui/reading/reader.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

// What the board sent in the rule's place when it is words rather than the rule's number.
std::string hiddenRuleWording(const postRow& p) {
  const std::string& k = p.Rule();
  // An empty key passes this test too, as there is no character to fail it. So "12", "" and "?"
  // give no wording, while "no spam" is returned as it stands.
  const bool number = std::ranges::all_of(k, strutil::IsDigit);
  return number || k == "?" ? std::string() : k;
}

// The rule a hidden post is under, said once: its number with the loaded rule's title, else with
// the wording the board sent; the wording alone when the board gave no number.
std::string hiddenRuleLabel(const Model& m, const postRow& p) {
  const std::string wording = hiddenRuleWording(p);
  // The number comes first when there is one; the wording is then only the fallback handed to
  // ruleLabelOr.
  if (p.RuleID() > 0) return ruleLabelOr(m, p.RuleID(), wording);
  return wording.empty() ? ruleLabel(m, p.RuleID()) : "a rule: " + wording;
}

// The rule an appeal names: its number, else the board's wording, else the key as it came.
std::string hiddenRuleName(const postRow& p) {
  // A rule id of 4 gives "rule 4", the key "no spam" gives "no spam", and the key "?" gives "rule
  // ?".
  if (p.RuleID() > 0) return "rule " + std::to_string(p.RuleID());
  std::string wording = hiddenRuleWording(p);
  return wording.empty() ? "rule " + p.Rule() : wording;
}

}  // namespace

// The automatic flag travels with the reply so that onHidden can tell a fetch the member asked for
// from one the reader started.
term::Cmd cmdHidden(Model& m, int64_t postID, int64_t threadID, int64_t rule, bool automatic) {
  return apiValueCmd<hiddenMsg, &hiddenMsg::h>(
      m.d, [postID](client::API& a, const Context& c) { return a.ExpandHidden(c, postID); },
      {.thread = threadID, .id = postID, .rule = rule, .automatic = automatic});
}

// Holds one post at a time, and only for the thread now open, until fetchHidden uses it in place
// of a request.
void keepReadHidden(Model& m, const client::HiddenPost& h) {
  if (m.reader && !m.reader->conv && m.reader->id == h.ThreadID) m.reader->readHidden = h;
}

term::Cmd readerState::fetchHidden(Model& m, const postRow& p, bool automatic) {
  if (readHidden && readHidden->ID == p.ID) {
    hid[p.ID] =
        hiddenView{.rule = p.RuleID(), .body = rowHidden(*readHidden), .mine = mineHandle(m, readHidden->Author)};
    // The kept text serves once; opening the post again after folding it asks the board anew.
    readHidden.reset();
    return {};
  }
  // The loading entry must exist before the reply comes: onHidden drops replies without one, and
  // toggleHidden and expandOwnHidden use it to avoid a second request.
  hid[p.ID] = hiddenView{.rule = p.RuleID(), .loading = true};
  return cmdHidden(m, p.ID, id, p.RuleID(), automatic);
}

term::Cmd readerState::toggleHidden(Model& m) {
  auto [p, has] = selPost();
  if (!has || !p.Hidden) return {};
  if (auto it = hid.find(p.ID); it != hid.end()) {
    // Folding forgets the text. While it is still loading the key does nothing, so the entry stays
    // for the reply to fill.
    if (!it->second.loading) hid.erase(it);
    return {};
  }
  if (canShowHidden(m, p)) return fetchHidden(m, p, false);
  notice(m, "This post cannot be shown.");
  return {};
}

void onHidden(Model& m, const hiddenMsg& msg) {
  if (!m.reader || m.reader->conv || m.reader->id != msg.thread) return;
  auto& hid = m.reader->hid;
  auto it = hid.find(msg.id);
  // The entry may have been pruned since the request, or filled already; a late reply then changes
  // nothing.
  if (it == hid.end() || !it->second.loading) return;
  if (msg.err) {
    // Removing the loading entry lets the member try again with the same key. A failed automatic
    // fetch stays silent, since nobody asked for it.
    hid.erase(it);
    if (msg.automatic) return;
    const client::APIError* e = client::AsAPIError(msg.err);
    if (e != nullptr && e->Code == "not_expandable") {
      notice(m, "This post cannot be shown.");
    } else if (e != nullptr && e->Status == 404) {
      notice(m, "This post is no longer hidden.");
    } else {
      failWrite(m, "showing the post", "show the post", msg.err);
    }
    return;
  }
  online(m);
  it->second.body = rowHidden(msg.h);
  it->second.loading = false;
  it->second.mine = mineHandle(m, msg.h.Author);
}

// Fetches the member's own hidden posts, recognised by their moderation notice. It can be called
// repeatedly: posts already tried or already open are skipped.
term::Cmd expandOwnHidden(Model& m) {
  if (!m.reader || m.reader->conv || !m.reader->loaded) return {};
  readerState& r = *m.reader;
  std::vector<term::Cmd> cmds;
  for (const auto& p : r.posts) {
    if (!p.Hidden || noticeForPost(m, p.ID) == nullptr || r.autoDone.contains(p.ID) || r.hid.contains(p.ID)) continue;
    // Marked before the outcome is known, so a fetch that failed or a text folded by hand does not
    // open again by itself.
    r.autoDone[p.ID] = true;
    cmds.push_back(r.fetchHidden(m, p, true));
  }
  return term::Batch(std::move(cmds));
}

// Matches the opened texts to the current posts. One whose post is no longer hidden, or is now
// hidden under another rule, is dropped: a text opened under rule 3 goes when the post moves to
// rule 5.
void readerState::pruneHidden() {
  std::map<int64_t, int64_t> rules;
  for (const auto& p : posts) {
    if (p.Hidden) rules[p.ID] = p.RuleID();
  }
  std::erase_if(hid, [&](const auto& e) {
    auto it = rules.find(e.first);
    return it == rules.end() || it->second != e.second.rule;
  });
  // A change of rule alone keeps the mark, so the text is not fetched again automatically. Once
  // the post is no longer hidden the mark goes, and a later hiding starts afresh.
  std::erase_if(autoDone, [&](const auto& e) { return !rules.contains(e.first); });
}

// Draws the rule line first, then the loading note or the opened text, then the appeal line for
// the member's own post. A post without an entry in hid shows no text.
lines readerState::hiddenLines(const drawCtx& dc, int w, int, const std::vector<seg>& lead, const std::string& indent,
                               const postRow& p) const {
  const Model& m = dc.m;
  const Theme& th = paneTheme(m);
  const std::string bodyIndent = "  " + indent;
  const noticeRow* n = noticeForPost(m, p.ID);
  auto line = [&](std::vector<seg> s) { return row(w, false, s, {}, th.Selected); };

  // With neither number nor wording the raw key is shown, as in "hidden under rule ?"; wording
  // alone reads "hidden under a rule: no spam".
  const bool unnamed = p.RuleID() <= 0 && hiddenRuleWording(p).empty();
  const std::string head = "hidden under " + (unnamed ? "rule " + p.Rule() : hiddenRuleLabel(m, p));
  std::vector<seg> first = lead;
  first.push_back(styled(head, th.Dim));
  if (n != nullptr) first.push_back(styled(" (yours)", th.Dim));
  lines out{line(std::move(first))};

  if (auto it = hid.find(p.ID); it != hid.end() && it->second.loading) {
    out.push_back(line({plain(bodyIndent), styled("Loading…", th.Dim)}));
  } else if (it != hid.end()) {
    const hiddenBody& b = it->second.body;
    std::vector<seg> by{plain(bodyIndent), styled(b.Author, th.Dim)};
    vecutil::Append(by, badgeSegs(b.Bot, "", th));
    by.push_back(styled(" · " + dc.ageNow(b.Created), th.Dim));
    if (b.Edited) by.push_back(styled(" (edited)", th.Dim));
    by.push_back(styled(" · ", th.Dim));
    by.push_back(styled("hidden", th.Warning));
    out.push_back(line(std::move(by)));
    // With a width of 40 and an indent of two spaces, the text gets 36 columns. The floor of 1
    // keeps a very narrow pane from giving Wrap zero or less.
    const int tw = std::max(w - widthOf(bodyIndent), 1);
    for (std::string_view para : splitLines(bodyText(b.Body))) {
      const std::string wrapped = Wrap(para, tw);
      if (wrapped.empty()) continue;  // a blank paragraph takes no line
      for (std::string_view l : splitLines(wrapped)) {
        out.push_back(line({plain(bodyIndent), styled(std::string(l), th.Dim)}));
      }
    }
  }
  if (n != nullptr) {
    // An appeal already made shows its state in place of the offer, so the two lines never stand
    // together.
    if (!n->Appeal.empty()) {
      out.push_back(line({plain(bodyIndent), styled("Appeal: " + n->Appeal, th.Accent)}));
    } else if (appealOpen(*n)) {
      out.push_back(line({plain(bodyIndent), styled("You can appeal this. Press A.", th.Accent)}));
    }
  }
  return out;
}

term::Cmd readerState::appeal(Model& m) {
  auto [p, has] = selPost();
  if (!has || !p.Hidden) {
    notice(m, "Select a hidden post of yours to appeal it.");
    return {};
  }
  const noticeRow* n = noticeForPost(m, p.ID);
  if (n == nullptr) {
    notice(m, "You can only appeal a post of yours that was hidden.");
  } else if (!n->Appeal.empty()) {
    // Checked before Appealable, so a member who has appealed is told so even when the notice
    // takes no further appeal.
    notice(m, "You have already appealed this.");
  } else if (!n->Appealable) {
    notice(m, "This cannot be appealed.");
  } else {
    std::string what(strutil::TrimSpace("hidden under " + hiddenRuleLabel(m, p)));
    std::string rule(strutil::TrimSpace(hiddenRuleName(p)));
    openDock(newAppealComposer(m, n->ModAction, what, rule), p.ID, "appealing");
  }
  return {};
}

// An empty result means the post may be reported. The first reason that fits is the one given, so
// one's own hidden post is refused as already hidden, not as one's own.
std::string reportRefusal(const Model& m, bool isMessage, const postRow& p) {
  const std::string noun = isMessage ? "message" : "post";
  if (p.ID <= 0) return "Select a post to report it.";
  if (p.Muted != postMute::none) return "You cannot report a " + noun + " you muted.";
  if (p.Hidden) return "This post is already hidden.";
  if (p.Deleted) return "This " + noun + " is already gone.";
  if (mineHandle(m, p.Author)) return "You cannot report your own " + noun + ".";
  return {};
}

}  // namespace nuvrel::tui
