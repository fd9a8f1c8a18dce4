// A frame of the real model timed in its three parts: the change's `Update`, the view and the
// renderer's bytes; medians reported as counters, with the last frame's bytes. NUVREL_BENCH_COLD set:
// each frame starts with the caches emptied (64 MB written beforehand, untimed), as the idle program's
// frame finds them after its 125 ms asleep; on this kind of virtual machine that frame costs about
// twice the warm one's time.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

#include "term/renderer.hpp"
#include "tui/core/model.hpp"

namespace nuvrel::bench {

struct frameTimes {
  std::vector<double> update, view, render;
  size_t bytes = 0;  // the last frame's
  std::vector<char> evict = std::vector<char>(std::getenv("NUVREL_BENCH_COLD") != nullptr ? 64u << 20 : 0);

  // Runs the change, then draws the frame it made; its bytes.
  template <class F>
  size_t time(tui::Model& m, term::Renderer& r, F&& change) {
    using clk = std::chrono::steady_clock;
    auto us = [](clk::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    for (size_t i = 0; i < evict.size(); i += 64) evict[i] = static_cast<char>(evict[i] + 1);
    auto t0 = clk::now();
    std::forward<F>(change)();
    auto t1 = clk::now();
    term::View v = m.View();
    auto t2 = clk::now();
    bytes = r.Frame(v).size();
    auto t3 = clk::now();
    update.push_back(us(t1 - t0));
    view.push_back(us(t2 - t1));
    render.push_back(us(t3 - t2));
    return bytes;
  }

  void report(benchmark::State& state) {
    for (auto [us, name] : {std::pair{&update, "update_us"}, {&view, "view_us"}, {&render, "render_us"}}) {
      if (us->empty()) continue;
      std::ranges::sort(*us);
      state.counters[name] = (*us)[us->size() / 2];
    }
    state.counters["bytes"] = static_cast<double>(bytes);
  }
};

}  // namespace nuvrel::bench
