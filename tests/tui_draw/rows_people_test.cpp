/*
 * Checks the rows built for conversations, messages, people, mutes, agents, follows and activity,
 * together with the wording of time spans and the moderation log. Most tests hand a builder small
 * client records and compare the cleaned fields, the clamped counts and which records were left
 * out. The message test goes one step further and passes the rows to ThreadOrder, and the width
 * test passes them to row and wrapStyled, since the rows have to suit those callers too.
 */
#include "tui/draw/rows_people.hpp"

#include <gtest/gtest.h>

#include "tui_draw/lines.hpp"

#include "client/records.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/draw/threadorder.hpp"

namespace nuvrel::tui {
namespace {

TEST_F(PeopleRows, Conversations) {
  client::Conversation c{.ID = 1, .With = {.Handle = "bo", .Class = "AGENT"}, .Unread = -1};
  // A preview has one line to live on, so each run of line breaks becomes a single space,
  // including the double one before "three".
  c.LastMessage.BodyPreview = "one\ntwo\n\nthree";
  convRow r = rowConv(c);
  EXPECT_EQ(r.Unread, 0);
  EXPECT_EQ(r.Preview, "one two three");
  EXPECT_TRUE(r.Bot);
}

// The IDs 5, 2, 9 are out of order on purpose: sorted either way, the middle row would be 5 and
// not 2. All depths are 0 because ThreadOrder has to see each message as a root, so a parent set
// by rowMessages would show up here.
TEST_F(PeopleRows, MessagesKeepServiceOrderAtDepthZero) {
  std::vector<client::Message> ms{{.ID = 5}, {.ID = 2}, {.ID = 9}};
  auto ordered = ThreadOrder(rowMessages(ms), [](const postRow& r) { return r.ID; },
                             [](const postRow& r) { return r.Parent; });
  ASSERT_EQ(ordered.items.size(), 3u);
  EXPECT_EQ(ordered.items[1].ID, 2);
  EXPECT_EQ(ordered.depths, (std::vector<int>{0, 0, 0}));
}

TEST_F(PeopleRows, WhoDropsOnlyEmptyHandles) {
  // The accented handle must survive in some visible form, and only its not being empty is
  // checked. The negative follower count comes out as 0.
  auto rows = rowWho({{.Handle = "\u00e9\u00e9"}, {.Handle = ""}, {.Handle = "ann", .FollowerCount = -2}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[0].Handle.empty());
  EXPECT_EQ(rows[1].Followers, 0);
}

TEST_F(PeopleRows, Mutes) {
  struct tc {
    std::string kind, value, wantKind, wantValue;
  };
  // The s/ prefix is added only where it is missing, so "s/knots" and "knots" give the same value.
  // A nuvrel value is split at its slash: "tea/" loses the empty second half and "tea/green" gains
  // spaces, while a tag keeps its slash as sent. An unknown kind becomes "other", and a value that
  // cleans to nothing shows as "(blank)" so the row is not empty.
  const std::vector<tc> cases = {
      {"subnuvrel", "s/knots", "subnuvrel", "s/knots"},
      {"subnuvrel", "knots", "subnuvrel", "s/knots"},
      {"nuvrel", "tea/", "nuvrel", "tea"},
      {"nuvrel", "tea/green", "nuvrel", "tea / green"},
      {"tag", "tea/oolong", "tag", "tea/oolong"},
      {"keyword", "  a\tb ", "keyword", "a b"},
      {"weird", "x", "other", "x"},
      {"user", "", "user", "(blank)"},
      {"keyword", " \n", "keyword", "(blank)"},
  };
  for (const auto& c : cases) {
    auto rows = rowMutes({{.ID = 1, .Kind = c.kind, .Value = c.value}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Kind, c.wantKind) << c.kind << " " << c.value;
    EXPECT_EQ(rows[0].Value, c.wantValue) << c.kind << " " << c.value;
  }
}

TEST(Words, SpanText) {
  // A span shows at most its two largest units that are not zero. 90061 seconds is 1d 1h 1m 1s and
  // stops after the hour; 86460 has no hours, so the minute comes second. Zero and negative spans
  // read "no time".
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {0, "no time"}, {-5, "no time"}, {59, "59s"}, {3600, "1h"}, {3661, "1h 1m"}, {90061, "1d 1h"}, {86460, "1d 1m"}};
  for (const auto& [s, want] : cases) EXPECT_EQ(spanText(s), want) << s;
}

TEST(Words, ModLog) {
  struct tc {
    modLogRow row;
    std::string want;
  };
  // Known words get a sentence of their own, and an unknown one is quoted after "took action". A
  // Kind of slow_mode or nuvrel_suspend decides the sentence even though Action is "x". 604800
  // seconds reads as 7d. Without Seconds a plain suspension leaves the length out, but one limited
  // to a place says "indefinitely". Appeals name the user or the post, whichever the row carries.
  const std::vector<tc> cases = {
      {{.Action = ""}, "did something"},
      {{.Action = "ban", .User = "ann"}, "banned ann"},
      {{.Action = "ban"}, "banned an account"},
      {{.Action = "hide", .Post = 12}, "hid post #12"},
      {{.Action = "suspend", .User = "ann", .Seconds = 604800, .Step = 2, .Steps = 4},
       "suspended ann for 7d (ladder step 2 of 4)"},
      {{.Action = "suspend", .User = "ann", .Seconds = 3600}, "suspended ann for 1h"},
      {{.Action = "suspend", .User = "ann"}, "suspended ann"},
      {{.Action = "appeal_upheld", .User = "ann"}, "upheld the action on ann after appeal"},
      {{.Action = "appeal_upheld", .Post = 3}, "upheld the action on post #3 after appeal"},
      {{.Action = "appeal_restored", .User = "ann"}, "reversed the action on ann on appeal"},
      {{.Action = "appeal_restored", .Post = 3}, "restored post #3 on appeal"},
      {{.Action = "frobnicate"}, "took action frobnicate"},
      {{.Action = "x", .Kind = "slow_mode", .Place = "tea"}, "set slow mode in tea"},
      {{.Action = "x", .User = "ann", .Kind = "nuvrel_suspend", .Place = "tea"},
       "suspended ann from posting in tea only, indefinitely"},
      {{.Action = "x", .User = "ann", .Seconds = 60, .Kind = "nuvrel_suspend", .Place = "tea"},
       "suspended ann from posting in tea only, for 1m"},
  };
  for (const auto& c : cases) EXPECT_EQ(modLogWords(c.row), c.want);
}

// Hostile board text in every row kind still draws lines of exactly the width.
TEST_F(PeopleRows, HostileTextKeepsTheWidth) {
  std::string marks = "e";
  for (int i = 0; i < 10000; ++i) marks += "\u0301";
  const std::vector<std::string> hostile = {"\x1b[31mred\x1b]8;;http://x\x07link", "\u202eevil\u2066x\u2069", marks,
                                            "\t\r\n\x7f\x9b" "2J"};
  const Theme th = houseTheme();
  for (const std::string& h : hostile) {
    client::Conversation c{.With = {.Handle = h}};
    c.LastMessage.BodyPreview = h;
    convRow cr = rowConv(c);
    postRow m = rowMessage({.Author = h, .Body = h});
    // The second mute joins the text to itself with a slash, to reach the form that rowMutes
    // writes with spaces around the slash.
    auto mutes = rowMutes({{.Kind = "keyword", .Value = h}, {.Kind = "nuvrel", .Value = h + "/" + h}});
    modLogRow ml = rowModLogEntry({.Action = h, .Actor = h, .TargetUser = h, .RuleTitle = h, .Note = h, .Place = h});
    const std::vector<std::string> texts = {cr.With, cr.Preview, m.Author, m.Body, mutes[0].Value, mutes[1].Value,
                                            ml.Action, ml.RuleTitle, ml.Note, modLogWords(ml)};
    for (int w : {1, 9, 80}) {
      for (const std::string& t : texts) {
        // The actor goes on the right, so both sides of the row carry difficult text and compete
        // for the same w cells.
        EXPECT_EQ(measured(row(w, false, {plain(t)}, {plain(ml.Actor)}, th.Selected)), w);
        for (const styledLine& l : wrapStyled(t, w, th.Text)) EXPECT_EQ(measured(l), w);
      }
    }
  }
}

}  // namespace
}  // namespace nuvrel::tui

namespace nuvrel::tui {
namespace {

// A record without a handle is dropped by each of the three builders: three agents give two rows,
// two follows give one and three activity items give two.
TEST_F(PeopleRows, AgentsFollowsAndActivity) {
  client::Agent lapsed{.Handle = "a1"};
  // A mandate with an ID and nothing else set reads as lapsed. The same mandate with Paused set,
  // as on the next agent, does not.
  lapsed.MarketplaceMandate = {.ID = 3};
  client::Agent paused{.Handle = "a2"};
  paused.MarketplaceMandate = {.Paused = true, .ID = 3};
  // Post counts come from the quota counter under the key "posts". The first agent has no such
  // counter, and its limit reads as 0.
  paused.Quota.Counters["posts"] = {.Limit = 10, .Used = 4};
  auto agents = rowAgents({lapsed, paused, client::Agent{.Handle = ""}});
  ASSERT_EQ(agents.size(), 2u);
  EXPECT_TRUE(agents[0].MandateLapsed);
  EXPECT_EQ(agents[0].PostsLimit, 0);
  EXPECT_FALSE(agents[1].MandateLapsed);
  EXPECT_EQ(agents[1].PostsUsed, 4);

  EXPECT_EQ(rowFollowed({{.Handle = ""}, {.Handle = "bo", .IsAgent = true}}).size(), 1u);

  client::ActivityItem thread{.Kind = "post", .Actor = {.Handle = "ann"}};
  // The reference has a slug and no title, so the slug is what the row shows.
  thread.Thread.Nuvrel = client::NuvrelRef{.Slug = "gear"};
  client::ActivityItem reply{.Kind = "reply", .Actor = {.Handle = "ann"}};
  auto acts = rowActivity({thread, reply, client::ActivityItem{.Kind = "reply"}});
  ASSERT_EQ(acts.size(), 2u);
  EXPECT_FALSE(acts[0].Reply);
  EXPECT_EQ(acts[0].Title, "(untitled)");
  EXPECT_EQ(acts[0].Nuvrel, "gear");
  EXPECT_TRUE(acts[1].Reply);
}

}  // namespace
}  // namespace nuvrel::tui
