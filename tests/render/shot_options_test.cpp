// The command line of the frame tool: defaults, every option, and the bad
// values it must refuse rather than truncate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/shot/shot_options.h"

namespace {

bool parse(std::vector<const char*> args, shot::Options& options, std::string& problem) {
  args.insert(args.begin(), "vantorel-shot");
  return shot::parseOptions(static_cast<int>(args.size()), args.data(), options, problem);
}

TEST(ShotOptions, DefaultsAreTheGameStartState) {
  shot::Options o;
  std::string problem;
  ASSERT_TRUE(parse({}, o, problem));
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 480);
  EXPECT_EQ(o.posX, 4000.0f);
  EXPECT_EQ(o.posY, 4000.0f);
  EXPECT_EQ(o.heading, 0.001f);
  EXPECT_EQ(o.eye, 640.0f);
  EXPECT_EQ(o.mip, 2);
  EXPECT_EQ(o.bilinear, 1);
  EXPECT_EQ(o.walls, 1);
  EXPECT_EQ(o.banded, 1);
  EXPECT_EQ(o.out, "shot.bmp");
}

TEST(ShotOptions, EveryOptionIsRead) {
  shot::Options o;
  std::string problem;
  ASSERT_TRUE(parse({"--size", "320x240", "--pos", "-12.5,9000", "--heading", "3.25", "--eye", "2000", "--mip", "0",
                     "--bilinear", "3", "--walls", "0", "--banded", "0", "--out", "x.bmp"},
                    o, problem))
      << problem;
  EXPECT_EQ(o.width, 320);
  EXPECT_EQ(o.height, 240);
  EXPECT_EQ(o.posX, -12.5f);
  EXPECT_EQ(o.posY, 9000.0f);
  EXPECT_EQ(o.heading, 3.25f);
  EXPECT_EQ(o.eye, 2000.0f);
  EXPECT_EQ(o.mip, 0);
  EXPECT_EQ(o.bilinear, 3);
  EXPECT_EQ(o.walls, 0);
  EXPECT_EQ(o.banded, 0);
  EXPECT_EQ(o.out, "x.bmp");
}

TEST(ShotOptions, BadValuesAreRefusedWithTheirOption) {
  const std::vector<std::vector<const char*>> bad = {
      {"--size", "640"},        {"--size", "640x"},        {"--size", "0x480"},    {"--size", "640x480x"},
      {"--size", "99999x10"},   {"--size", "-5x10"},       {"--pos", "1"},         {"--pos", "1,"},
      {"--pos", "1,2,3"},       {"--pos", "nan,1"},        {"--heading", "abc"},   {"--heading", "1e99"},
      {"--eye", ""},            {"--mip", "3"},            {"--mip", "1.5"},       {"--bilinear", "4"},
      {"--walls", "2"},         {"--banded", "yes"},       {"--out", ""},          {"--mip"},
      {"--frobnicate", "1"},    {"stray"},                 {"--help"},
  };
  for (const auto& args : bad) {
    shot::Options o;
    std::string problem;
    EXPECT_FALSE(parse(args, o, problem)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_FALSE(problem.empty());
  }
}

}  // namespace
