# The web back end: the page's canvas, keyboard, pointer lock and gamepads
# through Emscripten's HTML5 API. A build with Emscripten links only this
# back end, so it provides the core's calling-thread and picture-file
# services as well (no libpng, no Linux-only calls). The memory surfaces,
# window records, message queue and event translation are the shared ones.
add_library(vantorel_platform_core STATIC ${VANTOREL_PLATFORM_CORE_SOURCES}
  web/picture_files.cpp
  web/thread.cpp
)
target_include_directories(vantorel_platform_core PUBLIC ${PROJECT_SOURCE_DIR})
vantorel_warnings(vantorel_platform_core)

add_library(vantorel_platform_web OBJECT
  web/clock_backend.cpp
  display_core.cpp
  text/cp1251.cpp
  gamepad_core.cpp
  keymap_table.cpp
  mouse_core.cpp
  replay_core.cpp
  window_core.cpp
  window_events.cpp
  web/display_backend.cpp
  web/gamepad_backend.cpp
  web/mouse_backend.cpp
  web/no_file_watch.cpp
  web/page_driver.cpp
  web/page_events.cpp
  web/scancode_names.cpp
  web/text_renderer.cpp
  web/window_backend.cpp
)
target_include_directories(vantorel_platform_web PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vantorel_platform_web PUBLIC vantorel_platform_core)
vantorel_warnings(vantorel_platform_web)
