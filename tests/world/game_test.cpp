// The game record: defaults, construction with and without texture files,
// the time step, and the movement update with smoothing, turning, collision
// and eye height.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "lib/display/surface.h"
#include "lib/platform/i_clock.h"
#include "tests/world/world_fixture.h"
#include "world/game.h"

namespace {

// Drives a Game through fake time and compares its public fields with values worked out by hand. A
// test sets a display mode, builds the record, adds inputs and calls step, which advances the
// clock and runs one update. The mode has to come first, because the constructor takes the view
// width from the back surface. Many movement tests turn smoothing off, so that the velocity
// reaches its target within a single frame and the distance is simply speed times time. Collision
// is switched off where walls would disturb the result.
constexpr int64_t kMillisecond = 1000000;
// Two pi rounded to a float. It is the exclusive upper limit of the heading.
constexpr float kFullTurn = 6.2831855f;

class GameTest : public worldtest::WorldTest {
 protected:
  // One update after dt nanoseconds of fake time.
  static void step(Game& game, int64_t nanoseconds) {
    // The clock must move before the update, which measures the time since the previous reading;
    // in the other order it would see a step of 0.
    platform::advanceFakeClockNanoseconds(nanoseconds);
    game.update();
  }
  // The time step the update sees for a step of the given length.
  static float seconds(int64_t nanoseconds) {
    // Dividing in double and narrowing last gives the very float the game computes, which the
    // exact comparisons rely on.
    return static_cast<float>(static_cast<double>(nanoseconds) / 1e9);
  }
};

TEST_F(GameTest, DefaultsInOrder) {
  setMode(800, 600);
  // Set before construction, because the constructor stores the current clock value as
  // lastCounter, checked below.
  platform::setFakeClockNanoseconds(123456789);
  Game game(&screen);
  EXPECT_EQ(game.eyeHeight, 640.0f);
  EXPECT_EQ(game.viewWidth, 800.0f);  // the back surface's width
  EXPECT_EQ(game.heading, 0.001f);
  EXPECT_EQ(game.posX, 4000.0f);
  EXPECT_EQ(game.posY, 4000.0f);
  EXPECT_EQ(game.screen, &screen);
  EXPECT_EQ(game.bandSurface, nullptr);
  EXPECT_EQ(game.turnRate, 0.0f);
  EXPECT_EQ(game.turnInput, 0);
  EXPECT_EQ(game.forwardInput, 0);
  EXPECT_EQ(game.climbSpeed, 0.0f);
  EXPECT_EQ(game.climbInput, 0);
  EXPECT_TRUE(game.smoothMotion);
  EXPECT_EQ(game.mipMode, 2);
  ASSERT_NE(game.floor, nullptr);
  EXPECT_EQ(game.floor->game, &game);
  EXPECT_EQ(game.floor->texelSize, 8.0f);
  EXPECT_EQ(game.floor->texture.screen, &screen);
  EXPECT_EQ(game.map.game, &game);
  EXPECT_EQ(game.map.cellSize, 1024.0f);
  EXPECT_EQ(game.map.wallHeight, 1024.0f);
  EXPECT_EQ(game.map.width, 40);
  EXPECT_EQ(game.map.height, 20);
  EXPECT_NE(game.map.layout, nullptr);
  EXPECT_EQ(game.wallsEnabled, 1);
  EXPECT_EQ(game.collisionEnabled, 1);
  EXPECT_EQ(game.helpVisible, 0);
  EXPECT_EQ(game.velocityX, 0.0f);
  EXPECT_EQ(game.velocityY, 0.0f);
  EXPECT_EQ(game.lastCounter, 123456789);
  // Construction reads the clock but measures no step, so the value stays at -1 until the first
  // measurement.
  EXPECT_EQ(game.timeStep, -1.0f);
  EXPECT_EQ(game.rowTable, nullptr);
  EXPECT_EQ(game.rowTableHeight, 0);
  EXPECT_EQ(game.rowTableWidth, 0);
  EXPECT_EQ(game.rowTableViewWidth, 0.0f);
  EXPECT_EQ(game.rowTableEyeHeight, 0.0f);
  EXPECT_EQ(game.rowTableMipMode, 0);
  EXPECT_EQ(game.spareBandSurface, nullptr);
  EXPECT_EQ(game.strafeInput, 0);
  EXPECT_EQ(game.helpSurface, nullptr);
  EXPECT_FALSE(game.helpDirty);
  EXPECT_EQ(game.bilinearMode, 1);
  EXPECT_TRUE(game.extraBuffering);
}

TEST_F(GameTest, MissingTexturesLeaveEmptySlotsAndStartUpGoesOn) {
  setMode(640, 480);
  Game game(&screen);  // the test folder is not the current directory
  EXPECT_EQ(game.floor->texture.levels, nullptr);
  for (int code : {'1', '2', '3'}) {
    // A missing file still leaves a texture object in its slot, so a null test alone does not tell
    // whether a wall can be drawn; usableAsWall does. Codes without a slot, such as a space or
    // '4', give null.
    ASSERT_NE(game.map.textures[code], nullptr) << code;
    EXPECT_FALSE(game.map.textures[code]->usableAsWall()) << code;
  }
  EXPECT_EQ(game.map.textureFor(' '), nullptr);
  EXPECT_EQ(game.map.textureFor('4'), nullptr);
}

TEST_F(GameTest, LoadsTheFourTexturesFromTheCurrentDirectory) {
  setMode(640, 480);
  // Red identifies the file, green is x and blue is y, so the texel at the origin must come out as
  // {v, 0, 0}.
  auto colour = [](uint8_t v) { return [v](int x, int y) { return worldtest::Rgb{v, static_cast<uint8_t>(x), static_cast<uint8_t>(y)}; }; };
  bmp("ground.bmp", 64, 16, colour(10));
  bmp("bricks_regular.bmp", 32, 32, colour(20));
  bmp("bricks_graffity.bmp", 40, 24, colour(30));
  bmp("bricks_copyright.bmp", 16, 16, colour(40));
  const std::filesystem::path previous = std::filesystem::current_path();
  // The game opens its textures by relative name, so the current directory is switched for the
  // construction alone. It is restored before the first assertion, so a failing one cannot leave
  // later tests in this folder.
  std::filesystem::current_path(folder);
  auto* game = new Game(&screen);
  std::filesystem::current_path(previous);

  // The floor keeps its rectangle and has no darkened levels.
  const MipTexture& ground = game->floor->texture;
  EXPECT_EQ(ground.width, 64);
  EXPECT_EQ(ground.height, 16);
  // The smaller side sets the count: 16, 8, 4, 2, 1 makes 5 levels.
  EXPECT_EQ(ground.levelCount, 5);
  for (int k = 0; k < ground.levelCount; ++k) EXPECT_EQ(ground.shadedLevels[k], nullptr) << k;
  EXPECT_EQ(ground.levels[0][0], pack({10, 0, 0}));

  struct Wall {
    int code;
    int side;
    uint8_t red;
  };
  // The side is the largest power of two within the smaller side of the image, so the 40 x 24 file
  // becomes 16 x 16.
  for (const Wall& wall : {Wall{'1', 32, 20}, Wall{'2', 16, 30}, Wall{'3', 16, 40}}) {
    const MipTexture* texture = game->map.textures[wall.code];
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->usableAsWall()) << wall.code;
    EXPECT_EQ(texture->width, wall.side) << wall.code;
    EXPECT_EQ(texture->height, wall.side) << wall.code;
    EXPECT_EQ(texture->levels[0][0], pack({wall.red, 0, 0})) << wall.code;
    // Darkened levels scale each channel by 209 / 256, rounded down: 20 becomes 4180 >> 8 = 16,
    // and 40 becomes 32.
    EXPECT_EQ(texture->shadedLevels[0][0], pack({static_cast<uint8_t>(wall.red * 209 >> 8), 0, 0})) << wall.code;
  }
  delete game;
}

TEST_F(GameTest, ConstructionWithoutADisplayMode) {
  // No mode: no back surface and a width of 0. Nothing may crash, the view
  // keeps 640 and mouse motion turns nothing.
  Game game(&screen);
  EXPECT_EQ(game.viewWidth, 640.0f);
  game.smoothMotion = false;
  game.addTurn(100);
  step(game, 10 * kMillisecond);
  // The turn target divides by the screen width, so a width of 0 has to give no turn at all.
  EXPECT_EQ(game.turnRate, 0.0f);
  EXPECT_EQ(game.heading, 0.001f);
}

TEST_F(GameTest, ConstructionWithoutAScreen) {
  Game game(nullptr);
  EXPECT_EQ(game.viewWidth, 640.0f);
  game.addTurn(100);
  game.addForward(1);
  step(game, 10 * kMillisecond);
  EXPECT_EQ(game.turnRate, 0.0f);
  // Walking does not depend on a screen, so the forward input still moves the camera.
  EXPECT_GT(game.posY, 4000.0f);
}

TEST_F(GameTest, TexturesPresentButNoDisplayModeStayEmpty) {
  bmp("ground.bmp", 8, 8, [](int, int) { return worldtest::Rgb{1, 2, 3}; });
  bmp("bricks_regular.bmp", 8, 8, [](int, int) { return worldtest::Rgb{1, 2, 3}; });
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  {
    // The inner scope destroys the game before the current directory is restored.
    Game game(&screen);
    EXPECT_EQ(game.floor->texture.levels, nullptr);
    EXPECT_FALSE(game.map.textureFor('1')->usableAsWall());
  }
  std::filesystem::current_path(previous);
}

TEST_F(GameTest, TeardownDestroysOwnedSurfacesAndTables) {
  setMode(640, 480);
  auto* game = new Game(&screen);
  // Filling the slots hands the surfaces to the game; the test itself frees none of them.
  for (KRVSurface** slot : {&game->bandSurface, &game->spareBandSurface, &game->helpSurface}) {
    *slot = new KRVSurface;
    ASSERT_TRUE((*slot)->create(&screen, KRVST_SYSTEMMEMORY, 64, 8, 0, nullptr, false)) << lastMessage();
  }
  // Allocated as an array, so the destructor has to release it as one.
  game->rowTable = new FloorRow[240];
  delete game;  // AddressSanitizer reports leaks and mismatched frees
}

TEST_F(GameTest, InputsAddUp) {
  setMode(640, 480);
  Game game(&screen);
  game.addForward(1);
  game.addForward(1);
  game.addStrafe(-1);
  game.addClimb(1);
  game.addTurn(-7);
  game.addTurn(3);
  EXPECT_EQ(game.forwardInput, 2);
  EXPECT_EQ(game.strafeInput, -1);
  EXPECT_EQ(game.climbInput, 1);
  EXPECT_EQ(game.turnInput, -4);
  // An update consumes the inputs. A held key therefore has to be added again for every frame, as
  // the walking loops below do.
  step(game, kMillisecond);
  EXPECT_EQ(game.forwardInput, 0);
  EXPECT_EQ(game.strafeInput, 0);
  EXPECT_EQ(game.climbInput, 0);
  EXPECT_EQ(game.turnInput, 0);
}

TEST_F(GameTest, TimeStepFromTheCounter) {
  setMode(640, 480);
  Game game(&screen);
  struct Case {
    int64_t nanoseconds;
  };
  // The last two steps, 10 and 5000 seconds, exceed 32 bits when counted in nanoseconds, so the
  // difference must be taken in 64 bits.
  for (const Case c : {Case{16666667}, Case{0}, Case{1}, Case{10000000000}, Case{5000000000000}}) {
    // Each measurement starts from the reading the previous one stored, so the cases follow one
    // another on the same game.
    const int64_t before = platform::fakeClockNanoseconds();
    platform::advanceFakeClockNanoseconds(c.nanoseconds);
    game.measureTimeStep();
    EXPECT_EQ(game.timeStep, seconds(c.nanoseconds)) << c.nanoseconds;
    EXPECT_EQ(game.lastCounter, before + c.nanoseconds);
  }
}

TEST_F(GameTest, ZeroTimeStepMovesNothing) {
  setMode(640, 480);
  for (bool smooth : {true, false}) {
    Game game(&screen);
    game.smoothMotion = smooth;
    game.velocityX = 300.0f;
    game.turnRate = 2.0f;
    game.climbSpeed = 50.0f;
    game.addForward(1);
    game.addStrafe(1);
    game.addTurn(50);
    game.addClimb(1);
    // All inputs and speeds are nonzero here, so only the zero time step can keep the position,
    // heading and eye height unchanged.
    step(game, 0);
    EXPECT_EQ(game.timeStep, 0.0f);
    EXPECT_EQ(game.posX, 4000.0f) << smooth;
    EXPECT_EQ(game.posY, 4000.0f) << smooth;
    EXPECT_EQ(game.heading, 0.001f) << smooth;
    EXPECT_EQ(game.eyeHeight, 640.0f) << smooth;
    if (smooth) {  // k = 0: the velocities keep their values
      EXPECT_EQ(game.velocityX, 300.0f);
      EXPECT_EQ(game.velocityY, 0.0f);
      EXPECT_EQ(game.turnRate, 2.0f);
      EXPECT_EQ(game.climbSpeed, 50.0f);
    }
  }
}

TEST_F(GameTest, LongTimeStepReachesTheTargetsAtOnce) {
  setMode(640, 480);
  Game game(&screen);
  // Two seconds at this speed lead far out of the grid, where a blocked move would set the
  // velocities to 0.
  game.collisionEnabled = 0;
  game.velocityX = 777.0f;
  game.addForward(1);
  game.addStrafe(-1);
  game.addTurn(3);   // 3000 / 640 = 4
  game.addClimb(1);
  step(game, 2000 * kMillisecond);  // k = 1 - e^-40, 1 as a float
  const float s = std::sin(0.001f);
  const float c = std::cos(0.001f);
  // Forward is (-sin, cos) of the heading and right is (cos, sin), with strafing at half the
  // walking speed. The strafe of -1 therefore adds -0.5 times the right vector.
  EXPECT_FLOAT_EQ(game.velocityX, 10000.0f * (-0.5f * c - s));
  EXPECT_FLOAT_EQ(game.velocityY, 10000.0f * (c - 0.5f * s));
  EXPECT_FLOAT_EQ(game.turnRate, 4.0f);
  EXPECT_FLOAT_EQ(game.climbSpeed, 5000.0f);
}

TEST_F(GameTest, SmoothingMovesPartWayWithTheTimeConstant) {
  setMode(640, 480);
  Game game(&screen);
  game.posX = game.posY = 9728.0f;  // the middle of the open cell (9, 9)
  game.addForward(1);
  step(game, 10 * kMillisecond);
  // The share of the way to the target covered in one step: 1 - e^-0.2 is about 0.181, which takes
  // the speed from 0 to about 1813 of 10000. The second step has a target of 0 and leaves about
  // 1484.
  const float k = 1.0f - std::exp(-20.0f * 0.01f);
  EXPECT_FLOAT_EQ(game.velocityY, k * 10000.0f * std::cos(0.001f));
  EXPECT_NEAR(game.velocityY, 1812.7f, 0.1f);
  // With no input the velocity decays but does not vanish at once.
  step(game, 10 * kMillisecond);
  EXPECT_NEAR(game.velocityY, 1812.7f * (1.0f - k), 0.1f);
}

TEST_F(GameTest, WalkingWithoutSmoothing) {
  setMode(640, 480);
  struct Case {
    const char* what;
    int forward, strafe;
    float speed;
    float alongX, alongY;  // unit direction, roughly
  };
  // Walking and strafing add as vectors without being scaled back, so the diagonal is faster than
  // either: the square root of 10000² + 5000² is about 11180.
  const Case cases[] = {
      {"Up", 1, 0, 10000.0f, 0.0f, 1.0f},
      {"Down", -1, 0, 10000.0f, 0.0f, -1.0f},
      {"Right", 0, 1, 5000.0f, 1.0f, 0.0f},
      {"Left", 0, -1, 5000.0f, -1.0f, 0.0f},
      {"Up and Right", 1, 1, std::sqrt(10000.0f * 10000.0f + 5000.0f * 5000.0f), 0.4472136f, 0.8944272f},
  };
  for (const Case& c : cases) {
    Game game(&screen);
    game.smoothMotion = false;
    game.posX = game.posY = 9728.0f;
    game.addForward(c.forward);
    game.addStrafe(c.strafe);
    step(game, 10 * kMillisecond);
    const float dx = game.posX - 9728.0f;
    const float dy = game.posY - 9728.0f;
    const float speed = std::hypot(dx, dy) / 0.01f;
    // The tolerance is wider than for the stored velocity, because floats near 9728 are about
    // 0.001 apart and dividing by 0.01 magnifies that a hundredfold.
    EXPECT_NEAR(speed, c.speed, 1.0f) << c.what;
    EXPECT_NEAR(std::hypot(game.velocityX, game.velocityY), c.speed, 0.01f) << c.what;
    // The starting heading of 0.001 tilts the path slightly off the axes, which the tolerance of
    // 0.002 allows for.
    EXPECT_NEAR(dx / std::hypot(dx, dy), c.alongX, 0.002f) << c.what;
    EXPECT_NEAR(dy / std::hypot(dx, dy), c.alongY, 0.002f) << c.what;
  }
}

TEST_F(GameTest, MouseTurnTargetAndClamp) {
  struct Case {
    int screenWidth;
    int counts;
    float rate;
  };
  // The target rate is counts * 1000 / width in whole numbers, cut toward zero and then limited to
  // 10 either way. At 640, 5 counts give 7.8 and so 7, and -3 give -4; at 1280 a single count
  // gives 0.
  const Case cases[] = {
      {640, 100, 10.0f},  {640, -100, -10.0f}, {640, 1, 1.0f},  {640, 5, 7.0f},
      {640, -3, -4.0f},   {1280, 1, 0.0f},     {1280, -1, 0.0f}, {1280, 2, 1.0f},
      {640, 3000000, 10.0f},  // 3e9 does not fit 32 bits
  };
  for (const Case& c : cases) {
    setMode(c.screenWidth, c.screenWidth * 3 / 4);
    Game game(&screen);
    game.smoothMotion = false;
    game.addTurn(c.counts);
    step(game, 10 * kMillisecond);
    EXPECT_EQ(game.turnRate, c.rate) << c.screenWidth << " " << c.counts;
    float heading = 0.001f + seconds(10 * kMillisecond) * c.rate;
    // One correction is enough, since a step of 10 ms turns by at most 0.1.
    if (heading < 0.0f) heading += kFullTurn;
    EXPECT_EQ(game.heading, heading) << c.screenWidth << " " << c.counts;
  }
}

TEST_F(GameTest, SmoothedTurnIsClampedToo) {
  setMode(640, 480);
  Game game(&screen);
  game.addTurn(1000);  // T = 1562
  // Smoothing covers about 86 percent of the way to 1562, far above the limit. Exactly 10 shows
  // that the limit applies to the smoothed rate; limiting only the target would give about 8.6.
  step(game, 100 * kMillisecond);
  EXPECT_EQ(game.turnRate, 10.0f);
}

TEST_F(GameTest, HeadingWrapsBothWays) {
  setMode(640, 480);
  struct Case {
    const char* what;
    float heading;
    int counts;  // at 640: counts = rate
    int64_t nanoseconds;
  };
  const Case cases[] = {
      {"past 2 pi", 6.28f, 10, 10 * kMillisecond},
      {"below 0", 0.05f, -10, 10 * kMillisecond},
      {"just below 0", 0.001f, -1, 2 * kMillisecond},
      {"several turns at once", 1.0f, 10, 2000 * kMillisecond},
  };
  for (const Case& c : cases) {
    Game game(&screen);
    game.smoothMotion = false;
    game.collisionEnabled = 0;
    game.heading = c.heading;
    // 64 counts already ask for a rate of 100, so every case turns at the limit of 10 either way.
    // The last one goes from 1 to 21, and three full turns come off to leave about 2.15.
    game.addTurn(c.counts * 64);
    step(game, c.nanoseconds);
    float expected = c.heading + seconds(c.nanoseconds) * static_cast<float>(c.counts * 64 * 1000 / 640 > 10 ? 10 : c.counts * 64 * 1000 / 640 < -10 ? -10 : c.counts * 64 * 1000 / 640);
    while (expected >= kFullTurn) expected -= kFullTurn;
    while (expected < 0.0f) expected += kFullTurn;
    EXPECT_EQ(game.heading, expected) << c.what;
    EXPECT_GE(game.heading, 0.0f) << c.what;
    EXPECT_LT(game.heading, kFullTurn) << c.what;
  }
}

TEST_F(GameTest, HeadingAHairBelowZeroStaysInRange) {
  // -1e-7 + 2 pi rounds to 2 pi itself; the heading must still be below it.
  setMode(640, 480);
  Game game(&screen);
  game.smoothMotion = false;
  // 200 ns at -1 rad/s take this to -1e-7. Floats just below two pi are about 4.8e-7 apart, so
  // adding a full turn to so small a value changes nothing in the sum.
  game.heading = 1e-7f;
  game.addTurn(-1);  // -1000 / 640 = -1 rad/s
  step(game, 200);   // 200 ns
  EXPECT_GE(game.heading, 0.0f);
  EXPECT_LT(game.heading, kFullTurn);
}

TEST_F(GameTest, WalkingStraightIntoAWallStopsInFrontOfIt) {
  // Up along +y from column 3 meets the wall row 19 at y = 19456.
  setMode(640, 480);
  Game game(&screen);
  game.smoothMotion = false;
  game.posX = 3500.0f;
  game.posY = 17000.0f;
  bool blocked = false;
  // Each frame covers about 100 units, so the margin is reached after some 24 frames and the rest
  // test repeated blocked moves. The sideways drift stays small enough to remain in column 3.
  for (int frame = 0; frame < 300; ++frame) {
    const float x = game.posX;
    const float y = game.posY;
    game.addForward(1);
    step(game, 10 * kMillisecond);
    ASSERT_TRUE(game.map.isFree(game.posX, game.posY)) << frame;
    if (game.posY == y) {
      // The full move ended in the margin: only the x part moves, at half its step.
      blocked = true;
      EXPECT_EQ(game.velocityY, 0.0f);
      // With a heading of 0.001 the sideways speed is -10, a step of -0.1 per frame, of which half
      // is kept while y is blocked.
      const float newX = x + 0.01f * (-10000.0f * std::sin(0.001f));
      EXPECT_EQ(game.posX, (newX + x) * 0.5f);
    }
  }
  EXPECT_TRUE(blocked);
  // The camera must stay 51.2 units away from the wall, which is a twentieth of a cell.
  EXPECT_LT(game.posY, 19456.0f - 51.2f);
  EXPECT_GT(game.posY, 19456.0f - 51.2f - 100.0f);  // within one step of the margin
}

TEST_F(GameTest, WalkingObliquelyIntoAWallSlidesAlongIt) {
  // Heading pi/4 walks along (-1, 1) / sqrt 2 into the wall row 19.
  setMode(640, 480);
  Game game(&screen);
  game.smoothMotion = false;
  game.heading = 0.78539819f;
  game.posX = 10000.0f;
  // A full step adds about 70.7 to y and ends at 19420.7, past the margin at 19404.8, so the very
  // first frame is already blocked.
  game.posY = 19350.0f;
  const float s = std::sin(game.heading);
  for (int frame = 0; frame < 5; ++frame) {
    const float x = game.posX;
    game.addForward(1);
    step(game, 10 * kMillisecond);
    const float newX = x + 0.01f * (-10000.0f * s);
    EXPECT_EQ(game.posX, (newX + x) * 0.5f) << frame;
    EXPECT_EQ(game.posY, 19350.0f) << frame;
    EXPECT_EQ(game.velocityY, 0.0f) << frame;
    // Only the distance is halved in a slide; the velocity along the wall keeps its full value.
    EXPECT_NEAR(game.velocityX, -7071.07f, 0.01f) << frame;
  }
}

TEST_F(GameTest, WalkingIntoACornerStops) {
  // Cell (1, 1) is the top-left open cell; heading 3 pi / 4 walks along (-1, -1) / sqrt 2.
  setMode(640, 480);
  Game game(&screen);
  game.smoothMotion = false;
  game.heading = 2.3561945f;
  // Cell 1 starts at 1024, so its margin ends at 1075.2. Even half a step of 35.4 from 1080 lands
  // inside it on both axes, which leaves no direction to slide in.
  game.posX = 1080.0f;
  game.posY = 1080.0f;
  game.addForward(1);
  step(game, 10 * kMillisecond);
  EXPECT_EQ(game.posX, 1080.0f);
  EXPECT_EQ(game.posY, 1080.0f);
  EXPECT_EQ(game.velocityX, 0.0f);
  EXPECT_EQ(game.velocityY, 0.0f);
}

TEST_F(GameTest, WithoutCollisionTheCameraPassesWallsAndLeavesTheGrid) {
  setMode(640, 480);
  Game game(&screen);
  game.smoothMotion = false;
  game.collisionEnabled = 0;
  game.addForward(-1);  // back along -y through the wall row 2 and out of the grid
  step(game, 1000 * kMillisecond);
  EXPECT_NEAR(game.posY, 4000.0f - 10000.0f, 0.1f);
  // Walking backwards reverses the forward vector, so the small heading now pushes x up by 10000 *
  // sin(0.001), about 10.
  EXPECT_NEAR(game.posX, 4000.0f + 10.0f, 0.1f);
  EXPECT_FALSE(game.map.isFree(game.posX, game.posY));
  EXPECT_NE(game.velocityY, 0.0f);

  // Collision back on outside the grid: every move is blocked.
  game.collisionEnabled = 1;
  game.addForward(1);
  // Cells outside the grid do not count as free, so a camera that left it stays put until
  // collision is switched off again.
  step(game, 10 * kMillisecond);
  EXPECT_NEAR(game.posY, -6000.0f, 0.1f);
  EXPECT_EQ(game.velocityX, 0.0f);
  EXPECT_EQ(game.velocityY, 0.0f);
}

TEST_F(GameTest, ClimbingWithoutSmoothing) {
  setMode(640, 480);
  Game game(&screen);
  game.smoothMotion = false;
  // Home: 5000 units per second, no upper limit.
  for (int frame = 0; frame < 3; ++frame) {
    game.addClimb(1);
    step(game, 2000 * kMillisecond);
  }
  // Each frame lasts 2 seconds and adds 10000, and the climb input has to be given again every
  // time.
  EXPECT_EQ(game.eyeHeight, 640.0f + 3 * 10000.0f);
  EXPECT_EQ(game.climbSpeed, 5000.0f);
  // End: down to 100 and no further; the climb speed stops there.
  game.eyeHeight = 640.0f;
  game.addClimb(-1);
  step(game, 100 * kMillisecond);
  EXPECT_FLOAT_EQ(game.eyeHeight, 140.0f);
  game.addClimb(-1);
  // A full step would go from 140 to -360; the height is held at 100 instead.
  step(game, 100 * kMillisecond);
  EXPECT_EQ(game.eyeHeight, 100.0f);
  EXPECT_EQ(game.climbSpeed, 0.0f);
  // Nothing held: the speed is 0 again without smoothing.
  game.eyeHeight = 500.0f;
  step(game, 100 * kMillisecond);
  EXPECT_EQ(game.eyeHeight, 500.0f);
}

TEST_F(GameTest, ClimbSpeedBelowOneSnapsToZero) {
  setMode(640, 480);
  struct Case {
    float speed;
    bool snaps;
  };
  // After 1 ms, k = 0.0198: 2.0 decays to 1.96, 1.0 to 0.98, -0.99 to -0.97.
  for (const Case c : {Case{2.0f, false}, Case{1.0f, true}, Case{-0.99f, true}, Case{-3.0f, false}}) {
    Game game(&screen);
    game.climbSpeed = c.speed;
    // Without climb input the target is 0, so the speed only decays during this step.
    step(game, kMillisecond);
    const float k = 1.0f - std::exp(-20.0f * 0.001f);
    if (c.snaps) {
      EXPECT_EQ(game.climbSpeed, 0.0f) << c.speed;
      // The snap comes before the height is moved, so not even the small remaining speed shifts
      // the eye.
      EXPECT_EQ(game.eyeHeight, 640.0f) << c.speed;
    } else {
      EXPECT_FLOAT_EQ(game.climbSpeed, (1.0f - k) * c.speed) << c.speed;
      // The height moves by the speed after its decay, not by the one the frame started with.
      EXPECT_FLOAT_EQ(game.eyeHeight, 640.0f + 0.001f * game.climbSpeed) << c.speed;
    }
  }
}

}  // namespace
