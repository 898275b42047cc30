// Stands in for the shell in the restart test: says which file runs, waits for
// the word, then restarts the way the shell does after an update.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/process/relaunch.h"

int main(int argc, char** argv) {
  const auto application = lumora::process::running_application();
  std::printf("old %d\n", static_cast<int>(::getpid()));
  std::fflush(stdout);
  char line[64];
  if (std::fgets(line, sizeof line, stdin) == nullptr) return 0;
  const std::vector<std::string> args(argv, argv + argc);
  std::fprintf(stderr, "%s\n", lumora::process::exec_application(application, args).c_str());
  return 1;
}
