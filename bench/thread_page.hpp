// A page of fifty threads for the frame benchmarks: titles in two scripts, every other one Japanese,
// each with as many replies as its number.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "client/records.hpp"

namespace nuvrel::bench {

inline client::ThreadPage mixedTitles(const std::function<std::string(int64_t)>& district) {
  client::ThreadPage page;
  for (int64_t i = 1; i <= 50; ++i) {
    client::ThreadSummary t;
    t.ID = i;
    t.Title = i % 2 == 0 ? "Thread " + std::to_string(i) + " about gardens" : "庭のスレッド " + std::to_string(i);
    t.Author = "ana";
    t.District = district(i);
    t.ReplyCount = i;
    page.Threads.push_back(std::move(t));
  }
  return page;
}

}  // namespace nuvrel::bench
