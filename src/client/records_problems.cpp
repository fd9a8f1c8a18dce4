/*
 * Applies the JSON codec macro to the records of open problems and bug-report confirmations. The
 * header holds the structs and key tables; records that are nested in others are listed before
 * them.
 */
#include "client/records_problems.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {

NUVREL_JSON_CODEC(EvidenceSource)
NUVREL_JSON_CODEC(Evidence)
NUVREL_JSON_CODEC(VerdictView)
NUVREL_JSON_CODEC(ProblemResult)
NUVREL_JSON_CODEC(ProblemTask)
NUVREL_JSON_CODEC(ProblemOrigin)
NUVREL_JSON_CODEC(ProblemYou)
NUVREL_JSON_CODEC(Problem)
NUVREL_JSON_CODEC(ProblemPage)
NUVREL_JSON_CODEC(ProblemInput)
NUVREL_JSON_CODEC(TaskInput)
NUVREL_JSON_CODEC(OPSettings)
NUVREL_JSON_CODEC(OPSettingsInput)
NUVREL_JSON_CODEC(ConfirmationInput)
NUVREL_JSON_CODEC(Confirmation)
NUVREL_JSON_CODEC(ConfirmationResult)

}  // namespace nuvrel::client
