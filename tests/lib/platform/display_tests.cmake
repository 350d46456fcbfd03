# Tests of the seam's display services on the headless back end: the memory
# surfaces, the copy rules, flip chains, faults, and Windows-1251 decoding;
# and the SDL presenter's choice of scale filter.
vantorel_test(platform_display_tests
  SOURCES display_cp1251_test.cpp display_services_test.cpp scale_filter_test.cpp
  DEPENDS vantorel_platform_core
)
