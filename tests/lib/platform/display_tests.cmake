# Tests of the seam's display services on the headless back end: the memory
# surfaces, the copy rules, flip chains, faults, and Windows-1251 decoding;
# and the SDL presenter's choice of scale filter.
vantorel_test(platform_display_tests
  SOURCES display_cp1251_test.cpp display_services_test.cpp scale_filter_test.cpp shown_frames_test.cpp
  DEPENDS vantorel_platform_core
)

# The SDL presenters' frame view and scaled copy, and the nearest scaler
# against SDL's, on plain SDL surfaces (no video needed).
find_package(SDL2 REQUIRED)
vantorel_test(platform_frame_view_tests
  SOURCES frame_view_test.cpp nearest_scale_test.cpp ${PROJECT_SOURCE_DIR}/lib/platform/sdl/nearest_scale.cpp
  DEPENDS vantorel_platform_core
)
target_link_libraries(platform_frame_view_tests PRIVATE SDL2::SDL2)

# The SDL presenter's ways and their fallback, against fake ways (no SDL).
vantorel_test(platform_present_ways_tests
  SOURCES present_ways_test.cpp ${PROJECT_SOURCE_DIR}/lib/platform/sdl/present_ways.cpp
  DEPENDS vantorel_platform_core
)
