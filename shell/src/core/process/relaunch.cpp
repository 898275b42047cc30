/*
 * Finds the file this process runs from and replaces the running process with a new run of that
 * file, for a restart.
 */
#include "core/process/relaunch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lumora::process {

std::filesystem::path running_application() {
  // Only an absolute $APPIMAGE is used; a relative or empty value falls back to the executable
  // link.
  if (const char* appimage = std::getenv("APPIMAGE"); appimage != nullptr && appimage[0] == '/') return appimage;
  return std::filesystem::read_symlink("/proc/self/exe");
}

std::string exec_application(const std::filesystem::path& application, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(application.c_str(), argv.data());
  // execv returns only when it fails, so errno here holds the reason.
  return "cannot start " + application.string() + ": " + std::strerror(errno);
}

}  // namespace lumora::process
