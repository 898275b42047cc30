// The updater against a loopback HTTPS update server, with signatures made by
// the minisign tool and a fake installer that records what it was given.
#include <glib.h>
#include <sodium.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "https_server.h"
#include "minisign_fixture.h"
#include "updater/installer.h"
#include "updater/manifest.h"
#include "updater/update_error.h"
#include "updater/updater.h"
#include "updater/updater_commands.h"

namespace lumora::updater {
namespace {

using testing::HttpsServer;
using testing::MinisignKeys;

// Stands in for the real installer: it replaces nothing and only appends the contents of the file
// it is given, so a test can compare those contents with the payload it served. The mutex lets
// install run on a different thread from the one calling installed(), and installed() returns a
// copy taken under the lock.
class RecordingInstaller final : public Installer {
 public:
  void install(const std::filesystem::path& verified_file) override {
    std::lock_guard lock(mutex_);
    installed_.push_back(MinisignKeys::read(verified_file));
  }
  std::vector<std::string> installed() {
    std::lock_guard lock(mutex_);
    return installed_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> installed_;
};

// sodium_base64_ENCODED_LEN counts the terminating NUL, so the buffer is filled by
// sodium_bin2base64 and then cut at that NUL; an empty input yields an empty string.
std::string base64(const std::string& text) {
  std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.find('\0'));
  return out;
}

// The keys, the test certificate authority and the HTTPS server are built once for the whole suite
// and shared by every test. Because the server keeps every path it was given, each served path is
// made unique with counter_.
class UpdaterHttps : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keys_ = new MinisignKeys();
    pki_ = new testing::TestPki({"localhost"});
    server_ = new HttpsServer(*pki_);
  }
  static void TearDownTestSuite() {
    delete server_;
    delete pki_;
    delete keys_;
  }

  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(server_->port()) + path; }

  // Serves `payload` at `path` and answers the platform entry pointing at it.
  nlohmann::json entry(const std::string& path, const std::string& payload, const std::string& key = "trusted",
                       bool legacy = false) const {
    // The served payload and the signature come from the same bytes, so a test that later
    // overwrites this path produces a mismatch.
    server_->put(path, payload);
    // counter_ gives every signature a distinct name, and the minisign signature text is
    // base64-encoded because that is the form the manifest's signature field carries. The key name
    // selects the signing key, and legacy is passed through to sign.
    return {{"url", url(path)}, {"signature", base64(keys_->sign("signed" + std::to_string(++counter_), payload, key, legacy))}};
  }

  // Serves the manifest at a fresh endpoint and returns an updater for it.
  Updater& updater_for(const std::string& manifest, std::uint64_t max_bytes = 1 << 20) {
    // A fresh path per call ensures this updater fetches this manifest and not one served for an
    // earlier case at the same server.
    const std::string path = "/latest-" + std::to_string(++counter_) + ".json";
    server_->put(path, manifest, "application/json");
    // The updater trusts the "trusted" key, reports 0.1.0 as the current version and is set up for
    // the linux-x86_64 target with the appimage kind. Replacing updater_ destroys the previous
    // Updater, while installer_ is shared, so installs recorded by earlier updaters in the same
    // test remain visible.
    updater_ = std::make_unique<Updater>(UpdaterConfig{url(path), base64(keys_->public_key_file("trusted")), "0.1.0",
                                                       "linux-x86_64", "appimage", pki_->ca_file().string(), max_bytes},
                                         installer_);
    return *updater_;
  }

  // Returns an empty string when the action succeeds and the message of an UpdateError otherwise;
  // any other exception escapes and fails the test.
  static std::string error_of(const std::function<void()>& action) {
    try {
      action();
      return "";
    } catch (const UpdateError& error) {
      return error.what();
    }
  }

  // A new fixture object is made for each test, so every test starts with an installer that has
  // recorded nothing.
  std::shared_ptr<RecordingInstaller> installer_ = std::make_shared<RecordingInstaller>();
  std::unique_ptr<Updater> updater_;
  // Shared by all tests and never reset, which keeps paths and signature names unique across the
  // whole suite.
  static inline int counter_ = 0;
  static inline MinisignKeys* keys_ = nullptr;
  static inline testing::TestPki* pki_ = nullptr;
  static inline HttpsServer* server_ = nullptr;
};

TEST_F(UpdaterHttps, NewerReleaseIsDownloadedVerifiedAndInstalled) {
  const nlohmann::json manifest = {{"version", "0.2.0"},
                                   {"notes", "Sửa lỗi phát video"},
                                   {"pub_date", "2025-06-01T08:00:00Z"},
                                   {"platforms", {{"linux-x86_64", entry("/app-0.2.0.AppImage", "new build 0.2.0")}}}};
  Updater& updater = updater_for(manifest.dump());
  const auto record = updater.check();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ((*record)["currentVersion"], "0.1.0");
  EXPECT_EQ((*record)["version"], "0.2.0");
  EXPECT_EQ((*record)["date"], "2025-06-01T08:00:00Z");
  EXPECT_EQ((*record)["body"], "Sửa lỗi phát video");
  // The record carries the whole manifest as parsed, in addition to the selected fields.
  EXPECT_EQ((*record)["rawJson"], manifest);

  // The rid from check is the handle that the later install and download calls refer to.
  const auto rid = (*record)["rid"].get<std::uint64_t>();
  // Installing a checked release that has not been downloaded must fail and must not reach the
  // installer.
  EXPECT_NE(error_of([&] { updater.install(rid); }), "") << "install before download";
  EXPECT_TRUE(installer_->installed().empty());
  updater.download_and_install(rid);
  EXPECT_EQ(installer_->installed(), std::vector<std::string>{"new build 0.2.0"});
}

// Both the plain target key and the target-plus-kind key are present, and only the appimage
// payload may be installed, so the more specific entry wins. Its signature is made in legacy mode,
// and download and install are called as separate steps.
TEST_F(UpdaterHttps, InstallerKindEntryIsPreferredAndLegacySignaturesWork) {
  const nlohmann::json manifest = {
      {"version", "0.1.1-rc.1"},
      {"platforms",
       {{"linux-x86_64", entry("/plain.bin", "plain target build")},
        {"linux-x86_64-appimage", entry("/appimage.bin", "appimage build", "trusted", true)},
        {"windows-x86_64-nsis", entry("/setup.exe", "windows build")}}}};
  Updater& updater = updater_for(manifest.dump());
  const auto record = updater.check();
  ASSERT_TRUE(record.has_value());
  const auto rid = (*record)["rid"].get<std::uint64_t>();
  updater.download(rid);
  updater.install(rid);
  EXPECT_EQ(installer_->installed(), std::vector<std::string>{"appimage build"});
}

TEST_F(UpdaterHttps, CurrentOrOlderReleasesAreNoUpdate) {
  struct Case {
    const char* version;
    bool logged;
  };
  // A version equal to the current one, even with build metadata, is no update and logs nothing.
  // Older versions, including a prerelease of 0.1.0, are also no update but must log one warning
  // each.
  for (const Case c : {Case{"0.1.0", false}, Case{"0.1.0+build.9", false}, Case{"0.0.9", true}, Case{"0.1.0-rc.9", true}}) {
    std::vector<std::string> warnings;
    // The lambda captures nothing, so it converts to a plain GLib log function; the vector reaches
    // it through the user-data pointer, and the handler is removed before the vector goes out of
    // scope.
    const guint id = g_log_set_handler(
        kLogDomain, G_LOG_LEVEL_WARNING,
        [](const gchar*, GLogLevelFlags, const gchar* message, gpointer list) {
          static_cast<std::vector<std::string>*>(list)->emplace_back(message);
        },
        &warnings);
    const nlohmann::json manifest = {{"version", c.version}, {"platforms", {{"linux-x86_64", entry("/old.bin", "old")}}}};
    EXPECT_FALSE(updater_for(manifest.dump()).check().has_value()) << c.version;
    g_log_remove_handler(kLogDomain, id);
    EXPECT_EQ(warnings.size(), c.logged ? 1U : 0U) << c.version;
  }
}

// Each body fails for a different reason: not JSON, not an object, a version that is missing,
// numeric or not semantic, platforms missing, an entry without a signature, or notes that are not
// a string. Every case must give exactly kInvalidManifest.
TEST_F(UpdaterHttps, ManifestsThatAreNotValidFailTheCheckWithTheFixedText) {
  const std::string signature = base64(keys_->sign("any.bin", "x"));
  const std::string platforms = R"("platforms":{"linux-x86_64":{"url":"https://127.0.0.1/x","signature":")" + signature + R"("}})";
  for (const std::string& body : {std::string("not json"), std::string("[]"), std::string("{") + platforms + "}",
                                  std::string(R"({"version":2,)") + platforms + "}",
                                  std::string(R"({"version":"two",)") + platforms + "}",
                                  std::string(R"({"version":"0.2.0"})"),
                                  std::string(R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":"https://x"}}})"),
                                  std::string(R"({"version":"0.2.0","notes":5,)") + platforms + "}"}) {
    Updater& updater = updater_for(body);
    EXPECT_EQ(error_of([&] { updater.check(); }), kInvalidManifest) << body;
  }
  // An endpoint that answers 404 fails the same way.
  updater_ = std::make_unique<Updater>(UpdaterConfig{url("/nowhere.json"), "", "0.1.0", "linux-x86_64", "appimage",
                                                     pki_->ca_file().string(), 1 << 20},
                                       installer_);
  EXPECT_EQ(error_of([&] { updater_->check(); }), kInvalidManifest);
}

// The manifest has neither linux-x86_64 nor linux-x86_64-appimage, and the error must name the
// appimage key that was looked up.
TEST_F(UpdaterHttps, MissingPlatformEntryFailsTheCheck) {
  const nlohmann::json manifest = {{"version", "0.2.0"},
                                   {"platforms", {{"windows-x86_64-nsis", entry("/w.exe", "w")}, {"linux-aarch64", entry("/a", "a")}}}};
  Updater& updater = updater_for(manifest.dump());
  const std::string error = error_of([&] { updater.check(); });
  EXPECT_NE(error.find("linux-x86_64-appimage"), std::string::npos) << error;
}

// In every case check succeeds, download_and_install fails with a message containing the expected
// text, and a later install also fails, so no failed download remains available to install. At the
// end the installer must have received nothing.
TEST_F(UpdaterHttps, BadSignaturesOrOversizedDownloadsNeverReachTheInstaller) {
  const std::string payload = "payload 0.3.0";
  nlohmann::json tampered = entry("/tampered.bin", payload);
  // Overwrites the served bytes after they were signed, so the signature no longer matches what is
  // downloaded.
  server_->put("/tampered.bin", payload + " plus an implant");
  nlohmann::json unsigned_entry = entry("/unsigned.bin", payload);
  unsigned_entry["signature"] = "";
  nlohmann::json garbage = entry("/garbage.bin", payload);
  garbage["signature"] = base64("untrusted comment: x\nAAAA\ntrusted comment: y\nBBBB\n");
  nlohmann::json not_base64 = entry("/notb64.bin", payload);
  not_base64["signature"] = "***";
  nlohmann::json truncated = entry("/truncated.bin", payload);
  // Keeps only the first 60 base64 characters, cutting the signature text short.
  truncated["signature"] = truncated["signature"].get<std::string>().substr(0, 60);

  struct Case {
    const char* name;
    nlohmann::json platform;
    std::uint64_t max_bytes;
    const char* error;
  };
  const Case cases[] = {
      {"tampered file", tampered, 1 << 20, "does not match"},
      {"other key", entry("/other.bin", payload, "other"), 1 << 20, "signed with key"},
      {"empty signature", unsigned_entry, 1 << 20, "no signature"},
      {"garbage signature", garbage, 1 << 20, "malformed"},
      {"signature not base64", not_base64, 1 << 20, "malformed"},
      {"truncated signature", truncated, 1 << 20, "malformed"},
      {"larger than the cap", entry("/big.bin", std::string(4096, 'b')), 1024, "limit"},
      {"missing download", {{"url", url("/gone.bin")}, {"signature", entry("/x.bin", "x")["signature"]}}, 1 << 20, "404"},
      {"plain http download", {{"url", "http://127.0.0.1:1/x"}, {"signature", entry("/y.bin", "y")["signature"]}}, 1 << 20,
       "download failed"},
  };
  for (const Case& c : cases) {
    const nlohmann::json manifest = {{"version", "0.3.0"}, {"platforms", {{"linux-x86_64", c.platform}}}};
    Updater& updater = updater_for(manifest.dump(), c.max_bytes);
    const auto record = updater.check();
    ASSERT_TRUE(record.has_value()) << c.name;
    const auto rid = (*record)["rid"].get<std::uint64_t>();
    const std::string error = error_of([&] { updater.download_and_install(rid); });
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": \"" << error << '"';
    EXPECT_NE(error_of([&] { updater.install(rid); }), "") << c.name;
  }
  EXPECT_TRUE(installer_->installed().empty());
}

TEST_F(UpdaterHttps, BridgeHandlersAnswerFromAWorkerThread) {
  const nlohmann::json manifest = {{"version", "1.0.0"}, {"platforms", {{"linux-x86_64", entry("/h.bin", "handler build")}}}};
  updater_for(manifest.dump());
  // The handlers need shared ownership, so the Updater is moved out of updater_, which is left
  // null.
  auto shared = std::shared_ptr<Updater>(updater_.release());
  std::map<std::string, bridge::Handler> handlers;
  for (auto& [name, handler] : updater_handlers(shared)) handlers.emplace(name, std::move(handler));
  ASSERT_EQ(handlers.size(), 4U);

  auto call = [&](const std::string& name, const bridge::Json& args) {
    std::promise<bridge::Outcome> promise;
    auto future = promise.get_future();
    // Each handler receives the arguments, a caller with window "main" and its origin, and a
    // completion callback; the future blocks until that callback runs, which may be on another
    // thread.
    handlers.at(name)(args, {"main", "app://localhost"}, [&promise](bridge::Outcome outcome) { promise.set_value(std::move(outcome)); });
    return future.get();
  };
  const auto checked = call("plugin:updater|check", bridge::Json::object());
  ASSERT_TRUE(checked.is_ok());
  const auto record = std::get<bridge::Json>(checked.value);
  EXPECT_EQ(record["version"], "1.0.0");

  // A missing rid, a rid given as a string, a negative rid and a rid no check returned must all be
  // refused.
  for (const auto& args : {bridge::Json::object(), bridge::Json{{"rid", "1"}}, bridge::Json{{"rid", -1}}, bridge::Json{{"rid", 999999}}}) {
    const auto outcome = call("plugin:updater|download_and_install", args);
    EXPECT_FALSE(outcome.is_ok()) << args.dump();
  }
  // The rid is passed back exactly as the check record carried it.
  const auto installed = call("plugin:updater|download_and_install", {{"rid", record["rid"]}});
  EXPECT_TRUE(installed.is_ok()) << (installed.is_ok() ? "" : std::get<std::string>(installed.value));
  EXPECT_EQ(installer_->installed(), std::vector<std::string>{"handler build"});
}

TEST(AppImageInstaller, ReplacesTheTargetWithAnExecutableCopy) {
  const auto dir = testing::make_temp_dir("lumora-install");
  const auto target = dir / "Lumora.AppImage";
  const auto update = dir / "downloaded.bin";
  std::ofstream(target) << "old";
  std::ofstream(update) << "new contents";
  // Starting from mode 0600 shows that install sets 0755 rather than keeping the old mode.
  chmod(target.c_str(), 0600);

  AppImageInstaller(target).install(update);
  EXPECT_EQ(MinisignKeys::read(target), "new contents");
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755U);
  // Only the target and the downloaded file may remain, so any staging file must have been
  // removed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}), 2)
      << "a staged file was left behind";

  // A target in a folder that does not exist leaves nothing behind and says so.
  EXPECT_THROW(AppImageInstaller(dir / "missing" / "app").install(update), UpdateError);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lumora::updater
