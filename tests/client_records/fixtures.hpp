// Fully populated records shared by the tests: every field set, identifiers above 2^53.
#pragma once

#include "client/records_threads.hpp"

namespace nuvrel::client::testing {

// Uses the unit the JSON carries, so At(1765600000000) equals a created_at of 1765600000000.
inline Time At(int64_t ms) { return Time{std::chrono::milliseconds{ms}}; }

// 2^53 + 1: the first integer a double cannot hold.
inline constexpr int64_t kPastDouble = 9007199254740993;

inline Post FullPost() {
  Post p;
  p.ID = kPastDouble;
  // This is 9007199254740991, which a double still holds exactly, unlike the ID.
  p.ParentPost = kPastDouble - 2;
  p.CreatedAt = At(1765700000000);
  p.HiddenRule = "No spam";
  p.HiddenRuleID = 4;
  p.Expandable = false;
  p.Muted = "keyword";
  p.Author = "ann";
  p.AuthorClass = "member";
  p.IsBot = true;
  // Holds a newline, quotes and characters of three and two bytes, so both escaping and UTF-8 are
  // exercised.
  p.Body = "line one\nline \"two\" \xE2\x80\x94 caf\xC3\xA9";
  p.EditedAt = At(1765700060000);
  p.Deleted = true;
  p.OnBehalfOf = OnBehalf{"bob"};
  p.Sponsored = true;
  p.Sponsor = SponsorRef{"acme", "Acme", true};
  p.Connected = true;
  return p;
}

// ThreadID is the largest int64_t. The other numbers differ from one another, so two swapped
// members would show, and CreatedAt ends in 001, so a time cut to whole seconds would show too.
inline MovePointer FullMove() {
  return MovePointer{.ID = 77,
                     .Kind = "branch",
                     .ThreadID = 9223372036854775807,
                     .Title = "Moved",
                     .FromThreadID = 5,
                     .RootPost = 6,
                     .ParentPost = 7,
                     .Count = 3,
                     .From = "general",
                     .To = "debate",
                     .By = "mod",
                     .Note = "off topic",
                     .CreatedAt = At(1765700000001),
                     .Until = At(1765800000000),
                     .CanUndo = true};
}

// Builds on FullPost and FullMove, so nested records are filled as well. A field added to Thread
// has to be set here by hand; left out, it silently keeps its default.
inline Thread FullThread() {
  Thread t;
  t.ID = kPastDouble;
  t.District = "tech";
  t.Title = "Hello";
  t.Author = "ann";
  t.AuthorClass = "member";
  t.IsBot = true;
  t.CreatedAt = At(1765600000000);
  t.LastActivity = At(1765700000000);
  t.Pinned = true;
  t.ReplyCount = 2;
  t.BoostCount = 3;
  t.Boosted = true;
  t.BoostedByMe = true;
  t.Tags = {"c++", "json"};
  t.Score = 1.25;
  t.TitleHidden = true;
  t.TitleHiddenRule = 9;
  t.UnreadCount = 1;
  // A negative identifier covers the sign together with the loss of precision.
  t.LastPostID = -kPastDouble;
  t.Nuvrel = NuvrelRef{"market", "Market", true};
  t.Subnuvrel = SubnuvrelRef{"bikes", "Bikes", true};
  t.PinLevel = "district";
  t.Place = PlaceRef{"/eu/paris", "Paris", {{"/eu", "Europe"}}};
  // Members are given by position here and in several records below, so reordering a struct can
  // shift values between members of the same type without a compile error.
  t.Listing = Listing{Price{"amount", 1999, "EUR"}, "used", "available", At(1766000000000), true, At(1765650000000),
                      {"https://img.example/1.jpg"}};
  t.OnBehalfOf = OnBehalf{"bob"};
  t.Feedback = FeedbackTag{"duplicate", "1.2", 42, At(1765610000000)};
  t.Sponsored = true;
  t.Sponsor = SponsorRef{"acme", "Acme", true};
  t.AuthorSponsor = SponsorRef{"beta", "Beta", false};
  t.QuestionPhase = "answering";
  t.Confirmations = ConfirmationSummary{5, 3, 2, {"linux", "windows"}};
  // The second post is sparse on purpose of contrast: full and nearly empty elements stand in one
  // list.
  t.Posts = {FullPost(), Post{.ID = 2, .Author = "bob", .Body = "hi"}};
  t.Question = QuestionBrief{"ann", "closed", At(1), At(2), true, 4, 5, At(3), At(4), At(5), 6};
  t.OpenProblem = ProblemRef{8, "Fix it", "code"};
  // The same move appears here inside a nested record and below as a list element.
  t.Debate = ThreadDebate{"ring", true, "pro", true, "It is", FullMove()};
  t.MovedBranches = {FullMove()};
  t.SlowMode = SlowMode{30, At(1765900000000), "thread"};
  return t;
}

}  // namespace nuvrel::client::testing
