#pragma once
// Starting the application again after an update has replaced its file.

#include <filesystem>
#include <string>
#include <vector>

namespace lumora::process {

// The file this process runs from: the AppImage when started from one
// ($APPIMAGE, set by its runtime), else the executable. Resolve it at start:
// once an update has renamed a new file over it, /proc/self/exe names the old,
// deleted file, and executing that link starts the old version again.
// Throws std::filesystem::filesystem_error when the executable is unknown.
std::filesystem::path running_application();

// Replaces this process with `application` run with `args` (args[0] included).
// Returns only when that fails, with the reason.
std::string exec_application(const std::filesystem::path& application, const std::vector<std::string>& args);

}  // namespace lumora::process
