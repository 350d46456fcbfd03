// The overhead map: the level seen from above over the view, each wall cell
// in the average colour of its texture, open cells as the view darkened, the
// walker as a dot with the cone of what the view shows. Scaled to fit the
// screen; north (the level's +y) up, or turned so that the walker's heading
// is up. Drawn straight into the back surface, so screenshots and demos
// hold it like the panel.
#include <algorithm>
#include <cmath>

#include "lib/display/pixel_format.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "world/game.h"
#include "world/mip_texture.h"

namespace {

struct MapColours {
  uint32_t walker;
  uint32_t cone;
  uint32_t untextured;
  uint32_t darkenMask;  // the bits that stay when a pixel is halved
};

uint32_t pack(const KRVPixelFormat& format, uint32_t r, uint32_t g, uint32_t b) {
  return ((r >> format.redLoss) << format.redShift) | ((g >> format.greenLoss) << format.greenShift) |
         ((b >> format.blueLoss) << format.blueShift);
}

// The average colour of a wall's texture: its 1 x 1 level, which the box
// filter made from all of it; a grey where no texture loaded.
uint32_t wallColour(const MipTexture* texture, uint32_t untextured) {
  if (texture == nullptr || texture->levels == nullptr || texture->levelCount == 0) return untextured;
  const uint32_t* last = texture->levels[texture->levelCount - 1];
  return last != nullptr ? last[0] : untextured;
}

void plot(KRVSurface& target, int x, int y, uint32_t value) {
  if (x < 0 || y < 0 || x >= target.width || y >= target.height) return;
  reinterpret_cast<uint32_t*>(target.pixels + static_cast<size_t>(y) * target.pitch)[x] = value;
}

void line(KRVSurface& target, double x0, double y0, double x1, double y1, uint32_t value) {
  const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    plot(target, static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)),
         value);
  }
}

}  // namespace

void Game::drawOverheadMap(KRVSurface* target) {
  if (target == nullptr || target->pixelFormat == nullptr || target->pixelFormat->bitsPerPixel != 32) return;
  if (map.layout == nullptr || map.width <= 0 || map.height <= 0 || map.cellSize <= 0.0f) return;
  if (!target->lock()) return;
  const KRVPixelFormat& format = *target->pixelFormat;
  const MapColours colours{pack(format, 255, 255, 255), pack(format, 255, 220, 0), pack(format, 128, 128, 128),
                           pack(format, 254, 254, 254)};
  uint32_t cellColour[256];
  for (int code = 0; code < 256; ++code) {
    cellColour[code] = wallColour(map.textures != nullptr ? map.textures[code] : nullptr, colours.untextured);
  }

  const int W = target->width;
  const int H = target->height;
  const double h = static_cast<double>(heading);
  const double walkerX = posX / map.cellSize;  // in cells
  const double walkerY = posY / map.cellSize;
  // Pixels per cell, and the square or rectangle the map fills, nine tenths
  // of the screen at most.
  double cellPixels;
  int left, top, right, bottom;
  double centreX, centreY;  // where the walker is drawn (heading up) or the map's corner
  if (!mapHeadingUp) {
    cellPixels = std::max(1.0, std::floor(std::min(W * 0.9 / map.width, H * 0.9 / map.height)));
    const int mapWidth = static_cast<int>(cellPixels * map.width);
    const int mapHeight = static_cast<int>(cellPixels * map.height);
    left = (W - mapWidth) / 2;
    top = (H - mapHeight) / 2;
    right = left + mapWidth;
    bottom = top + mapHeight;
    centreX = left + walkerX * cellPixels;
    centreY = bottom - walkerY * cellPixels;
  } else {
    // Every turn of the level fits when its diagonal does.
    const int side = static_cast<int>(std::min(W, H) * 0.9);
    cellPixels = std::max(1.0, side / std::hypot(static_cast<double>(map.width), static_cast<double>(map.height)));
    left = (W - side) / 2;
    top = (H - side) / 2;
    right = left + side;
    bottom = top + side;
    centreX = W / 2.0;
    centreY = H / 2.0;
  }
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, W);
  bottom = std::min(bottom, H);

  // Screen right is the view's right (cos h, sin h); screen up is north, or
  // the view's direction (-sin h, cos h).
  const double c = std::cos(h);
  const double s = std::sin(h);
  for (int y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(target->pixels + static_cast<size_t>(y) * target->pitch);
    for (int x = left; x < right; ++x) {
      double cellX, cellY;
      const double dx = (x + 0.5 - centreX) / cellPixels;
      const double dy = (y + 0.5 - centreY) / cellPixels;
      if (mapHeadingUp) {
        cellX = walkerX + dx * c + dy * s;
        cellY = walkerY + dx * s - dy * c;
      } else {
        cellX = walkerX + dx;
        cellY = walkerY - dy;
      }
      if (!(cellX >= 0.0 && cellY >= 0.0 && cellX < map.width && cellY < map.height)) continue;
      const auto code = static_cast<unsigned char>(
          map.layout[static_cast<int>(cellY) * map.width + static_cast<int>(cellX)]);
      row[x] = code == ' ' ? (row[x] >> 1) & (colours.darkenMask >> 1) : cellColour[code];
    }
  }

  // The cone of the view: its outer columns, three cells long.
  const double viewDistance = viewWidth > 0.0f ? viewWidth : 1.0f;
  const double halfAngle = std::atan((W / 2.0) / viewDistance);
  const double reach = 3.0 * cellPixels;
  for (const double side : {-1.0, 1.0}) {
    // A direction t along the view's right, as the ray of that column.
    const double worldX = -s * std::cos(halfAngle) + side * c * std::sin(halfAngle);
    const double worldY = c * std::cos(halfAngle) + side * s * std::sin(halfAngle);
    double screenX, screenY;
    if (mapHeadingUp) {
      screenX = worldX * c + worldY * s;
      screenY = -(-worldX * s + worldY * c);
    } else {
      screenX = worldX;
      screenY = -worldY;
    }
    line(*target, centreX, centreY, centreX + screenX * reach, centreY + screenY * reach, colours.cone);
  }
  const int dot = std::max(1, static_cast<int>(cellPixels / 4));
  for (int y = -dot; y <= dot; ++y) {
    for (int x = -dot; x <= dot; ++x) {
      if (x * x + y * y <= dot * dot) plot(*target, static_cast<int>(centreX) + x, static_cast<int>(centreY) + y, colours.walker);
    }
  }
  target->unlock();
}
