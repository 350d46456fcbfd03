// The entry's demo session and the start state every session resets.
#include "app/demo_session.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <iterator>

#include "app/globals.h"
#include "app/main_loop.h"
#include "lib/platform/keymap.h"
#include "lib/display/surface.h"
#include "lib/walk/display_modes.h"
#include "world/game.h"

namespace {
// The header keeps one key per action, in the order of the actions, for
// the actions its format knows.
static_assert(demo::kDemoKeyCount <= static_cast<size_t>(kActionCount));
static_assert(demo::kLeaveKeySlot == static_cast<size_t>(Action::leave));
}  // namespace

void resetUnfixedState() {
  window.pendingKey = -1;
  window.pendingSystemKey = -1;
  std::fill(std::begin(window.keyDown), std::end(window.keyDown), false);
  screen.fpsTime = 0;
  screen.fpsFrames = 0;
  screen.fps = 0.0;
}

demo::DemoStart startStateOf(const MainLoop& loop) {
  demo::DemoStart start;
  start.width = screen.back != nullptr ? screen.back->width : 640;
  start.height = screen.back != nullptr ? screen.back->height : 480;
  start.desktopMode = loop.game.inDesktopMode();
  demo::takeGameSettings(loop.game, start);
  start.flipMode = loop.flipMode;
  // The controls in the thousandths their settings come in.
  start.mouseSensitivity = static_cast<int32_t>(std::lround(loop.mouse.sensitivity * 1000.0));
  start.padDeadZone = static_cast<int32_t>(std::lround(loop.pad.deadZone * 1000.0));
  start.fov = static_cast<float>(loop.game.fieldOfView) / 1000.0f;
  for (size_t action = 0; action < demo::kDemoKeyCount; ++action) {
    start.keys[action] = static_cast<uint8_t>(loop.bindings.keys[action]);
  }
  return start;
}

bool applyStartState(const demo::DemoStart& start, MainLoop& loop) {
  if (screen.back == nullptr || screen.back->width != start.width || screen.back->height != start.height) {
    if (!screen.setMode(window.handle, 0, start.width, start.height, 32)) return false;
  }
  // The desktop mode with the recorded size, or one of the 4:3 modes.
  const int mode = start.desktopMode ? walk::kDesktopDisplayMode : walk::displayModeOfSize(start.width, start.height);
  loop.game.displayMode = mode >= 0 ? mode : walk::kStartDisplayMode;
  demo::putGameSettings(start, loop.game);
  loop.flipMode = start.flipMode != 0;
  putControls(start, loop);
  return true;
}

void putControls(const demo::DemoStart& start, MainLoop& loop) {
  // As the settings put them (app/settings_table.cpp).
  loop.mouse.sensitivity = start.mouseSensitivity / 1000.0;
  loop.pad.deadZone = start.padDeadZone / 1000.0;
  // The actions a demo's format holds keys for; the others have none while
  // it is recorded or played, so that a demo's walk never does what its
  // file cannot hold.
  for (int action = 0; action < kActionCount; ++action) {
    const auto slot = static_cast<size_t>(action);
    loop.bindings.keys[action] = slot < demo::kDemoKeyCount ? uint32_t{start.keys[slot]} : uint32_t{platform::VK_NONE};
  }
  // The view as the demo holds it: from the third format on, the field of
  // view of its header and the desktop mode's distance of today; before,
  // the 4:3 field of view and height x 4 / 3 whatever the width. The
  // counter, the hint and the panel as they were when the formats were
  // made: shown, no map, the 4:3 panel in Russian without a pad.
  loop.game.classicProjection = start.version < 3;
  loop.game.fieldOfView = start.version >= 3 ? static_cast<int32_t>(std::lround(start.fieldOfView() * 1000.0))
                                             : Game::kDefaultFieldOfView;
  loop.game.hudHidden = false;
  loop.game.mapVisible = false;
  loop.game.mapHeadingUp = false;
  loop.game.language = 1;
  loop.game.padConnected = false;
  loop.game.classicPictures = true;
  loop.demoPictures = true;
}

OutsideDemo outsideDemoOf(const MainLoop& loop) {
  return OutsideDemo{loop.bindings, loop.game.fieldOfView, loop.game.hudHidden, loop.game.mapVisible,
                     loop.game.mapHeadingUp, loop.game.language};
}

void restoreOutsideDemo(const OutsideDemo& kept, MainLoop& loop) {
  for (int action = static_cast<int>(demo::kDemoKeyCount); action < kActionCount; ++action) {
    loop.bindings.keys[action] = kept.keys.keys[action];
  }
  loop.game.fieldOfView = kept.fieldOfView;
  loop.game.hudHidden = kept.hudHidden;
  loop.game.mapVisible = kept.mapVisible;
  loop.game.mapHeadingUp = kept.mapHeadingUp;
  loop.game.language = kept.language;
  loop.game.classicPictures = false;
  loop.game.classicProjection = false;
  loop.demoPictures = false;
}

bool demoLevelOf(const Game& game, bool keepCamera, demo::DemoLevel& out) {
  if (game.currentLevel.source.empty()) return false;
  out = demo::DemoLevel{};
  out.keepCamera = keepCamera;
  out.text = game.currentLevel.source;
  for (const Game::TextureSize& texture : game.levelTextures) {
    out.textures.push_back(demo::DemoTexture{static_cast<uint8_t>(texture.code), texture.file,
                                             static_cast<uint16_t>(texture.width), static_cast<uint16_t>(texture.height)});
  }
  return true;
}

bool putDemoLevel(const demo::DemoLevel& level, const std::string& where, Game& game, std::string& fault) {
  level::Level read;
  if (!level::parseLevel(level.text.data(), level.text.size(), where, read, fault)) return false;
  if (!game.useLevel(read, level.keepCamera, fault, false)) return false;
  for (const demo::DemoTexture& recorded : level.textures) {
    for (const Game::TextureSize& here : game.levelTextures) {
      if (static_cast<uint8_t>(here.code) != recorded.code) continue;
      if (here.width != recorded.width || here.height != recorded.height) {
        std::fprintf(stderr, "vantorel: %s: texture '%s' is %dx%d here, %ux%u when recorded\n", where.c_str(),
                     recorded.name.c_str(), here.width, here.height, recorded.width, recorded.height);
      }
    }
  }
  return true;
}
