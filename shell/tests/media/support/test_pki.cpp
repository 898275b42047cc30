#include "test_pki.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace lumora::testing {

void run_command(const std::string& command) {
  // Output is discarded, so the thrown message carries only the command line.
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("command failed: " + command);
}

std::filesystem::path make_temp_dir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp fills in the XXXXXX inside the buffer and creates the folder, readable only by its
  // owner.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// A failing command throws out of the constructor, so the destructor does not run and the folder
// is left behind.
TestPki::TestPki(const std::vector<std::string>& dns_names) : dir_(make_temp_dir("lumora-pki")) {
  const std::string d = dir_.string();
  std::string san = "subjectAltName=IP:127.0.0.1";
  for (const auto& name : dns_names) san += ",DNS:" + name;
  {
    std::ofstream ext(dir_ / "server.ext");
    ext << "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n"
        << san << "\n";
  }
  const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  run_command("openssl req -x509 " + ec + " -keyout " + d + "/ca.key -out " + d + "/ca.pem -days 2 -subj /CN=LumoraTestCA");
  run_command("openssl req -x509 " + ec + " -keyout " + d + "/other-ca.key -out " + d +
              "/other-ca.pem -days 2 -subj /CN=UnrelatedCA");
  // The common name is the first DNS name, or localhost when none is given.
  run_command("openssl req " + ec + " -keyout " + d + "/server.key -out " + d + "/server.csr -subj /CN=" +
              (dns_names.empty() ? std::string("localhost") : dns_names.front()));
  // -CAcreateserial writes a serial file for the CA next to it in the same folder.
  run_command("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d + "/ca.key -CAcreateserial -out " +
              d + "/server.pem -days 2 -extfile " + d + "/server.ext");
}

TestPki::~TestPki() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

}  // namespace lumora::testing
