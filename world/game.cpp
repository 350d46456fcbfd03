// Game: construction and teardown of the walk's state, the time step and the
// per-frame movement with smoothing, turning, collision and eye height.
#include "world/game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "lib/diag/error_sink.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/image/file_loader.h"
#include "lib/platform/i_clock.h"

namespace {

// Start-up goes on without a texture that failed to load (its walls or the
// floor stay empty), but the terminal says which one and why: the sink holds
// the reason only until the next load reports its own.
void reportIfNotLoaded(const MipTexture* texture, const char* fileName) {
  if (texture != nullptr && texture->levels != nullptr) return;
  // A file that could not be opened gets the system's reason after the
  // message, which names the path that was tried.
  const std::string& why = fileLoader.failure;
  std::fprintf(stderr, "Could not load texture %s: %s%s%s\n", fileName, errorSink.lastMessage(), why.empty() ? "" : ": ",
               why.c_str());
}

constexpr float kFullTurn = 6.2831855f;  // 2 pi as a float

// Keeps a heading in [0, 2 pi). Stepping by whole turns keeps the value exact
// for the headings one frame can produce; a heading so far out that a step
// would no longer change it is first brought near the range.
float wrapHeading(float heading) {
  if (!std::isfinite(heading)) return 0.0f;
  if (heading >= 1024.0f * kFullTurn || heading <= -1024.0f * kFullTurn) heading = std::fmod(heading, kFullTurn);
  while (heading >= kFullTurn) heading -= kFullTurn;
  while (heading < 0.0f) heading += kFullTurn;
  // A heading a hair below 0 plus a whole turn rounds to 2 pi itself, which
  // is the same direction as 0.
  if (heading >= kFullTurn) heading = 0.0f;
  return heading;
}

}  // namespace

Game::Game(KRVScreen* displayScreen)
    : eyeHeight(640.0f),
      viewWidth(640.0f),
      heading(0.001f),
      posX(4000.0f),
      posY(4000.0f),
      screen(nullptr),
      bandSurface(nullptr),
      turnRate(0.0f),
      turnInput(0),
      forwardInput(0),
      climbSpeed(0.0f),
      climbInput(0),
      smoothMotion(true),
      mipMode(2),
      floor(nullptr),
      map(),
      wallsEnabled(1),
      collisionEnabled(1),
      helpVisible(0),
      velocityX(0.0f),
      velocityY(0.0f),
      lastCounter(0),
      timeStep(-1.0f),
      rowTable(nullptr),
      rowTableHeight(0),
      rowTableWidth(0),
      rowTableViewWidth(0.0f),
      rowTableEyeHeight(0.0f),
      rowTableMipMode(0),
      spareBandSurface(nullptr),
      strafeInput(0),
      helpSurface(nullptr),
      helpDirty(false),
      bilinearMode(1),
      extraBuffering(true) {
  screen = displayScreen;
  // Without a display mode there is no back surface; the view keeps 640.
  if (screen != nullptr && screen->back != nullptr) viewWidth = static_cast<float>(screen->back->width);

  // The floor first, then the map; load failures leave empty textures, and
  // each one's reason goes to standard error.
  floor = new (std::nothrow) Floor;
  if (floor != nullptr) floor->setup(this, "ground.bmp", 8.0f);
  reportIfNotLoaded(floor != nullptr ? &floor->texture : nullptr, "ground.bmp");

  map.setGame(this);
  map.setDimensions(1024.0f, 1024.0f);
  map.loadLayout();
  const struct {
    int code;
    const char* fileName;
  } walls[] = {{'1', "bricks_regular.bmp"}, {'2', "bricks_graffity.bmp"}, {'3', "bricks_copyright.bmp"}};
  for (const auto& wall : walls) {
    map.setTexture(wall.code, wall.fileName);
    reportIfNotLoaded(map.textures != nullptr ? map.textures[wall.code] : nullptr, wall.fileName);
  }

  lastCounter = platform::queryPerformanceCounter();
}

Game::~Game() {
  delete bandSurface;
  delete spareBandSurface;
  delete helpSurface;
  for (KRVSurface*& band : moreBandSurfaces) {
    delete band;
    band = nullptr;
  }
  bandSurface = nullptr;
  spareBandSurface = nullptr;
  helpSurface = nullptr;
  delete[] rowTable;
  rowTable = nullptr;
  delete floor;
  floor = nullptr;
  // The map's teardown runs as a member after this body.
}

float Game::projectionDistance() const {
  if (screen == nullptr) return viewWidth;
  if (!inDesktopMode()) return static_cast<float>(screen->width);
  // Exact in floats for every height: 480 x 4 / 3 is 640.0. A tall window
  // keeps the width's distance and gains above and below.
  const float fourThirds = static_cast<float>(screen->height) * 4.0f / 3.0f;
  if (classicProjection) return fourThirds;
  const float distance = std::min(fourThirds, static_cast<float>(screen->width));
  if (fieldOfView == kDefaultFieldOfView) return distance;
  // Half the width at this distance spans half the field of view; the
  // default's half-tangent is 1/2.
  const double halfAngle = static_cast<double>(fieldOfView) / 1000.0 * 3.14159265358979323846 / 360.0;
  return static_cast<float>(static_cast<double>(distance) * 0.5 / std::tan(halfAngle));
}

int Game::textScale() const {
  if (!inDesktopMode() || screen == nullptr) return 1;
  if (classicPictures) return screen->height >= 960 ? screen->height / 480 : 1;
  // The 4:3 layout of 640 x 480, grown in whole steps as far as both sides
  // allow: 2 at 1920 x 1080, 4 at 3840 x 2160, 1 on a 1080 x 1920 portrait.
  const int scale = std::min(screen->width / 640, screen->height / 480);
  return scale > 1 ? scale : 1;
}

void Game::measureTimeStep() {
  const int64_t now = platform::queryPerformanceCounter();
  const int64_t frequency = platform::queryPerformanceFrequency();
  timeStep = frequency > 0 ? static_cast<float>(static_cast<double>(now - lastCounter) / static_cast<double>(frequency))
                           : 0.0f;
  lastCounter = now;
}

void Game::update() {
  // The heading before this frame's turn serves the whole step.
  const float s = std::sin(heading);
  const float c = std::cos(heading);

  measureTimeStep();
  const float dt = timeStep;

  // Turn target in radians per second: mouse counts scaled by the display
  // width, truncated toward zero. No display mode (width 0) means no turn;
  // the product is formed in 64 bits so that a huge count cannot overflow.
  // The desktop mode turns at every size as the 4:3 modes do at 640 pixels.
  int32_t turnTarget = 0;
  const int turnWidth = inDesktopMode() ? 640 : (screen != nullptr ? screen->width : 0);
  if (turnWidth > 0) {
    int64_t target = int64_t{turnInput} * 1000 / turnWidth;
    if (target > INT32_MAX) target = INT32_MAX;
    if (target < INT32_MIN) target = INT32_MIN;
    turnTarget = static_cast<int32_t>(target);
  }
  const float target = static_cast<float>(turnTarget);
  const float strafe = static_cast<float>(strafeInput);
  const float forward = static_cast<float>(forwardInput);
  const float climb = static_cast<float>(climbInput);

  // Time constant 1/20 s.
  const float k = 1.0f - std::exp(-20.0f * dt);

  if (smoothMotion) {
    turnRate = (1.0f - k) * turnRate + k * target;
    velocityX = k * 10000.0f * (0.5f * strafe * c - forward * s) + (1.0f - k) * velocityX;
    velocityY = k * 10000.0f * (forward * c + 0.5f * strafe * s) + (1.0f - k) * velocityY;
    climbSpeed = k * 5000.0f * climb + (1.0f - k) * climbSpeed;
  } else {
    turnRate = target;
    velocityX = 5000.0f * strafe * c - 10000.0f * forward * s;
    velocityY = 10000.0f * forward * c + 5000.0f * strafe * s;
    climbSpeed = 5000.0f * climb;
  }

  if (turnRate > 10.0f) turnRate = 10.0f;
  if (turnRate < -10.0f) turnRate = -10.0f;

  heading = wrapHeading(heading + dt * turnRate);

  const float newX = posX + dt * velocityX;
  const float newY = posY + dt * velocityY;

  turnInput = 0;
  forwardInput = 0;
  strafeInput = 0;

  // Blocked moves slide along the free axis at half the step.
  if (collisionEnabled == 0 || map.isFree(newX, newY)) {
    posX = newX;
    posY = newY;
  } else if (map.isFree(newX, posY)) {
    velocityY = 0.0f;
    posX = (newX + posX) * 0.5f;
  } else if (map.isFree(posX, newY)) {
    velocityX = 0.0f;
    posY = (newY + posY) * 0.5f;
  } else {
    velocityX = 0.0f;
    velocityY = 0.0f;
  }

  climbInput = 0;

  if (std::fabs(climbSpeed) < 1.0f) {
    climbSpeed = 0.0f;
  } else {
    eyeHeight += dt * climbSpeed;
  }
  if (eyeHeight < 100.0f) {
    eyeHeight = 100.0f;
    climbSpeed = 0.0f;
  }
}
