// Every record the client exchanges with the board, for code that uses many families at once.
#pragma once

#include "client/records_agents.hpp"
#include "client/records_areas.hpp"
#include "client/records_board.hpp"
#include "client/records_debate.hpp"
#include "client/records_messages.hpp"
#include "client/records_moderation.hpp"
#include "client/records_negotiations.hpp"
#include "client/records_privacy.hpp"
#include "client/records_problems.hpp"
#include "client/records_questions.hpp"
#include "client/records_social.hpp"
#include "client/records_staff.hpp"
#include "client/records_subnuvrels.hpp"
#include "client/records_threads.hpp"
