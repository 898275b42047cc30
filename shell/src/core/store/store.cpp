/*
 * Keeps JSON key/value stores in memory and writes them back to disk. StoreFile guards its object
 * with data_mutex_ and counts changes in version_. persist records a waiter for the current
 * version and posts at most one flush at a time to the task runner. flush copies the data, writes
 * it with write_file_atomically under file_mutex_, moves written_ forward and answers every waiter
 * whose version that write covers. StoreManager checks names, creates the data folder, loads each
 * file once and hands out resource ids. At startup, remove_interrupted_writes deletes temporary
 * files whose writer process is gone.
 */
#include "core/store/store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace lumora::store {

namespace fs = std::filesystem;

namespace {

// The current errno goes into the exception, so its text carries the system's reason.
[[noreturn]] void throw_errno(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// Error texts go to the page: they name the file, never the folder it is in.
std::string name_of(const fs::path& path) { return path.filename().string(); }

// Marks the temporary files of a write: write_file_atomically appends ".tmp-" to a store path,
// which ends in ".json".
constexpr std::string_view kTempMarker = ".json.tmp-";

// Owns a file descriptor and closes it at scope exit. release gives the descriptor back to the
// caller, so a close can be made explicitly and its result checked.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string read_file(const fs::path& path, bool& missing) {
  std::error_code ec;
  // A failed existence check (ec set) does not count as missing; the open below then reports the
  // problem.
  missing = !fs::exists(path, ec) && !ec;
  if (missing) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::system_error(std::make_error_code(std::errc::io_error), "cannot open " + name_of(path));
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) throw_errno("cannot read " + name_of(path));
  return out.str();
}

// Keeps a damaged file for inspection instead of overwriting it.
void move_aside(const fs::path& path) {
  // The name uses the current time in milliseconds. While that name is taken, a counter is added,
  // giving "<name>.corrupt-<ms>-1", then "-2", and so on.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  fs::path target = path;
  target += ".corrupt-" + std::to_string(ms);
  for (int n = 1; fs::exists(target); ++n) {
    target = path;
    target += ".corrupt-" + std::to_string(ms) + "-" + std::to_string(n);
  }
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) throw std::system_error(ec, "cannot move aside " + name_of(path));
  std::fprintf(stderr, "lumora: store file %s is not a JSON object; moved aside to %s, starting empty\n",
               path.c_str(), target.c_str());
}

}  // namespace

bool is_valid_store_name(std::string_view name) {
  constexpr std::string_view suffix = ".json";
  // The name must be longer than the suffix, so ".json" alone fails and "a.json" passes.
  if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix) return false;
  if (name.size() > kMaxStoreNameBytes) return false;
  // Path separators, ".." anywhere in the name and NUL bytes are refused. The name therefore stays
  // a single entry inside the data folder, and it cannot be cut short when passed as a C string.
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  if (name.find("..") != std::string_view::npos) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  return true;
}

std::optional<std::string> store_name_error(std::string_view name) {
  if (is_valid_store_name(name)) return std::nullopt;
  // An over-long name is not quoted back in the message; every other failure quotes the name.
  if (name.size() > kMaxStoreNameBytes) {
    return "invalid store name: longer than " + std::to_string(kMaxStoreNameBytes) + " bytes";
  }
  return "invalid store name \"" + std::string(name) + "\": expected a file name ending in .json";
}

std::size_t remove_interrupted_writes(const fs::path& dir) {
  std::size_t removed = 0;
  std::error_code ec;
  // Iteration stops at the first error, so a folder that is missing or cannot be read yields zero.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const auto marker = name.rfind(kTempMarker);
    // The marker must follow at least one character, and names that still end in ".json" are
    // skipped. For example, "a.json.tmp-42-3" goes on to the checks below.
    if (marker == std::string::npos || marker == 0 || name.ends_with(".json")) continue;
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    // "<pid>-<n>": a writer that is still running owns its file.
    const std::string_view tail = std::string_view(name).substr(marker + kTempMarker.size());
    const char* const last = tail.data() + tail.size();
    int pid = 0;
    unsigned long counter = 0;
    // The tail must read "<pid>-<n>": a positive pid, a dash, then a counter that runs to the end.
    // "42-3" matches; "42" and "42-x" do not, and such files are removed without a liveness check.
    const auto pid_end = std::from_chars(tail.data(), last, pid);
    bool writer_format = pid_end.ec == std::errc() && pid > 0 && pid_end.ptr != last && *pid_end.ptr == '-';
    if (writer_format) {
      const auto counter_end = std::from_chars(pid_end.ptr + 1, last, counter);
      writer_format = counter_end.ec == std::errc() && counter_end.ptr == last;
    }
    if (writer_format) {
      // kill with signal 0 only probes whether the process exists. Success or EPERM both mean a
      // process with that pid exists, so its file is kept. This process's own pid also counts as
      // alive.
      const bool alive = pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
      if (alive) continue;
    }
    std::error_code remove_ec;
    if (fs::remove(it->path(), remove_ec)) ++removed;
  }
  return removed;
}

fs::path default_data_dir(std::string_view application_id) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME is used. Without HOME, the path falls back to a folder under
  // /tmp.
  if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / application_id;
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr && home[0] != '\0' ? home : "/tmp") / ".local" / "share" / application_id;
}

void write_file_atomically(const fs::path& path, std::string_view content) {
  // The process id plus a counter shared by the whole process makes each temporary name distinct.
  // O_EXCL makes open fail rather than reuse a file that already exists.
  static std::atomic<unsigned> counter{0};
  fs::path temp = path;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));

  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.get() < 0) throw_errno("cannot create a temporary file for " + name_of(path));
  try {
    std::size_t done = 0;
    // write may write fewer bytes than asked and can be interrupted (EINTR), so the loop runs
    // until every byte is out.
    while (done < content.size()) {
      const ssize_t n = ::write(fd.get(), content.data() + done, content.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw_errno("cannot write " + name_of(path));
      }
      done += static_cast<std::size_t>(n);
    }
    // The data reaches the disk before the rename, so the name never points at content that was
    // not written.
    if (::fsync(fd.get()) != 0) throw_errno("cannot sync " + name_of(path));
    // release hands the descriptor over so close's result can be checked here; Fd will not close
    // it a second time.
    if (::close(fd.release()) != 0) throw_errno("cannot close " + name_of(path));
    if (::rename(temp.c_str(), path.c_str()) != 0) throw_errno("cannot replace " + name_of(path));
  } catch (...) {
    ::unlink(temp.c_str());
    // On any failure the temporary file is deleted, then the error is passed on.
    throw;
  }
  // The rename itself must reach the disk, or a crash could bring back the old name.
  Fd dir(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // If the folder cannot be opened, this step is skipped; the new file is already in place.
  if (dir.get() >= 0) ::fsync(dir.get());
}

// Defaults that are not an object become an empty object, so data_ is always an object.
StoreFile::StoreFile(fs::path path, Json defaults)
    : path_(std::move(path)), defaults_(defaults.is_object() ? std::move(defaults) : Json::object()) {}

void StoreFile::load() {
  // The file lock stops a load from overlapping a flush that is writing the same file.
  std::lock_guard file_lock(file_mutex_);
  bool missing = false;
  const std::string text = read_file(path_, missing);
  Json parsed;
  bool create = missing;
  if (missing) {
    parsed = defaults_;
  } else {
    parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Parsing without exceptions gives a discarded value for bad text, which is not an object.
    // Valid JSON that is not an object, such as [1,2], is moved aside as well.
    if (!parsed.is_object()) {
      move_aside(path_);
      // The moved-aside file is not rewritten here; the file comes back with the next change that
      // is persisted.
      parsed = Json::object();
    }
  }
  if (create) write_file_atomically(path_, parsed.dump());
  std::lock_guard lock(data_mutex_);
  data_ = std::move(parsed);
  // A load counts as a version already on disk, so a persist with no later change answers at once.
  ++version_;
  written_ = version_;
}

std::optional<Json> StoreFile::get(const std::string& key) const {
  std::lock_guard lock(data_mutex_);
  const auto it = data_.find(key);
  if (it == data_.end()) return std::nullopt;
  return *it;
}

// Every change raises version_; persist and flush compare it with written_ to decide whether a
// write is due.
void StoreFile::changed() { ++version_; }

void StoreFile::set(const std::string& key, Json value) {
  std::lock_guard lock(data_mutex_);
  data_[key] = std::move(value);
  changed();
}

bool StoreFile::has(const std::string& key) const {
  std::lock_guard lock(data_mutex_);
  return data_.contains(key);
}

bool StoreFile::erase(const std::string& key) {
  std::lock_guard lock(data_mutex_);
  // Only a real removal counts as a change, so deleting a missing key leaves nothing to write.
  const bool removed = data_.erase(key) > 0;
  if (removed) changed();
  return removed;
}

void StoreFile::clear() {
  std::lock_guard lock(data_mutex_);
  data_ = Json::object();
  changed();
}

void StoreFile::reset() {
  std::lock_guard lock(data_mutex_);
  data_ = defaults_;
  changed();
}

std::vector<std::string> StoreFile::keys() const {
  std::lock_guard lock(data_mutex_);
  std::vector<std::string> out;
  for (const auto& item : data_.items()) out.push_back(item.key());
  return out;
}

Json StoreFile::values() const {
  std::lock_guard lock(data_mutex_);
  Json out = Json::array();
  // nlohmann::json objects keep their keys sorted, so keys, values and entries line up index by
  // index.
  for (const auto& item : data_.items()) out.push_back(item.value());
  return out;
}

Json StoreFile::entries() const {
  std::lock_guard lock(data_mutex_);
  Json out = Json::array();
  for (const auto& item : data_.items()) out.push_back(Json::array({item.key(), item.value()}));
  return out;
}

std::size_t StoreFile::size() const {
  std::lock_guard lock(data_mutex_);
  return data_.size();
}

void StoreFile::persist(runtime::TaskRunner& runner, Done done) {
  bool post = false;
  {
    std::lock_guard lock(data_mutex_);
    // The call answers at once only when no change is unwritten and no flush is queued; otherwise
    // it joins waiters_.
    if (version_ <= written_ && !flush_pending_) {
      // Nothing changed since the last write: answer at once.
      post = false;
    } else {
      // Each waiter is tagged with the version it needs. After three sets from a fresh load the
      // tag is 4, and any flush that writes version 4 or later answers it.
      waiters_.emplace_back(version_, std::move(done));
      // Only the call that turns flush_pending_ from false to true posts a flush; later calls wait
      // on the flush already queued.
      post = !std::exchange(flush_pending_, true);
      // done is set to null after the move, so the check below knows it was handed over.
      done = nullptr;
    }
  }
  if (done) {
    done(std::nullopt);
    return;
  }
  // The task holds a shared_ptr, so the file lives until the queued flush has run.
  if (post) runner.post([self = shared_from_this()] { self->flush(); });
}

void StoreFile::flush() {
  std::vector<Done> finished;
  std::optional<std::string> error;
  {
    // The snapshot is taken under the file lock so writes land in version order.
    std::lock_guard file_lock(file_mutex_);
    Json snapshot;
    std::uint64_t version = 0;
    bool needed = false;
    {
      std::lock_guard lock(data_mutex_);
      // The flag is cleared before the copy is taken, so a change made during the write posts a
      // new flush.
      flush_pending_ = false;
      version = version_;
      // When an earlier flush has already written this version, no write happens here, but waiters
      // are still answered.
      needed = version_ > written_;
      if (needed) snapshot = data_;
    }
    if (needed) {
      try {
        write_file_atomically(path_, snapshot.dump());
      } catch (const std::exception& e) {
        error = e.what();
        std::fprintf(stderr, "lumora: store write failed: %s\n", e.what());
      }
    }
    std::lock_guard lock(data_mutex_);
    // On failure written_ stays behind, so the next persist writes again; waiters up to this
    // version still receive the error.
    if (!error && version > written_) written_ = version;
    auto it = waiters_.begin();
    while (it != waiters_.end()) {
      // Waiters tagged with a later version stay for the flush that their own persist posted.
      if (it->first <= version) {
        finished.push_back(std::move(it->second));
        it = waiters_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // The callbacks run after both locks are released, so a callback may call back into the store.
  for (auto& done : finished) done(error);
}

StoreManager::StoreManager(fs::path dir, runtime::TaskRunner& runner) : dir_(std::move(dir)), runner_(runner) {
  // The cleanup runs once, before this manager writes anything.
  remove_interrupted_writes(dir_);
}

std::uint64_t StoreManager::load(const std::string& name, const Json& defaults) {
  if (const auto error = store_name_error(name)) throw std::invalid_argument(*error);
  {
    std::lock_guard lock(mutex_);
    // A name that is already loaded returns its id without touching the disk, and the defaults
    // given in this call are ignored.
    if (const auto it = by_name_.find(name); it != by_name_.end()) return it->second;
  }
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) {
    std::fprintf(stderr, "lumora: cannot create the store folder %s: %s\n", dir_.c_str(), ec.message().c_str());
    throw std::system_error(ec, "cannot create the data folder");
  }
  // The folder's permissions are set to the owner only; a failure here is ignored.
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::replace, ec);

  auto file = std::make_shared<StoreFile>(dir_ / name, defaults);
  // The file is loaded outside mutex_, so slow disk access does not block lookups of other stores.
  file->load();
  std::lock_guard lock(mutex_);
  // Two loads of the same name may race; the first one registered wins.
  if (const auto it = by_name_.find(name); it != by_name_.end()) return it->second;
  // Ids start at 1 and only go up.
  const std::uint64_t rid = next_rid_++;
  by_name_[name] = rid;
  by_rid_[rid] = std::move(file);
  return rid;
}

std::optional<std::uint64_t> StoreManager::find_by_name(const std::string& name) const {
  std::lock_guard lock(mutex_);
  const auto it = by_name_.find(name);
  if (it == by_name_.end()) return std::nullopt;
  return it->second;
}

std::shared_ptr<StoreFile> StoreManager::get(std::uint64_t rid) const {
  std::lock_guard lock(mutex_);
  const auto it = by_rid_.find(rid);
  return it == by_rid_.end() ? nullptr : it->second;
}

void StoreManager::reload(std::uint64_t rid) {
  auto file = get(rid);
  if (!file) throw std::invalid_argument("store resource " + std::to_string(rid) + " not found");
  file->load();
}

}  // namespace lumora::store
