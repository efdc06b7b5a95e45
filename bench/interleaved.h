// Peers measured side by side: each iteration of the benchmark is a round in
// which every peer runs once, in turn, so that each ratio compares the same
// moment of a shared disk and CPU. The counters are medians over the rounds:
// "<peer>_ns" the time of one operation of the peer, "vs_<peer>" the first
// peer's time divided by that peer's in the same round.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qlm_bench {

struct Peer {
  std::string name;
  std::function<void()> run;  // one operation
};

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                   values.end());
  const double upper = values[middle];
  if (values.size() % 2 == 1) return upper;
  return (*std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle)) +
          upper) /
         2;
}

// `operationsPerRound` operations of each peer make its turn in a round: a
// few for calls of nanoseconds, one for a durable save.
inline void RunInterleaved(benchmark::State& state, const std::vector<Peer>& peers,
                           int operationsPerRound = 1) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::vector<double>> times(peers.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < peers.size(); ++i) {
      const Clock::time_point start = Clock::now();
      for (int n = 0; n < operationsPerRound; ++n) peers[i].run();
      times[i].push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                         operationsPerRound);
    }
  }
  for (std::size_t i = 0; i < peers.size(); ++i) {
    state.counters[peers[i].name + "_ns"] = Median(times[i]);
    if (i == 0) continue;
    std::vector<double> ratios;
    for (std::size_t round = 0; round < times[i].size(); ++round)
      ratios.push_back(times[0][round] / times[i][round]);
    state.counters["vs_" + peers[i].name] = Median(std::move(ratios));
  }
}

}  // namespace qlm_bench
