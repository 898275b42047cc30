/*
 * Creates two minisign key pairs, "trusted" and "other", in a fresh temp folder, and signs files
 * with either of them on demand. Each signing returns the text of the signature file, and the
 * folder is removed on destruction.
 */
#pragma once
// Keys and signatures made by the minisign command in a temp folder.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "test_pki.h"

namespace lumora::testing {

class MinisignKeys {
 public:
  MinisignKeys() : dir_(make_temp_dir("lumora-minisign")) {
    // -W makes keys without a password, so later signing never prompts.
    generate("trusted");
    generate("other");
  }
  ~MinisignKeys() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  MinisignKeys(const MinisignKeys&) = delete;
  MinisignKeys& operator=(const MinisignKeys&) = delete;

  [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }
  [[nodiscard]] std::string public_key_file(const std::string& key) const { return read(dir_ / (key + ".pub")); }

  // Writes `content` to `name` and returns the text of its .minisig.
  std::string sign(const std::string& name, const std::string& content, const std::string& key = "trusted",
                   bool legacy = false) const {
    const auto file = dir_ / name;
    // The temporary stream is flushed and closed at the end of this statement, before minisign
    // reads the file.
    std::ofstream(file, std::ios::binary) << content;
    // -l asks for a legacy signature; -t sets the trusted comment, which the tests later tamper
    // with.
    run_command("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + (dir_ / (key + ".key")).string() + " -m " +
                file.string() + " -x " + file.string() + ".minisig -t 'lumora release'");
    return read(file.string() + ".minisig");
  }

  static std::string read(const std::filesystem::path& file) {
    // A missing file reads as empty text.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  void generate(const std::string& key) {
    run_command("minisign -G -W -p " + (dir_ / (key + ".pub")).string() + " -s " + (dir_ / (key + ".key")).string());
  }

  std::filesystem::path dir_;
};

}  // namespace lumora::testing
