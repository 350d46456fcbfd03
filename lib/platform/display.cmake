# Sources of the display services (surfaces, text), per back end. Both back
# ends share the memory surfaces and the text renderer, which draws with
# SDL2_ttf (no SDL video needed) and finds its fallback font with fontconfig.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VANTOREL_SDL2_TTF REQUIRED IMPORTED_TARGET GLOBAL SDL2_ttf)
pkg_check_modules(VANTOREL_FONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)

set(VANTOREL_DISPLAY_SHARED_SOURCES
  display_core.cpp
  text/cp1251.cpp
  text/default_font.cpp
  text/text_renderer.cpp
)
list(APPEND VANTOREL_PLATFORM_HEADLESS_SOURCES ${VANTOREL_DISPLAY_SHARED_SOURCES}
  headless/display_backend.cpp
)
list(APPEND VANTOREL_PLATFORM_SDL_SOURCES ${VANTOREL_DISPLAY_SHARED_SOURCES}
  sdl/display_backend.cpp
  sdl/display_presenter.cpp
  sdl/nearest_scale.cpp
  sdl/present_ways.cpp
  sdl/x11_shm_output.cpp
)
list(APPEND VANTOREL_PLATFORM_LIBS PkgConfig::VANTOREL_SDL2_TTF PkgConfig::VANTOREL_FONTCONFIG)
