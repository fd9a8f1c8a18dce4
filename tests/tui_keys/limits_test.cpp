// Limit wording and the limits overlay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/errors.hpp"
#include "tui/core/limits.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/line.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// Waits round up to the unit shown: 59s still counts as seconds, but 59.2s becomes 60 and reads as
// "1m", and 3661s, one second past 1h 1m, reads as "1h 2m". Zero and negative waits share one
// wording.
TEST(Limits, WaitText) {
  const std::pair<std::chrono::nanoseconds, const char*> cases[] = {
      {0s, "a moment"},     {-5s, "a moment"},    {59s, "59s"},
      {59200ms, "1m"},      {60s, "1m"},          {3600s, "1h"},
      {3661s, "1h 2m"},     {std::chrono::days(367), "more than a year"},
  };
  // The failure message gives the wait in nanoseconds, the unit of the table's first type.
  for (const auto& [d, want] : cases) EXPECT_EQ(waitText(d), want) << d.count();
}

Error rateLimited(std::function<void(client::APIError&)> fill) {
  auto e = std::make_shared<client::APIError>();
  // The status is set before fill runs, so a case can replace it, as the 403 case below does.
  e->Status = 429;
  fill(*e);
  return Error(std::move(e));
}

TEST(Limits, Sentences) {
  rig r;
  Model& m = r.m();
  // Taken from the rig's clock, so that a ResetAt of nowMs + 3600'000 lies exactly one hour ahead
  // by that clock.
  int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(r.clock->now().time_since_epoch()).count();
  const std::pair<Error, const char*> cases[] = {
      {rateLimited([](auto& e) {
         // A limit of 1 takes the singular "post". With neither RetryAfter nor ResetAt set, the
         // sentence names midnight UTC instead of a wait.
         e.Code = "quota_exceeded";
         e.Counter = "posts";
         e.Limit = 1;
       }),
       "You have used today's 1 post. Resets at midnight UTC."},
      {rateLimited([](auto& e) {
         // Without a limit the number is left out, and the 90s wait rounds up to 2m.
         e.Code = "quota_exceeded";
         e.Counter = "posts";
         e.RetryAfter = 90s;
       }),
       "You have used today's posts. Resets in 2m."},
      {rateLimited([&](auto& e) {
         // An unknown counter falls back to the general wording, so its raw name never reaches the
         // member.
         e.Code = "quota_exceeded";
         e.Counter = "wat";
         e.ResetAt = nowMs + 3600'000;
       }),
       "You have reached today's limit. Resets in 1h."},
      {rateLimited([](auto& e) { e.Code = "slow_mode"; }), "Slow mode is on here. You can post again in a moment."},
      {rateLimited([](auto& e) {
         // The interval is spelled out exactly, 90 as "1m 30s", unlike the quota wait above, where
         // the same 90s is rounded up to "2m".
         e.Code = "slow_mode";
         e.IntervalSeconds = 90;
         e.RetryAfter = 30s;
       }),
       "Slow mode is on here: one post every 1m 30s. You can post again in 30s."},
      {rateLimited([](auto& e) {
         e.Code = "rate_limited";
         e.RetryAfter = 5s;
       }),
       "Too many requests. Try again in 5s."},
      {rateLimited([](auto& e) {
         // A limit of 2 reads as "twice", and 7 days as "first week".
         e.Code = "newcomer_pacing";
         e.Limit = 2;
         e.NewcomerDays = 7;
       }),
       "Newcomers to a nuvrel can reply twice a day in a thread for their first week there. Try again after midnight "
       "UTC."},
      {rateLimited([](auto& e) {
         // No limit gives "a few times", and a length other than a week is told in days.
         e.Code = "newcomer_pacing";
         e.NewcomerDays = 3;
       }),
       "Newcomers to a nuvrel can reply a few times a day in a thread for their first 3 days there. Try again after "
       "midnight UTC."},
      {rateLimited([](auto& e) {
         // With NewcomerDays unset the sentence still says "first week".
         e.Code = "newcomer_pacing";
         e.Pacing = "threads";
         e.Limit = 1;
       }),
       "Newcomers to a nuvrel can start 1 thread a day there for their first week. Try again after midnight UTC."},
      {rateLimited([](auto& e) { e.Code = "other"; }), ""},
      {rateLimited([](auto& e) {
         // The status counts as well as the code: a quota code under 403 gets no limit sentence.
         e.Status = 403;
         e.Code = "quota_exceeded";
       }),
       ""},
      {errors::New("boom"), ""},
  };
  // An empty string means that the error has no limit wording; callers need other words for it.
  for (const auto& [err, want] : cases) EXPECT_EQ(limitLine(m, err), want);
  EXPECT_EQ(usedText("agent_posts", 3), "Your agents have used their shared 3 posts for today.");
  // The code "other" has no limit sentence, so the text comes from Message. "no" has no full stop
  // of its own, so a final one shows that it was added.
  EXPECT_EQ(writeFailText(m, rateLimited([](auto& e) {
                            e.Code = "other";
                            e.Message = "no";
                          }))
                .back(),
            '.')
      << "falls back to the error words as a sentence";
}

TEST(Limits, Overlay) {
  auto api = std::make_shared<tuikit::FakeAPI>();
  rig r({}, api);
  Model& m = r.m();
  // The load half is never run here; the replies it would bring are sent by hand below, which
  // holds the overlay in its loading state until then.
  auto [o, load] = newLimits(m);
  m.overlay = o;
  EXPECT_THAT(stripEscapes(o->view(drawCtx(m), 60, 5)[2]), HasSubstr("Loading…"));

  client::QuotaView q;
  // Each triple is limit, used and remaining: {3, 3, 0} shows as "3 of 3 used". The counter with a
  // limit of 0 gets no row, so five counters give four rows.
  q.Counters = {{"reads", {5, 1, 4}}, {"agent_posts", {3, 3, 0}}, {"reports", {2, 0, 2}}, {"zeta", {1, 0, 1}},
                {"posts", {0, 0, 0}}};
  // 400 days is past the point where waitText stops counting and says "more than a year".
  q.ResetAt = client::Time(std::chrono::duration_cast<std::chrono::milliseconds>(r.clock->now().time_since_epoch()) +
                           std::chrono::days(400));
  r.run->send(limitsMsg{q, {}});
  auto rows = counterRows(q);
  // The rows come in an order of their own, not the one given above; "zeta", which has no title,
  // keeps its raw name and stands last.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].first, "Reports");
  EXPECT_EQ(rows[1].first, "Agent posts (shared)");
  EXPECT_EQ(rows[2].first, "Reads");
  EXPECT_EQ(rows[3].first, "zeta");
  std::string text;
  for (const auto& l : o->view(drawCtx(m), 60, 12)) text += l.bytes() + "\n";
  EXPECT_THAT(text, HasSubstr("3 of 3 used"));
  EXPECT_THAT(text, HasSubstr("Counters reset in more than a year."));
  // The view fills the height it is given, however few rows it has.
  EXPECT_EQ(o->view(drawCtx(m), 60, 12).size(), 12u);

  // A failed reply takes the place of the counters already shown.
  r.run->send(limitsMsg{{}, errors::New("offline")});
  EXPECT_THAT(stripEscapes(o->view(drawCtx(m), 60, 5)[2]), HasSubstr("Could not load your limits: "));
  r.run->send(term::KeyPressMsg{*term::ParseKeystroke("q")});
  EXPECT_FALSE(m.overlay);
}

// A count stands near its title on any screen: the overlay is no wider than a form.
TEST(Limits, CountsStayNearTheirTitlesOnAWideScreen) {
  rig r;
  Model& m = r.m();
  auto [o, load] = newLimits(m);
  m.overlay = o;
  client::QuotaView q;
  q.Counters = {{"posts", {50, 2, 48}}};
  r.run->send(limitsMsg{q, {}});
  // The widths run from a narrow screen to a very wide one, so both sides of min(w, formMaxW) can
  // be the bound.
  for (int w : {40, 80, 100, 120, 200}) {
    const auto ls = o->view(drawCtx(m), w, 8);
    auto it = std::ranges::find_if(ls, [](const styledLine& l) { return l.bytes().find("Posts") != std::string::npos; });
    ASSERT_NE(it, ls.end()) << w;
    const std::string line = stripEscapes(*it);
    const size_t count = line.find("2 of 50 used");
    ASSERT_NE(count, std::string::npos) << w << " " << line;
    // The space after the count is measured too, so the row must leave a cell free at its right
    // edge.
    EXPECT_LE(static_cast<int>(count + std::string_view("2 of 50 used ").size()), std::min(w, formMaxW)) << w;
  }
}

// On a wide screen the overlay keeps a form's width, and its key stands centred under it, not under
// the middle of the screen.
TEST(Limits, TheKeyStandsUnderTheOverlayOnAWideScreen) {
  rig r;
  Model& m = r.m();
  r.run->send(term::WindowSizeMsg{200, 40});
  m.overlay = newLimits(m).first;
  const std::string foot = r.run->lines().back();
  const size_t x = foot.find("esc close");
  ASSERT_NE(x, std::string::npos) << foot;
  // Centred on the 200 columns, the nine-cell key would start at 95; centred under the form it
  // starts at half of what formMaxW leaves over.
  EXPECT_EQ(static_cast<int>(x), (formMaxW - widthOf("esc close")) / 2) << foot;
}

}  // namespace
}  // namespace nuvrel::tui::testing
