// An ordinary frame's display work allocates nothing: clear, lock, direct
// pixel writes, unlock, text, a panel copy and present (by copy and by flip).
// The whole test program counts its allocations through operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "lib/diag/error_sink.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/platform/headless/headless_display.h"

namespace {
std::atomic<long> allocations{0};
}

// These replacements pair malloc with free themselves; GCC, seeing a
// replaced operator new inlined into its callers, mistakes that for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++allocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }

namespace {

TEST(FrameAllocation, AFrameOfDisplayWorkAllocatesNothing) {
  platform::headless::resetDisplay();
  KRVScreen screen;
  ASSERT_TRUE(screen.create(nullptr));
  ASSERT_TRUE(screen.setMode(nullptr, 0, 640, 480, 32));
  KRVSurface panel;
  ASSERT_TRUE(panel.create(&screen, KRVST_AUTO, 640, 200, 0, nullptr, false));
  ASSERT_TRUE(panel.drawText(10, 10, 0x00FFFFFF, nullptr, "%s", "\xD3\xEF\xF0\xE0\xE2\xEB\xE5\xED\xE8\xE5:"));

  auto frame = [&](bool flip) {
    KRVSurface* back = screen.back;
    back->clear(0);
    back->lock();
    for (int y = 0; y < screen.height; y += 8) reinterpret_cast<uint32_t*>(back->pixels + y * back->pitch)[y] = 0xFF;
    back->unlock();
    panel.blit(back, 0, 0, nullptr, nullptr);
    back->drawText(20, 0, 0x808080, nullptr, "%4.1f FPS", screen.frameRate());
    back->drawText(550, 0, 0x808080, nullptr, "%s", "\xD1\xEF\xF0\xE0\xE2\xEA\xE0: [h]");
    screen.present(!flip);
  };
  // The first frame may make the glyphs it needs; after that nothing.
  frame(false);
  frame(true);
  const long before = allocations.load();
  for (int i = 0; i < 10; ++i) frame(i % 2 == 0);
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(platform::headless::flipCount(), 6u);
}

}  // namespace
