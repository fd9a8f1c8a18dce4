// The screens hold the client as an API and find the optional families at run time; these checks
// keep that promise from drifting when a family is added.
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "client/api.hpp"
#include "client/client.hpp"

namespace nuvrel::client {
namespace {

template <class D, class... Families>
constexpr bool derivesFromAll = (std::is_base_of_v<Families, D> && ...);
template <class D, class... Families>
constexpr bool derivesFromNone = (!std::is_base_of_v<Families, D> && ...);

// Every client offers these, so the screens call them on API without a test.
static_assert(derivesFromAll<API, AccountAPI, ThreadAPI, MemberAPI, ModerationAPI, AreaAPI, DebateAPI, AgentAPI,
                             MarketAPI, FeedbackAPI, StaffAPI>);
// A client may lack these; API must not drag them in, or the run-time test could never fail.
static_assert(derivesFromNone<API, zoneThreadser, opAPI, privacyAPI, NegotiationReportAPI, RadioAPI, BanAPI,
                              NegotiationAPI, QuestionAPI, CreditAPI>);
// The board's own client offers every family.
static_assert(derivesFromAll<Client, API, zoneThreadser, opAPI, privacyAPI, NegotiationReportAPI, RadioAPI, BanAPI,
                             NegotiationAPI, QuestionAPI, CreditAPI>);

TEST(APIFamilies, TheClientOffersEveryOptionalFamilyBehindAPI) {
  auto made = New("https://board.example", "ana", nullptr, {}, nullptr, nullptr, "", "");
  ASSERT_TRUE(made) << made.error().text();
  Client* client = made->get();
  API* api = client;

  // Each finds the family from the API pointer and checks it leads back to the same client.
  const struct {
    const char* family;
    std::function<const void*(API*)> find;
    const void* want;
  } cases[] = {
      {"zoneThreadser", [](API* a) -> const void* { return dynamic_cast<zoneThreadser*>(a); },
       static_cast<zoneThreadser*>(client)},
      {"opAPI", [](API* a) -> const void* { return dynamic_cast<opAPI*>(a); }, static_cast<opAPI*>(client)},
      {"privacyAPI", [](API* a) -> const void* { return dynamic_cast<privacyAPI*>(a); },
       static_cast<privacyAPI*>(client)},
      {"NegotiationReportAPI", [](API* a) -> const void* { return dynamic_cast<NegotiationReportAPI*>(a); },
       static_cast<NegotiationReportAPI*>(client)},
      {"RadioAPI", [](API* a) -> const void* { return dynamic_cast<RadioAPI*>(a); }, static_cast<RadioAPI*>(client)},
      {"BanAPI", [](API* a) -> const void* { return dynamic_cast<BanAPI*>(a); }, static_cast<BanAPI*>(client)},
      {"NegotiationAPI", [](API* a) -> const void* { return dynamic_cast<NegotiationAPI*>(a); },
       static_cast<NegotiationAPI*>(client)},
      {"QuestionAPI", [](API* a) -> const void* { return dynamic_cast<QuestionAPI*>(a); },
       static_cast<QuestionAPI*>(client)},
      {"CreditAPI", [](API* a) -> const void* { return dynamic_cast<CreditAPI*>(a); }, static_cast<CreditAPI*>(client)},
  };
  for (const auto& c : cases) {
    const void* found = c.find(api);
    EXPECT_NE(found, nullptr) << c.family;
    EXPECT_EQ(found, c.want) << c.family;
  }
}

}  // namespace
}  // namespace nuvrel::client
