// A restart after an update: the installer renames the new file over the
// running executable, and the restart must start that new file with the same
// arguments, not the old one the process was loaded from.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "test_pki.h"
#include "updater/installer.h"

namespace lumora::updater {
namespace {

namespace fs = std::filesystem;

struct Child {
  pid_t pid = -1;
  FILE* in = nullptr;   // the child's standard input
  FILE* out = nullptr;  // the child's standard output
};

Child spawn(const fs::path& program, const std::string& argument) {
  int to_child[2];
  int from_child[2];
  if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_child[0], STDIN_FILENO);
    ::dup2(from_child[1], STDOUT_FILENO);
    ::close(to_child[0]);
    ::close(to_child[1]);
    ::close(from_child[0]);
    ::close(from_child[1]);
    ::unsetenv("APPIMAGE");
    ::execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  return {pid, ::fdopen(to_child[1], "w"), ::fdopen(from_child[0], "r")};
}

std::string next_line(FILE* out) {
  char line[256];
  if (std::fgets(line, sizeof line, out) == nullptr) return "<end of output>";
  std::string text(line);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

TEST(RestartAfterUpdate, StartsTheInstalledFileWithTheSameArguments) {
  const fs::path dir = testing::make_temp_dir("lumora-restart");
  const fs::path app = dir / "lumora";
  fs::copy_file(LUMORA_RESTART_PROBE, app);
  ::chmod(app.c_str(), 0755);
  // The new version: it says that it runs, in which process and with which arguments.
  const fs::path update = dir / "downloaded.bin";
  std::ofstream(update) << "#!/bin/sh\necho \"new $$ $*\"\n";

  Child child = spawn(app, "--automation");
  ASSERT_GT(child.pid, 0);
  const std::string pid = std::to_string(child.pid);
  EXPECT_EQ(next_line(child.out), "old " + pid);

  AppImageInstaller(app).install(update);
  std::fputs("restart\n", child.in);
  std::fflush(child.in);
  EXPECT_EQ(next_line(child.out), "new " + pid + " --automation") << "the restart ran the file the process was loaded from";

  std::fclose(child.in);
  std::fclose(child.out);
  int status = 0;
  ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lumora::updater
