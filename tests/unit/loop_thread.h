// A GLib main loop on a thread of its own, whose main context is that
// thread's default: for the servers that tests run beside the code under test.
#pragma once

#include <glib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qv::test {

class LoopThread {
 public:
  // `start` runs first on the new thread and the constructor returns once it
  // has; the loop runs only when it answered true. `stop` runs on the thread
  // after the loop, to release what `start` made.
  LoopThread(std::function<bool()> start, std::function<void()> stop) {
    thread_ = std::thread([this, start = std::move(start), stop = std::move(stop)] {
      GMainContext* context = g_main_context_new();
      g_main_context_push_thread_default(context);
      GMainLoop* loop = g_main_loop_new(context, FALSE);
      const bool run = start();
      {
        std::lock_guard lock(mutex_);
        context_ = context;
        loop_ = run ? loop : nullptr;
        started_ = true;
      }
      started_cv_.notify_all();
      if (run) g_main_loop_run(loop);
      stop();
      g_main_loop_unref(loop);
      g_main_context_pop_thread_default(context);
      g_main_context_unref(context);
    });
    std::unique_lock lock(mutex_);
    started_cv_.wait(lock, [this] { return started_; });
  }

  // Quits the loop and waits for the thread.
  ~LoopThread() {
    if (loop_)
      g_main_context_invoke(
          context_,
          [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
          },
          loop_);
    thread_.join();
  }

  LoopThread(const LoopThread&) = delete;
  LoopThread& operator=(const LoopThread&) = delete;

 private:
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable started_cv_;
  bool started_ = false;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;  // null when the loop never ran
};

}  // namespace qv::test
