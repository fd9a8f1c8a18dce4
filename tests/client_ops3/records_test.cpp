// Round trips of the privacy and radio records: the writer's output decodes back to the same record,
// and the keys left out when empty are the board's.
#include <gtest/gtest.h>

#include <string>

#include "client/json.hpp"
#include "testutil/roundtrip.hpp"
#include "client/records_privacy.hpp"

namespace nuvrel::client {
namespace {

using testutil::roundTrip;

TEST(PrivacyRecords, RoundTrips) {
  auto c = roundTrip<CloseResult>(R"({"closed":true,"posts_hidden":9007199254740993,"note":"n"})");
  EXPECT_EQ(c.PostsHidden, 9007199254740993);
  roundTrip<CloseResult>(R"({"closed":false,"posts_hidden":0,"note":""})");

  auto l = roundTrip<Licensing>(R"({"opt_out":true,"source":"gpc","since":1765700000000,"note":"n"})");
  EXPECT_EQ(l.Since.time_since_epoch().count(), 1765700000000);
  roundTrip<Licensing>(R"({"opt_out":false,"note":""})");

  auto a = roundTrip<AnswersLicence>(
      R"({"required":true,"confirmed":true,"confirmed_at":5,"licence_text":"t","licence_version":"2"})");
  EXPECT_EQ(a.Version, "2");
  roundTrip<AnswersLicence>(R"({"required":false,"confirmed":false,"licence_text":"","licence_version":""})");

  roundTrip<RadioStation>(R"({"name":"FM","url":"https://r/fm","description":"d","status_url":"https://r/s"})");
  roundTrip<RadioStation>(R"({"name":"","url":""})");
}

}  // namespace
}  // namespace nuvrel::client
