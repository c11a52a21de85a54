#include "platform/core/event.h"

#include <algorithm>
#include <chrono>

namespace qxcore {
namespace {

// One lock and condition shared by every WaitForAll: the events tell it when
// they change, and it looks at all of them under their own locks.
std::mutex g_allMutex;
std::condition_variable g_allChanged;

}  // namespace

void AutoResetEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
  }
  cv_.notify_one();
  std::lock_guard<std::mutex> all(g_allMutex);
  g_allChanged.notify_all();
}

void AutoResetEvent::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  signalled_ = false;
}

bool AutoResetEvent::IsSet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return signalled_;
}

bool AutoResetEvent::Wait(int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto ready = [this] { return signalled_; };
  if (timeoutMs < 0) {
    cv_.wait(lock, ready);
  } else if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
    return false;
  }
  signalled_ = false;
  return true;
}

bool WaitForAll(const std::vector<AutoResetEvent*>& events, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock<std::mutex> all(g_allMutex);
  for (;;) {
    // Lock every event (in address order, so that two waiters cannot deadlock),
    // test and, when all are set, consume them in the same step.
    std::vector<AutoResetEvent*> sorted(events);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<std::unique_lock<std::mutex>> locks;
    locks.reserve(sorted.size());
    bool allSet = true;
    for (AutoResetEvent* e : sorted) {
      locks.emplace_back(e->mutex_);
      allSet = allSet && e->signalled_;
    }
    if (allSet) {
      for (AutoResetEvent* e : sorted) e->signalled_ = false;
      return true;
    }
    locks.clear();
    if (timeoutMs < 0) {
      g_allChanged.wait(all);
    } else if (g_allChanged.wait_until(all, deadline) == std::cv_status::timeout) {
      // One last look: an event may have been set just at the deadline.
      bool set = true;
      for (AutoResetEvent* e : sorted) set = set && e->IsSet();
      if (!set) return false;
    }
  }
}

}  // namespace qxcore
