# Cross-builds the 32-bit Windows console program with Debian's mingw-w64.
set(mingw_arch i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
