// Checks a staged assets folder the way the game will read it.
//   datacheck FOLDER      prints one line per problem; exits 1 when there is any
//   datacheck --required  lists the files the program reads by name, each as "kind name" (file, picture
//                         or animation; pictures and animations without their extension)
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "datacheck.h"
#include "programfiles.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--required") == 0) {
    for (const TProgramFile& file : ProgramFiles())
      std::printf("%s %s\n", KindName(file.kind), file.name.c_str());
    return 0;
  }
  struct stat info;
  if (argc != 2 || stat(argv[1], &info) != 0 || !S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "usage: datacheck ASSETS_FOLDER\n       datacheck --required\n");
    return 2;
  }
  TDataCheck data(argv[1]);
  for (const auto& check : MakeChecks()) check->Run(data);
  if (data.ProblemCount() > 0) {
    std::printf("datacheck: %d problem(s) in %s\n", data.ProblemCount(), argv[1]);
    return 1;
  }
  std::printf("datacheck: %zu files in %s, no problems\n", data.Names().size(), argv[1]);
  return 0;
}
