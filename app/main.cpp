// The process entry: reads the command line, answers --help and --version,
// refuses a bad command line before any window opens, chooses the folder the
// textures are read from, and otherwise hands over to the program's entry with
// this process's instance handle.
#include <cstdio>
#include <string>

#include "app/data_folder.h"
#include "app/entry.h"
#include "app/options.h"

int main(int argc, char** argv) {
  ProgramOptions options;
  std::string problem;
  if (!parseProgramOptions(argc, argv, options, problem)) {
    std::fprintf(stderr, "vantorel: %s\n%s", problem.c_str(), programUsage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(programUsage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(programVersion().c_str(), stdout);
    return 0;
  }
  useDataFolder(options.dataFolder);
  return WinMain(platform::currentInstance(), nullptr, "", 1);
}
