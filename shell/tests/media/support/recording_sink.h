/*
 * Records everything a media::ResponseSink receives: the head's status and headers, the body text
 * and the end result. Each call runs under one mutex and notifies a condition variable, so tests
 * can wait for the end or for a byte count. Options can make it report the consumer gone after a
 * byte count, or answer each chunk with `later` and resume it from a detached thread.
 */
#pragma once
// A ResponseSink that records what the proxy delivered, for tests.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "media/media_proxy.h"

namespace lumora::testing {

class RecordingSink final : public media::ResponseSink {
 public:
  struct Options {
    // Compared with the total body received so far, so the chunk that crosses the limit is still
    // appended in full.
    std::uint64_t gone_after_bytes = 0;  // 0: never leave
    bool pause_every_chunk = false;      // answer `later` and resume from another thread
  };

  RecordingSink() = default;
  explicit RecordingSink(Options options) : options_(options) {}

  void head(int code, const media::HeaderList& received) override {
    std::lock_guard lock(mutex_);
    ++heads;
    status = code;
    headers = received;
    changed_.notify_all();
  }

  media::BodyStatus body(std::string_view chunk, const media::Resumer& resume) override {
    std::lock_guard lock(mutex_);
    body_text.append(chunk);
    changed_.notify_all();
    if (options_.gone_after_bytes != 0 && body_text.size() >= options_.gone_after_bytes) return media::BodyStatus::gone;
    if (options_.pause_every_chunk) {
      ++pauses;
      // The Resumer is copied into the detached thread, which calls it without waiting for body()
      // to return.
      std::thread([resume] { resume(); }).detach();
      return media::BodyStatus::later;
    }
    return media::BodyStatus::more;
  }

  void end(bool ok) override {
    std::lock_guard lock(mutex_);
    ended = true;
    end_ok = ok;
    changed_.notify_all();
  }

  // Waits for end(); false if it never came within a generous safety limit.
  bool wait_end() { return wait_until([this] { return ended; }); }
  // Counts the whole body received, not one chunk.
  bool wait_body_bytes(size_t bytes) { return wait_until([&] { return body_text.size() >= bytes; }); }

  [[nodiscard]] std::optional<std::string> header(const std::string& name) const {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : headers) {
      // Exact, case-sensitive match; the first matching header wins.
      if (key == name) return value;
    }
    return std::nullopt;
  }

  int heads = 0;
  int status = 0;
  media::HeaderList headers;
  std::string body_text;
  bool ended = false;
  bool end_ok = false;
  int pauses = 0;

 private:
  template <typename Predicate>
  bool wait_until(Predicate done) {
    std::unique_lock lock(mutex_);
    // Gives the predicate's value when the wait ends, so false after 30 seconds without it
    // holding.
    return changed_.wait_for(lock, std::chrono::seconds(30), done);
  }

  Options options_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace lumora::testing
