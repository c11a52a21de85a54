// The random user on a fixed set of seeds, and the replay of one seed
// (scripts/monkey.sh sets MONKEY_SEED).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/monkey/monkey.h"

namespace {

// Keeps at most the last 25 steps, each with its index in the whole trail: of 1500 entries, 1475
// to 1499 are printed.
std::string Trail(const monkey::Result& r) {
  std::string s;
  // Sizes are unsigned, so without the test a trail of 10 would wrap to a huge start and print
  // nothing.
  const size_t from = r.trail.size() > 25 ? r.trail.size() - 25 : 0;
  for (size_t i = from; i < r.trail.size(); ++i) s += "  " + std::to_string(i) + ": " + r.trail[i] + "\n";
  return s;
}

class MonkeySeeds : public ::testing::TestWithParam<uint32_t> {};

TEST_P(MonkeySeeds, EveryStepKeepsTheConfigurationSound) {
  monkey::Options o;
  o.seed = GetParam();
  o.steps = 1500;
  monkey::Result r = monkey::Run(o);
  EXPECT_TRUE(r.ok) << r.failure << "\nlast steps:\n" << Trail(r);
}

// The end of Range is excluded: seeds 1 to 12 run.
INSTANTIATE_TEST_SUITE_P(Fixed, MonkeySeeds, ::testing::Range<uint32_t>(1, 13));

// MONKEY_SEED=<n> [MONKEY_STEPS=<n>] [MONKEY_VERBOSE=1] replays one
// sequence.
TEST(MonkeyReplay, SeedFromTheEnvironment) {
  const char* seed = std::getenv("MONKEY_SEED");
  if (!seed) GTEST_SKIP() << "MONKEY_SEED is not set";
  monkey::Options o;
  o.seed = static_cast<uint32_t>(std::strtoul(seed, nullptr, 10));
  // Unset, the default of 200 steps stays, so a failure the fixed seeds hit later, up to step
  // 1500, needs MONKEY_STEPS to show again.
  if (const char* steps = std::getenv("MONKEY_STEPS")) o.steps = std::atoi(steps);
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    // Unset, empty and "0" mean off; other text, even "false", means on.
    return v && *v && std::string(v) != "0";
  };
  o.verbose = set("MONKEY_VERBOSE");
  monkey::Result r = monkey::Run(o);
  EXPECT_TRUE(r.ok) << r.failure << "\nlast steps:\n" << Trail(r);
}

}  // namespace
