// Picture files: PNG encoding read back by libpng's own reader, refused
// sizes, the pictures folder from the environment and from user-dirs.dirs,
// and the time stamp of a picture's name.
#include "lib/platform/i_picture_files.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/lib/image/temp_dir.h"

namespace {

// The pixels of a PNG as libpng reads them, in 8-bit RGB; empty when libpng
// refuses the file.
std::vector<uint8_t> decodeRgb(const std::vector<uint8_t>& file, uint32_t& width, uint32_t& height) {
  // libpng's simplified reader wants the struct zeroed and its version set before the first call;
  // otherwise it refuses to begin.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) return {};
  // The format has to be set between the two read calls: beginning the read fills in the file's
  // own format, and PNG_IMAGE_SIZE computes the buffer from whatever stands here.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, so the result can be compared directly
  // with the encoder's input. The sizes are written only after this succeeds; on a refusal the
  // caller's values stay as they were.
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return {};
  width = image.width;
  height = image.height;
  return rgb;
}

// Multiplying by 31 alone would repeat every 256 bytes; the shifted term adds one more every 512,
// so byte 0 is 0 and byte 512 is 1.
std::vector<uint8_t> pattern(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
  return rgb;
}

TEST(PngEncoder, PixelsComeBackAndSmoothPicturesShrink) {
  struct Case {
    int width;
    int height;
    bool smooth;  // a picture of large flat areas, which must compress
  };
  for (const Case c : {Case{1, 1, false}, Case{200, 120, false}, Case{640, 480, true}, Case{1280, 960, true}}) {
    std::vector<uint8_t> rgb = pattern(c.width, c.height);
    if (c.smooth) {
      for (size_t i = 0; i < rgb.size(); ++i) {
        // i / 3 / width is the row, so the picture becomes flat bands 40 rows high, 20 apart in
        // value: row 85 is in band 2 and gets 40. In the 960-row picture the value wraps past 255.
        rgb[i] = static_cast<uint8_t>((i / 3 / c.width) / 40 * 20);
      }
    }
    std::vector<uint8_t> file;
    ASSERT_TRUE(platform::encodePngRgb(c.width, c.height, rgb.data(), rgb.size(), file)) << c.width;
    uint32_t width = 0;
    uint32_t height = 0;
    // A file libpng refuses decodes to an empty vector and fails here too. This call also fills in
    // the width and height checked next.
    EXPECT_EQ(decodeRgb(file, width, height), rgb) << c.width << "x" << c.height;
    EXPECT_EQ(width, static_cast<uint32_t>(c.width));
    EXPECT_EQ(height, static_cast<uint32_t>(c.height));
    if (c.smooth) {
      // For 640x480 the limit is 921600 / 20 = 46080 bytes.
      EXPECT_LT(file.size(), rgb.size() / 20) << c.width << "x" << c.height;
    }
  }
}

TEST(PngEncoder, RefusesSizesThatDoNotMatch) {
  const std::vector<uint8_t> twelve(12);
  struct Case {
    int width;
    int height;
    size_t bytes;
  };
  // A 2x2 picture takes 12 bytes, so 11 and 13 miss by one either way. -2 times -2 also gives 12,
  // so the byte count alone would not expose the negative sizes.
  for (const Case c : {Case{0, 1, 0}, Case{1, 0, 0}, Case{-2, -2, 12}, Case{2, 2, 11}, Case{2, 2, 13},
                       Case{16385, 1, 12}}) {
    // Filled beforehand, so the check for empty shows that a refusal clears the output.
    std::vector<uint8_t> file{1, 2, 3};
    std::vector<uint8_t> rgb(c.bytes);
    EXPECT_FALSE(platform::encodePngRgb(c.width, c.height, rgb.data(), rgb.size(), file)) << c.width << "x" << c.height;
    EXPECT_TRUE(file.empty());
  }
}

// Sets the three variables the folder depends on for one case and puts the
// old values back afterwards.
class Environment {
 public:
  Environment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // The flag tells an unset variable from one set to an empty string, which the text alone
      // could not.
      saved.emplace_back(value != nullptr, value != nullptr ? value : "");
    }
  }
  ~Environment() {
    for (size_t i = 0; i < saved.size(); ++i) set(kNames[i], saved[i].first ? saved[i].second.c_str() : nullptr);
  }
  static void set(const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }

 private:
  // The saved values are matched to these names by index.
  static constexpr const char* kNames[] = {"XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "HOME"};
  std::vector<std::pair<bool, std::string>> saved;
};

TEST(PicturesFolder, FromTheEnvironmentThenUserDirsThenHome) {
  fixture::TempDir dir;
  const std::string home = dir.file("home");
  const std::string config = dir.file("config");
  std::filesystem::create_directories(config);
  struct Case {
    const char* name;
    const char* pictures;  // XDG_PICTURES_DIR, or none
    const char* userDirs;  // the file's text, or none for no file
    std::string expected;
  };
  const Case cases[] = {
      {"environment wins", "/srv/shots/", "XDG_PICTURES_DIR=\"/elsewhere\"\n", "/srv/shots"},
      {"relative environment ignored", "shots", nullptr, home + "/Pictures"},
      {"file with $HOME", nullptr, "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       home + "/Bilder"},
      {"file with an absolute path, no newline", nullptr, "XDG_PICTURES_DIR=\"/data/pics/\"", "/data/pics"},
      {"file with escapes", nullptr, "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", home + "/My \"Pics\""},
      {"last setting counts", nullptr, "XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"\n", "/b"},
      {"unquoted value ignored", nullptr, "XDG_PICTURES_DIR=/a\n", home + "/Pictures"},
      {"unclosed quote ignored", nullptr, "XDG_PICTURES_DIR=\"/a\n", home + "/Pictures"},
      {"relative value ignored", nullptr, "XDG_PICTURES_DIR=\"Pictures\"\n", home + "/Pictures"},
      {"no file", nullptr, nullptr, home + "/Pictures"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so the old values are back before the next one starts.
    Environment environment;
    Environment::set("XDG_PICTURES_DIR", c.pictures);
    Environment::set("XDG_CONFIG_HOME", config.c_str());
    Environment::set("HOME", home.c_str());
    // Clears the previous case's file, which a case without one would otherwise read.
    std::filesystem::remove(config + "/user-dirs.dirs");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // folder is looked up.
    if (c.userDirs != nullptr) std::ofstream(config + "/user-dirs.dirs") << c.userDirs;
    EXPECT_EQ(platform::picturesFolder(), c.expected) << c.name;
  }
  // A folder in place of the file is not read; without HOME nothing is known.
  Environment environment;
  std::filesystem::remove(config + "/user-dirs.dirs");
  std::filesystem::create_directories(config + "/user-dirs.dirs");
  Environment::set("XDG_PICTURES_DIR", nullptr);
  Environment::set("XDG_CONFIG_HOME", config.c_str());
  Environment::set("HOME", home.c_str());
  EXPECT_EQ(platform::picturesFolder(), home + "/Pictures");
  Environment::set("HOME", nullptr);
  EXPECT_EQ(platform::picturesFolder(), "");
}

TEST(NewFiles, TimeStampIsDateAndTime) {
  const std::string stamp = platform::localTimeStamp();
  ASSERT_EQ(stamp.size(), 19u) << stamp;
  for (size_t i = 0; i < stamp.size(); ++i) {
    // '0' stands for any digit; the five separators and 14 digits make up the 19 characters.
    const char expected = i == 4 || i == 7 ? '-' : i == 10 ? '_' : i == 13 || i == 16 ? '-' : '0';
    if (expected == '0') {
      EXPECT_TRUE(stamp[i] >= '0' && stamp[i] <= '9') << stamp;
    } else {
      EXPECT_EQ(stamp[i], expected) << stamp;
    }
  }
}

}  // namespace
