/*
 * Runs a tool through the shell and reads its standard output to the end before taking the exit
 * status; -1 means no pipe or no normal exit.
 */
#include "support/toolrun.h"

#include <sys/wait.h>

#include <cstdio>

int RunTool(const std::string& tool, const std::string& arguments, std::string* output) {
  const std::string command = std::string(HM_TOOLS_DIR) + "/" + tool + " " + arguments;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    if (output) output->append(buffer, got);
  }
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
