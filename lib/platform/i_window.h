// Window services of the platform seam: class registration, window creation,
// messages with virtual-key codes delivered to the window's procedure, the
// message drain, the blocking wait, the cursor and the modal error box.
//
// (Skeleton: the names the library layer uses. The window work fills in the
// operations.)
#pragma once

#include <cstdint>

#include "lib/platform/i_types.h"

namespace platform {

using MessageParam = uintptr_t;  // first message parameter (a virtual-key code, an activation state)
using MessageLong = intptr_t;    // second message parameter
using MessageResult = intptr_t;

// The messages the window object observes.
enum WindowMessage : uint32_t {
  WM_DESTROY = 2,
  WM_ACTIVATE = 6,
  WM_KEYDOWN = 256,
  WM_KEYUP = 257,
};

// Activation states in the low 16 bits of WM_ACTIVATE's first parameter.
enum : uint32_t { WA_INACTIVE = 0, WA_ACTIVE = 1 };

// The window style of the full-screen window: no border, no caption.
enum : uint32_t { WS_POPUP = 0x80000000u };

using WindowProcedure = MessageResult (*)(WindowHandle window, uint32_t message,
                                          MessageParam wParam, MessageLong lParam);

}  // namespace platform
