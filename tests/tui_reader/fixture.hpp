// A model for the reader's tests, with a fixed clock and no theme colours, and threads made to order.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/records.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/line.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui::testing {

// Text with blanks after it to w cells, never cut: a drawn line of it as it shows.
inline std::shared_ptr<Model> readerModel(Deps d = {}) {
  d.NoSplash = true;
  d.Now = [] { return Time(std::chrono::seconds(1'700'000'000)); };
  return New(std::move(d));
}

inline client::Post post(int64_t id, std::string body, std::optional<int64_t> parent = std::nullopt,
                         std::string author = "ana") {
  client::Post p;
  p.ID = id;
  p.ParentPost = parent;
  p.CreatedAt = client::Time(std::chrono::seconds(1'699'999'000));
  p.Author = std::move(author);
  p.Body = std::move(body);
  return p;
}

// A thread of n top-level posts numbered from 1, each with a short body.
inline client::Thread flatThread(int n, int64_t id = 7) {
  client::Thread t;
  t.ID = id;
  t.Title = "A thread";
  for (int i = 1; i <= n; ++i) t.Posts.push_back(post(i, "post " + std::to_string(i)));
  return t;
}

// A reader with the thread taken in.
inline readerState& openWith(Model& m, const client::Thread& t) {
  threadRow row;
  row.ID = t.ID;
  readerState& r = newReader(m, row);
  r.setThread(t);
  return r;
}

}  // namespace nuvrel::tui::testing
