// The command line of every program of the project, run as a process in an
// empty folder: --help and --version answer on stdout with status 0 and write
// nothing (status 1 when stdout cannot take the answer); an unknown option is one line on stderr with status 2 and writes
// nothing; "--name=value" runs as "--name value" does; a bad value is refused
// with the option, the value and the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "lib/demo/demo_writer.h"
#include "lib/platform/i_window.h"
#include "tests/lib/image/temp_dir.h"
#include "tests/tools/tool_run.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Each run gets a folder of its own as the current one, and settings and home
// folders of its own; the streams are caught outside it, so that the folder
// shows exactly what the program wrote.
class ProgramRun {
 public:
  // stdoutTo: where stdout goes instead of the file that catches it.
  Outcome operator()(const std::string& program, const std::string& arguments, const char* stdoutTo = nullptr) {
    std::filesystem::remove_all(work.path());
    std::filesystem::create_directories(work.path());
    const std::string command = "cd " + fixture::quoted(work.path().string()) +
                                " && env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + fixture::quoted(home.path().string()) +
                                " XDG_CONFIG_HOME=" + fixture::quoted(home.file("config")) +
                                " XDG_PICTURES_DIR=" + fixture::quoted(home.file("pictures")) + " timeout 60 " +
                                fixture::quoted(program) + " " + arguments + " >" +
                                (stdoutTo != nullptr ? stdoutTo : fixture::quoted(streams.file("out"))) + " 2>" +
                                fixture::quoted(streams.file("err"));
    const int raw = std::system(command.c_str());
    return {raw == -1 ? -1 : (raw >> 8) & 0xFF, slurp(streams.file("out")), slurp(streams.file("err"))};
  }

  // What the last run left in its folder.
  std::vector<std::string> written() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work.path())) names.push_back(entry.path().filename());
    return names;
  }

  fixture::TempDir work, home, streams;
};

// The inputs that the joined-value runs read: the four textures and a short walk.
struct Inputs {
  fixture::TempDir dir;
  std::string textures = dir.file("textures");
  std::string walk = dir.file("walk.demo");
  std::string level = VANTOREL_LEVELS_DIR "/maze.level";
  std::string badLevel = dir.file("bad.level");

  Inputs() {
    std::ofstream(badLevel) << "vantorel-level 1\nstart = 1.5 1.5 0\ngrid\n111\n1.1\n1.1\n";
    const fixture::ToolResult made = fixture::runTool(VANTOREL_TEXTURES_TOOL, fixture::quoted(textures), dir);
    EXPECT_EQ(made.status, 0) << made.output;
    demo::DemoWriter writer;
    demo::DemoStart start;
    EXPECT_TRUE(writer.open(walk.c_str(), start));
    const demo::DemoMessage escape{platform::WM_KEYDOWN, 27, 1};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(writer.addFrame(16'000'000, 1, nullptr, 0));
    EXPECT_TRUE(writer.addFrame(16'000'000, 0, &escape, 1));
    EXPECT_TRUE(writer.close());
  }
};

struct Program {
  const char* name;
  const char* path;
  // A run with every value joined by '='; it must end with status 0 and, when
  // `product` is set, leave that file in the run's folder. (The textures
  // tool has no option with a value: its run takes the folder after "--".)
  const char* joined;
  const char* product;
  // A bad value and the whole line it must be refused with.
  const char* badValue;
  const char* refusal;
};

// In the arguments, TEX is the textures' folder and WALK the demo.
std::string filledIn(std::string arguments, const Inputs& inputs) {
  for (const auto& [word, value] : {std::pair<std::string, std::string>{"TEX", inputs.textures},
                                    {"WALK", inputs.walk},
                                    {"BADLEVEL", inputs.badLevel},
                                    {"LEVEL", inputs.level}}) {
    for (size_t at = arguments.find(word); at != std::string::npos; at = arguments.find(word, at + 1)) {
      arguments.replace(at, word.size(), fixture::quoted(value));
    }
  }
  return arguments;
}

const Program kPrograms[] = {
    {"vantorel", VANTOREL_PROGRAM, "--timedemo=WALK --headless --data=TEX", nullptr, "--data=",
     "vantorel: bad value '' for '--data': an empty name (see --help)\n"},
    {"vantorel-headless", VANTOREL_HEADLESS_PROGRAM, "--data=TEX --timedemo=WALK --headless", nullptr, "--record ''",
     "vantorel-headless: bad value '' for '--record': an empty name (see --help)\n"},
    {"vantorel-textures", VANTOREL_TEXTURES_TOOL, "-- made", "made", "''",
     "vantorel-textures: an empty folder name (see --help)\n"},
    {"vantorel-texcheck", VANTOREL_TEXCHECK_TOOL, "--ppm=ground.ppm TEX/ground.bmp", "ground.ppm", "--ppm= a.bmp",
     "vantorel-texcheck: bad value '' for '--ppm': an empty name (see --help)\n"},
    {"vantorel-levelcheck", VANTOREL_LEVELCHECK_TOOL, "--data=TEX LEVEL", nullptr, "--data=",
     "vantorel-levelcheck: bad value '' for '--data': an empty name (see --help)\n"},
    {"vantorel-shot", VANTOREL_SHOT_TOOL, "--size=64x48 --mip=1 --out=view.bmp", "view.bmp", "--mip=9",
     "vantorel-shot: bad value '9' for '--mip': not a whole number from 0 to 2 (see --help)\n"},
    {"vantorel-bench", VANTOREL_BENCH_TOOL, "--quick --textures=TEX --size=32x24 --case=0,0,1", nullptr,
     "--size=640x480junk",
     "vantorel-bench: bad value '640x480junk' for '--size': not WIDTHxHEIGHT with each side from 1 to 16384 "
     "(see --help)\n"},
    {"vantorel-demo-variant", VANTOREL_DEMO_VARIANT_TOOL, "WALK held.demo --size=320x240 --present=flip", "held.demo",
     "WALK out.demo --size 640x480junk --present copy",
     "vantorel-demo-variant: bad value '640x480junk' for '--size': not one of the six display modes (see --help)\n"},
};

TEST(ProgramCommandLines, HelpAndVersionAnswerOnStdoutAndWriteNothing) {
  ProgramRun run;
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    for (const char* argument : {"--help", "-h"}) {
      const Outcome help = run(program.path, argument);
      EXPECT_EQ(help.status, 0);
      EXPECT_EQ(help.out.rfind(std::string("usage: ") + program.name + " ", 0), 0u) << help.out;
      EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
      EXPECT_EQ(help.err, "");
      EXPECT_TRUE(run.written().empty()) << argument << " wrote " << run.written()[0];
    }
    const Outcome version = run(program.path, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(std::regex_match(version.out, std::regex(std::string(program.name) + " [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;
    EXPECT_EQ(version.err, "");
    EXPECT_TRUE(run.written().empty()) << "--version wrote " << run.written()[0];

    // An answer that cannot be written is not a success.
    const Outcome lost = run(program.path, "--help", "/dev/full");
    EXPECT_EQ(lost.status, 1);
    EXPECT_EQ(lost.err, std::string(program.name) + ": cannot write to standard output\n");
  }
}

TEST(ProgramCommandLines, AnUnknownOptionIsOneLineAndStatusTwo) {
  ProgramRun run;
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    for (const char* argument : {"--no-such-option", "--no-such-option=1", "-q"}) {
      const Outcome refused = run(program.path, argument);
      const std::string name = std::string(argument).substr(0, std::string(argument).find('='));
      EXPECT_EQ(refused.status, 2) << argument;
      EXPECT_EQ(refused.out, "") << argument;
      EXPECT_EQ(refused.err, std::string(program.name) + ": unknown option '" + name + "' (see --help)\n");
      EXPECT_TRUE(run.written().empty()) << argument << " wrote " << run.written()[0];
    }
  }
}

TEST(ProgramCommandLines, JoinedValuesRunAndBadValuesAreRefusedWithTheReason) {
  Inputs inputs;
  ProgramRun run;
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const Outcome good = run(program.path, filledIn(program.joined, inputs));
    EXPECT_EQ(good.status, 0) << good.err;
    if (program.product != nullptr) {
      EXPECT_TRUE(std::filesystem::exists(run.work.file(program.product))) << program.joined;
    }

    const Outcome bad = run(program.path, filledIn(program.badValue, inputs));
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, program.refusal);
    EXPECT_TRUE(run.written().empty()) << program.badValue << " wrote " << run.written()[0];
  }
}

}  // namespace

// A level that cannot be walked, given to any program that takes one: one
// line naming the file, its line and column, and status 1; nothing written.
TEST(ProgramCommandLines, AFaultyLevelIsOneLineWithItsPlaceAndStatusOne) {
  const Inputs inputs;
  const std::string fault = inputs.badLevel + ":6:2: open cell on the border (row 2, column 1): every border cell "
                                              "must be a wall\n";
  const struct {
    const char* path;
    const char* arguments;
    std::string out;
    std::string err;
  } cases[] = {
      {VANTOREL_PROGRAM, "--level BADLEVEL", "", "vantorel: " + fault},
      {VANTOREL_PROGRAM, "BADLEVEL", "", "vantorel: " + fault},
      {VANTOREL_SHOT_TOOL, "--level=BADLEVEL --out=view.bmp", "", "vantorel-shot: " + fault},
      {VANTOREL_BENCH_TOOL, "--quick --textures=TEX --level=BADLEVEL", "", "vantorel-bench: " + fault},
      {VANTOREL_LEVELCHECK_TOOL, "--data=TEX BADLEVEL", fault, ""},
  };
  ProgramRun run;
  for (const auto& c : cases) {
    const std::string arguments = filledIn(c.arguments, inputs);
    SCOPED_TRACE(arguments);
    const Outcome outcome = run(c.path, arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_TRUE(run.written().empty());
  }
}
