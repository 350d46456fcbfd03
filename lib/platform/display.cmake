# Sources of the display services (surfaces, text), per back end.
list(APPEND VANTOREL_PLATFORM_HEADLESS_SOURCES headless/headless_placeholder.cpp)
list(APPEND VANTOREL_PLATFORM_SDL_SOURCES sdl/sdl_placeholder.cpp)
