#pragma once
// Runs a downloaded, already verified update.

#include <filesystem>

namespace lumora::updater {

class Installer {
 public:
  virtual ~Installer() = default;
  // Throws UpdateError when the update could not be put in place.
  virtual void install(const std::filesystem::path& verified_file) = 0;
};

// Replaces a single-file application (an AppImage, or the bare executable) in
// one atomic rename, so a crash mid-way leaves the old or the new file, never
// half of one.
class AppImageInstaller final : public Installer {
 public:
  explicit AppImageInstaller(std::filesystem::path target);
  void install(const std::filesystem::path& verified_file) override;

  // The AppImage file when running from one ($APPIMAGE, set by its runtime),
  // else the running executable.
  static std::filesystem::path running_application();

 private:
  std::filesystem::path target_;
};

}  // namespace lumora::updater
