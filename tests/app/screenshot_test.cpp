// The screenshot key: the PNG in the pictures folder holds the back surface's
// pixels, two presses within one second give two files, an unwritable
// folder gives one line and the walk goes on. Each test has its own
// pictures folder.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/screenshot.h"
#include "lib/display/pixel_format.h"
#include "lib/platform/keymap.h"
#include "tests/app/app_fixture.h"
#include "tests/lib/image/temp_dir.h"

namespace {

namespace headless = platform::headless;

// Attaches a ScreenshotWriter to the loop of the headless walk, presses the screenshot key through
// posted messages and checks the files and report lines that result. A test posts the key, runs a
// frame so that the loop handles it, and calls writer.finish() before it looks at saved() or
// writer.lines(). SetUp points XDG_PICTURES_DIR at a temporary folder and TearDown puts the
// variable back, since the environment is shared by the whole process. backRgb() and pngRgb() turn
// the drawn surface and the saved file into the same packed RGB bytes, so the two can be compared
// directly.
class ScreenshotProgram : public RunningProgram {
 protected:
  void SetUp() override {
    RunningProgram::SetUp();
    // The value is copied into a string because the setenv below may invalidate the pointer getenv
    // returned. hadPictures is kept apart from the text so that TearDown can tell an unset
    // variable from one set to nothing.
    const char* previous = std::getenv("XDG_PICTURES_DIR");
    hadPictures = previous != nullptr;
    if (hadPictures) previousPictures = previous;
    setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
    loop->screenshots = &writer;
  }
  void TearDown() override {
    // The writer is finished while the pictures folder, the variable and the running program are
    // still in place. Tests that finished it themselves reach this call too, so finish() has to
    // bear being called again.
    writer.finish();
    if (hadPictures) {
      setenv("XDG_PICTURES_DIR", previousPictures.c_str(), 1);
    } else {
      unsetenv("XDG_PICTURES_DIR");
    }
    RunningProgram::TearDown();
  }

  // A folder that was never created counts as no files, where directory_iterator would throw.
  // Whatever lies in the folder is listed, so a leftover beside the PNG would upset the counts the
  // tests expect. The iteration order is unspecified, hence the sort.
  std::vector<std::filesystem::path> saved() const {
    std::vector<std::filesystem::path> files;
    const auto folder = pictures.path() / "Vantorel";
    if (!std::filesystem::is_directory(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  // The back surface as red, green, blue bytes.
  static std::vector<uint8_t> backRgb() {
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(screen.back->lock());
    const KRVPixelFormat& format = *screen.back->pixelFormat;
    for (int y = 0; y < screen.back->height; ++y) {
      // Rows are found through the pitch, which may be larger than the width times four, so the
      // offset is added before the cast to 32-bit pixels.
      const auto* row = reinterpret_cast<const uint32_t*>(screen.back->pixels + static_cast<size_t>(y) * screen.back->pitch);
      for (int x = 0; x < screen.back->width; ++x) {
        rgb.push_back(static_cast<uint8_t>(format.expandRed(row[x])));
        rgb.push_back(static_cast<uint8_t>(format.expandGreen(row[x])));
        rgb.push_back(static_cast<uint8_t>(format.expandBlue(row[x])));
      }
    }
    screen.back->unlock();
    return rgb;
  }

  fixture::TempDir pictures;
  ScreenshotWriter writer;
  bool hadPictures = false;
  std::string previousPictures;
};

// Uses libpng's simplified reader. The format is set between the two read calls so that libpng
// converts whatever the file holds to three bytes a pixel, and PNG_IMAGE_SIZE depends on it:
// 640x480 gives 921600 bytes. A failed read gives an empty vector and leaves width and height as
// the caller set them.
std::vector<uint8_t> pngRgb(const std::filesystem::path& path, uint32_t& width, uint32_t& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return {};
  width = image.width;
  height = image.height;
  return rgb;
}

TEST_F(ScreenshotProgram, ThePictureHoldsTheBackSurfaceAsDrawn) {
  game->helpVisible = 1;  // the panel, the counter and the hint are part of the frame
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode == 0 ? "640x480" : "1280x960");
    if (mode == 1) {
      tap(platform::VK_F12);
      frameAfterMessages();
    }
    tap(platform::VK_SNAPSHOT);
    frameAfterMessages();
    const std::vector<uint8_t> drawn = backRgb();
    writer.finish();
    ASSERT_EQ(saved().size(), static_cast<size_t>(mode + 1));
    ASSERT_EQ(writer.lines().size(), static_cast<size_t>(mode + 1));
    const std::string line = writer.lines().back();
    const std::string said = "screenshot saved to ";
    // With start position 0, rfind can only match at the beginning, so this is a prefix test. It
    // is an ASSERT because the path is cut out of the line just below at that length.
    ASSERT_EQ(line.rfind(said, 0), 0u) << line;
    const std::filesystem::path file = line.substr(said.size());
    EXPECT_EQ(file.parent_path(), pictures.path() / "Vantorel");
    uint32_t width = 0;
    uint32_t height = 0;
    const std::vector<uint8_t> read = pngRgb(file, width, height);
    EXPECT_EQ(width, static_cast<uint32_t>(screen.back->width));
    EXPECT_EQ(height, static_cast<uint32_t>(screen.back->height));
    EXPECT_TRUE(read == drawn) << "the pixels differ";
    EXPECT_EQ(std::system(("pngcheck -q '" + file.string() + "' >/dev/null").c_str()), 0);
    const std::string name = file.filename().string();
    EXPECT_EQ(name.rfind("vantorel-", 0), 0u) << name;
  }
}

TEST_F(ScreenshotProgram, TwoPressesInOneSecondGiveTwoFiles) {
  tap(platform::VK_SNAPSHOT);
  frameAfterMessages();
  tap(platform::VK_SNAPSHOT);
  frameAfterMessages();
  writer.finish();
  const auto files = saved();
  ASSERT_EQ(files.size(), 2u);
  // Within one second the second gets -2 (or, across a second's turn, a name of its own).
  EXPECT_NE(files[0], files[1]);
  EXPECT_EQ(writer.lines().size(), 2u);
}

// A held key: its first key-down takes the picture, the keyboard's repeats
// take none (a five-second hold once saved a hundred pictures).
TEST_F(ScreenshotProgram, AHeldKeyTakesOnePicture) {
  headless::postKeyDown(platform::VK_SNAPSHOT);
  frameAfterMessages();
  for (int i = 0; i < 20; ++i) {
    headless::postKeyDown(platform::VK_SNAPSHOT, true);
    frameAfterMessages();
  }
  headless::postKeyUp(platform::VK_SNAPSHOT);
  frameAfterMessages();
  writer.finish();
  EXPECT_EQ(saved().size(), 1u);
  EXPECT_EQ(writer.lines().size(), 1u);
}

TEST_F(ScreenshotProgram, AnUnwritableFolderGivesOneLineAndTheWalkGoesOn) {
  // A plain file stands where the pictures folder should be. That fails with ENOTDIR for root as
  // well, whom permission bits would not stop.
  std::ofstream(pictures.file("not-a-folder")) << "x";
  setenv("XDG_PICTURES_DIR", pictures.file("not-a-folder").c_str(), 1);
  tap(platform::VK_SNAPSHOT);
  frameAfterMessages();
  writer.finish();
  ASSERT_EQ(writer.lines().size(), 1u);
  // The part of the path in the way is named.
  EXPECT_EQ(writer.lines()[0],
            "screenshot not saved: cannot create folder " + pictures.file("not-a-folder") + ": Not a directory");
  game->smoothMotion = false;
  headless::postKeyDown(platform::VK_UP);
  platform::advanceFakeClockNanoseconds(10'000'000);
  frameAfterMessages();
  EXPECT_GT(game->posY, 4000.0f);
}

TEST_F(ScreenshotProgram, WithoutTheKeyNothingIsWritten) {
  tap('Q');
  frameAfterMessages();
  writer.finish();
  EXPECT_TRUE(saved().empty());
  EXPECT_TRUE(writer.lines().empty());
}

}  // namespace
