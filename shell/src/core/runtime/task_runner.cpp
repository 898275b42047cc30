/*
 * A fixed set of worker threads share one task queue guarded by a mutex. post wakes one worker
 * through the condition variable, and the destructor wakes all of them to stop.
 */
#include "core/runtime/task_runner.h"

#include <cstdio>
#include <exception>

namespace lumora::runtime {

TaskRunner::TaskRunner(std::size_t threads) {
  // Zero threads is raised to one, so posted tasks still run.
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

TaskRunner::~TaskRunner() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& t : threads_) t.join();
}

void TaskRunner::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void TaskRunner::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The queue is empty here only while stopping, so workers finish every queued task before
      // they exit.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      task();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "lumora: background task failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "lumora: background task failed\n");
    }
  }
}

}  // namespace lumora::runtime
