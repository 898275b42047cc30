/*
 * Swaps a single-file application for a downloaded one: install copies the verified file into a
 * temporary file beside the target, makes it executable, syncs it and renames it over the target.
 * fail builds its message from errno, so it must run directly after the failing call. Fd closes
 * its descriptor when it leaves scope, on every exit path including throws.
 */
#include "updater/installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "updater/update_error.h"

namespace lumora::updater {

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw UpdateError("the update could not be installed: " + what + " (" + std::strerror(errno) + ")");
}

struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int value) : fd(value) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

AppImageInstaller::AppImageInstaller(std::filesystem::path target) : target_(std::move(target)) {}

std::filesystem::path AppImageInstaller::running_application() {
  // Only an absolute APPIMAGE path is accepted; otherwise the executable's own link in /proc is
  // read.
  if (const char* appimage = std::getenv("APPIMAGE"); appimage != nullptr && appimage[0] == '/') return appimage;
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw UpdateError("the update could not be installed: the running executable is unknown");
  return path;
}

void AppImageInstaller::install(const std::filesystem::path& verified_file) {
  // The new file is written next to the target so that the rename stays on one file system.
  std::string staged = (target_.parent_path() / ("." + target_.filename().string() + ".update-XXXXXX")).string();
  // mkstemp replaces the trailing XXXXXX in place, so it needs a writable, null-terminated buffer.
  std::vector<char> name(staged.begin(), staged.end());
  name.push_back('\0');
  Fd out(mkstemp(name.data()));
  if (out.fd < 0) fail("cannot create a file next to " + target_.string());
  const std::string staged_path(name.data());
  bool renamed = false;
  try {
    Fd in(open(verified_file.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) fail("cannot read the downloaded file");
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const ssize_t n = read(in.fd, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail("cannot read the downloaded file");
      if (n == 0) break;
      // write may store fewer bytes than asked; the loop retries the remainder, and on EINTR the
      // same remainder, until all n bytes are written.
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = write(out.fd, buffer.data() + done, static_cast<size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) fail("cannot write the new file");
        done += w;
      }
    }
    if (fchmod(out.fd, 0755) != 0) fail("cannot make the new file executable");
    // Syncing before the rename keeps the target name from ever pointing at data not yet on disk.
    if (fsync(out.fd) != 0) fail("cannot write the new file");
    if (rename(staged_path.c_str(), target_.c_str()) != 0) fail("cannot replace " + target_.string());
    renamed = true;
  } catch (...) {
    // Any failure up to the rename removes the staged file, then the original exception
    // propagates.
    if (!renamed) unlink(staged_path.c_str());
    throw;
  }
}

}  // namespace lumora::updater
