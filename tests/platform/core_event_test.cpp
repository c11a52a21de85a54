/*
 * Checks an event whose signal is used up by the wait it releases, and a wait that needs several
 * such events at once. A wait with time-out 0 serves as a probe, but one that succeeds also clears
 * the event, so the order of the checks matters. The threaded cases pass a long time-out, so a
 * lost wake-up ends in a failed check.
 */
#include "platform/core/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using qxcore::AutoResetEvent;
using qxcore::WaitForAll;

TEST(AutoResetEvent, OneSetReleasesOneWait) {
  AutoResetEvent e;
  EXPECT_FALSE(e.Wait(0));
  e.Set();
  e.Set();  // signalled is a state, not a count
  EXPECT_TRUE(e.Wait(0));
  EXPECT_FALSE(e.Wait(0));
  e.Set();
  e.Reset();
  EXPECT_FALSE(e.Wait(0));
}

TEST(AutoResetEvent, WaitEndsWhenAnotherThreadSets) {
  AutoResetEvent e;
  // Either order passes: a signal set before the wait begins is kept until the wait takes it.
  std::thread t([&] { e.Set(); });
  EXPECT_TRUE(e.Wait(10000));
  t.join();
}

TEST(WaitForAll, NeedsEveryEventAndConsumesThemTogether) {
  AutoResetEvent a, b, c;
  a.Set();
  b.Set();
  EXPECT_FALSE(WaitForAll({&a, &b, &c}, 10));
  EXPECT_TRUE(a.IsSet());  // a time-out changes nothing
  EXPECT_TRUE(b.IsSet());
  c.Set();
  EXPECT_TRUE(WaitForAll({&a, &b, &c}, 0));
  EXPECT_FALSE(a.IsSet());
  EXPECT_FALSE(b.IsSet());
  EXPECT_FALSE(c.IsSet());
}

TEST(WaitForAll, WakesWhenTheLastEventIsSetElsewhere) {
  AutoResetEvent events[4];
  std::vector<AutoResetEvent*> all{&events[0], &events[1], &events[2], &events[3]};
  std::atomic<bool> done{false};
  std::thread waiter([&] { done = WaitForAll(all, 10000); });
  for (auto& e : events) e.Set();
  waiter.join();
  EXPECT_TRUE(done);
  for (auto& e : events) EXPECT_FALSE(e.IsSet());
}

TEST(WaitForAll, EmptySetAndRepeatedEvent) {
  EXPECT_TRUE(WaitForAll({}, 0));
  AutoResetEvent a;
  a.Set();
  // One signal satisfies both entries for the same event.
  EXPECT_TRUE(WaitForAll({&a, &a}, 0));
}

}  // namespace
