// Client records for the tests: small but with the nested parts that must survive a round trip.
#pragma once

#include <string>

#include "client/records.hpp"

namespace nuvrel::cache::testing {

// Post ids are id * 100000 + i, so thread 2 holds 200000, 200001 and 200002, and threads don't
// share post ids while posts stays within 100000.
inline client::Thread sampleThread(int64_t id, int posts = 3) {
  client::Thread t;
  t.ID = id;
  t.District = "general";
  // The quotes need escaping in JSON and the é takes more than one byte in UTF-8, so a careless
  // encoder shows up here.
  t.Title = "Thread " + std::to_string(id) + " \"quoted\" é";
  t.Author = "ann";
  t.CreatedAt = client::Time(std::chrono::milliseconds(1700000000000 + id));
  for (int i = 0; i < posts; ++i) {
    client::Post p;
    p.ID = id * 100000 + i;
    p.Author = i % 2 ? "bob" : "ann";
    p.Body = "Post " + std::to_string(i) + " of a thread, with a line break\nand some text to make it realistic.";
    t.Posts.push_back(std::move(p));
  }
  return t;
}

// The threads carry no posts, as the page is about the list and its cursor.
inline client::ThreadPage samplePage(std::string cursor) {
  client::ThreadPage page;
  page.Threads.push_back(sampleThread(1, 0));
  page.Threads.push_back(sampleThread(2, 0));
  page.NextCursor = std::move(cursor);
  return page;
}

inline client::BoardInfo sampleBoard(std::string name) {
  client::BoardInfo b;
  b.Name = std::move(name);
  return b;
}

}  // namespace nuvrel::cache::testing
