// Hostile board text in the rows of notices, rules, hidden posts, agents, profiles, follows, activity
// and the staff console still draws lines of exactly the width.
#include <gtest/gtest.h>

#include "tui_draw/lines.hpp"

#include "client/records.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows_agents.hpp"
#include "tui/draw/rows_moderation.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/draw/rows_staff.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {
namespace {

// The four texts strain different parts of cleaning and measuring: a colour escape with a
// hyperlink opener, characters that change text direction, one letter under a very long stack of
// accents, and bare control bytes.
std::vector<std::string> hostileTexts() {
  // The accents are combining marks that take no cell of their own, two bytes each in UTF-8, so
  // this text is 20001 bytes long and one cell wide. Counting bytes or code points as cells would
  // go wrong here.
  std::string marks = "e";
  for (int i = 0; i < 10000; ++i) marks += "\u0301";
  // The literal is split before 2J because a hex escape takes in every hex digit that follows, and
  // the 2 would otherwise become part of the escape.
  return {"\x1b[31mred\x1b]8;;http://x\x07link", "\u202eevil\u2066x\u2069\u200f", marks, "\t\r\n\x7f\x9b" "2J\x1bP+q\x1b\\"};
}

// Puts h into the text fields of each record, runs the row builders and returns the strings that
// come out. The fields are listed by hand, so a new text field in a row type is measured only once
// it is added here.
std::vector<std::string> rowTexts(const std::string& h) {
  std::vector<std::string> out;
  auto add = [&](std::initializer_list<std::string> ts) { out.insert(out.end(), ts); };
  client::Notice n{.Kind = h, .Actor = h, .RuleTitle = h, .Note = h, .Place = h};
  auto nr = rowNotices({n})[0];
  add({nr.Kind, nr.RuleTitle, nr.Note, nr.Place});
  client::RuleSet rs{.Rules = {{.Key = h, .Title = h, .Text = h}}};
  auto rule = rowRules(rs).items[0];
  add({rule.Title, rule.Text, rule.Key});
  client::HiddenPost hp{.Author = h, .Body = h};
  add({rowHidden(hp).Author, rowHidden(hp).Body});
  // The added x leaves the handle a plain letter when h itself cleans to nothing. rowAgents leaves
  // out an agent with an empty handle, and this loop would then add no text at all.
  for (const auto& a : rowAgents({{.Handle = h + "x", .Bio = h}})) add({a.Handle, a.Bio});
  client::Profile p{.Handle = h, .Bio = h, .Sponsor = h};
  auto pr = rowProfile(p);
  add({pr.Handle, pr.Bio, pr.Sponsor});
  // The actor keeps an ordinary handle because rowActivity drops an item without one, and its
  // title and excerpt would go unmeasured.
  client::ActivityItem act{.Actor = {.Handle = "ann"}, .Excerpt = h};
  act.Thread.Title = h;
  act.Thread.District = h;
  for (const auto& a : rowActivity({act})) add({a.Title, a.Excerpt, a.District});
  client::ReviewDetail d;
  d.Note = h;
  d.AgentNote = h;
  d.EvidenceLinks = {h};
  d.Rule.Title = h;
  // The post is optional in the record and in the view, so it must be set here before v.Post is
  // read below.
  d.Post = client::ReviewPost{.Author = h, .Body = h, .HiddenRule = h};
  auto v = rowReviewDetail(d);
  add({v.Sum.Note, v.Sum.AgentNote, v.RuleTitle, v.Post->Author, v.Post->Body, v.Post->HiddenBy});
  for (const auto& e : v.Sum.Evidence) add({e});
  client::SysopAppeal s;
  s.Appellant = h;
  s.Statement = h;
  s.Action.Action = h;
  auto ap = rowSysopAppeals({s})[0];
  add({ap.Appellant, ap.Statement, modLogWords(ap.Action)});
  return out;
}

// Each line gets two checks: measured compares the cells it carries with its bytes, and the result
// must equal w. Wrapped lines must therefore be filled out to w, not merely fit in it. At width 1
// even the 2d on the right is too wide and has to be cut.
TEST_F(RowText, HostileTextInEveryKindKeepsTheWidth) {
  const Theme th = houseTheme();
  for (const std::string& h : hostileTexts()) {
    for (const std::string& t : rowTexts(h)) {
      for (int w : {1, 9, 80}) {
        EXPECT_EQ(measured(row(w, false, {plain(t)}, {plain("2d")}, th.Selected)), w);
        for (const styledLine& l : wrapStyled(t, w, th.Text)) EXPECT_EQ(measured(l), w);
      }
    }
  }
}

TEST_F(AgentRows, StandingLine) {
  using client::AgentsStanding;
  using client::Standing;
  struct tc {
    std::optional<Standing> agent;
    std::optional<AgentsStanding> sponsor;
    std::string want;
  };
  // Results choose the wording: none gives the sentence about no standing, one gives "1 result",
  // three gives "3 results". Askers of -1 reads as 0. Splits appear only where Divisions is set,
  // and the sponsor's line is used where no agent standing is given.
  const std::vector<tc> cases = {
      {std::nullopt, std::nullopt, ""},
      {Standing{}, std::nullopt, "No standing yet from answering questions."},
      {Standing{.Divisions = 3, .SplitsSubmitted = 1}, std::nullopt,
       "No standing yet from answering questions. Splits 1 of 3."},
      {Standing{.Points = 12, .Results = 1, .Askers = 2}, std::nullopt, "Standing 12 \u00b7 1 result from 2 askers"},
      {Standing{.Points = 2.5, .Results = 3, .Askers = -1, .Divisions = 2, .SplitsSubmitted = 2}, AgentsStanding{},
       "Standing 2.5 \u00b7 3 results from 0 askers \u00b7 splits 2 of 2"},
      {std::nullopt, AgentsStanding{.Points = 40, .Agents = 1}, "Sponsor of agents with 40 standing (1 agent)"},
  };
  for (const auto& c : cases) EXPECT_EQ(standingLine(c.agent, c.sponsor), c.want);
}

}  // namespace
}  // namespace nuvrel::tui
