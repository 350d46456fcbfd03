// Services for recording and replaying what a program receives: a listener
// around every message drain, a watcher of every message a drain delivers,
// the system's own keyboard, focus and mouse input replaced by injected
// input, waits that never block, and a wait for a deadline that the user's
// Escape or close still ends.
#pragma once

#include <cstdint>

#include "lib/platform/i_window.h"

namespace platform {

// drainMessages calls the listener first (before it gathers the system's
// events) and last (after the last message was delivered). None: no calls.
enum class DrainPhase { kBefore, kAfter };
using DrainListener = void (*)(void* context, DrainPhase phase);
void setDrainListener(DrainListener listener, void* context);

// drainMessages shows every message it delivers to a live window to the
// watcher, just before the window's procedure sees it. None: no calls.
using MessageWatcher = void (*)(void* context, uint32_t message, MessageParam wParam, MessageLong lParam);
void setMessageWatcher(MessageWatcher watcher, void* context);

// While on, the system's key, activation and mouse-motion events no longer
// reach the windows; what the program posts and injects stands in for them.
// The key-down of Escape still gets through (the user can always end), and so
// do close requests; the foreground is still followed, so the devices read
// only while the window really is in front.
void setUserInputReplaced(bool on);
bool userInputReplaced();

// Motion for the mouse devices, as if the mouse had moved (acquired devices
// whose window may read now add it to their next read).
void injectMouseMotion(int32_t dx, int32_t dy);

// While on, waitMessage returns at once even with an empty queue.
void setWaitsReturnAtOnce(bool on);
bool waitsReturnAtOnce();

// Waits until the real clock (realClockNanoseconds) reaches the deadline or
// a message is queued or a window is destroyed, whichever comes first,
// turning the system's events into messages meanwhile: with the system's
// input replaced, Escape, a close request, the end of the program asked by a
// signal and the window destroyed by another program still end the wait at
// once. True when the deadline came with the queue still empty and every
// window still there. The
// waits of waitsReturnAtOnce do not apply: this one is the recorded time.
bool waitMessageUntil(int64_t realDeadlineNanoseconds);

}  // namespace platform
