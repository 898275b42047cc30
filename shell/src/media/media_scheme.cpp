/*
 * Serves the `media` URI scheme in WebKit through MediaProxy, one PipeSink per request. head opens
 * a pipe (or uses an empty stream for HEAD) and posts the WebKit response to the main context.
 * body writes into the non-blocking pipe on the proxy thread. When the pipe fills, the rest waits
 * in pending_ and the transfer pauses until a main-loop writable watch flushes it and calls the
 * Resumer. mutex_ guards the fd and pending state shared by both threads, and shared_ptr copies
 * held by the posted head and the watch keep the sink alive.
 */
#include "media/media_scheme.h"

#include <fcntl.h>
#include <gio/gunixinputstream.h>
#include <glib-unix.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <charconv>
#include <memory>
#include <mutex>
#include <string>

#include "media/media_proxy.h"

namespace lumora::media {

namespace {

// Hands one proxied answer to WebKit: the head on the main context, the body
// through a pipe whose read end WebKit consumes as the response stream. The
// write end is non-blocking; when the pipe is full the transfer pauses until
// the main loop sees the pipe writable again.
class PipeSink final : public ResponseSink, public std::enable_shared_from_this<PipeSink> {
 public:
  // Keeps its own reference to the request until destruction.
  PipeSink(WebKitURISchemeRequest* request, bool head_only)
      : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))), head_only_(head_only) {}

  PipeSink(const PipeSink&) = delete;
  PipeSink& operator=(const PipeSink&) = delete;

  ~PipeSink() override {
    if (write_fd_ >= 0) close(write_fd_);
    if (request_ != nullptr) g_object_unref(request_);
  }

  void head(int status, const HeaderList& headers) override {
    GInputStream* stream = nullptr;
    if (!head_only_) {
      int fds[2];
      // O_CLOEXEC keeps both fds out of child processes. Only the write end is non-blocking, and
      // the stream owns the read end and closes it.
      if (pipe2(fds, O_CLOEXEC) == 0) {
        fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
        std::lock_guard lock(mutex_);
        write_fd_ = fds[1];
        stream = g_unix_input_stream_new(fds[0], TRUE);
      }
    }
    // Also taken when pipe2 fails; the response body is then empty, and body() answers gone
    // because write_fd_ stays -1.
    if (stream == nullptr) stream = g_memory_input_stream_new();

    // The posted object's shared_ptr keeps the sink and request alive until the main context
    // finishes the request. The destroy notify deletes the object and drops its stream reference.
    auto* answer = new PendingHead{shared_from_this(), status, headers, stream};
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          static_cast<PendingHead*>(data)->finish();
          return G_SOURCE_REMOVE;
        },
        answer, [](gpointer data) { delete static_cast<PendingHead*>(data); });
  }

  // Runs on the proxy thread. Suppose the pipe takes 40 KiB of a 64 KiB chunk. The other 24 KiB go
  // to pending_, the Resumer is kept, a writable watch is added and the transfer is paused, so
  // body is not called again until on_writable resumes it.
  BodyStatus body(std::string_view chunk, const Resumer& resume) override {
    std::lock_guard lock(mutex_);
    if (gone_ || write_fd_ < 0) return BodyStatus::gone;
    const auto written = write_some(chunk);
    if (written < 0) {
      gone_ = true;
      return BodyStatus::gone;
    }
    if (static_cast<size_t>(written) == chunk.size()) return BodyStatus::more;
    pending_.assign(chunk.substr(static_cast<size_t>(written)));
    resume_ = resume;
    watch_writable();
    return BodyStatus::later;
  }

  void end(bool /*ok*/) override {
    std::lock_guard lock(mutex_);
    ended_ = true;
    // With bytes still pending, closing is left to on_writable, so the reader gets all data before
    // end of file.
    if (pending_.empty()) close_writer();
  }

 private:
  struct PendingHead {
    std::shared_ptr<PipeSink> sink;
    int status;
    HeaderList headers;
    GInputStream* stream;

    PendingHead(std::shared_ptr<PipeSink> s, int st, HeaderList h, GInputStream* in)
        : sink(std::move(s)), status(st), headers(std::move(h)), stream(in) {}
    PendingHead(const PendingHead&) = delete;
    PendingHead& operator=(const PendingHead&) = delete;
    ~PendingHead() {
      if (stream != nullptr) g_object_unref(stream);
    }

    void finish() {
      // Length 0 for HEAD and -1 (unknown) for a streamed body.
      WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, sink->head_only_ ? 0 : -1);
      webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), soup_status_get_phrase(static_cast<guint>(status)));
      SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
      for (const auto& [name, value] : headers) {
        soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
        // An exact-case match suffices because proxied_headers and plain_error emit this spelling.
        if (name == "Content-Type") webkit_uri_scheme_response_set_content_type(response, value.c_str());
      }
      webkit_uri_scheme_response_set_http_headers(response, soup_headers);  // takes ownership
      webkit_uri_scheme_request_finish_with_response(sink->request_, response);
      g_object_unref(response);
    }
  };

  // Bytes written, or -1 when the reader is gone.
  ssize_t write_some(std::string_view data) const {
    // Retries on EINTR and stops on a full pipe with the count so far. Other errors, EPIPE from a
    // closed reader included, give -1.
    size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = write(write_fd_, data.data() + done, data.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        break;
      } else {
        return -1;
      }
    }
    return static_cast<ssize_t>(done);
  }

  void watch_writable() {
    GSource* source = g_unix_fd_source_new(write_fd_, G_IO_OUT);
    // The callback data is a heap shared_ptr freed by the destroy notify, so the sink lives while
    // watched. After g_source_unref the context holds the only reference.
    g_source_set_callback(source, G_SOURCE_FUNC(+[](gint /*fd*/, GIOCondition /*condition*/, gpointer data) -> gboolean {
                            return (*static_cast<std::shared_ptr<PipeSink>*>(data))->on_writable();
                          }),
                          new std::shared_ptr<PipeSink>(shared_from_this()),
                          [](gpointer data) { delete static_cast<std::shared_ptr<PipeSink>*>(data); });
    g_source_attach(source, nullptr);
    g_source_unref(source);
  }

  // Main context: flush what the last chunk left over, then let the transfer go on.
  gboolean on_writable() {
    // If the write is still partial, the watch stays. Otherwise pending_ is cleared, the writer is
    // closed if end already came, and the Resumer is called after the lock is released, since it
    // takes the client's mutex. After a write error gone_ is set, so the next chunk is answered
    // gone.
    Resumer resume;
    {
      std::lock_guard lock(mutex_);
      const auto written = write_fd_ < 0 ? -1 : write_some(pending_);
      if (written >= 0 && static_cast<size_t>(written) < pending_.size()) {
        pending_.erase(0, static_cast<size_t>(written));
        return G_SOURCE_CONTINUE;
      }
      if (written < 0) gone_ = true;
      pending_.clear();
      if (ended_) close_writer();
      resume = std::move(resume_);
    }
    resume();
    return G_SOURCE_REMOVE;
  }

  void close_writer() {
    // Caller holds mutex_; -1 tells body and on_writable that the writer is closed.
    if (write_fd_ >= 0) close(write_fd_);
    write_fd_ = -1;
  }

  WebKitURISchemeRequest* request_;
  const bool head_only_;
  std::mutex mutex_;
  int write_fd_ = -1;
  std::string pending_;
  Resumer resume_;
  bool gone_ = false;
  bool ended_ = false;
};

void on_media_request(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto* proxy = static_cast<const MediaProxy*>(user_data);
  // A missing method counts as GET and a missing URI as empty; only the Range request header is
  // passed on.
  const char* method_text = webkit_uri_scheme_request_get_http_method(request);
  const std::string method = method_text != nullptr ? method_text : "GET";
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  std::optional<std::string> range;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request); headers != nullptr) {
    if (const char* value = soup_message_headers_get_one(headers, "Range"); value != nullptr) range = value;
  }
  proxy->handle(method, uri != nullptr ? uri : "", range, std::make_shared<PipeSink>(request, method == "HEAD"));
}

}  // namespace

void register_media_scheme(WebKitWebContext* context, const ProxySettings& settings) {
  // A page that drops a streamed answer must show up as EPIPE on the pipe.
  std::signal(SIGPIPE, SIG_IGN);
  // The MediaProxy is handed to WebKit with a deleter and lives as long as the scheme
  // registration.
  webkit_web_context_register_uri_scheme(context, "media", on_media_request, new MediaProxy(settings),
                                         [](gpointer data) { delete static_cast<MediaProxy*>(data); });
}

}  // namespace lumora::media
