/*
 * Performs one HTTPS GET with libcurl and sends the body either to a string or to an open file
 * through a Sink. https_get and https_download only set up the Sink; perform configures the
 * handle, runs the transfer, and turns an over-cap body, a transport error or a status outside
 * 200–399 into UpdateError. The byte cap is enforced twice: by curl's file-size limit when the
 * size is announced, and by on_body as bytes arrive.
 */
#include "updater/https_fetch.h"

#include <curl/curl.h>

#include <array>
#include <cstdio>
#include <memory>

#include <lumora/settings.h>

#include "updater/update_error.h"

namespace lumora::updater {

namespace {

struct Sink {
  // Zero means no cap; received counts every byte offered, including the chunk that crosses the
  // cap.
  std::uint64_t max_bytes = 0;
  std::uint64_t received = 0;
  bool over_cap = false;
  std::string* memory = nullptr;
  std::FILE* file = nullptr;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t length = size * count;
  sink->received += length;
  // Returning fewer bytes than offered makes curl abort. Example: cap 100 with chunks of 60 and 60
  // gives received 120, so the second chunk is refused and over_cap lets perform report a size
  // error rather than a write error.
  if (sink->max_bytes != 0 && sink->received > sink->max_bytes) {
    sink->over_cap = true;
    return 0;
  }
  if (sink->memory != nullptr) {
    sink->memory->append(data, length);
    return length;
  }
  // A short fwrite also returns less than length and so aborts the transfer.
  return std::fwrite(data, 1, length, sink->file);
}

void perform(const std::string& url, const FetchOptions& options, Sink& sink) {
  // The static local runs global initialisation once per process; if it failed, every later call
  // throws on the next check.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(initialised ? curl_easy_init() : nullptr, curl_easy_cleanup);
  if (!easy) throw UpdateError("the update client could not start");
  std::array<char, CURL_ERROR_SIZE> error{};
  CURL* h = easy.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
  // A stalled server must not hold the download forever.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, options.user_agent.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error.data());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  if (options.max_bytes != 0) {
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
  }
  if constexpr (!settings::is_release) {
    if (!options.ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options.ca_file.c_str());
  }
  const CURLcode result = curl_easy_perform(h);
  // Checked before the generic failure so a cap breach gets its own message whatever code curl
  // returned.
  if (sink.over_cap || result == CURLE_FILESIZE_EXCEEDED) {
    throw UpdateError("the download is larger than the limit of " + std::to_string(options.max_bytes) + " bytes");
  }
  if (result != CURLE_OK) {
    throw UpdateError(std::string("the download failed: ") + (error[0] != '\0' ? error.data() : curl_easy_strerror(result)));
  }
  long status = 0;
  // After redirects this is the final response's status; 0, when none was recorded, fails the
  // below-200 test.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 400 || status < 200) throw UpdateError("the server answered HTTP " + std::to_string(status));
}

}  // namespace

std::string https_get(const std::string& url, const FetchOptions& options) {
  std::string body;
  Sink sink{options.max_bytes, 0, false, &body, nullptr};
  perform(url, options, sink);
  return body;
}

void https_download(const std::string& url, const std::filesystem::path& to, const FetchOptions& options) {
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(to.c_str(), "wb"), std::fclose);
  if (!file) throw UpdateError("the update could not be saved");
  Sink sink{options.max_bytes, 0, false, nullptr, file.get()};
  perform(url, options, sink);
  // Pushes stdio's buffer to the file so a full disk is reported here instead of being lost when
  // fclose runs in the deleter.
  if (std::fflush(file.get()) != 0) throw UpdateError("the update could not be saved");
}

}  // namespace lumora::updater
