#pragma once
// Small JSON key/value stores, one object per file in the per-user data
// folder. Reads are served from memory; every change is written back with an
// atomic replace on the task runner, one write at a time per file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/runtime/task_runner.h"

namespace lumora::store {

using Json = nlohmann::json;

// Longest store name in bytes. File names may have 255 bytes; the store also
// writes "<name>.tmp-<pid>-<n>" and "<name>.corrupt-<time>-<n>" next to the
// file, which must fit too.
inline constexpr std::size_t kMaxStoreNameBytes = 200;

// A store name from the page is a bare file name ending in ".json": no
// directory parts, so a page can never reach outside the data folder.
bool is_valid_store_name(std::string_view name);

// Why `name` cannot be a store name, in words for the page, or nothing.
std::optional<std::string> store_name_error(std::string_view name);

// Removes the temporary files of writes that never finished ("<name>.json.tmp-…"
// left by a process that died mid-write) from `dir`. Files of a writer that is
// still running are kept. Returns how many were removed.
std::size_t remove_interrupted_writes(const std::filesystem::path& dir);

// $XDG_DATA_HOME/<application id>, else ~/.local/share/<application id>.
std::filesystem::path default_data_dir(std::string_view application_id);

// Writes `content` to a temporary file next to `path`, syncs it, renames it
// over `path` and syncs the directory: readers see the old or the new file,
// never a torn one, even if the process dies half-way. Throws std::system_error
// whose text names the file but not its folder: errors reach the page.
void write_file_atomically(const std::filesystem::path& path, std::string_view content);

// Called with nothing on success or the error text.
using Done = std::function<void(std::optional<std::string> error)>;

class StoreFile : public std::enable_shared_from_this<StoreFile> {
 public:
  StoreFile(std::filesystem::path path, Json defaults);

  // Reads the file. A missing file starts from the defaults and is created; a
  // file that is not a JSON object is moved aside and the store starts empty.
  // Throws std::system_error when the file cannot be read or created.
  void load();

  [[nodiscard]] std::optional<Json> get(const std::string& key) const;
  void set(const std::string& key, Json value);
  [[nodiscard]] bool has(const std::string& key) const;
  bool erase(const std::string& key);
  void clear();
  void reset();  // back to the defaults given at load
  [[nodiscard]] std::vector<std::string> keys() const;
  [[nodiscard]] Json values() const;
  [[nodiscard]] Json entries() const;
  [[nodiscard]] std::size_t size() const;

  // Queues a write of the current contents; `done` runs once a write that
  // includes every change made before this call has finished (or failed).
  void persist(runtime::TaskRunner& runner, Done done);

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  void flush();
  void changed();  // caller holds data_mutex_

  const std::filesystem::path path_;
  const Json defaults_;

  mutable std::mutex data_mutex_;
  Json data_ = Json::object();
  std::uint64_t version_ = 0;
  std::uint64_t written_ = 0;
  bool flush_pending_ = false;
  std::vector<std::pair<std::uint64_t, Done>> waiters_;

  std::mutex file_mutex_;  // one writer per file; held across snapshot + write
};

// Open stores of the process, addressed by the resource id handed to the page.
class StoreManager {
 public:
  // Clears what interrupted writes left in `dir` (remove_interrupted_writes).
  StoreManager(std::filesystem::path dir, runtime::TaskRunner& runner);

  // Loads (or returns the already loaded) store `name`. Throws
  // std::invalid_argument for a bad name, std::system_error for I/O failures.
  std::uint64_t load(const std::string& name, const Json& defaults);
  [[nodiscard]] std::optional<std::uint64_t> find_by_name(const std::string& name) const;
  [[nodiscard]] std::shared_ptr<StoreFile> get(std::uint64_t rid) const;
  // Re-reads the file from disk.
  void reload(std::uint64_t rid);

  [[nodiscard]] runtime::TaskRunner& runner() const { return runner_; }
  [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }

 private:
  const std::filesystem::path dir_;
  runtime::TaskRunner& runner_;
  mutable std::mutex mutex_;
  std::uint64_t next_rid_ = 1;
  std::map<std::string, std::uint64_t> by_name_;
  std::map<std::uint64_t, std::shared_ptr<StoreFile>> by_rid_;
};

}  // namespace lumora::store
