#include "framework/worker_pool.h"

#include <exception>
#include <iostream>

namespace qv::fw {

WorkerPool::WorkerPool(std::size_t threads) {
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void WorkerPool::work() {
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // A task that throws loses its own work, not the process; a call it
    // held is answered when its responder goes.
    try {
      task();
    } catch (const std::exception& e) {
      std::cerr << "[worker] a task failed: " << e.what() << std::endl;
    } catch (...) {
      std::cerr << "[worker] a task failed" << std::endl;
    }
  }
}

}  // namespace qv::fw
