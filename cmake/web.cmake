# The page: the same layers compiled to WebAssembly with Emscripten, the
# SSE2 forms as 128-bit SIMD, with or without threads (VANTOREL_WEB_THREADS;
# the threaded page needs a cross-origin isolated page). The web folder's
# own build makes both and the site around them.
option(VANTOREL_WEB_THREADS "Build the page with threads (the frame pool)" ON)
set(VANTOREL_WEB_DATA "" CACHE PATH "The folder whose files the page preloads (textures, levels, demos)")
set(VANTOREL_HARDENING OFF CACHE BOOL "The Debian hardening flags (none for WebAssembly)" FORCE)

add_compile_options(-msimd128 -msse2)
if(VANTOREL_WEB_THREADS)
  add_compile_options(-pthread)
  add_link_options(-pthread)
endif()
