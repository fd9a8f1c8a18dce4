// Round trips of client records through their JSON mapping, shared by the record tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "client/json.hpp"

namespace nuvrel::testutil {

// Decoding `text` and writing the record again gives `text` back; returns the decoded record.
template <class T>
T roundTrip(const std::string& text) {
  auto decoded = client::json::Decode<T>(text);
  EXPECT_TRUE(decoded) << decoded.error().text();
  if (!decoded) return T{};
  EXPECT_EQ(client::json::Encode(*decoded), text);
  return *decoded;
}

}  // namespace nuvrel::testutil
