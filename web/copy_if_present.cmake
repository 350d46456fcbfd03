# Copies the files of folder FROM into TO, when FROM exists.
if(EXISTS ${FROM})
  file(GLOB entries ${FROM}/*)
  if(entries)
    file(COPY ${entries} DESTINATION ${TO})
  endif()
endif()
