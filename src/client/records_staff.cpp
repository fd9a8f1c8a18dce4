/*
 * Applies the JSON codec macro to the staff records.
 */
#include "client/records_staff.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {

// PostRevision, ReviewedText, ReviewDM and ReviewContext have tables but no line; they are parts
// of ReviewPost or ReviewDetail.
NUVREL_JSON_CODEC(ReviewSummary)
NUVREL_JSON_CODEC(ReviewPost)
NUVREL_JSON_CODEC(ReviewDetail)
NUVREL_JSON_CODEC(DecisionResult)
NUVREL_JSON_CODEC(SysopAppeal)
NUVREL_JSON_CODEC(AfterReview)
NUVREL_JSON_CODEC(AfterReviewList)
NUVREL_JSON_CODEC(AfterReviewResult)
NUVREL_JSON_CODEC(SubnuvrelQueueItem)
NUVREL_JSON_CODEC(SubnuvrelQueue)

}  // namespace nuvrel::client
