/*
 * Runs every forwarded media request as a libcurl easy transfer on one process-wide multi handle,
 * driven by a detached thread. MediaProxy::forward configures a Transfer and submits it. submit,
 * cancel and resume only queue ids under a mutex and wake that thread, which alone adds, unpauses,
 * removes and finishes handles. The header and write callbacks run on the same thread and turn
 * curl's stream into the sink's head, body and end calls. finish wraps each Transfer back into a
 * unique_ptr so it is freed exactly once. Requests refused before any network work are answered
 * through deliver on the caller's thread.
 */
#include "media/media_proxy.h"

#include <curl/curl.h>
#include <glib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <lumora/settings.h>

namespace lumora::media {

namespace {

// It is a long because curl_easy_setopt reads CURLOPT_BUFFERSIZE as one; it sets a 64 KiB receive
// buffer.
constexpr long kBufferSize = 64L * 1024L;

// Uses %.*s with an explicit length, since a string_view need not be NUL-terminated.
void warn(std::string_view error) {
  g_log(kLogDomain, G_LOG_LEVEL_WARNING, "media proxy: %.*s", static_cast<int>(error.size()), error.data());
}

// Bytes go through unsigned char because std::tolower is undefined for negative values other than
// EOF.
bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Header lines from libcurl keep their CRLF, so the back also drops CR and LF, while the front
// drops only spaces and tabs.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// One forwarded request on the shared multi handle. Touched only by the
// client's thread once submitted.
struct Transfer {
  // Set by submit. Resumer and Canceller carry this id rather than a pointer, so a late call for a
  // finished transfer finds no entry in the run loop's map and does nothing.
  std::uint64_t id = 0;
  CURL* easy = nullptr;
  std::vector<curl_slist*> extra_lists;  // header and connect-to lists live as long as the handle
  std::shared_ptr<ResponseSink> sink;
  // Pairs of the current response only, cleared on each new status line.
  HeaderList received;
  // Once true, later header lines (trailers) are ignored and the head is never sent twice.
  bool head_sent = false;
  bool consumer_gone = false;
  // Registered as CURLOPT_ERRORBUFFER; finish prefers its detailed text over curl_easy_strerror.
  std::array<char, CURL_ERROR_SIZE> error{};

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  // The easy handle is cleaned up before the slists it points to are freed.
  ~Transfer() {
    if (easy != nullptr) curl_easy_cleanup(easy);
    for (curl_slist* list : extra_lists) curl_slist_free_all(list);
  }

  void send_head() {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    head_sent = true;
    sink->head(static_cast<int>(code), proxied_headers(received));
  }
};

// The one HTTP client of all proxy requests: a libcurl multi handle (shared
// connection cache) driven by its own thread. Never destroyed: transfers may
// still be running while the process exits.
class SharedClient {
 public:
  static SharedClient& instance() {
    // Function-local static: built exactly once, even under concurrent first use.
    static SharedClient* const client = build();
    return *client;
  }

  // Queues the transfer and returns its id.
  std::uint64_t submit(std::unique_ptr<Transfer> transfer) {
    std::uint64_t id = 0;
    {
      // The id is assigned and the transfer queued under one lock, so the run loop never sees a
      // transfer without its id. curl_multi_wakeup then breaks the loop out of curl_multi_poll.
      std::lock_guard lock(mutex_);
      id = transfer->id = next_id_++;
      incoming_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_);
    return id;
  }

  void cancel(std::uint64_t id) {
    {
      std::lock_guard lock(mutex_);
      cancels_.push_back(id);
    }
    curl_multi_wakeup(multi_);
  }

  void resume(std::uint64_t id) {
    {
      std::lock_guard lock(mutex_);
      resumes_.push_back(id);
    }
    curl_multi_wakeup(multi_);
  }

 private:
  explicit SharedClient(CURLM* multi) : multi_(multi) {}

  // Any failure here is fatal. The thread captures a raw pointer because the client is never
  // freed.
  static SharedClient* build() {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) fail();
    CURLM* multi = curl_multi_init();
    if (multi == nullptr) fail();
    auto* client = new SharedClient(multi);
    try {
      client->thread_ = std::thread([client] { client->run(); });
      client->thread_.detach();
    } catch (const std::system_error&) {
      fail();
    }
    return client;
  }

  [[noreturn]] static void fail() {
    g_log(kLogDomain, G_LOG_LEVEL_ERROR, "the media proxy HTTP client builds");
    std::abort();  // not reached: the error level is always fatal
  }

  // Each pass swaps the queues out under the lock, so callers wait only for the swap. It then adds
  // new transfers, unpauses resumed ones and drops cancelled ones. Next it lets libcurl work and
  // finishes completed transfers, and finally sleeps in curl_multi_poll for at most 1000 ms or
  // until a wakeup.
  void run() {
    std::map<std::uint64_t, Transfer*> by_id;
    std::vector<std::unique_ptr<Transfer>> batch;
    std::vector<std::uint64_t> resumes;
    std::vector<std::uint64_t> cancels;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        batch.swap(incoming_);
        resumes.swap(resumes_);
        cancels.swap(cancels_);
      }
      for (auto& transfer : batch) {
        // Ownership passes to the raw pointer kept in by_id and returns to a unique_ptr in finish.
        Transfer* raw = transfer.release();
        if (curl_multi_add_handle(multi_, raw->easy) != CURLM_OK) {
          finish(raw, CURLE_FAILED_INIT);
          continue;
        }
        by_id.emplace(raw->id, raw);
      }
      batch.clear();
      // A resume for an id no longer in by_id does nothing.
      for (const auto id : resumes) {
        if (auto it = by_id.find(id); it != by_id.end()) curl_easy_pause(it->second->easy, CURLPAUSE_CONT);
      }
      resumes.clear();
      // After the batch: a transfer cancelled right after its submission is known by now.
      for (const auto id : cancels) {
        const auto it = by_id.find(id);
        if (it == by_id.end()) continue;  // already finished
        Transfer* transfer = it->second;
        by_id.erase(it);
        // Removed from the multi handle before finish deletes the Transfer and its easy handle.
        curl_multi_remove_handle(multi_, transfer->easy);
        transfer->consumer_gone = true;
        finish(transfer, CURLE_ABORTED_BY_CALLBACK);
      }
      cancels.clear();

      int running = 0;
      curl_multi_perform(multi_, &running);
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        // Recovers the Transfer stored with CURLOPT_PRIVATE in forward. Aborts caused by a gone
        // sink also end up here, as write errors.
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        const CURLcode result = message->data.result;
        curl_multi_remove_handle(multi_, message->easy_handle);
        by_id.erase(transfer->id);
        finish(transfer, result);
      }
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  // There are three outcomes. On success the sink ends with true, after the head if none went out.
  // A failure the consumer caused ends it with false and logs nothing. Any other failure is logged
  // and either ends a started answer with false or, with no head sent yet, becomes the 502 plain
  // error.
  static void finish(Transfer* raw, CURLcode result) {
    std::unique_ptr<Transfer> transfer(raw);
    if (result == CURLE_OK) {
      if (!transfer->head_sent) transfer->send_head();
      transfer->sink->end(true);
      return;
    }
    if (transfer->consumer_gone) {
      transfer->sink->end(false);
      return;
    }
    const std::string_view error =
        transfer->error[0] != '\0' ? std::string_view(transfer->error.data()) : curl_easy_strerror(result);
    warn(error);
    if (transfer->head_sent) {
      transfer->sink->end(false);
    } else {
      deliver(plain_error(502, kCdnUnreachable), *transfer->sink);
    }
  }

  CURLM* multi_;
  std::thread thread_;
  std::mutex mutex_;
  std::uint64_t next_id_ = 1;
  std::vector<std::unique_ptr<Transfer>> incoming_;
  std::vector<std::uint64_t> resumes_;
  std::vector<std::uint64_t> cancels_;
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (transfer->head_sent) return length;  // trailers
  const std::string_view line(data, length);
  if (line.starts_with("HTTP/")) {
    transfer->received.clear();  // a new status line: informational answers are dropped
    return length;
  }
  if (trim(line).empty()) {
    long code = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &code);
    if (code >= 200) transfer->send_head();
    return length;
  }
  // Lines without a colon are dropped; "ETag:  \"x\"\r\n" gives the pair ("ETag", "\"x\"").
  if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    transfer->received.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
  }
  return length;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t length = size * count;
  // Sends the head before the first chunk if the blank-line path has not already done so.
  if (!transfer->head_sent) transfer->send_head();
  const auto id = transfer->id;
  const Resumer resume([id] { SharedClient::instance().resume(id); });
  switch (transfer->sink->body(std::string_view(data, length), resume)) {
    case BodyStatus::more:
      return length;
    case BodyStatus::later:
      // The chunk counts as taken, but nothing more arrives until the Resumer queues
      // CURLPAUSE_CONT on the client thread.
      curl_easy_pause(transfer->easy, CURLPAUSE_RECV);
      return length;
    case BodyStatus::gone:
      transfer->consumer_gone = true;
      return 0;  // aborts the transfer with a write error
  }
  return 0;
}

// Rejects every control byte, tab, CR and LF included, and DEL. For example, "bytes=0-\r\nX: y"
// fails, so no Range is sent.
bool valid_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

}  // namespace

// The body's BodyStatus is ignored and its Resumer does nothing.
void deliver(const ImmediateAnswer& answer, ResponseSink& sink) {
  sink.head(answer.status, answer.headers);
  if (!answer.body.empty()) sink.body(answer.body, Resumer{});
  sink.end(true);
}

// Output starts with the two cross-origin headers, then each CDN header whose name matches one of
// the seven in any case, under the listed spelling. For example, ("content-type", "video/mp2t")
// becomes ("Content-Type", "video/mp2t"), and ("Set-Cookie", …) is dropped.
HeaderList proxied_headers(const HeaderList& cdn_headers) {
  static constexpr std::array<std::string_view, 7> kCopied = {
      "Content-Type", "Content-Length", "Content-Range", "Accept-Ranges", "Cache-Control", "ETag", "Last-Modified"};
  HeaderList out = {{"Access-Control-Allow-Origin", "*"},
                    {"Access-Control-Expose-Headers", "Content-Length, Content-Range, Accept-Ranges"}};
  for (const auto& [name, value] : cdn_headers) {
    for (const auto copied : kCopied) {
      if (iequals(name, copied)) out.emplace_back(std::string(copied), value);
    }
  }
  return out;
}

MediaProxy::MediaProxy(ProxySettings settings) : settings_(std::move(settings)) {}

void MediaProxy::handle(std::string_view method, std::string_view uri, const std::optional<std::string>& range,
                        std::shared_ptr<ResponseSink> sink) const {
  // Every decide result fills exactly one of answer and forward, so forward is set whenever answer
  // is not.
  Decision decision = decide(method, uri, range, settings_.cdn_host);
  if (decision.answer) {
    deliver(*decision.answer, *sink);
    return;
  }
  forward(std::move(*decision.forward), std::move(sink));
}

Canceller MediaProxy::forward(ForwardRequest request, std::shared_ptr<ResponseSink> sink) const {
  SharedClient& client = SharedClient::instance();
  auto transfer = std::make_unique<Transfer>();
  transfer->sink = std::move(sink);
  transfer->easy = curl_easy_init();
  // A handle that cannot be created gets the 502 at once and an empty Canceller that does nothing.
  if (transfer->easy == nullptr) {
    warn("could not create a transfer");
    deliver(plain_error(502, kCdnUnreachable), *transfer->sink);
    return {};
  }
  CURL* easy = transfer->easy;
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  if (request.head) {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(easy, CURLOPT_USERAGENT, settings_.user_agent.c_str());
  curl_easy_setopt(easy, CURLOPT_REFERER, settings_.web_origin.c_str());
  // Only the page's Range travels to the CDN; a value that could split the
  // header block is not forwarded at all.
  if (request.range && valid_header_value(*request.range)) {
    const std::string header = "Range: " + *request.range;
    transfer->extra_lists.push_back(curl_slist_append(nullptr, header.c_str()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->extra_lists.back());
  }
  // Redirects are not followed, so only the checked host is contacted and a 3xx reaches the sink
  // as the answer. Only https is allowed, with peer and host verification on.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps libcurl from using signals, which a program using it from several threads needs.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kBufferSize);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error.data());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  // One Transfer pointer serves both callbacks and CURLINFO_PRIVATE; it stays valid until finish.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  // Non-release builds only: connections for cdn_host on port 443 can go to the connect_to target,
  // and an extra CA file can be used. The URL and its host check stay unchanged.
  if constexpr (!settings::is_release) {
    if (!settings_.connect_to.empty()) {
      const std::string rule = settings_.cdn_host + ":443:" + settings_.connect_to;
      transfer->extra_lists.push_back(curl_slist_append(nullptr, rule.c_str()));
      curl_easy_setopt(easy, CURLOPT_CONNECT_TO, transfer->extra_lists.back());
    }
    if (!settings_.extra_ca_file.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.extra_ca_file.c_str());
  }
  // After submit the Transfer belongs to the client thread; only the id escapes, inside the
  // Canceller.
  const std::uint64_t id = client.submit(std::move(transfer));
  return Canceller([id] { SharedClient::instance().cancel(id); });
}

}  // namespace lumora::media
