# The install folders (GNUInstallDirs) and the data folder as the program
# finds it: relative to the folder of its own binary, so that an installed
# tree still works when it is moved to another prefix.
include(GNUInstallDirs)

set(VANTOREL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/vantorel)
file(RELATIVE_PATH VANTOREL_DATA_FROM_BINARY ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/vantorel)
