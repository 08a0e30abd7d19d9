# Cross-builds the 32-bit Windows console program with clang for MinGW.
set(mingw_arch i686)
include(${CMAKE_CURRENT_LIST_DIR}/clang-mingw-w64.cmake)
