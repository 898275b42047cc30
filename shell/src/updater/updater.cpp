/*
 * Tracks updates offered by the release manifest and carries each one from check through signed
 * download to install. check parses the running version, fetches and parses the manifest, and when
 * the offer is newer stores a Pending record under a fresh numeric handle (rid) that the page
 * sends back later. download, install and download_and_install look that record up by rid and hold
 * its own work mutex for the whole step, while mutex_ guards only the handle map and counter.
 * install refuses until a download has passed signature verification and set verified.
 */
#include "updater/updater.h"

#include <glib.h>

#include <cstdlib>

#include "updater/https_fetch.h"
#include "updater/update_error.h"

namespace lumora::updater {

namespace {
// 1 << 20 is 1,048,576 bytes, the size cap handed to https_get for the manifest body.
constexpr std::uint64_t kManifestMaxBytes = 1 << 20;
}  // namespace

// Shared ownership lets a step keep using the record after find has released mutex_.
struct Updater::Pending {
  std::mutex work;  // one download or install of this update at a time
  std::string version;
  PlatformEntry entry;
  std::filesystem::path directory;  // private temp folder of the download
  std::filesystem::path file;
  // Set only at the end of a download whose signature checked out, and cleared at the start of
  // every new attempt.
  bool verified = false;

  // Runs when the last owner lets go and deletes the download folder together with its file;
  // errors are swallowed because a destructor must not throw.
  ~Pending() {
    if (!directory.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(directory, ignored);
    }
  }
};

Updater::Updater(UpdaterConfig config, std::shared_ptr<Installer> installer)
    : config_(std::move(config)), installer_(std::move(installer)) {}

Updater::~Updater() = default;

std::optional<nlohmann::json> Updater::check() {
  const auto current = SemVer::parse(config_.current_version);
  // Fails before any network request, so a build with a malformed version string never contacts
  // the endpoint.
  if (!current) throw UpdateError("the running version " + config_.current_version + " is not a semantic version");

  std::string body;
  try {
    body = https_get(config_.endpoint, {"Lumora-Desktop/" + config_.current_version, config_.extra_ca_file,
                                         kManifestMaxBytes});
  } catch (const UpdateError& error) {
    // Transport details go only to the log; the page always gets the fixed kInvalidManifest text.
    g_log(kLogDomain, G_LOG_LEVEL_WARNING, "update manifest: %s", error.what());
    throw UpdateError(std::string(kInvalidManifest));
  }
  Manifest manifest = parse_manifest(body);

  // Example: running 1.4.0 with an offered 1.3.9 gives a negative order, which is logged and
  // ignored. An offered 1.4.0 gives zero and returns quietly, and 1.5.0 gives a positive order and
  // goes on.
  const int order = compare(manifest.semver, *current);
  if (order < 0) {
    g_log(kLogDomain, G_LOG_LEVEL_WARNING, "update manifest offers %s, older than the running %s: ignored",
          manifest.version.c_str(), config_.current_version.c_str());
    return std::nullopt;
  }
  if (order == 0) return std::nullopt;

  const PlatformEntry& entry = select_platform(manifest, config_.target, config_.installer_kind);
  auto pending = std::make_shared<Pending>();
  pending->version = manifest.version;
  pending->entry = entry;
  // Handles start at 1 and only grow, so two checks that find the same version yield two different
  // rids, each with its own record.
  std::uint64_t rid = 0;
  {
    std::lock_guard lock(mutex_);
    rid = next_rid_++;
    pending_.emplace(rid, pending);
  }
  // date and body become JSON null when the manifest leaves them out, so the page always sees all
  // six keys.
  return nlohmann::json{{"rid", rid},
                        {"currentVersion", config_.current_version},
                        {"version", manifest.version},
                        {"date", manifest.pub_date ? nlohmann::json(*manifest.pub_date) : nlohmann::json(nullptr)},
                        {"body", manifest.notes ? nlohmann::json(*manifest.notes) : nlohmann::json(nullptr)},
                        {"rawJson", manifest.raw}};
}

// Hands back a copy of the shared pointer, keeping the record alive after the lock is released. An
// unknown rid throws UpdateError.
std::shared_ptr<Updater::Pending> Updater::find(std::uint64_t rid) {
  std::lock_guard lock(mutex_);
  const auto it = pending_.find(rid);
  if (it == pending_.end()) throw UpdateError("no update with handle " + std::to_string(rid));
  return it->second;
}

// Caller must hold pending.work. Key and signature problems throw before the folder is created or
// any bytes are fetched.
void Updater::download_locked(Pending& pending) {
  // Parse key and signature first: with either missing or broken nothing is fetched.
  const MinisignPublicKey key = parse_public_key_base64(config_.pubkey_base64);
  if (pending.entry.signature.empty()) throw UpdateError("the update has no signature");
  std::string signature_text;
  try {
    signature_text = decode_base64(pending.entry.signature);
  } catch (const UpdateError&) {
    throw UpdateError("the update signature is malformed");
  }
  const MinisignSignature signature = parse_signature(signature_text);

  // Only the first attempt creates the folder; mkdtemp fills in the XXXXXX in place, and later
  // retries reuse the same folder and file name.
  if (pending.directory.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumora-update-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw UpdateError("the update could not be saved");
    pending.directory = pattern;
  }
  // Cleared before fetching, so a failed retry leaves an earlier good download marked unverified
  // and install refuses it.
  pending.verified = false;
  pending.file = pending.directory / "update.bin";
  try {
    https_download(pending.entry.url, pending.file,
                   {"Lumora-Desktop/" + config_.current_version, config_.extra_ca_file, config_.max_download_bytes});
    verify_file(pending.file, signature, key);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(pending.file, ignored);
    throw;
  }
  pending.verified = true;
}

void Updater::download(std::uint64_t rid) {
  const auto pending = find(rid);
  std::lock_guard lock(pending->work);
  download_locked(*pending);
}

void Updater::install(std::uint64_t rid) {
  const auto pending = find(rid);
  std::lock_guard lock(pending->work);
  // A failed or missing download leaves verified false, and this step throws before the installer
  // is reached.
  if (!pending->verified) throw UpdateError("the update has not been downloaded and verified");
  installer_->install(pending->file);
}

// Download, verification and install all happen under one hold of the work mutex, so no other call
// on the same rid can run between them.
void Updater::download_and_install(std::uint64_t rid) {
  const auto pending = find(rid);
  std::lock_guard lock(pending->work);
  download_locked(*pending);
  installer_->install(pending->file);
}

}  // namespace lumora::updater
