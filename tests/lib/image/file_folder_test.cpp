// The loader's folder: relative names are read from it, absolute names and
// an empty folder leave the name as it is, and a failure names the path that
// was tried.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/diag/error_sink.h"
#include "lib/image/file_loader.h"
#include "tests/lib/image/temp_dir.h"
#include "tools/bmp_writer/bmp_writer.h"

namespace {

TEST(FileLoaderFolder, ResolvesOnlyRelativeNames) {
  struct Case {
    const char* folder;
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {"", "ground.bmp", "ground.bmp"},
      {"/usr/share/vantorel", "ground.bmp", "/usr/share/vantorel/ground.bmp"},
      {"/usr/share/vantorel/", "ground.bmp", "/usr/share/vantorel/ground.bmp"},
      {"data", "sub/ground.bmp", "data/sub/ground.bmp"},
      {"/usr/share/vantorel", "/tmp/ground.bmp", "/tmp/ground.bmp"},
      {"/usr/share/vantorel", "", ""},
  };
  for (const Case& c : cases) {
    KRVFileLoader loader;
    loader.folder = c.folder;
    EXPECT_EQ(loader.resolve(c.name), c.path) << c.folder << " + " << c.name;
  }
}

TEST(FileLoaderFolder, OpensTheFileInTheFolder) {
  fixture::TempDir dir;
  const std::vector<uint8_t> contents = {1, 2, 3, 4, 5};
  ASSERT_TRUE(bmpw::writeFile(dir.file("ground.bmp"), contents));

  KRVFileLoader loader;
  loader.folder = dir.path().string();
  KRVFileData* data = loader.open("ground.bmp");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(data->bytes, data->bytes + data->size), contents);
  data->releaseRef();

  // The same name without the folder is not in the current folder.
  KRVFileLoader plain;
  EXPECT_EQ(plain.open("ground.bmp"), nullptr);
}

TEST(FileLoaderFolder, AFailureNamesThePathTried) {
  KRVFileLoader loader;
  loader.folder = "/no-such-folder";
  EXPECT_EQ(loader.open("ground.bmp"), nullptr);
  EXPECT_STREQ(errorSink.lastMessage(), "Could not open file : /no-such-folder/ground.bmp");
}

}  // namespace
