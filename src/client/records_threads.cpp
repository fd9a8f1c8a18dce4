/*
 * Applies the codec macro once to each record declared in the header. Records that others hold
 * come before their holders: Price before Listing, MovePointer before ThreadDebate, and
 * ThreadSummary before Thread and ThreadPage.
 */
#include "client/records_threads.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {

NUVREL_JSON_CODEC(OnBehalf)
NUVREL_JSON_CODEC(NuvrelRef)
NUVREL_JSON_CODEC(SubnuvrelRef)
NUVREL_JSON_CODEC(PlaceCrumb)
NUVREL_JSON_CODEC(PlaceRef)
NUVREL_JSON_CODEC(Price)
NUVREL_JSON_CODEC(Listing)
NUVREL_JSON_CODEC(FeedbackTag)
NUVREL_JSON_CODEC(ConfirmationSummary)
NUVREL_JSON_CODEC(QuestionBrief)
NUVREL_JSON_CODEC(PrivateCounts)
NUVREL_JSON_CODEC(ProblemRef)
NUVREL_JSON_CODEC(MovePointer)
NUVREL_JSON_CODEC(ThreadDebate)
NUVREL_JSON_CODEC(SlowMode)
NUVREL_JSON_CODEC(ThreadSummary)
NUVREL_JSON_CODEC(Post)
NUVREL_JSON_CODEC(Thread)
NUVREL_JSON_CODEC(ThreadPage)

}  // namespace nuvrel::client
