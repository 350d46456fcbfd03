// KRVInput: the mouse (and, on request, keyboard) device of the input
// services, read once per frame; hands out the mouse's horizontal motion.
#pragma once

#include <cstdint>

#include "lib/diag/object.h"

class KRVWindow;

namespace platform {
class InputSystem;
class InputDevice;
}  // namespace platform

// Relative axes since the previous read, then four button bytes.
struct KRVMouseState {
  int32_t lX;
  int32_t lY;
  int32_t lZ;
  uint8_t buttons[4];
};

class KRVInput : public KRVObject {
 public:
  KRVInput() = default;
  ~KRVInput() override;

  bool create(KRVWindow* window, bool keyboard, bool mouse);
  void poll();
  int32_t mouseDeltaX();
  void releaseAll();

  bool createMouse();
  bool createKeyboard();
  void pollMouse();
  void pollKeyboard();

  uint8_t* keyState = nullptr;
  platform::InputSystem* directInput = nullptr;
  KRVMouseState mouseState{};
  KRVWindow* window = nullptr;
  platform::InputDevice* mouseDevice = nullptr;
  platform::InputDevice* keyboardDevice = nullptr;
};
