/*
 * One thread sleeps until the earliest deadline in due_ and passes each due task to run_task_.
 * after() and the destructor change the shared state under mutex_ and then wake it.
 */
#include "framework/timer.h"

namespace qv::fw {

TimerQueue::TimerQueue(std::function<void(std::function<void()>)> run_task)
    : run_task_(std::move(run_task)), thread_([this] { loop(); }) {}

TimerQueue::~TimerQueue() {
  {
    std::lock_guard lock(mutex_);
    // Tasks still in due_ are dropped, not run.
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void TimerQueue::after(std::chrono::milliseconds delay, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    due_.emplace(Clock::now() + delay, std::move(task));
  }
  changed_.notify_all();
}

void TimerQueue::loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (due_.empty()) {
      changed_.wait(lock);
      continue;
    }
    auto first = due_.begin();
    if (first->first > Clock::now()) {
      changed_.wait_until(lock, first->first);
      continue;
    }
    auto task = std::move(first->second);
    due_.erase(first);
    // Unlocked for the hand-over, so run_task_ may itself lead to after() without a deadlock.
    lock.unlock();
    run_task_(std::move(task));
    lock.lock();
  }
}

}  // namespace qv::fw
