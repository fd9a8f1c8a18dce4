// The answers of the base's thread and list loads, which the features' handlers take, the reading
// screens first: one thread, a page of a thread list, a district's detail.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "base/take_once.hpp"
#include "client/records_areas.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::tui {

struct threadMsg {
  int64_t id = 0;
  // Its one reader, the reader pane's handler, takes the thread to move the posts' text into its
  // rows: a long thread's records are not held twice.
  takeOnce<client::Thread> t{};
  bool offline = false;
  Error err{};
  bool fresh = false;
  bool live = false;  // reloaded after a live event
  // The digest of each post (json::Digest), made with the answer off the interface thread: the
  // reader then finds what changed in a long thread by numbers. None: the reader makes them.
  std::shared_ptr<const std::vector<uint64_t>> sums{};
};
// The answer with its posts' digests; called where the answer is made.
threadMsg withSums(threadMsg m);
// A page of a thread list, for the list with this identity and load generation.
struct listMsg {
  int64_t uid = 0;
  int64_t gen = 0;
  client::ThreadPage page{};
  bool more = false;  // a next page, appended
  bool fresh = false;
  bool offline = false;
  Error err{};
};
// A district's detail: its tag vocabulary and nuvrels.
struct vocabMsg {
  int64_t uid = 0;
  std::string district{};
  client::District d{};
  Error err{};
};

}  // namespace nuvrel::tui
