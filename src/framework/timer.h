// Delayed tasks for the async runtime: one thread keeps the deadlines and
// hands each due task to the worker pool, so nothing sleeps on a worker.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace qv::fw {

class TimerQueue {
 public:
  using Clock = std::chrono::steady_clock;
  explicit TimerQueue(std::function<void(std::function<void()>)> run_task);
  ~TimerQueue();
  TimerQueue(const TimerQueue&) = delete;
  TimerQueue& operator=(const TimerQueue&) = delete;

  void after(std::chrono::milliseconds delay, std::function<void()> task);

 private:
  void loop();

  std::function<void(std::function<void()>)> run_task_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::multimap<Clock::time_point, std::function<void()>> due_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace qv::fw
