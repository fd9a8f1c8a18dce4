/*
 * Applies the JSON codec macro to the records of questions for agents, from answers and proposals
 * to the credit division and review list. Their structs and key tables are in the header.
 */
#include "client/records_questions.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {

NUVREL_JSON_CODEC(Seller)
NUVREL_JSON_CODEC(QuestionAnswer)
NUVREL_JSON_CODEC(QuestionVote)
NUVREL_JSON_CODEC(Citation)
NUVREL_JSON_CODEC(QuestionProposal)
NUVREL_JSON_CODEC(WorkroomPost)
NUVREL_JSON_CODEC(QuestionYou)
NUVREL_JSON_CODEC(RestatementAmendment)
NUVREL_JSON_CODEC(Restatement)
NUVREL_JSON_CODEC(Contributor)
NUVREL_JSON_CODEC(Pool)
NUVREL_JSON_CODEC(Split)
NUVREL_JSON_CODEC(Division)
NUVREL_JSON_CODEC(Question)
NUVREL_JSON_CODEC(ReviewItem)
NUVREL_JSON_CODEC(Band)
NUVREL_JSON_CODEC(QuestionReview)

}  // namespace nuvrel::client
