# Sources of the window, message and mouse services, per back end. Both share
# the class registry, window records and message queue, the input devices,
# the event translation and the scancode table (which needs only SDL's
# scancode names, not its video).
set(VANTOREL_WINDOW_SHARED_SOURCES
  gamepad_core.cpp
  keymap_table.cpp
  mouse_core.cpp
  replay_core.cpp
  window_core.cpp
  window_events.cpp
)
list(APPEND VANTOREL_PLATFORM_HEADLESS_SOURCES ${VANTOREL_WINDOW_SHARED_SOURCES}
  headless/gamepad_backend.cpp
  headless/mouse_backend.cpp
  headless/window_backend.cpp
  headless/window_script.cpp
)
list(APPEND VANTOREL_PLATFORM_SDL_SOURCES ${VANTOREL_WINDOW_SHARED_SOURCES}
  sdl/gamepad_backend.cpp
  sdl/hang_up.cpp
  sdl/mouse_backend.cpp
  sdl/quiet_stderr.cpp
  sdl/window_backend.cpp
  sdl/window_sdl_events.cpp
  sdl/x11_watch.cpp
)
# The SDL back end installs its own Xlib error handlers.
find_package(X11 REQUIRED)
set(VANTOREL_PLATFORM_SDL_ONLY_LIBS X11::X11 X11::Xext)
