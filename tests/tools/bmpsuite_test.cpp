// Every file of the public BMP suite beside the project (good, questionable
// and bad files) either loads or is refused with one of the image loader's
// messages; in the sanitised build nothing reads outside its buffers. Known
// files check the main roads: the same picture stored with larger headers,
// RLE8 or without a colour count decodes to the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "lib/diag/error_sink.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/image/load_image.h"
#include "lib/platform/headless/headless_display.h"
#include "tools/fuzz/bmp_fuzz_target.h"

namespace {

// The folder comes from the build as a macro. When it is absent, SetUp skips the tests instead of
// failing them.
const std::filesystem::path kSuite = VANTOREL_BMPSUITE_DIR;

// The result of one load, copied out so that it outlives the surface and the next message. The
// pixels are packed, width values to a row with no padding, so two outcomes can be compared
// directly.
struct Outcome {
  bool loaded = false;
  std::string message;       // when refused
  std::vector<uint32_t> pixels;  // when loaded: 32-bit pixel values, rows from the top
  int width = 0;
  int height = 0;
};

class BmpSuite : public ::testing::Test {
 protected:
  // A skip or a failed assertion here keeps the test body from running, so the tests can count on
  // a working screen. The display is reset first, so that no test starts from the state another
  // one left.
  void SetUp() override {
    if (!std::filesystem::is_directory(kSuite)) GTEST_SKIP() << "no BMP suite at " << kSuite;
    platform::headless::resetDisplay();
    ASSERT_TRUE(screen.create(nullptr));
    ASSERT_TRUE(screen.setMode(nullptr, 0, 64, 64, 32));
  }

  Outcome load(const std::filesystem::path& path) {
    Outcome outcome;
    // Leaves a marker as the last message. Without it, a refusal that reported nothing would show
    // the previous file's message and could pass for a proper one.
    errorSink.report("-");
    KRVSurface* surface = KRVLoadImage(&screen, path.c_str());
    if (surface == nullptr) {
      outcome.message = errorSink.lastMessage();
      return outcome;
    }
    outcome.loaded = true;
    outcome.width = surface->width;
    outcome.height = surface->height;
    EXPECT_TRUE(surface->lock());
    for (int y = 0; y < surface->height; ++y) {
      // The pitch is the distance between rows in bytes and may exceed the width in pixels times
      // four, so each row is found by pitch but only width pixels are copied.
      const auto* row = reinterpret_cast<const uint32_t*>(surface->pixels + static_cast<ptrdiff_t>(y) * surface->pitch);
      outcome.pixels.insert(outcome.pixels.end(), row, row + surface->width);
    }
    surface->unlock();
    // The caller owns the loaded surface, so it is released here once the pixels are copied and
    // the lock is given back.
    delete surface;
    return outcome;
  }

  KRVScreen screen;
};

TEST_F(BmpSuite, EveryFileLoadsOrIsRefusedWithAKnownMessage) {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"g", "q", "b"}) {
    // A missing folder is passed over, but finding no file at all fails below.
    if (!std::filesystem::is_directory(kSuite / folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(kSuite / folder)) files.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting makes runs and their failures come in the same
  // sequence.
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  int loaded = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    const Outcome outcome = load(file);
    if (outcome.loaded) {
      ++loaded;
      EXPECT_GT(outcome.width, 0);
      EXPECT_GT(outcome.height, 0);
    } else {
      EXPECT_TRUE(isImageLoadingMessage(outcome.message.c_str())) << outcome.message;
    }
    // The fuzz target's own checks over the same bytes.
    std::ifstream stream(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  // A loader that refused every file with a known message would pass the loop, so at least eleven
  // files have to load.
  EXPECT_GT(loaded, 10);
}

TEST_F(BmpSuite, KnownFiles) {
  struct Case {
    const char* file;
    const char* message;  // null: loads
  };
  const Case cases[] = {
      {"g/pal8.bmp", nullptr},
      {"g/pal8v4.bmp", nullptr},
      {"g/pal8v5.bmp", nullptr},
      {"g/pal8rle.bmp", nullptr},
      {"g/rgb16.bmp", nullptr},
      {"g/rgb24.bmp", nullptr},
      {"g/rgb32.bmp", nullptr},
      {"g/pal8topdown.bmp", "Bad image file"},
      {"g/pal1.bmp", "Bad image fileformat"},
      {"g/pal4.bmp", "Bad image fileformat"},
      {"g/pal4rle.bmp", "Bad image fileformat"},
      {"g/pal8os2.bmp", "Bad image fileformat"},
      {"g/rgb32bf.bmp", "Bad image fileformat"},
      {"b/reallybig.bmp", "Bad image file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A file that is not in the suite is passed over without a failure.
    if (!std::filesystem::exists(kSuite / c.file)) continue;
    const Outcome outcome = load(kSuite / c.file);
    if (c.message == nullptr) {
      EXPECT_TRUE(outcome.loaded) << outcome.message;
    } else {
      EXPECT_FALSE(outcome.loaded);
      // Compared whole, because "Bad image file" is also the beginning of "Bad image fileformat"
      // and the two are different refusals.
      EXPECT_EQ(outcome.message, c.message);
    }
  }
}

// Unlike the test above, a missing file fails here, because every load has to succeed before there
// is anything to compare.
TEST_F(BmpSuite, SamePictureInOtherEncodingsDecodesAlike) {
  const Outcome reference = load(kSuite / "g/pal8.bmp");
  ASSERT_TRUE(reference.loaded);
  for (const char* file : {"g/pal8v4.bmp", "g/pal8v5.bmp", "g/pal8rle.bmp", "g/pal8-0.bmp"}) {
    SCOPED_TRACE(file);
    const Outcome outcome = load(kSuite / file);
    ASSERT_TRUE(outcome.loaded) << outcome.message;
    // The sizes are checked apart from the pixels, since the flat list alone cannot tell 8 x 2
    // from 4 x 4.
    EXPECT_EQ(outcome.width, reference.width);
    EXPECT_EQ(outcome.height, reference.height);
    // Comparing inside EXPECT_TRUE keeps a failure to one short message instead of printing pixel
    // values from both lists.
    EXPECT_TRUE(outcome.pixels == reference.pixels) << "pixels differ from pal8.bmp";
  }
}

}  // namespace
