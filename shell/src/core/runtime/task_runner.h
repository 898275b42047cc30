#pragma once
// The shell's small asynchronous runtime: a fixed pool of worker threads that
// run posted tasks in order of arrival. Store writes and other blocking work
// go here so the window's thread never waits on the disk.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lumora::runtime {

class TaskRunner {
 public:
  explicit TaskRunner(std::size_t threads = 2);
  ~TaskRunner();  // runs what is queued, then joins
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  void post(std::function<void()> task);

 private:
  void work();
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace lumora::runtime
