# Run by CPack on the staged files before it makes the Debian package.
# Debian keeps the binaries of a games package in /usr/games, so the walk and
# its tools move there from /usr/bin (the data folder, found relative to the
# binary, is ../share/vantorel from /usr/games just as from /usr/bin). The
# binaries also lose their .comment and .note sections, as Debian's own strip
# step does.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
if(NOT EXISTS ${root}/usr/bin/vantorel)
  message(FATAL_ERROR "deb_layout: no usr/bin/vantorel in ${root}")
endif()
file(RENAME ${root}/usr/bin ${root}/usr/games)

file(GLOB binaries ${root}/usr/games/*)
foreach(binary IN LISTS binaries)
  execute_process(COMMAND ${CPACK_VANTOREL_STRIP} --remove-section=.comment --remove-section=.note ${binary}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "deb_layout: ${CPACK_VANTOREL_STRIP} failed on ${binary}")
  endif()
endforeach()
