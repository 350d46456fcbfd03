// Game: the whole state of the walk. Camera, movement inputs and velocities,
// the time step, the settings switched by the key commands, and the objects a
// frame is drawn from. The renderer and the help panel read and write these
// fields directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/walk/display_modes.h"
#include "lib/walk/ranges.h"
#include "world/floor.h"
#include "world/level_file.h"
#include "world/map.h"
#include "world/render_tables.h"

class KRVScreen;
class KRVSurface;
struct KeyBindings;
namespace platform {
struct RowsCopy;
}

class Game {
 public:
  explicit Game(KRVScreen* screen);
  ~Game();

  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  void addForward(int32_t n) { forwardInput += n; }
  void addStrafe(int32_t n) { strafeInput += n; }
  void addClimb(int32_t n) { climbInput += n; }
  void addTurn(int32_t n) { turnInput += n; }

  void measureTimeStep();
  void update();

  // The whole frame: the 3D view, then the help panel, the counter and the hint.
  void renderFrame();
  // The 3D view alone onto the screen's back surface: walls and floor, or the
  // floor only with walls off.
  void renderView();
  // The raster passes (each casts the rays of its frame first) and the
  // floor row table.
  bool drawScene(KRVSurface* target);
  bool drawSceneBanded(KRVSurface* target);
  bool prepareBands(KRVSurface* target);
  void buildRowTable(KRVSurface* target);

  // Puts a level read from a file in place of the one the walk is on: its
  // textures are loaded first (each looked up beside the level file, then
  // as the built-in level's are), and only when every texture the file names
  // loaded does anything change. The camera stays where it is when
  // keepCamera is set and it stands free in the new grid, else it goes to
  // the level's start. False with the fault line ("FILE:LINE:COLUMN: what")
  // in fault; the walk then stays on the level it had.
  // With namedTexturesRequired off (a demo played on a machine that may
  // lack them), a named texture that cannot be loaded leaves its walls
  // empty instead, as a default one does.
  bool useLevel(const level::Level& newLevel, bool keepCamera, std::string& fault, bool namedTexturesRequired = true);

  // The help and settings panel, laid out for the screen's size.
  bool buildHelpPanel(KRVSurface* target, int x0, int y0);
  // The overhead map onto the surface.
  void drawOverheadMap(KRVSurface* target);

  float eyeHeight;
  float viewWidth;
  float heading;
  float posX;
  float posY;
  KRVScreen* screen;
  KRVSurface* bandSurface;
  float turnRate;
  int32_t turnInput;
  int32_t forwardInput;
  float climbSpeed;
  int32_t climbInput;
  bool smoothMotion;
  int32_t mipMode;
  Floor* floor;
  Map map;
  int32_t wallsEnabled;
  int32_t collisionEnabled;
  int32_t helpVisible;
  float velocityX;
  float velocityY;
  int64_t lastCounter;
  float timeStep;
  FloorRow* rowTable;
  int32_t rowTableHeight;
  int32_t rowTableWidth;
  float rowTableViewWidth;
  float rowTableEyeHeight;
  int32_t rowTableMipMode;
  KRVSurface* spareBandSurface;
  int32_t strafeInput;
  KRVSurface* helpSurface;
  bool helpDirty;
  int32_t bilinearMode;
  bool extraBuffering;
  // The entry of walk::kDisplayModes the display is in: the start's 640 x
  // 480 until the main loop (or a demo's start) sets another. Its one home:
  // the loop, the settings and the demos read it here.
  int displayMode = walk::kStartDisplayMode;
  // In the desktop mode, of any size, the projection plane lies height x 4
  // / 3 pixels away (the width of a 4:3 mode of that height), so a wider
  // screen sees more to the sides and the same height of wall; the mouse
  // turns as fast per count as at 640 pixels; texts grow with the height.
  // The six 4:3 modes keep their own rules.
  bool inDesktopMode() const { return displayMode == walk::kDesktopDisplayMode; }

  // With several drawing threads the banded pass draws all bands of a frame
  // in one run, each into a surface of its own: bandSurface and
  // spareBandSurface, then these. Frames that need more bands than
  // kMostPooledBands, and targets for which these cannot be made, are drawn
  // band pair by band pair as with one thread.
  static constexpr int kMostPooledBands = 16;
  KRVSurface* moreBandSurfaces[kMostPooledBands - 2] = {};
  // Making them failed for the pair as it is: not tried again until the
  // pair is made anew (a new size, a new display mode).
  bool moreBandsRefused = false;

  // The desktop mode's field of view across a 4:3 screen, in thousandths of
  // a degree; kDefaultFieldOfView is the 4:3 modes' own (2 atan 1/2).
  static constexpr int32_t kDefaultFieldOfView = walk::kFieldOfView.byDefault;
  int32_t fieldOfView = kDefaultFieldOfView;

  // What the texts drawn over the view show, set by the application: the
  // keys as bound (none: the default keys), a pad is connected, the
  // language (0 English, 1 Russian, in the order of app/language.h).
  const KeyBindings* helpKeys = nullptr;
  bool padConnected = false;
  int32_t language = 0;
  // The screen size helpSurface was laid out for.
  int32_t helpBuiltWidth = 0;
  int32_t helpBuiltHeight = 0;
  // A copy the view's raster pass makes into the rows of its target as it
  // draws them, each band of rows by the thread that drew it, while they are
  // in that thread's caches (the help panel, set by renderFrame); the pass
  // sets rowsOverlayCopied when it made it, else renderFrame copies the
  // panel after the view.
  const platform::RowsCopy* rowsOverlay = nullptr;
  bool rowsOverlayCopied = false;
  // The frame counter and the hint are left out (the hud key).
  bool hudHidden = false;
  // The overhead map over the view (the map key); the walker's heading up
  // instead of north.
  bool mapVisible = false;
  bool mapHeadingUp = false;
  // A line drawn over the view near its foot (a notice), or none.
  const char* noticeText = nullptr;

  // The walk as demos show it: texts grown with the height alone, the 4:3
  // panel with its own key names and the hint at its place; set while a
  // demo is recorded or played. With classicProjection (demos of the first
  // two formats) also the desktop mode's distance height x 4 / 3 whatever
  // the width.
  bool classicPictures = false;
  bool classicProjection = false;

  // The projection distance for the screen's size (viewWidth): in the
  // desktop mode min(height x 4 / 3, width), so that no shape sees less
  // across than a 4:3 mode, then narrowed or widened to the field of view.
  // The level the walk is on, as read (empty source and no cells: the
  // built-in one), with the sizes its textures loaded at.
  level::Level currentLevel;
  struct TextureSize {
    char code = 0;  // 0: the floor
    std::string file;
    int width = 0;
    int height = 0;
  };
  std::vector<TextureSize> levelTextures;

  // The projection distance for the screen's size (viewWidth).
  float projectionDistance() const;
  // How many pixels one pixel of the counter, hint and panel texts takes.
  int textScale() const;
};
