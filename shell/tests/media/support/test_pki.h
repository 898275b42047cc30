#pragma once
// A throw-away certificate authority and a server certificate for the given
// host names (plus 127.0.0.1), made with the openssl command in a temp folder.

#include <filesystem>
#include <string>
#include <vector>

namespace lumora::testing {

class TestPki {
 public:
  explicit TestPki(const std::vector<std::string>& dns_names);
  ~TestPki();
  TestPki(const TestPki&) = delete;
  TestPki& operator=(const TestPki&) = delete;

  [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }
  [[nodiscard]] std::filesystem::path ca_file() const { return dir_ / "ca.pem"; }
  [[nodiscard]] std::filesystem::path cert_file() const { return dir_ / "server.pem"; }
  [[nodiscard]] std::filesystem::path key_file() const { return dir_ / "server.key"; }
  // A second authority that signed nothing the server uses.
  [[nodiscard]] std::filesystem::path unrelated_ca_file() const { return dir_ / "other-ca.pem"; }

 private:
  std::filesystem::path dir_;
};

// Runs a shell command line; throws with the command on a non-zero status.
void run_command(const std::string& command);

// A fresh private folder under the system temp folder.
std::filesystem::path make_temp_dir(const std::string& prefix);

}  // namespace lumora::testing
