// Media proxy figures against a loopback HTTPS server: throughput and time to
// first byte compared with a direct libcurl fetch, 32 concurrent ranges, and
// the peak memory while streaming a 200 MB object.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "https_server.h"
#include "media/media_proxy.h"
#include "test_pki.h"

namespace {

using Clock = std::chrono::steady_clock;
using lumora::media::BodyStatus;
using lumora::media::HeaderList;
using lumora::media::MediaProxy;
using lumora::media::ProxySettings;
using lumora::media::Resumer;

// The host name used in both the proxy's settings and the direct fetch's URL, so both paths ask
// for the same host.
constexpr char kCdn[] = "media.bench.lumora";

// Counts the bytes a proxied response delivers and notes when the first chunk arrives; end() wakes
// whoever is blocked in wait().
class CountingSink final : public lumora::media::ResponseSink {
 public:
  void head(int code, const HeaderList&) override { status = code; }
  BodyStatus body(std::string_view chunk, const Resumer&) override {
    // The first chunk is the one seen while the count is still zero, which gives the time to first
    // byte.
    if (bytes == 0) first_byte = Clock::now();
    bytes += chunk.size();
    // Always asks for more, so the whole body is read and counted.
    return BodyStatus::more;
  }
  // Sets done under the mutex before notifying, so a wait() that starts after end() still sees it
  // and returns at once.
  void end(bool ok) override {
    std::lock_guard lock(mutex_);
    done = true;
    end_ok = ok;
    changed_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done; });
  }
  int status = 0;
  std::uint64_t bytes = 0;
  Clock::time_point first_byte;
  bool done = false;
  bool end_ok = false;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
};

// Wall time of one fetch, its time to first byte in milliseconds, and the bytes received.
struct Result {
  double seconds = 0;
  double first_byte_ms = 0;
  std::uint64_t bytes = 0;
};

// Starts the clock, hands the request to the proxy and blocks until the sink's end() runs; both
// times are measured from the same start.
Result via_proxy(const MediaProxy& proxy, const std::string& path, std::optional<std::string> range = std::nullopt) {
  auto sink = std::make_shared<CountingSink>();
  const auto start = Clock::now();
  proxy.handle("GET", "media://localhost" + path, range, sink);
  sink->wait();
  const auto end = Clock::now();
  return {std::chrono::duration<double>(end - start).count(),
          std::chrono::duration<double, std::milli>(sink->first_byte - start).count(), sink->bytes};
}

struct Direct {
  Clock::time_point start;
  Clock::time_point first_byte;
  std::uint64_t bytes = 0;
};

// libcurl write callback: counts each chunk and returns its full size so the transfer goes on.
size_t direct_body(char*, size_t size, size_t count, void* user) {
  auto* direct = static_cast<Direct*>(user);
  if (direct->bytes == 0) direct->first_byte = Clock::now();
  direct->bytes += size * count;
  return size * count;
}

// The same fetch with one reused libcurl easy handle, no proxy in between.
Result direct(CURL* easy, const std::string& path) {
  // Holds the start time and counters the callback updates through CURLOPT_WRITEDATA.
  Direct state;
  const std::string url = std::string("https://") + kCdn + path;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, direct_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
  state.start = Clock::now();
  // Blocks until the transfer ends; the easy handle keeps its connection, so later calls reuse it.
  curl_easy_perform(easy);
  const auto end = Clock::now();
  return {std::chrono::duration<double>(end - state.start).count(),
          std::chrono::duration<double, std::milli>(state.first_byte - state.start).count(), state.bytes};
}

// Takes a copy and sorts it, then picks the element at size/2: index 10 of 21, index 1 of 3.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Returns the number after `field` on its /proc/self/status line, or -1 when no line starts with
// it; "VmHWM:    51234 kB" gives 51234, because std::stol skips the leading spaces and stops at "
// kB".
long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field)) return std::stol(line.substr(std::string(field).size()));
  }
  return -1;
}

// Writes `size` bytes as repeats of one 1 MiB patterned block; the last write is cut to what is
// left.
void write_object(const std::filesystem::path& file, std::uint64_t size) {
  std::ofstream out(file, std::ios::binary);
  std::vector<char> block(1 << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
  // 200,000,000 bytes take 190 full blocks (199,229,440 bytes) and one of 770,560; 64 MiB is
  // exactly 64 blocks.
  for (std::uint64_t written = 0; written < size; written += block.size()) {
    out.write(block.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), size - written)));
  }
}

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  lumora::testing::TestPki pki({kCdn});
  const auto data_dir = lumora::testing::make_temp_dir("lumora-media-bench");
  // Decimal 200 MB for the streaming figure, binary 64 MiB for the throughput runs.
  write_object(data_dir / "object-200m.bin", 200ull * 1000 * 1000);
  write_object(data_dir / "object-64m.bin", 64ull << 20);

  lumora::testing::HttpsServer server(pki);
  for (const char* name : {"object-200m.bin", "object-64m.bin"}) {
    lumora::testing::HttpsServer::Route route;
    route.file = data_dir / name;
    server.route(std::string("/") + name, route);
  }
  server.put("/small.ts", std::string(1024, 's'), "video/mp2t");

  ProxySettings settings;
  settings.cdn_host = kCdn;
  settings.web_origin = "https://lumora.vn/";
  // The same target string feeds the libcurl connect-to rule below, so proxy and direct fetches
  // reach the one loopback server.
  settings.connect_to = server.connect_to();
  // The test PKI's CA, made for kCdn, is trusted by both paths.
  settings.extra_ca_file = pki.ca_file().string();
  const MediaProxy proxy(settings);

  CURL* easy = curl_easy_init();
  // libcurl's "host:port:connect-host:connect-port" form: requests for kCdn on port 443 go to the
  // server's address instead.
  const std::string rule = std::string(kCdn) + ":443:" + server.connect_to();
  curl_slist* connect_to = curl_slist_append(nullptr, rule.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connect_to);
  curl_easy_setopt(easy, CURLOPT_CAINFO, settings.extra_ca_file.c_str());
  // A 64 KiB receive buffer caps each callback chunk on the direct path.
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 64L * 1024);

  // Warm both paths' connections first.
  via_proxy(proxy, "/small.ts");
  direct(easy, "/small.ts");

  std::vector<double> proxy_ttfb, direct_ttfb, proxy_rate, direct_rate;
  for (int i = 0; i < 21; ++i) {
    proxy_ttfb.push_back(via_proxy(proxy, "/small.ts").first_byte_ms);
    direct_ttfb.push_back(direct(easy, "/small.ts").first_byte_ms);
  }
  for (int i = 0; i < 3; ++i) {
    const Result p = via_proxy(proxy, "/object-64m.bin");
    const Result d = direct(easy, "/object-64m.bin");
    // Bytes per second over 1e6: 67,108,864 bytes in 0.5 s give about 134 MB/s.
    proxy_rate.push_back(static_cast<double>(p.bytes) / p.seconds / 1e6);
    direct_rate.push_back(static_cast<double>(d.bytes) / d.seconds / 1e6);
  }
  const double pt = median(proxy_ttfb), dt = median(direct_ttfb), pr = median(proxy_rate), dr = median(direct_rate);
  std::printf("media proxy: time to first byte (1 KiB, median of 21): proxy %.3f ms, direct %.3f ms, ratio %.2f\n", pt, dt, pt / dt);
  std::printf("media proxy: throughput (64 MiB, median of 3): proxy %.0f MB/s, direct %.0f MB/s, ratio %.2f\n", pr, dr, pr / dr);

  // 32 concurrent 1 MiB ranges from the large object.
  {
    std::vector<std::shared_ptr<CountingSink>> sinks;
    const auto start = Clock::now();
    for (int i = 0; i < 32; ++i) {
      auto sink = std::make_shared<CountingSink>();
      // Starts are 5,000,000 bytes apart; the last range, 155,000,000 to 156,048,575, still ends
      // inside the 200 MB object.
      const std::uint64_t first = static_cast<std::uint64_t>(i) * 5'000'000;
      proxy.handle("GET", "media://localhost/object-200m.bin",
                   "bytes=" + std::to_string(first) + "-" + std::to_string(first + (1 << 20) - 1), sink);
      sinks.push_back(sink);
    }
    int good = 0;
    for (auto& sink : sinks) {
      sink->wait();
      // A range counts as complete only when answered 206 with exactly 1 MiB.
      good += sink->status == 206 && sink->bytes == (1u << 20) ? 1 : 0;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The aggregate rate counts all 32 requested MiB over the time until the last sink has ended.
    std::printf("media proxy: 32 concurrent 1 MiB ranges: %d/32 complete in %.1f ms (%.0f MB/s aggregate)\n", good,
                seconds * 1e3, 32.0 * (1 << 20) / seconds / 1e6);
  }

  // Peak resident memory while one 200 MB object streams through the proxy.
  {
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the high-water mark
    // Read right after the reset, so the later difference is the growth while the object streams.
    const long before = status_kib("VmHWM:");
    const Result r = via_proxy(proxy, "/object-200m.bin");
    const long peak = status_kib("VmHWM:");
    std::printf("media proxy: 200 MB object streamed (%llu bytes, %.0f MB/s): peak RSS %ld KiB, %+ld KiB over the start\n",
                static_cast<unsigned long long>(r.bytes), static_cast<double>(r.bytes) / r.seconds / 1e6, peak, peak - before);
  }

  // The slist must outlive every perform that uses CURLOPT_CONNECT_TO, so it is freed only here.
  curl_slist_free_all(connect_to);
  curl_easy_cleanup(easy);
  std::filesystem::remove_all(data_dir);
  return 0;
}
