# Helpers shared by every target of the project.

# Warnings on, per target; with VANTOREL_WERROR (the test command turns it
# on) a warning fails the build.
option(VANTOREL_WERROR "Treat compiler warnings as errors" OFF)
function(vantorel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${VANTOREL_WERROR}>:-Werror>)
endfunction()

# A static library of one layer. Sources are listed explicitly by the caller;
# the project root is the include root, so includes read "lib/diag/error_sink.h".
function(vantorel_layer target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  vantorel_warnings(${target})
endfunction()

# A GoogleTest executable registered with CTest. Tests run against the headless
# back end of the platform seam.
find_package(GTest)
include(GoogleTest)

# The sanitizers' builds run the same tests several times slower (under
# ThreadSanitizer a whole demo walk takes minutes on a small machine), so
# their bounds are scaled; a hung test still fails well before CTest's own
# 25 minutes.
if(VANTOREL_THREAD_SANITIZE)
  set(VANTOREL_TEST_TIMEOUT_SCALE 4)
elseif(VANTOREL_SANITIZE)
  set(VANTOREL_TEST_TIMEOUT_SCALE 2)
else()
  set(VANTOREL_TEST_TIMEOUT_SCALE 1)
endif()
math(EXPR VANTOREL_GTEST_TIMEOUT "120 * ${VANTOREL_TEST_TIMEOUT_SCALE}")
function(vantorel_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} vantorel_platform_headless vantorel_platform_testing GTest::gtest
    GTest::gtest_main)
  vantorel_warnings(${target})
  # No test sees the user's own settings or pictures: the folders of this
  # build's test home, which hold nothing the tests rely on.
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${VANTOREL_GTEST_TIMEOUT}
    ENVIRONMENT "XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test-home/config"
    ENVIRONMENT_MODIFICATION "HOME=set:${PROJECT_BINARY_DIR}/test-home;XDG_PICTURES_DIR=set:${PROJECT_BINARY_DIR}/test-home/pictures")
endfunction()

# A test that runs a command, bounded like every test of the suite: a hung
# command fails its test after TIMEOUT seconds (60 unless given) instead of
# CTest's default of 25 minutes. It has the same test home as the others.
function(vantorel_command_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "COMMAND" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${VANTOREL_TEST_TIMEOUT_SCALE}")
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test-home/config;HOME=${PROJECT_BINARY_DIR}/test-home;XDG_PICTURES_DIR=${PROJECT_BINARY_DIR}/test-home/pictures")
endfunction()
