# Tests of the seam's window, message and input device services on the
# headless back end, and of the event translation and scancode table that
# the SDL back end feeds.
vantorel_test(platform_window_tests
  SOURCES replay_services_test.cpp window_keymap_test.cpp window_services_test.cpp window_input_services_test.cpp
          file_events_test.cpp
  DEPENDS vantorel_platform_core
)
