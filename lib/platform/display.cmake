# Sources of the display services (surfaces, text), per back end. Both back
# ends share the memory surfaces and the text renderer.
set(VANTOREL_DISPLAY_SHARED_SOURCES
  display_core.cpp
  text/text_renderer.cpp
)
list(APPEND VANTOREL_PLATFORM_HEADLESS_SOURCES ${VANTOREL_DISPLAY_SHARED_SOURCES}
  headless/display_backend.cpp
)
list(APPEND VANTOREL_PLATFORM_SDL_SOURCES ${VANTOREL_DISPLAY_SHARED_SOURCES}
  sdl/display_backend.cpp
)
