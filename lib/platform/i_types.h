// Handles the platform seam hands to the layers above it. They are opaque:
// only the seam's back ends know what stands behind them.
#pragma once

namespace platform {

struct NativeWindow;                 // a window of the seam's window service
using WindowHandle = NativeWindow*;  // none (nullptr) before creation and after destruction

struct ModuleInstance;                   // the running program, as the window service knows it
using InstanceHandle = ModuleInstance*;

// The instance handle of this process (never none).
InstanceHandle currentInstance();

}  // namespace platform
