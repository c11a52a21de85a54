#pragma once
// The real time per iteration of every run that a benchmark program
// reports, kept so that the program can print ratios after its table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class RunTimes {
 public:
  // Keeps the runs that measured something (not the aggregates).
  void Add(const benchmark::BenchmarkReporter::Run& r) {
    if (r.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration || r.error_occurred || r.iterations == 0)
      return;
    times_[r.benchmark_name()].push_back(r.real_accumulated_time / double(r.iterations));
  }
  // The median over the repetitions, in seconds; 0 when the benchmark did not run.
  double Median(const std::string& name) const {
    auto it = times_.find(name);
    if (it == times_.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }

 private:
  std::map<std::string, std::vector<double>> times_;  // per repetition
};
