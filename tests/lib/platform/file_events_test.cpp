// File events of the seam: a dropped file becomes WM_DROPFILES for its
// window with the path kept in order for takeDroppedFile, on the headless
// back end's scripted drop as on the back ends' event translation; and the
// watch on a file sees it saved in place or by a rename over it, and nothing
// else in its folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/platform/headless/headless_events.h"
#include "lib/platform/i_file_events.h"
#include "lib/platform/i_window.h"
#include "lib/platform/window_events.h"
#include "tests/lib/image/temp_dir.h"

namespace {

using platform::PlatformEvent;

std::vector<uint32_t> seen;

platform::MessageResult record(platform::WindowHandle, uint32_t message, platform::MessageParam,
                               platform::MessageLong) {
  seen.push_back(message);
  return 0;
}

class DroppedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::resetEvents();
    seen.clear();
    platform::WindowClass windowClass;
    windowClass.procedure = record;
    windowClass.className = "drop test";
    ASSERT_TRUE(platform::registerWindowClass(windowClass));
    window = platform::createWindow("drop test", "drop", nullptr, platform::WS_POPUP, 0, 0, 64, 48);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override { platform::headless::resetEvents(); }
  platform::WindowHandle window = nullptr;
};

TEST_F(DroppedFiles, EachDropPostsItsMessageAndKeepsItsPathInOrder) {
  ASSERT_TRUE(platform::headless::dropFile("/levels/a.level"));
  ASSERT_TRUE(platform::headless::dropFile("/levels/b b.level"));
  platform::drainMessages();
  EXPECT_EQ(seen, (std::vector<uint32_t>{platform::WM_DROPFILES, platform::WM_DROPFILES}));
  std::string path;
  ASSERT_TRUE(platform::takeDroppedFile(path));
  EXPECT_EQ(path, "/levels/a.level");
  ASSERT_TRUE(platform::takeDroppedFile(path));
  EXPECT_EQ(path, "/levels/b b.level");
  EXPECT_FALSE(platform::takeDroppedFile(path));
}

TEST_F(DroppedFiles, ADropWithoutAPathOrWithoutAWindowIsNothing) {
  PlatformEvent event;
  event.kind = PlatformEvent::Kind::kFileDropped;
  EXPECT_FALSE(platform::translateEvent(event).post);
  event.droppedPath = "/x.level";
  const platform::EventAction action = platform::translateEvent(event);
  EXPECT_TRUE(action.post);
  EXPECT_EQ(action.message, platform::WM_DROPFILES);
  platform::applyEventAction(nullptr, action);  // no window of ours: not kept
  std::string path;
  EXPECT_FALSE(platform::takeDroppedFile(path));
  platform::applyEventAction(window, action);
  ASSERT_TRUE(platform::takeDroppedFile(path));
  EXPECT_EQ(path, "/x.level");
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::trunc) << text; }

TEST(FileWatch, SeesSavesInPlaceAndByRenameAndNothingElse) {
  fixture::TempDir dir;
  const std::string file = dir.file("a.level");
  writeText(file, "one");
  platform::FileWatch watch;
  std::string reason;
  ASSERT_TRUE(watch.watch(file, reason)) << reason;
  EXPECT_TRUE(watch.watching());
  EXPECT_FALSE(watch.changed());

  writeText(file, "two");  // written in place and closed
  EXPECT_TRUE(watch.changed());
  EXPECT_FALSE(watch.changed());  // once per round of saves

  writeText(dir.file("other.level"), "x");  // another file of the folder
  EXPECT_FALSE(watch.changed());

  writeText(dir.file("a.level.new"), "three");  // an editor's save: a new file renamed over
  std::filesystem::rename(dir.file("a.level.new"), file);
  EXPECT_TRUE(watch.changed());

  watch.stop();
  writeText(file, "four");
  EXPECT_FALSE(watch.changed());
}

TEST(FileWatch, AFolderThatIsNotThereIsRefusedWithItsReason) {
  platform::FileWatch watch;
  std::string reason;
  EXPECT_FALSE(watch.watch("/no/such/folder/a.level", reason));
  EXPECT_EQ(reason, "No such file or directory");
  EXPECT_FALSE(watch.watching());
}

}  // namespace
