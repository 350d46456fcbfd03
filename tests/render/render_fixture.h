// Shared fixtures of the renderer tests: MIP textures built by hand from a
// texel function, a headless 32-bit screen with a Game whose wall and floor
// textures are such hand-made ones, and a literal implementation of the
// pixel rule to compare the raster passes against.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/platform/headless/headless_display.h"
#include "render/vector_path.h"
#include "world/game.h"
#include "world/mip_texture.h"

namespace rendertest {

using TexelFunction = std::function<uint32_t(int level, int x, int y)>;

// The vector paths this processor has, the best first.
inline std::vector<render::VectorPath> availableVectorPaths() {
  std::vector<render::VectorPath> paths;
  for (render::VectorPath path : {render::VectorPath::kAvx2, render::VectorPath::kSse2, render::VectorPath::kPlain})
    if (static_cast<int>(path) <= static_cast<int>(render::bestVectorPath())) paths.push_back(path);
  return paths;
}

// Puts the best vector path back when a test that chose another one ends.
struct VectorPathBack {
  ~VectorPathBack() { render::setVectorPath(render::bestVectorPath()); }
};

// Fills an (empty or loaded) texture with 2^widthLog2 x 2^heightLog2 texels
// per level 0 and all its smaller levels, plain texels from the function;
// with shaded, the darkened set is built the way loading builds it.
inline void fillTexture(MipTexture& texture, int widthLog2, int heightLog2, const TexelFunction& texel,
                        bool shaded) {
  texture.release();
  texture.width = static_cast<uint16_t>(1u << widthLog2);
  texture.height = static_cast<uint16_t>(1u << heightLog2);
  texture.widthLog2 = widthLog2;
  texture.heightLog2 = heightLog2;
  texture.levelCount = static_cast<uint8_t>(std::min(widthLog2, heightLog2) + 1);
  texture.levels = new uint32_t*[2 * texture.levelCount]();
  texture.shadedLevels = texture.levels + texture.levelCount;
  texture.redMask = 0xFF0000;
  texture.greenMask = 0xFF00;
  texture.blueMask = 0xFF;
  for (int k = 0; k < texture.levelCount; ++k) {
    const int w = texture.width >> k, h = texture.height >> k;
    texture.levels[k] = new uint32_t[static_cast<size_t>(w) * h];
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) texture.levels[k][y * w + x] = texel(k, x, y);
  }
  if (shaded) texture.buildShadedLevels(0.82f);
}

// Random colour texels (bits outside the masks 0, as loading leaves them).
inline TexelFunction randomTexels(uint32_t seed) {
  auto engine = std::make_shared<std::mt19937>(seed);
  return [engine](int, int, int) { return (*engine)() & 0xFFFFFF; };
}

// A headless 640 x 480 x 32 screen and a Game on it. Wall code '1' gets a
// random 64 x 64 texture, '2' and '3' other ones, the floor a 64 x 32 one.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::resetDisplay();
    ASSERT_TRUE(screen.create(nullptr));
    ASSERT_TRUE(screen.setMode(nullptr, 0, 640, 480, 32));
    game = std::make_unique<Game>(&screen);
    for (int code : {'1', '2', '3'}) setWallTexture(code, 6, randomTexels(static_cast<uint32_t>(code)));
    fillTexture(game->floor->texture, 6, 5, randomTexels(7), false);
  }
  void TearDown() override {
    game.reset();
    screen.destroy();
  }

  void setMode(int w, int h) {
    ASSERT_TRUE(screen.setMode(nullptr, 0, w, h, 32));
  }

  void setWallTexture(int code, int log2, const TexelFunction& texel) {
    MipTexture*& slot = game->map.textures[code];
    if (slot == nullptr) slot = new MipTexture;
    fillTexture(*slot, log2, log2, texel, true);
  }

  KRVSurface* back() { return screen.back; }

  // The back surface's pixels as one array, row after row.
  std::vector<uint32_t> pixelsOf(KRVSurface* surface) {
    std::vector<uint32_t> out;
    EXPECT_TRUE(surface->lock());
    for (int y = 0; y < surface->height; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(surface->pixels + y * surface->pitch);
      out.insert(out.end(), row, row + surface->width);
    }
    surface->unlock();
    return out;
  }

  // Clears the back surface and renders the 3D view.
  std::vector<uint32_t> renderView() {
    back()->clear(0);
    game->renderView();
    return pixelsOf(back());
  }

  // The band surfaces of the last banded frame in the order the pass uses
  // them when every band has one of its own.
  std::vector<KRVSurface*> pooledBands() const {
    std::vector<KRVSurface*> bands = {game->bandSurface, game->spareBandSurface};
    for (KRVSurface* more : game->moreBandSurfaces) bands.push_back(more);
    return bands;
  }
  // Whether `band`, a band of the target starting at row `top`, holds what
  // those rows of the target (given as pixelsOf(back())) hold; rows below
  // the target are not compared.
  bool bandHolds(KRVSurface* band, const std::vector<uint32_t>& target, int top) {
    if (band == nullptr) return false;
    const int width = back()->width;
    const std::vector<uint32_t> pixels = pixelsOf(band);
    for (int r = 0; r < band->height && top + r < back()->height; ++r)
      for (int x = 0; x < width; ++x)
        if (pixels[static_cast<size_t>(r) * width + x] != target[static_cast<size_t>(top + r) * width + x])
          return false;
    return true;
  }

  KRVScreen screen;
  std::unique_ptr<Game> game;
};

// The pixel rule of the raster passes written out as stated, pixel by pixel,
// with the MipTexture samplers and the floor span of n columns still to come.
// Pixels left unwritten are 0. Needs castRays and the row table current.
inline std::vector<uint32_t> referenceScene(const Game& game, int w, int h) {
  std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0);
  const int halfH = h / 2;
  const float f = game.map.firstWallRow();
  const int ff = static_cast<int>(f);
  const int first = f < 1.0f ? 0 : (f >= static_cast<float>(halfH) ? halfH : ff);
  const float c = std::cos(game.heading), s = std::sin(game.heading);
  for (int y = first; y < h; ++y) {
    bool spanReady = false;
    uint32_t rowEnd = 0, colEnd = 0, rowDec = 0, colDec = 0, rowMask = 0, colMask = 0;
    int shift = 0;
    const FloorRow* fr = nullptr;
    for (int x = 0; x < w; ++x) {
      const ColumnHit& hit = game.map.columnHits[x];
      uint32_t& pixel = out[static_cast<size_t>(y) * w + x];
      if (hit.texture != nullptr && static_cast<int64_t>(hit.top) <= static_cast<int64_t>(y) * 256 &&
          y < hit.bottom) {
        const uint32_t v = static_cast<uint32_t>((static_cast<int64_t>(y) * 256 - hit.top) >> 8) * hit.vStep;
        const MipTexture& t = *hit.texture;
        switch (game.bilinearMode) {
          case 1: pixel = t.sampleBilinear(hit.u, v, hit.level, hit.side); break;
          case 2: pixel = t.sampleBilinearMmx(hit.u, v, hit.level, hit.side); break;
          case 3: pixel = t.sampleBilinearMmx2(hit.u, v, hit.level, hit.side); break;
          default: pixel = t.sampleNearest(hit.u, v, hit.level, hit.side); break;
        }
      } else if (y >= halfH) {
        if (!spanReady) {
          spanReady = true;
          fr = &game.rowTable[y - halfH];
          if (y != halfH) {
            const float e = fr->texStep * 65536.0f;
            rowDec = static_cast<uint32_t>(static_cast<int64_t>(s * e));
            colDec = static_cast<uint32_t>(static_cast<int64_t>(-c * e));
            colEnd = static_cast<uint32_t>(static_cast<int64_t>(
                -fr->texScale * (game.posX + c * fr->halfSpan - s * fr->depth) * 65536.0f));
            rowEnd = static_cast<uint32_t>(static_cast<int64_t>(
                fr->texScale * (game.posY + s * fr->halfSpan + c * fr->depth) * 65536.0f));
          }
          if (fr->texture != nullptr) shift = fr->texture->widthLog2 - fr->level;
          rowMask = static_cast<uint32_t>(fr->rowMask) >> 16;
          colMask = static_cast<uint32_t>(fr->colMask) >> 16;
        }
        if (fr->texels == nullptr) continue;
        const uint32_t n = static_cast<uint32_t>(w - 1 - x);
        const uint32_t row = ((rowEnd - n * rowDec) >> 16) & rowMask;
        const uint32_t col = ((colEnd - n * colDec) >> 16) & colMask;
        pixel = fr->texels[(row << shift) + col];
      }
    }
  }
  return out;
}

}  // namespace rendertest
