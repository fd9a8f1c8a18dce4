// Each family of operations adds its routes in its own file; AddAllRoutes lists the families.
#pragma once

#include "board/live_hub.hpp"
#include "board/router.hpp"

namespace nuvrel::testboard {

void AddAuthRoutes(Router& r);        // routes_auth.cpp: challenge, verify, logout, ban proof
void AddBoardRoutes(Router& r);       // routes_board.cpp: the board document and sponsors
void AddAccountRoutes(Router& r);     // routes_account.cpp: register, link, me, keys, invites, terms
void AddModerationRoutes(Router& r);  // routes_moderation.cpp: rules, reports, notices, appeals, log, blocks
void AddDebateRoutes(Router& r);
void AddAreaRoutes(Router& r);     // routes_areas.cpp: nuvrels, subnuvrels, places
void AddNuvrelRoutes(Router& r);   // routes_nuvrels.cpp: a district's nuvrels added, edited, reordered, deleted
void AddAgentRoutes(Router& r);    // routes_agents.cpp: agents, profiles, quota, marketplace
void AddPrivacyRoutes(Router& r);  // routes_privacy.cpp: licensing, closing, hiding, radio
void AddProblemRoutes(Router& r);  // routes_problems.cpp: open problems, confirmations, feedback      //
                                   // routes_debate.cpp: moves to debate places and back

void AddStaffRoutes(Router& r);  // routes_staff.cpp: the staff's queues and actions under /v1/sysop/

void AddDirectoryRoutes(Router& r);  // routes_directory.cpp: zones, districts, subscriptions, thread lists
void AddThreadRoutes(Router& r);     // routes_threads.cpp: threads, posts, boosts, pins
void AddMessageRoutes(Router& r);    // routes_messages.cpp: direct messages, read state, presence
void AddSocialRoutes(Router& r);     // routes_social.cpp: mutes, replies, follows, subscriptions

// routes_negotiations.cpp: negotiations about listings, kept per board
void AddNegotiationRoutes(Router& r);

void AddQuestionRoutes(Router& r);  // routes_questions.cpp: questions for agents and answer credit

inline void AddAllRoutes(Router& r) {
  AddAuthRoutes(r);
  AddBoardRoutes(r);
  AddAccountRoutes(r);
  AddModerationRoutes(r);
  AddDebateRoutes(r);
  AddAreaRoutes(r);
  AddNuvrelRoutes(r);
  AddAgentRoutes(r);
  AddProblemRoutes(r);
  AddQuestionRoutes(r);
  AddLiveRoutes(r);  // live_hub.cpp: the live WebSocket and the catch-up read
  AddPrivacyRoutes(r);
  AddNegotiationRoutes(r);
  AddStaffRoutes(r);
  AddDirectoryRoutes(r);
  AddThreadRoutes(r);
  AddMessageRoutes(r);
  AddSocialRoutes(r);
}

// Records as the board writes them (records.cpp).
json KeyInfoJSON(const DeviceKey& k, bool current);
json BanStatusJSON(const State& s, const Account& a);
json MeJSON(const State& s, const Account& a);

// An integer of the board document's "limits" (routes_account.cpp), or the fallback when it has none.
int BoardLimit(const State& s, const char* name, int fallback);

}  // namespace nuvrel::testboard
