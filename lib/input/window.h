// KRVWindow: the full-screen application window. It turns the messages the
// window receives into the state the main loop reads between frames: active,
// still existing, keys held, last key pressed.
#pragma once

#include <cstdint>

#include "lib/diag/object.h"
#include "lib/platform/i_types.h"
#include "lib/platform/i_window.h"

class KRVWindow : public KRVObject {
 public:
  static constexpr const char* kClassName = "KRV FS WindowClass";

  KRVWindow();
  ~KRVWindow() override;

  bool open(const char* title, platform::InstanceHandle instance);
  // Opens it as a resizable window of windowedWidth x windowedHeight, or
  // over the whole screen as open does.
  bool openAs(const char* title, platform::InstanceHandle instance, bool fullScreen);
  // Switches between the whole screen and the window of the windowed size.
  bool setFullscreen(bool on);
  // Takes the request of Alt+Enter (made since the last call).
  bool takeFullscreenToggle();
  bool create(const char* title, const char* className, platform::InstanceHandle instance,
              uint32_t style, int x, int y, int width, int height);
  // The last key-down code not yet taken, or -1; empties it.
  int32_t takeKey();
  // The last system key-down without Alt (F10) not yet taken, or -1;
  // empties it. Kept apart from the other keys so that it never takes
  // their place as the one key of a frame.
  int32_t takeSystemKey();
  bool close();
  void registerClass(platform::InstanceHandle instance);
  static platform::MessageResult windowProc(platform::WindowHandle window, uint32_t message,
                                            platform::MessageParam wParam,
                                            platform::MessageLong lParam);
  void handleMessage(uint32_t message, platform::MessageParam wParam, platform::MessageLong lParam);

  bool keyDown[256];
  bool active = false;
  platform::InstanceHandle instance = nullptr;
  platform::WindowHandle handle = nullptr;
  int32_t pendingKey = -1;
  // The pending key came by the keyboard's auto-repeat (it was held).
  bool pendingKeyRepeated = false;
  int32_t pendingSystemKey = -1;
  // An Escape key-down arrived since the window was opened. Unlike keyDown
  // it stays set when the key-up follows in the same drain, so that a quick
  // tap still ends the program.
  bool escapePressed = false;
  // Full screen, or a window of the windowed size (its inner size, kept
  // while the window is full screen so that it comes back the same).
  bool fullscreen = true;
  int32_t windowedWidth = 1280;
  int32_t windowedHeight = 960;
  // Alt+Enter went down (not by auto-repeat) and was not taken yet.
  bool fullscreenToggle = false;
};
