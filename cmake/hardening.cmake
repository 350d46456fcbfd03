# The hardening a Debian package is built with (what dpkg-buildflags gives
# with hardening=+all): position-independent executables, checked string and
# memory calls, stack canaries in functions with arrays, and a relocation
# table made read-only before main runs.
option(VANTOREL_HARDENING "Build with the usual Debian hardening flags" ON)

if(VANTOREL_HARDENING)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)

  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # The checked calls need the optimiser (without it glibc warns and checks
  # nothing); AddressSanitizer does its own, finer checking of the same calls.
  if(NOT VANTOREL_SANITIZE)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                        $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
