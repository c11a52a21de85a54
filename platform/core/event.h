#pragma once
// Auto-reset events and a wait for a whole set of them, the kernel objects
// with which the views tell the document's worker that they are ready.
#include <condition_variable>
#include <mutex>
#include <vector>

namespace qxcore {

// Non-signalled at construction. Set() signals it; a successful Wait() (or
// WaitForAll) consumes the signal, so one Set() releases one waiter.
class AutoResetEvent {
 public:
  AutoResetEvent() = default;
  AutoResetEvent(const AutoResetEvent&) = delete;
  AutoResetEvent& operator=(const AutoResetEvent&) = delete;

  void Set();
  void Reset();
  // true when the event was signalled within timeoutMs (negative: no limit);
  // the event is then non-signalled again.
  bool Wait(int timeoutMs);
  bool IsSet() const;

 private:
  friend bool WaitForAll(const std::vector<AutoResetEvent*>& events, int timeoutMs);
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool signalled_ = false;
};

// Waits until every event is signalled at the same moment, at most timeoutMs
// (negative: no limit). On success all of them are reset together and the
// result is true; on time-out none is changed and the result is false.
// An empty set succeeds at once.
bool WaitForAll(const std::vector<AutoResetEvent*>& events, int timeoutMs);

}  // namespace qxcore
