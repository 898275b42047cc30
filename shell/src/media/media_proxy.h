#pragma once
// Streaming forwarder of media requests to the CDN. One shared libcurl multi
// handle runs on a dedicated thread; every request becomes a transfer on it and
// reports to a ResponseSink as data arrives, so memory stays bounded whatever
// the size of the object.

#include <functional>
#include <memory>
#include <string_view>

#include "media/media_request.h"
#include "media/proxy_settings.h"

namespace lumora::media {

// Log domain of the proxy's warnings ("media proxy: {error}").
inline constexpr char kLogDomain[] = "app_lib::media_proxy";

// Lets a sink that asked to wait (BodyStatus::later) restart the flow.
// Copyable, callable from any thread, harmless after the transfer ended.
class Resumer {
 public:
  Resumer() = default;
  explicit Resumer(std::function<void()> resume) : resume_(std::move(resume)) {}
  void operator()() const {
    if (resume_) resume_();
  }

 private:
  std::function<void()> resume_;
};

// Stops a forwarded request early: the CDN transfer is dropped and the sink gets
// end(false) (unless the answer had already ended). Copyable, callable from any
// thread, harmless after the transfer ended.
class Canceller {
 public:
  Canceller() = default;
  explicit Canceller(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  void operator()() const {
    if (cancel_) cancel_();
  }

 private:
  std::function<void()> cancel_;
};

enum class BodyStatus {
  more,   // chunk taken, keep sending
  later,  // chunk taken, hold further chunks until the Resumer is called
  gone,   // the consumer went away: stop the transfer
};

// Receives one answer. Calls come from the proxy's thread, in order: head once,
// body zero or more times, end once. An answer that never got a status line from
// the CDN arrives as the 502 plain error (head, body, end(true)).
class ResponseSink {
 public:
  virtual ~ResponseSink() = default;
  virtual void head(int status, const HeaderList& headers) = 0;
  virtual BodyStatus body(std::string_view chunk, const Resumer& resume) = 0;
  // ok is false when the transfer broke after the head, or the consumer left.
  virtual void end(bool ok) = 0;
};

// Answers an immediate decision through the sink, on the calling thread.
void deliver(const ImmediateAnswer& answer, ResponseSink& sink);

class MediaProxy {
 public:
  explicit MediaProxy(ProxySettings settings);

  // Handles one request end to end: immediate answers synchronously, forwarded
  // ones on the shared client's thread.
  void handle(std::string_view method, std::string_view uri, const std::optional<std::string>& range,
              std::shared_ptr<ResponseSink> sink) const;

  // Forwards an already checked request. A consumer that can tell when its
  // reader left (a socket) cancels through the returned handle, so a CDN that
  // sends nothing for a while does not keep the transfer alive.
  Canceller forward(ForwardRequest request, std::shared_ptr<ResponseSink> sink) const;

  [[nodiscard]] const ProxySettings& settings() const { return settings_; }

 private:
  ProxySettings settings_;
};

// Headers of the proxied answer: the fixed cross-origin pair plus the copied
// subset of the CDN's headers (given as received, any case).
HeaderList proxied_headers(const HeaderList& cdn_headers);

}  // namespace lumora::media
